// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace prov {

class Connection;

/// Where a rule of the overview is kept.
enum class RuleKind {
    Address, ///< an entitled address (PROVITEMS)
    Article, ///< an article entry (PROVITEMSGLOBAL)
    Group    ///< an article-group entry (PROVITEMSGLOBAL2)
};

/// One rule as the overview lists it.
struct RuleOverviewRow
{
    RuleKind kind = RuleKind::Address;
    int key = 0;           ///< ADRESS_ID, ART_ID or GRUP
    QString name;          ///< INFO or BZ
    QString articleNumber; ///< ARTN of an article entry
    int method = 0;        ///< TProvisionsMethode of an address, TProvisionsItemType of an entry
    double value = 0;      ///< percent or amount
    int taxIndex = -1;     ///< TSteuerIndex of an address; -1 for entries
    double toDate = 0;     ///< last day of an entry; 0 = none
    bool expired = false;  ///< an entry past its last day (judged by today)
};

/// Every entitled address (by name), then every article entry and every group entry (by key).
/// Tables that do not exist yet hold no rules; nothing is created or changed, so a connection that
/// may only read will do. Raises prov::Error when a table cannot be read.
QList<RuleOverviewRow> ReadRulesOverview(Connection &connection);

/// The overview's column titles, and the texts of a row in the same order: "Art", "Nummer",
/// "Name", "Artikelnummer", "Methode/Typ", "Wert", "Steuer", "Ablauf", "Abgelaufen". The value
/// carries its unit ("%" or the currency), the tax its rate from the settings (GlobalSettings()).
QStringList RulesOverviewTitles();
QStringList RulesOverviewTexts(const RuleOverviewRow &row);

/// The overview as CSV (title line, one line per rule; ";", CR LF, Windows-1252), and as a JSON
/// array of objects with the plain values (numbers as numbers, dates as YYYY-MM-DD).
QByteArray RulesOverviewCsv(const QList<RuleOverviewRow> &rows);
QByteArray RulesOverviewJson(const QList<RuleOverviewRow> &rows);

} // namespace prov
