// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/suitedragout.h"

#include "link/linkmime.h"
#include "link/sendtosuite.h"
#include "ui/suitelink/widgethandles.h"
#include "util/error.h"
#include "util/messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace prov::ui {

namespace {

// Builds the drag image: the text's size plus a margin of 12 by 6 logical pixels, drawn at the
// view's device pixel ratio so it stays sharp. For example, text of 100×14 at ratio 2 gives a
// 112×20 logical image of 224×40 physical pixels.
QPixmap dragTextPixmap(const QWidget *view, const QString &text)
{
    const QFontMetrics metrics(view->font());
    const QSize size = metrics.size(Qt::TextSingleLine, text) + QSize(12, 6);
    const qreal ratio = view->devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(view->font());
    painter.setPen(view->palette().color(QPalette::Dark));
    painter.setBrush(view->palette().color(QPalette::ToolTipBase));
    // The outline is one pixel smaller than the image because a 1-pixel pen on a rectangle covers
    // one pixel past its width and height. At full size, the right and bottom edges would be cut
    // off.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    painter.setPen(view->palette().color(QPalette::ToolTipText));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

// TakeOwnRowDrops sets this property and OwnDropBlocker reads it, so both must use this same name.
constexpr char kTakesOwnRowDrops[] = "takesOwnRowDrops";

// While a row is dragged out, no widget of this program takes it (an edit would take its text):
// released inside the module it does nothing at all, unless on a widget made for it.
class OwnDropBlocker : public QObject
{
public:
    // Installed on the application, so it sees the drag events of every object. Blocking lasts
    // exactly as long as this object lives, which in startDrag is the scope around exec.
    OwnDropBlocker() { qApp->installEventFilter(this); }
    ~OwnDropBlocker() override { qApp->removeEventFilter(this); }

    // Returning true after ignore() consumes the event as refused, so the widget never sees it.
    // Returning false hands the event on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // The window hands the drag on to the widget under it, which is judged then.
            if (watched->isWindowType() || watched->property(kTakesOwnRowDrops).toBool())
                return false;
            // An ignored drag shows the no-drop cursor, and a release here ends exec with nothing
            // dropped.
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

// As a child of the view, the object is deleted with it. The filter sits on the viewport because
// an item view gets its mouse events there. Either function may be empty; startDrag checks both.
SuiteDragOut::SuiteDragOut(QAbstractItemView *view, SuiteRecordKind kind, IdentifierOf identifier, DragTextOf dragText)
    : QObject(view), m_view(view), m_kind(kind), m_identifier(std::move(identifier)), m_dragText(std::move(dragText))
{
    m_view->viewport()->installEventFilter(this);
}

bool SuiteDragOut::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse matters. Other events also come while the view is being destroyed, when it
    // may no longer be asked for its viewport.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (watched != m_view->viewport())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The press is passed on, so the view still makes the pressed row current, and startDrag
        // reads that row through currentIndex.
        m_pressedOnRow = mouse->button() == Qt::LeftButton && m_view->indexAt(mouse->position().toPoint()).isValid();
        m_pressPoint = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressedOnRow || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Manhattan distance from the press point: a press at (10,10) and a move to (13,12) give
        // 5, which starts no drag with a drag distance of 10. The flag is cleared first so that
        // one press starts at most one drag.
        if ((mouse->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressedOnRow = false;
            startDrag();
        }
        // Every move after a press on a row is swallowed, also below the distance, so the view
        // neither extends its selection nor starts a drag of its own.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Clearing on release means a later move without a new press starts nothing. The release
        // still goes to the view.
        m_pressedOnRow = false;
        return false;
    default:
        return false;
    }
}

void SuiteDragOut::startDrag()
{
    try {
        // A missing identifier function is treated like a row that cannot be sent.
        const QString idText = m_identifier ? m_identifier() : QString();
        const QString text = m_dragText ? m_dragText() : m_view->currentIndex().data(Qt::DisplayRole).toString();
        auto *drag = new QDrag(m_view);
        // With no identifier, the mime data is empty, so no drop target finds text or a link frame
        // in it.
        if (idText.isEmpty()) {
            drag->setMimeData(new QMimeData);
        } else {
            // When OutgoingSuiteRecord gives no record, the frame carries an empty record but
            // still the identifier and the window handle.
            const std::optional<CopyDataRecord> record = OutgoingSuiteRecord(idText, int(m_kind));
            drag->setMimeData(LinkFrameMimeData(LinkFrame{WidgetHandle(m_view->window()), record.value_or(CopyDataRecord{})}, idText));
        }
        if (!text.isEmpty())
            drag->setPixmap(dragTextPixmap(m_view, text));
        {
            // exec blocks in its own event loop until the drop or cancel, so the blocker covers
            // the whole drag.
            const OwnDropBlocker blocker;
            drag->exec(Qt::CopyAction);
        }
        // The cursor position read after exec serves as the global release point; whether a target
        // accepted the drop plays no part in sending.
        const QPoint releasePoint = QCursor::pos();
        const bool sent = !idText.isEmpty() && FinishSuiteDrag(m_view, m_kind, idText, releasePoint);
        // Emitted after every drag, including ones that sent nothing.
        Q_EMIT dragFinished(releasePoint, sent);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Fehler: ") + error.message());
    } catch (const std::exception &error) {
        ShowHtmlMessage(QStringLiteral("<B>Fehler: ") + QString::fromUtf8(error.what()));
    }
}

void TakeOwnRowDrops(QWidget *widget)
{
    widget->setProperty(kTakesOwnRowDrops, true);
}

// frameGeometry includes the title bar and frame. With left 100 and width 800, x = 900 counts as
// inside and 901 as outside.
bool IsInsideMainWindow(QPoint screenPoint, const QWidget *window)
{
    if (!window)
        return false;
    const QRect frame = window->frameGeometry();
    return screenPoint.x() >= frame.left() && screenPoint.x() <= frame.left() + frame.width()
           && screenPoint.y() >= frame.top() && screenPoint.y() <= frame.top() + frame.height();
}

bool FinishSuiteDrag(const QWidget *source, SuiteRecordKind kind, const QString &IDText, QPoint releasePoint)
{
    // A null source sends nothing.
    if (!source || IsInsideMainWindow(releasePoint, source->window()))
        return false;
    SendToSuite(IDText, kind, source);
    return true;
}

void SendToSuite(const QString &IDText, SuiteRecordKind kind, const QWidget *from)
{
    // A null widget gives sender handle 0.
    prov::SendToSuite(IDText, int(kind), WidgetHandle(from ? from->window() : nullptr));
}

} // namespace prov::ui
