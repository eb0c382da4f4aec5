// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/comboboxaccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace prov::ui {

namespace {

// Qt asks for this interface for each combo box once the factory below is installed. It keeps no
// state of its own and reads the name, value, children and actions from the live widget on every
// call.
class ComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return value();
        // A name set on the box wins. Only a box without an accessible name is announced by its
        // chosen entry, so a labelled "Jahr" box is heard as "Jahr" with "2025" as its value.
        if (kind == QAccessible::Name && comboBox()->accessibleName().isEmpty())
            return value();
        return QAccessibleWidget::text(kind);
    }

    // As Qt's own: the list of entries, and the edit of an editable box.
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface *child(int index) const override { return parts().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(parts().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Both listed actions toggle the popup: while the list is visible it is hidden, otherwise
        // it is shown, so "Press" on an open box closes it.
        if (comboBox()->view()->isVisible())
            comboBox()->hidePopup();
        else
            comboBox()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *comboBox() const { return static_cast<QComboBox *>(object()); }
    // An editable box reports what stands in its line edit; a fixed box reports the text of the
    // chosen entry.
    QString value() const { return comboBox()->isEditable() ? comboBox()->lineEdit()->text() : comboBox()->currentText(); }
    QList<QAccessibleInterface *> parts() const
    {
        // The list view is always the child at index 0, and the edit of an editable box follows at
        // index 1. childCount, child and indexOfChild all rebuild this same list, so they agree.
        QList<QAccessibleInterface *> parts{QAccessible::queryAccessibleInterface(comboBox()->view())};
        if (comboBox()->isEditable())
            parts.append(QAccessible::queryAccessibleInterface(comboBox()->lineEdit()));
        return parts;
    }
};

// Any object that is not a QComboBox gets null, so Qt falls back to its other factories and its
// own interfaces.
QAccessibleInterface *comboBoxInterface(const QString &, QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    return combo ? new ComboBoxAccessible(combo) : nullptr;
}

} // namespace

void installComboBoxAccessibility()
{
    // The flag keeps a second call from installing the same factory again.
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(comboBoxInterface);
    installed = true;
}

} // namespace prov::ui
