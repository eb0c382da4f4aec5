// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>

namespace prov {

/// One column of a grid over a dataset.
struct DataSetColumn
{
    QString field; ///< field name (any case); a name the dataset lacks gives an empty column
    QString title;
    int width = 0; ///< pixels; 0 for the view's default
    bool hidden = false; ///< out of the default layout; the user can show it
};

/// A grid's model over a dataset that reads only what is shown: the row count once, the rows in
/// pages through DataSet::fetchRows, a few pages kept. It starts over when the dataset reports a
/// change. Display texts are the fields' own texts unless a display text function is given. While
/// the dataset's controls are disabled nothing is read: rows not kept show blank, and once the
/// controls are enabled again the view is told to read them.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Text of \p column for a record (all fields of the dataset, in field order).
    using DisplayText = std::function<QString(const QVariantList &record, int column)>;

    DataSetModel(DataSet *dataSet, const QList<DataSetColumn> &columns, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    QList<DataSetColumn> columns() const { return m_columns; }
    void setColumns(const QList<DataSetColumn> &columns);
    void setDisplayText(DisplayText displayText);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /// DisplayRole: the text; EditRole and UserRole: the field's value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// All field values of the record in \p row; empty outside the rows.
    QVariantList record(int row) const;
    /// Forgets what was read; the view reads again.
    void refresh();

private:
    static constexpr int kPageSize = 200;
    static constexpr int kPagesKept = 16;

    const QList<QVariantList> &page(int number) const;
    void resolveFields();
    void readWithheldAgain();

    QPointer<DataSet> m_dataSet;
    QList<DataSetColumn> m_columns;
    QList<int> m_fieldOfColumn;
    FieldList m_fields;
    DisplayText m_displayText;
    mutable int m_rowCount = -1;
    mutable bool m_withheld = false; ///< rows or the count were not read while controls were disabled
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recentPages; ///< most recently used last
};

} // namespace prov
