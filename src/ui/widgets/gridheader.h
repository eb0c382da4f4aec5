// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/columntitle.h"

#include <QHeaderView>
#include <QHash>
#include <QList>

namespace prov::ui {

/// The column titles of the data grid: a title's bold part (ColumnTitle) is drawn bold; the
/// section itself, the sort mark and the title's accessible text stay the view's own.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    /// The titles per model column.
    void setTitles(const QList<ColumnTitle> &titles);
    ColumnTitle title(int logicalIndex) const { return m_titles.value(logicalIndex); }
    /// The title's alignment in its section (until new titles come); the view's default otherwise.
    void setTitleAlignment(int logicalIndex, Qt::Alignment alignment);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool hasBoldPart(int logicalIndex) const { return title(logicalIndex).boldFrom >= 0; }

    QList<ColumnTitle> m_titles;
    QHash<int, Qt::Alignment> m_alignments;
};

} // namespace prov::ui
