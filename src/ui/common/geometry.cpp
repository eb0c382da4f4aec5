// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/geometry.h"

#include "util/usermode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <limits>

namespace prov::ui {

namespace {
QString keyPrefix(const QWidget *form, const QString &name)
{
    return (name.isEmpty() ? form->objectName() : name) + QLatin1Char('.');
}

QRect primaryWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint defaultPosition(const QWidget *form, FormPlacement placement)
{
    const QRect area = primaryWorkArea();
    switch (placement) {
    case FormPlacement::Centred:
        return {area.left() + (area.width() - form->width()) / 2, area.top() + (area.height() - form->height()) / 2};
    case FormPlacement::TopLeft:
        return area.topLeft();
    case FormPlacement::TopRight:
        return {area.right() + 1 - form->width(), area.top()};
    case FormPlacement::BottomRight:
        return {area.right() + 1 - form->width(), area.bottom() + 1 - form->height()};
    case FormPlacement::KeepPosition:
        break;
    }
    return form->pos();
}

// The monitor the form lies on most; when it lies on none, the nearest one.
const QScreen *monitorFor(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    const QScreen *nearest = nullptr;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect overlap = screen->geometry().intersected(frame);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestOverlap) {
            bestOverlap = area;
            best = screen;
        }
        const QPoint delta = screen->geometry().center() - frame.center();
        const qint64 distance = qint64(delta.x()) * delta.x() + qint64(delta.y()) * delta.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = screen;
        }
    }
    return best ? best : nearest;
}

// The window manager's frame is known only once the form is shown and framed, and some window
// systems learn it without telling the form: for a while after it is shown the frame is looked at
// again and again. The form is fitted when shown and whenever the frame's size changes, never on
// the user's own moves.
class RefitWhenFramed : public QObject
{
public:
    static constexpr char Name[] = "prov_refitWhenFramed";
    static constexpr int WatchIntervalMs = 50;
    static constexpr int WatchChecks = 60;

    RefitWhenFramed(QWidget *form, bool always) : QObject(form), m_form(form), m_always(always)
    {
        // Found again by its name: without a meta object of its own, a search by type would take
        // any child for it.
        setObjectName(QLatin1String(Name));
        m_watch.setInterval(WatchIntervalMs);
        connect(&m_watch, &QTimer::timeout, this, [this] {
            if (--m_checksLeft <= 0)
                m_watch.stop();
            refitWhenFrameChanged();
        });
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            m_frameExtra = frameExtra();
            refitLater();
            m_checksLeft = WatchChecks;
            m_watch.start();
            break;
        case QEvent::Hide:
            m_watch.stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            refitWhenFrameChanged();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSize frameExtra() const { return m_form->frameGeometry().size() - m_form->size(); }

    void refitWhenFrameChanged()
    {
        const QSize extra = frameExtra();
        if (extra == m_frameExtra)
            return;
        m_frameExtra = extra;
        refitLater();
    }

    void refitLater()
    {
        QTimer::singleShot(0, m_form, [form = m_form, always = m_always] { FitFormToMonitor(form, always); });
    }

    QWidget *m_form;
    bool m_always;
    QSize m_frameExtra;
    QTimer m_watch;
    int m_checksLeft = 0;
};
} // namespace

QRect FittedFrame(const QRect &frame, const QSize &frameExtra, const QSize &minimum, const QRect &area)
{
    // Shrink to the area, frame included; a minimum larger than the area gives way to it.
    const QSize room = area.size() - frameExtra;
    const QSize inner = (frame.size() - frameExtra).boundedTo(room).expandedTo(minimum.boundedTo(room));
    const QSize outer = inner + frameExtra;
    int left = qMin(frame.left(), area.right() + 1 - outer.width());
    int top = qMin(frame.top(), area.bottom() + 1 - outer.height());
    left = qMax(left, area.left());
    top = qMax(top, area.top());
    return {QPoint(left, top), outer};
}

void FitFormToMonitor(QWidget *form, bool always)
{
    if (!form || !form->isWindow())
        return;
    if (!always && form->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    if (!form->findChild<QObject *>(QLatin1String(RefitWhenFramed::Name), Qt::FindDirectChildrenOnly))
        new RefitWhenFramed(form, always);
    const QRect frame = form->frameGeometry();
    const QScreen *screen = monitorFor(frame);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frameExtra = frame.size() - form->size();
    const QRect fitted = FittedFrame(frame, frameExtra, form->minimumSize(), area);
    const QSize inner = fitted.size() - frameExtra;
    // The minimum applies to the inside: on a small work area it gives way, so that frame and
    // title never push the bottom of the form off the screen.
    if (inner.width() < form->minimumWidth() || inner.height() < form->minimumHeight())
        form->setMinimumSize(form->minimumSize().boundedTo(inner));
    if (inner != form->size())
        form->resize(inner);
    if (fitted.topLeft() != frame.topLeft())
        form->move(fitted.topLeft());
}

int RestoreFormGeometry(QWidget *form, const QString &folder, const QString &name, int extra, FormPlacement placement)
{
    const QString prefix = keyPrefix(form, name);
    const int width = ReadUserModeInteger(prefix + QStringLiteral("Width"), form->width(), folder);
    const int height = ReadUserModeInteger(prefix + QStringLiteral("Height"), form->height(), folder);
    form->resize(qBound(form->minimumWidth(), width, form->maximumWidth()),
                 qBound(form->minimumHeight(), height, form->maximumHeight()));
    if (placement != FormPlacement::KeepPosition) {
        const QPoint position = defaultPosition(form, placement);
        form->move(ReadUserModeInteger(prefix + QStringLiteral("Left"), position.x(), folder),
                   ReadUserModeInteger(prefix + QStringLiteral("Top"), position.y(), folder));
    }
    const int stored = ReadUserModeInteger(prefix + QStringLiteral("Add0"), extra, folder);
    FitFormToMonitor(form, false);
    return stored;
}

void SaveFormGeometry(const QWidget *form, const QString &folder, const QString &name, int extra, bool offset)
{
    const QString prefix = keyPrefix(form, name);
    const bool maximized = form->isMaximized();
    const QPoint position = maximized ? QPoint(0, 0) : form->pos() + (offset ? QPoint(50, 50) : QPoint(0, 0));
    WriteUserModeInteger(prefix + QStringLiteral("Width"), form->width(), folder);
    WriteUserModeInteger(prefix + QStringLiteral("Height"), form->height(), folder);
    WriteUserModeInteger(prefix + QStringLiteral("Left"), position.x(), folder);
    WriteUserModeInteger(prefix + QStringLiteral("Top"), position.y(), folder);
    if (extra != -1)
        WriteUserModeInteger(prefix + QStringLiteral("Add0"), extra, folder);
}

} // namespace prov::ui
