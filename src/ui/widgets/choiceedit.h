// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/schemelineedit.h"

namespace prov::ui {

/// An edit with an ellipsis button that opens a choice (a finder, a list); the text may be typed
/// or, read-only, only be set by the choice.
class ChoiceEdit : public SchemeLineEdit
{
    Q_OBJECT
public:
    explicit ChoiceEdit(QWidget *parent = nullptr);
    ChoiceEdit(const QString &objectName, const QString &accessibleName, QWidget *parent = nullptr);

    void setButtonVisible(bool visible);
    bool isButtonVisible() const;
    /// Clicks the ellipsis button (also Alt+Down while the edit has the focus; the screens give F2 and the other keys their own meaning).
    void clickButton();

Q_SIGNALS:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_button = nullptr;
};

} // namespace prov::ui
