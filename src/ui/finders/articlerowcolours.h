// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace prov::ui {

/// The article grid's row colours as the suite sets them (TOVIK.INI, section EF): the text of an
/// article without stock and the background of a stock-keeping article.
struct ArticleRowColours
{
    QColor withoutStockText;
    QColor stockBackground;

    /// From colour names; black or no name gives the suite's own colour.
    static ArticleRowColours fromNames(const QString &withoutStockText, const QString &stockBackground);
    /// From the suite settings (GlobalSettings).
    static ArticleRowColours fromSettings();
};

/// Paints the article rows: stock 0 in the colour for articles without stock, stock articles on
/// their background. Reads BST and LAART of the row's record from the grid's model.
class ArticleRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ArticleRowDelegate(const ArticleRowColours &colours, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ArticleRowColours m_colours;
};

} // namespace prov::ui
