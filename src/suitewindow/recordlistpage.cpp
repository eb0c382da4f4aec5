// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suitewindow/recordlistpage.h"

#include "link/linkmime.h"
#include "store/table.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace prov::suitewindow {

namespace {

// The list's rows as drag data: the record as the suite sends it, and its number as text.
class DraggableRecordModel : public DataSetModel
{
public:
    // m_idField is looked up once by the name "ID". idOfRow reads that column of the row's record.
    DraggableRecordModel(DataSet *dataSet, const SuiteRecordList &list, QString databaseIdentity, QObject *parent)
        : DataSetModel(dataSet, list.columns, parent), m_kind(list.kind), m_idField(dataSet->fieldIndex(QStringLiteral("ID"))),
          m_identity(std::move(databaseIdentity))
    {
    }

    qint32 idOfRow(int row) const { return record(row).value(m_idField).toInt(); }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Only valid indexes get the drag flag, added to whatever the base model allows.
        return DataSetModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
    }

    QStringList mimeTypes() const override
    {
        return {QString::fromLatin1(LinkFrameMimeType), QStringLiteral("text/plain")};
    }

    // Only the first index counts; with the view's single-row selection, that is the dragged row.
    // For example, a row with ID 17 yields the suite record for 17 plus the text "17".
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        const qint32 id = idOfRow(indexes.first().row());
        return LinkFrameMimeData(LinkFrame{0, SuiteRecordFor(m_kind, id, m_identity)}, QString::number(id));
    }

    // Drags only copy, so a drop elsewhere never removes anything from this list.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    SuiteRecordKind m_kind;
    int m_idField;
    QString m_identity;
};

} // namespace

// The page owns the Table through m_table; the model reads from it for as long as the page lives.
RecordListPage::RecordListPage(const SuiteRecordList &list, Connection &connection, const QString &databaseIdentity, QWidget *parent)
    : QWidget(parent), m_list(list), m_table(std::make_unique<Table>(&connection)), m_view(new QTableView(this))
{
    // Sets the table name, opens the table, then picks the ID index, in that order, so the rows
    // follow the ID index.
    m_table->setTableName(list.tableName);
    m_table->open();
    m_table->setIndexName(QStringLiteral("ID"));

    auto *model = new DraggableRecordModel(m_table.get(), list, databaseIdentity, this);
    m_view->setObjectName(list.tableName);
    m_view->setAccessibleName(list.title);
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(true);
    m_view->setDragDropMode(QAbstractItemView::DragOnly);
    m_view->setDefaultDropAction(Qt::CopyAction);
    m_view->verticalHeader()->hide();
    // Each row is one line of text plus 6 pixels; word wrap is off to match.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Widths come from the list's column definitions, in the same order as the model's columns.
    for (int column = 0; column < list.columns.size(); ++column)
        m_view->setColumnWidth(column, list.columns.at(column).width);
    // Selecting the first row gives the buttons a current row right away. An empty table leaves
    // none, and currentId then returns 0.
    if (model->rowCount() > 0)
        m_view->selectRow(0);

    auto *send = new QPushButton(QStringLiteral("An Provisions-Abrechnung senden"), this);
    auto *open = new QPushButton(QStringLiteral("\u00D6ffnen"), this);
    send->setAccessibleName(send->text());
    open->setAccessibleName(open->text());
    // A 0 from currentId means there is no row, so nothing is emitted.
    connect(send, &QPushButton::clicked, this, [this] {
        if (const qint32 id = currentId())
            Q_EMIT sendRequested(m_list.kind, id);
    });
    connect(open, &QPushButton::clicked, this, [this] {
        if (const qint32 id = currentId())
            Q_EMIT openRequested(m_list.kind, id);
    });
    // A double-click opens the clicked row directly, without going through the current index.
    connect(m_view, &QTableView::doubleClicked, this, [this, model](const QModelIndex &index) {
        Q_EMIT openRequested(m_list.kind, model->idOfRow(index.row()));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(open);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
}

RecordListPage::~RecordListPage() = default;

qint32 RecordListPage::currentId() const
{
    const QModelIndex current = m_view->currentIndex();
    // The static_cast holds because the constructor installed a DraggableRecordModel as the view's
    // model.
    return current.isValid() ? static_cast<const DraggableRecordModel *>(m_view->model())->idOfRow(current.row()) : 0;
}

} // namespace prov::suitewindow
