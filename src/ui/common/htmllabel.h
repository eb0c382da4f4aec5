// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace prov::ui {

/// The label of the program's mark-up (see markupToRichText): bold, line breaks, fonts, indents and
/// links; it wraps and grows in height with its text. A click on a link emits linkActivated() with
/// the target; unless setOpensLinks(false), the label also opens it with OpenWithShell.
class HtmlLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HtmlLabel(QWidget *parent = nullptr);
    explicit HtmlLabel(const QString &markup, QWidget *parent = nullptr);

    /// Shows \p markup; the caption without tags becomes the accessible name.
    void setMarkup(const QString &markup);
    QString markup() const { return m_markup; }

    void setOpensLinks(bool opens) { m_opensLinks = opens; }

private:
    QString m_markup;
    bool m_opensLinks = true;
};

} // namespace prov::ui
