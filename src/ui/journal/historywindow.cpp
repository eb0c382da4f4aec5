// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/journal/historywindow.h"

#include "ui/common/prepareform.h"
#include "util/error.h"
#include "util/numberformat.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// The order of these values fixes the model's column indexes and must match the titles in
// headerData; ColumnCount is the number of columns the model reports.
enum Column { TimeColumn, UserColumn, ProgramColumn, ActionColumn, ObjectColumn, BeforeColumn, AfterColumn, ColumnCount };

// Turns one JSON field value into cell text: booleans become "ja" or "nein", numbers go through
// FloatToText, strings stay as they are, and null or undefined give an empty cell.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    case QJsonValue::Double: return FloatToText(value.toDouble());
    case QJsonValue::String: return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    // Every remaining type is written as the compact one-line JSON of value.toObject().
    default: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
}

// "Provision: 12,50", "ausgezahlt: ja": a line each.
QString fieldsText(const QJsonObject &fields)
{
    // QJsonObject iterates its keys in sorted order, so the fields always appear alphabetically;
    // an empty object yields an empty string.
    QStringList lines;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        lines.append(field.key() + QStringLiteral(": ") + valueText(field.value()));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The entries are moved in and never changed afterwards, so the row count stays fixed for the
// model's lifetime.
HistoryModel::HistoryModel(QList<JournalEntry> entries, QObject *parent)
    : QAbstractTableModel(parent), m_entries(std::move(entries))
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent index has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // Only the display and tooltip roles get the same text, so hovering a narrow cell shows its
    // full multi-line content; the row check guards against an index from a stale view.
    if (!index.isValid() || index.row() >= m_entries.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const JournalEntry &entry = m_entries.at(index.row());
    switch (index.column()) {
    case TimeColumn: return journalTimeText(entry);
    // For example, login "mk" on host "pc7" shows as "mk@pc7".
    case UserColumn: return entry.login + QLatin1Char('@') + entry.host;
    case ProgramColumn: return entry.program;
    case ActionColumn: return entry.change.action;
    // The object kind and the key are joined by one space.
    case ObjectColumn: return entry.change.objectKind + QLatin1Char(' ') + entry.change.objectKey;
    case BeforeColumn: return fieldsText(entry.change.before);
    case AfterColumn: return fieldsText(entry.change.after);
    default: return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The list is static, so it is built on the first call only; for an out-of-range section,
    // value() returns an empty string.
    static const QStringList titles{QStringLiteral("Zeit"),   QStringLiteral("Benutzer"), QStringLiteral("Programm"),
                                    QStringLiteral("Aktion"), QStringLiteral("Objekt"),   QStringLiteral("Vorher"),
                                    QStringLiteral("Nachher")};
    return titles.value(section);
}

HistoryWindow::HistoryWindow(Connection &connection, const QString &subject, const JournalFilter &filter, QWidget *parent)
    : QDialog(parent), m_caption(new QLabel(this)), m_list(new QTableView(this))
{
    setObjectName(QStringLiteral("Verlauf"));
    // The dialog deletes itself when closed, so it must be created with new and its pointer not
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QStringLiteral("Verlauf: ") + subject;
    setWindowTitle(title);
    setAccessibleName(title);

    QList<JournalEntry> entries;
    QString captionText;
    // The journal is read only once, here. If reading throws Error, the caption shows the message
    // and the list stays empty, so the table opens with no rows. With three entries and the
    // subject "Auftrag 1001", the caption reads "3 Einträge zu Auftrag 1001".
    try {
        entries = readJournal(connection, filter);
        captionText = entries.isEmpty() ? QStringLiteral("Keine Einträge zu %1.").arg(subject)
                                        : QStringLiteral("%1 Einträge zu %2").arg(entries.size()).arg(subject);
    } catch (const Error &error) {
        captionText = QStringLiteral("Das Journal kann nicht gelesen werden: ") + error.message();
    }
    m_caption->setObjectName(QStringLiteral("VerlaufInfo"));
    m_caption->setText(captionText);
    m_caption->setAccessibleName(captionText);
    m_caption->setWordWrap(true);

    m_list->setObjectName(QStringLiteral("VerlaufListe"));
    m_list->setAccessibleName(QStringLiteral("Einträge"));
    // The model is parented to the table and deleted with it; entries is moved from and is empty
    // after this line.
    m_list->setModel(new HistoryModel(std::move(entries), m_list));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setWordWrap(true);
    m_list->verticalHeader()->hide();
    // Before and after share what the other columns leave; each changed field on a line of its own.
    QHeaderView *header = m_list->horizontalHeader();
    // Every column is first set to fit its contents, then the two field columns are switched to
    // stretch.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(BeforeColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(AfterColumn, QHeaderView::Stretch);
    // Rows grow to the height of their multi-line before and after text.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(this);
    // RejectRole makes both this button and Esc close the dialog through reject.
    QPushButton *close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("VerlaufSchliessen"));
    close->setAccessibleName(close->text());
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(980, 420);
    PrepareForm(this, true);
}

} // namespace prov::ui
