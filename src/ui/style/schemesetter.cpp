// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/schemesetter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QTableView>

namespace prov::ui {

namespace {

// Searches every Qt property, inherited ones included, ignoring case, so the scheme key "color"
// matches a property "Color". The first name match decides. A read-only property or a failed write
// returns false, so SetSchemeProperty falls back to its widget mappings.
bool writeOwnProperty(QObject *object, const QString &name, const QVariant &value)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QLatin1String(property.name()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        return property.isWritable() && property.write(object, value);
    }
    return false;
}

// Edits and lists are painted on the base colour, everything else on the window colour.
QPalette::ColorRole backgroundRole(const QWidget *widget)
{
    // QAbstractScrollArea covers the list, table and text views.
    if (qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget))
        return QPalette::Base;
    return QPalette::Window;
}

// Changes one role in a copy of the widget's own palette and keeps every other role.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
    // Child widgets paint no window background unless auto-fill is on; top-level windows fill it
    // anyway.
    if (role == QPalette::Window && !widget->isWindow())
        widget->setAutoFillBackground(true);
}

bool setFrame(QFrame *frame, const QString &name, int value)
{
    // A BorderStyle of 0 removes the frame; any other value gives a styled panel.
    if (name.compare(QLatin1String("BorderStyle"), Qt::CaseInsensitive) == 0) {
        frame->setFrameShape(value == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
        return true;
    }
    if (name.compare(QLatin1String("BevelOuter"), Qt::CaseInsensitive) == 0) {
        // None, lowered, raised; a spacing bevel draws no line either.
        if (value == 1 || value == 2) {
            frame->setFrameShape(QFrame::Panel);
            frame->setFrameShadow(value == 1 ? QFrame::Sunken : QFrame::Raised);
        } else {
            frame->setFrameShape(QFrame::NoFrame);
        }
        // Both known names return true for every value. Other names, such as BevelInner, return
        // false and leave the frame unchanged.
        return true;
    }
    return false;
}

} // namespace

bool SetSchemeProperty(QObject *object, const QString &name, const QVariant &value)
{
    if (!object || !value.isValid())
        return false;
    // An object property with the scheme name always takes precedence over the mappings below.
    if (writeOwnProperty(object, name, value))
        return true;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return false;
    const bool isColour = value.typeId() == QMetaType::QColor;
    if (isColour && name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0) {
        setColour(widget, backgroundRole(widget), value.value<QColor>());
        return true;
    }
    if (isColour && name.compare(QLatin1String("FixedColor"), Qt::CaseInsensitive) == 0) {
        // Only table views have a header to colour; on any other widget, FixedColor reports false.
        if (auto *table = qobject_cast<QTableView *>(widget)) {
            setColour(table->horizontalHeader(), QPalette::Button, value.value<QColor>());
            return true;
        }
        return false;
    }
    if (isColour && name.compare(QLatin1String("FirstColor"), Qt::CaseInsensitive) == 0
        && (qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget))) {
        // The menu's background runs from the first colour to its own.
        QLinearGradient gradient(0, 0, 0, 1);
        // Object mode stretches the gradient over the widget's own rectangle, top to bottom,
        // whatever its size.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, value.value<QColor>());
        // The current window colour is the end colour, so a Color set earlier in the same pass is
        // where the gradient ends.
        gradient.setColorAt(1, widget->palette().color(QPalette::Window));
        QPalette colours = widget->palette();
        colours.setBrush(QPalette::Window, QBrush(gradient));
        widget->setPalette(colours);
        return true;
    }
    // Integers reach only frames, where only BorderStyle and BevelOuter are understood.
    if (!isColour && value.canConvert<int>()) {
        if (auto *frame = qobject_cast<QFrame *>(widget))
            return setFrame(frame, name, value.toInt());
    }
    return false;
}

} // namespace prov::ui
