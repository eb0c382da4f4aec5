// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/schemelineedit.h"

#include "ui/style/schemeclass.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace prov::ui {

// A line edit that carries the scheme's edit properties. Color maps to the palette's Base role and
// DrawStyle switches the frame. Subclasses add buttons at the trailing edge and can use textIcon
// when they have no picture.
SchemeLineEdit::SchemeLineEdit(const QString &schemeClass, QWidget *parent) : QLineEdit(parent)
{
    SetSchemeClass(this, schemeClass);
}

QColor SchemeLineEdit::color() const
{
    return palette().color(QPalette::Base);
}

void SchemeLineEdit::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void SchemeLineEdit::setDrawStyle(int style)
{
    m_drawStyle = style;
    setFrame(style == 0);
}

QAction *SchemeLineEdit::addEdgeButton(const QIcon &icon, const QString &text)
{
    QAction *action = addAction(icon, QLineEdit::TrailingPosition);
    action->setText(text);
    action->setToolTip(text);
    // Qt makes a tool button for the action; it answers to the action's text.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        // Matching by defaultAction picks out this action's button among any other tool buttons
        // the edit holds.
        if (button->defaultAction() == action)
            button->setAccessibleName(text);
    }
    return action;
}

QIcon SchemeLineEdit::textIcon(const QString &text)
{
    // The text is drawn bold at 22 pixels, centred in a transparent 32×32 pixmap. Whatever does
    // not fit inside the square is cut off at its edges.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace prov::ui
