// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPushButton;

namespace prov {
class Connection;
class SettlementEngine;
struct IssuedGutschrift;
}

namespace prov::ui {

/// "Gutschrift erstellen" and "Gutschriften" beside "Drucken/PDF" on the settlement screen: issues
/// the Gutschrift of the selected representative for the chosen year and period and opens it, and
/// lists the representative's Gutschriften to open or cancel one. The Gutschrift reads the
/// commissions on a connection of its own, so the screen's list stays as it is.
class GutschriftBar : public QWidget
{
    Q_OBJECT
public:
    explicit GutschriftBar(SettlementEngine &engine, QWidget *parent = nullptr);

    QPushButton *issueButton() const { return m_issue; }
    QPushButton *listButton() const { return m_list; }

    /// "Gutschrift erstellen": asks, issues, reports and opens the PDF.
    void issueGutschrift();
    /// "Gutschriften": the dialog of the selected representative's Gutschriften.
    void showGutschriften();

Q_SIGNALS:
    /// A Gutschrift or Storno was issued.
    void issued(const QString &number);

private:
    SettlementEngine &m_engine;
    QPushButton *m_issue = nullptr;
    QPushButton *m_list = nullptr;
};

/// Reports an issued Gutschrift or Storno and opens its PDF.
void AnnounceGutschrift(const IssuedGutschrift &issued);
/// A connection of its own to the database of \p connection (the same place and server kind).
std::unique_ptr<Connection> OwnConnection(const Connection &connection);

} // namespace prov::ui
