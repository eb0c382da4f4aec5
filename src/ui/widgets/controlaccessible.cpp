// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/controlaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFocusFrame>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <optional>

namespace prov::ui {

namespace {

// The text is treated as a button label with mnemonic marks: "&&" is parked as \x01 while every
// single "&" is removed, then put back as a literal "&". So "Save && &Close" becomes "Save &
// Close".
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Check boxes and radio buttons are tested first; every other button kind gets the plain Button
// role.
QAccessible::Role buttonRole(const QAbstractButton *button)
{
    if (qobject_cast<const QCheckBox *>(button))
        return QAccessible::CheckBox;
    if (qobject_cast<const QRadioButton *>(button))
        return QAccessible::RadioButton;
    return QAccessible::Button;
}

class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, buttonRole(button)) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString name = button()->accessibleName();
            // An accessible name set on the button wins. Otherwise the visible text is used
            // without its mnemonic marks, so "&Suchen" is read as "Suchen".
            return name.isEmpty() ? withoutMnemonic(button()->text()) : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        // Starts from the base state and adds the button's own flags. checkable and checked are
        // set only for checkable buttons, pressed follows whether the button is held down, and
        // defaultButton is set only for push buttons.
        QAccessible::State state = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        state.pressed = button()->isDown();
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled button lists none of its own actions, only the inherited ones. An enabled
        // checkable button lists both Press and Toggle, and doAction runs the same click for
        // either.
        if (button()->isEnabled()) {
            names << pressAction();
            if (button()->isCheckable())
                names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Any action other than Press or Toggle goes to the base class unchanged.
        if (action != pressAction() && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A button disabled since the list was read ignores the request, so no click is queued.
        if (!button()->isEnabled())
            return;
        // Later, from the event loop: what the click opens (a box) must not hold up the reader's call.
        QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }
};

// Reports a plain container's children, recomputed from the widget's live children on every call.
// Indexes therefore shift when a child is shown or hidden.
class ContainerAccessible : public QAccessibleWidget
{
public:
    ContainerAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // An index outside the shown list yields a null widget and so a null interface.
        QWidget *child = shownChildren().value(index);
        return child ? QAccessible::queryAccessibleInterface(child) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A null child gives -1, as does a child that is hidden or filtered out, because indexOf
        // does not find it.
        return child ? int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // As Qt's own list of a widget's children, without those that were hidden.
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // Windows, hidden widgets, focus frames, menus and the rubber band are left out; every
            // other widget child stays in the order Qt keeps them.
            if (child && !child->isWindow() && !child->isHidden() && !qobject_cast<QFocusFrame *>(child)
                && !qobject_cast<QMenu *>(child) && child->objectName() != QLatin1String("qt_rubberband"))
                children.append(child);
        }
        return children;
    }
};

// The role of a widget whose nearest class of Qt's own only holds others: a plain QWidget or
// QFrame, which nothing of Qt interprets, or a splitter (a hidden pane, the chart say, stays out).
std::optional<QAccessible::Role> containerRole(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    // Walks up past every class whose name contains "::" to the nearest class without one. A
    // namespaced subclass of QFrame is thus judged as a QFrame and gets Client, while the splitter
    // class yields Splitter.
    while (meta && QByteArray(meta->className()).contains("::"))
        meta = meta->superClass();
    if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject)
        return QAccessible::Client;
    if (meta == &QSplitter::staticMetaObject)
        return QAccessible::Splitter;
    return std::nullopt;
}

// Comparing the requested class name with the object's own class makes the factory answer only for
// the most derived class, so the same object is never wrapped again under a base class name.
QAccessibleInterface *controlInterface(const QString &className, QObject *object)
{
    // Asked once, with the object's own class.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        // Only push buttons, check boxes and radio buttons (and their subclasses) get the button
        // interface. Any other button returns null, so it keeps Qt's interface and is never
        // treated as a container.
        if (qobject_cast<QPushButton *>(object) || qobject_cast<QCheckBox *>(object) || qobject_cast<QRadioButton *>(object))
            return new ButtonAccessible(button);
        return nullptr;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    // Non-widgets and top-level windows are never wrapped as containers.
    if (!widget || widget->isWindow())
        return nullptr;
    const std::optional<QAccessible::Role> role = containerRole(object);
    return role ? new ContainerAccessible(widget, *role) : nullptr;
}

} // namespace

void installControlAccessibility()
{
    // The flag keeps a second call from installing the same factory again.
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(controlInterface);
    installed = true;
}

} // namespace prov::ui
