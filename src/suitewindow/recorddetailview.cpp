// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suitewindow/recorddetailview.h"

#include "store/table.h"
#include "util/error.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace prov::suitewindow {

namespace {

// Field name and text of every field but the binary ones; empty when the record is missing.
QList<QPair<QString, QString>> readFields(const SuiteRecordList &list, qint32 id, Connection &connection)
{
    // Opens a separate Table on the list's table and seeks through the ID index. Errors raised by
    // these steps reach the constructor's catch.
    Table table(&connection);
    table.setTableName(list.tableName);
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    QList<QPair<QString, QString>> fields;
    // A failed seek returns the empty list, which the constructor reports as a missing record.
    if (!SeekKey(table, QString::number(id), true))
        return fields;
    const FieldList definitions = table.fieldDefinitions();
    for (int i = 0; i < definitions.size(); ++i) {
        // Blob fields are skipped; Memo and all other fields are shown as their string form.
        if (definitions.at(i).type != FieldType::Blob)
            fields.append({definitions.at(i).name, Field(&table, i).asString()});
    }
    return fields;
}

} // namespace

// Reads the fields first, then builds either a window with a single message label or a two-column
// grid.
RecordDetailView::RecordDetailView(const SuiteRecordList &list, qint32 id, Connection &connection, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // The view deletes itself on close. A QPointer held to it then becomes null, which is how the
    // main window notices it is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 %2").arg(list.recordName).arg(id));
    auto *layout = new QVBoxLayout(this);
    QList<QPair<QString, QString>> fields;
    QString problem;
    try {
        fields = readFields(list, id, connection);
        // An empty list stands for the failed seek, since every suite table has fields that are
        // not binary.
        if (fields.isEmpty())
            problem = QStringLiteral("%1 %2 ist nicht vorhanden.").arg(list.recordName).arg(id);
    } catch (const Error &error) {
        problem = error.message();
    }
    if (!problem.isEmpty()) {
        layout->addWidget(new QLabel(problem, this));
        resize(320, 80);
        return;
    }
    // Rows follow the table's field order, one row per field, with name and value.
    auto *grid = new QTableWidget(int(fields.size()), 2, this);
    grid->setAccessibleName(windowTitle());
    grid->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Wert")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < fields.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(fields.at(row).first));
        grid->setItem(row, 1, new QTableWidgetItem(fields.at(row).second));
    }
    grid->resizeColumnToContents(0);
    layout->addWidget(grid);
    resize(420, 480);
}

} // namespace prov::suitewindow
