// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gutschriftstore.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace prov {
class Connection;
}

namespace prov::ui {

/// "Gutschriften": the Gutschriften and Storno documents of a representative (of all with address
/// 0), newest first, to open one or to cancel a Gutschrift ("Stornieren").
class GutschriftListDialog : public QDialog
{
    Q_OBJECT
public:
    GutschriftListDialog(Connection &connection, int adressId, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *cancelButton() const { return m_cancel; }
    /// Fills the list anew.
    void reload();
    /// "Öffnen": the current document's PDF.
    void openCurrent();
    /// "Stornieren": asks, issues the Storno of the current Gutschrift, reports and opens it.
    void cancelCurrent();

Q_SIGNALS:
    void issued(const QString &number);

private:
    const GutschriftEntry *currentEntry() const;
    void updateButtons();

    Connection &m_connection;
    int m_adressId;
    QList<GutschriftEntry> m_entries;
    QTableWidget *m_table = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace prov::ui
