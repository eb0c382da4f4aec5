// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/choiceedit.h"

#include "ui/widgets/widgetnames.h"

#include <QAction>
#include <QKeyEvent>

namespace prov::ui {

ChoiceEdit::ChoiceEdit(QWidget *parent) : SchemeLineEdit(QStringLiteral("TDCChoiceEdit"), parent)
{
    // The button is an action at the edit's edge; its trigger is forwarded as buttonClicked.
    m_button = addEdgeButton(textIcon(QStringLiteral("\u2026")), QStringLiteral("Auswählen"));
    connect(m_button, &QAction::triggered, this, &ChoiceEdit::buttonClicked);
}

ChoiceEdit::ChoiceEdit(const QString &objectName, const QString &accessibleName, QWidget *parent) : ChoiceEdit(parent)
{
    NameWidget(this, objectName, accessibleName);
}

void ChoiceEdit::setButtonVisible(bool visible)
{
    m_button->setVisible(visible);
}

bool ChoiceEdit::isButtonVisible() const
{
    return m_button->isVisible();
}

void ChoiceEdit::clickButton()
{
    // With the button hidden or the edit disabled, no signal is emitted, so programmatic clicks
    // follow the same rule as the user's.
    if (m_button->isVisible() && isEnabled())
        Q_EMIT buttonClicked();
}

void ChoiceEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down is taken only while the button shows; otherwise it, like every other key, goes to
    // the base class.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown && m_button->isVisible()) {
        clickButton();
        event->accept();
        return;
    }
    SchemeLineEdit::keyPressEvent(event);
}

} // namespace prov::ui
