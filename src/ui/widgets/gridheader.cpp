// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/gridheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace prov::ui {

// Draws column titles whose bold part is set apart. For such a section the style option loses its
// text, so the base view paints only the section and sort mark. paintSection then writes the plain
// and bold parts itself, in two fonts. Alignments are kept per logical column in a hash that
// setTitles empties, so they apply only to the current titles.
GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void GridHeader::setTitles(const QList<ColumnTitle> &titles)
{
    m_titles = titles;
    m_alignments.clear();
    viewport()->update();
}

void GridHeader::setTitleAlignment(int logicalIndex, Qt::Alignment alignment)
{
    m_alignments.insert(logicalIndex, alignment);
    viewport()->update();
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (const auto alignment = m_alignments.constFind(logicalIndex); alignment != m_alignments.cend())
        option->textAlignment = *alignment;
    // A title with a bold part is written by paintSection, in two fonts.
    if (hasBoldPart(logicalIndex))
        option->text.clear();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!rect.isValid() || !hasBoldPart(logicalIndex))
        return;
    // A fresh option carries the palette, the section's alignment and the rect. subElementRect
    // needs these to give the label area inside the section's margins.
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    const ColumnTitle text = title(logicalIndex);
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics plainMetrics(font());
    const QFontMetrics boldMetrics(boldFont);
    const QString plain = text.plainPart();
    const int plainWidth = plainMetrics.horizontalAdvance(plain);
    const int boldWidth = boldMetrics.horizontalAdvance(text.boldPart());
    const int room = label.width();
    int x = label.left();
    const Qt::Alignment alignment = option.textAlignment & Qt::AlignHorizontal_Mask;
    // Alignment moves the start only when both parts fit; otherwise they start at the label's
    // left. Example: room 100, plain 40, bold 30 gives x + 15 when centred and x + 30 when
    // right-aligned.
    if (plainWidth + boldWidth < room) {
        if (alignment & Qt::AlignHCenter)
            x += (room - plainWidth - boldWidth) / 2;
        else if (alignment & Qt::AlignRight)
            x += room - plainWidth - boldWidth;
    }
    painter->save();
    // The style may leave its own clip behind; the title keeps to its section.
    painter->setClipRect(rect);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    int used = 0;
    if (!plain.isEmpty()) {
        const QString shown = plainMetrics.elidedText(plain, Qt::ElideRight, room);
        used = plainMetrics.horizontalAdvance(shown);
        painter->setFont(font());
        painter->drawText(QRect(x, label.top(), used, label.height()), flags, shown);
    }
    // The bold part follows only when the plain part fit whole. A cut plain part already ends in
    // an ellipsis, so nothing is drawn after it.
    if (used < room && plainWidth <= room) {
        const QString shown = boldMetrics.elidedText(text.boldPart(), Qt::ElideRight, room - used);
        painter->setFont(boldFont);
        painter->drawText(QRect(x + used, label.top(), room - used, label.height()), flags, shown);
    }
    painter->restore();
}

} // namespace prov::ui
