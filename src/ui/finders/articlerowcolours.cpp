// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/articlerowcolours.h"

#include "store/datasetmodel.h"
#include "store/settings.h"
#include "ui/style/colorwrapper.h"

namespace prov::ui {

namespace {

QColor suiteColour(const QString &name, const QString &ownValue)
{
    // A name that does not parse, or parses to an RGB colour with all three parts zero, falls back
    // to ownValue; colours of other kinds are kept as parsed.
    const std::optional<VclColor> colour = ParseVclColor(name);
    const bool black = colour && colour->kind == VclColor::Kind::Rgb && colour->red == 0 && colour->green == 0 && colour->blue == 0;
    // The fallback is dereferenced without a check, so ownValue must be a name ParseVclColor
    // accepts.
    return ToQColor(colour && !black ? *colour : *ParseVclColor(ownValue));
}

} // namespace

ArticleRowColours ArticleRowColours::fromNames(const QString &withoutStockText, const QString &stockBackground)
{
    // Text colour from the first name and background from the second, each with its own suite
    // default.
    return {suiteColour(withoutStockText, QStringLiteral("$000080")), suiteColour(stockBackground, QStringLiteral("$FFFAEA"))};
}

ArticleRowColours ArticleRowColours::fromSettings()
{
    // Reads the global settings at the time of the call; colours changed later need another call.
    const TUserPrinterDef &suite = GlobalSettings().PrinterDefaults;
    return fromNames(suite.ArticleFontColorName, suite.ArticleStockColorName);
}

ArticleRowDelegate::ArticleRowDelegate(const ArticleRowColours &colours, QObject *parent)
    : QStyledItemDelegate(parent), m_colours(colours)
{
}

void ArticleRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base styling runs first, and the two rules below then override its text colour and
    // background.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    // Rows of any other model keep the default look.
    if (!model || !model->dataSet())
        return;
    const QVariantList record = model->record(index.row());
    const DataSet &articles = *model->dataSet();
    // Field positions are looked up for every painted cell; a set without BST or LAART leaves that
    // rule off.
    const int stock = articles.findField(QStringLiteral("BST"));
    const int stockKeeping = articles.findField(QStringLiteral("LAART"));
    if (stock >= 0 && record.value(stock).toDouble() == 0)
        option->palette.setColor(QPalette::Text, m_colours.withoutStockText);
    // Both rules can apply to one row: a stock-keeping article at stock 0 gets both colours.
    if (stockKeeping >= 0 && record.value(stockKeeping).toBool())
        option->backgroundBrush = m_colours.stockBackground;
}

} // namespace prov::ui
