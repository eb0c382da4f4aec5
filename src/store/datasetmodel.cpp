// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/datasetmodel.h"

#include <QSize>

namespace prov {

DataSetModel::DataSetModel(DataSet *dataSet, const QList<DataSetColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_columns(columns)
{
    resolveFields();
    if (dataSet) {
        connect(dataSet, &DataSet::dataSetChanged, this, [this] { refresh(); });
        connect(dataSet, &DataSet::controlsEnabled, this, &DataSetModel::readWithheldAgain);
    }
}

void DataSetModel::setColumns(const QList<DataSetColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

void DataSetModel::setDisplayText(DisplayText displayText)
{
    beginResetModel();
    m_displayText = std::move(displayText);
    endResetModel();
}

void DataSetModel::resolveFields()
{
    m_fields = m_dataSet ? m_dataSet->fieldDefinitions() : FieldList();
    m_fieldOfColumn.clear();
    for (const DataSetColumn &column : std::as_const(m_columns))
        m_fieldOfColumn.append(m_dataSet ? m_dataSet->findField(column.field) : -1);
}

void DataSetModel::refresh()
{
    beginResetModel();
    m_rowCount = -1;
    m_withheld = false;
    m_pages.clear();
    m_recentPages.clear();
    resolveFields();
    endResetModel();
}

void DataSetModel::readWithheldAgain()
{
    // The work on the dataset may have changed nothing, so no change notification follows: the
    // blank rows the view was given would stay until scrolled.
    if (!m_withheld)
        return;
    if (m_rowCount < 0) {
        refresh();
        return;
    }
    m_withheld = false;
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->isActive())
        return 0;
    // Held notifications mean the dataset is being worked on (a run may have a statement of the
    // connection in progress): no reading until they are sent.
    if (m_rowCount < 0 && m_dataSet->controlsDisabled()) {
        m_withheld = true;
        return 0;
    }
    if (m_rowCount < 0)
        m_rowCount = m_dataSet->recordCount();
    return m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const QList<QVariantList> &DataSetModel::page(int number) const
{
    auto found = m_pages.find(number);
    if (found == m_pages.end()) {
        if (m_recentPages.size() >= kPagesKept)
            m_pages.remove(m_recentPages.takeFirst());
        found = m_pages.insert(number, m_dataSet->fetchRows(number * kPageSize, kPageSize));
    } else {
        m_recentPages.removeOne(number);
    }
    m_recentPages.append(number);
    return found.value();
}

QVariantList DataSetModel::record(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // A dataset closed or worked on while its notifications are held back (a list being refilled)
    // is not read: the view shows what it kept and blank rows until the change arrives.
    const int number = row / kPageSize;
    if (!m_pages.contains(number) && (!m_dataSet->isActive() || m_dataSet->controlsDisabled())) {
        m_withheld = true;
        return {};
    }
    const QList<QVariantList> &rows = page(number);
    return rows.value(row % kPageSize);
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Amounts line up at the decimal point; everything else keeps the view's default.
        const int field = m_fieldOfColumn.at(index.column());
        const FieldType type = field >= 0 ? m_fields.at(field).type : FieldType::String;
        if (type == FieldType::Float || type == FieldType::Currency)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
        return {};
    const QVariantList values = record(index.row());
    if (values.isEmpty())
        return {};
    const int field = m_fieldOfColumn.at(index.column());
    if (role == Qt::DisplayRole) {
        if (m_displayText)
            return m_displayText(values, index.column());
        return field >= 0 ? fieldValueText(m_fields.at(field), values.value(field)) : QString();
    }
    return field >= 0 ? values.value(field) : QVariant();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DataSetColumn &column = m_columns.at(section);
    // No size hint: a view takes the whole hint, and a title without height is not shown. The
    // grid sizes its columns from columns().
    if (role == Qt::DisplayRole)
        return column.title;
    return {};
}

} // namespace prov
