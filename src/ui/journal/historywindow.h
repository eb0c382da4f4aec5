// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/journal.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

namespace prov {
class Connection;
}

namespace prov::ui {

/// The journal's entries as a read-only table: time, user, program, action, before and after.
class HistoryModel : public QAbstractTableModel
{
public:
    explicit HistoryModel(QList<JournalEntry> entries, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<JournalEntry> m_entries;
};

/// "Verlauf": the journal entries of one order or one representative, read when it opens; it
/// changes nothing.
class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    /// \p subject names the object in the caption ("Auftrag 1001").
    HistoryWindow(Connection &connection, const QString &subject, const JournalFilter &filter, QWidget *parent);

private:
    QLabel *m_caption;
    QTableView *m_list;
};

} // namespace prov::ui
