// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/rulesoverview.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace prov {
class Connection;
}

namespace prov::ui {

/// The rules of the overview as a grid: one row per rule, the columns of RulesOverviewTitles();
/// an expired entry is shown grey and in italics.
class RulesOverviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<RuleOverviewRow> &rows);
    const QList<RuleOverviewRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RuleOverviewRow> m_rows;
    QList<QStringList> m_texts;
};

/// The printable overview of every commission rule (HTML for a text document).
QString RulesOverviewHtml(const QList<RuleOverviewRow> &rows);

/// "Provisionsregeln": every entitled address with its method, rate or amount and tax, every
/// article and group entry with type, value and end date, expired entries marked; printed or
/// saved as CSV from here. Opened from the main window's "Regeln".
class RulesOverviewWindow : public QDialog
{
    Q_OBJECT
public:
    /// \p connection must outlive the window.
    RulesOverviewWindow(Connection &connection, QWidget *parent = nullptr);

    /// Reads the rules again; an error is shown and the list stays.
    void reload();
    /// "Drucken": the list on the printer the user chooses.
    void print();
    /// "Als CSV speichern": the list into the file the user names.
    void saveCsv();

    QTableView *table() const { return m_table; }
    RulesOverviewModel *model() const { return m_model; }
    /// What the last action did ("CSV gespeichert: …").
    QLabel *statusLabel() const { return m_status; }

private:
    Connection &m_connection;
    RulesOverviewModel *m_model;
    QTableView *m_table;
    QLabel *m_status;
};

} // namespace prov::ui
