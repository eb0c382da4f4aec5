// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/settlementtexts.h"
#include "settlement/statementoutput.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

#include "store/connection.h"

namespace prov {
class SettlementEngine;
} // namespace prov

namespace prov::cli {

/// The choices of the settlement screen as options of the settle, payout and statements commands.
struct SettlementSelection
{
    QString yearText;       ///< "Ignorieren" without --year
    int periodIndex = 0;    ///< "Ganzes Jahr" without --period
    int adressId = 0;       ///< "Alle"
    PayoutFilter payout = PayoutFilter::Open;
    bool onlyPaidInvoices = false;
};

/// One line for the synopsis of the commands that take the selection.
QString selectionSynopsis(bool withAddress);

/// The value of option \p name ("--year") taken out of \p arguments; nothing when it is absent.
/// Raises WrongCall when the value is missing or the option given twice.
std::optional<QString> takeOption(QStringList &arguments, const QString &name);
/// takeOption for a file or folder to write; an empty name is a WrongCall too.
std::optional<QString> takePathOption(QStringList &arguments, const QString &name);
/// Whether flag \p name was given; it is taken out of \p arguments. Raises WrongCall when it is
/// given twice.
bool takeFlag(QStringList &arguments, const QString &name);

/// A day written TT.MM.JJJJ; an empty text is no day (a null QDate). Raises prov::Error for
/// anything else.
QDate dayFromOption(const QString &text);

/// Takes --year, --period, --address (when \p withAddress), --payout and --paid-invoices-only out of
/// \p arguments; raises prov::Error for a value that is not understood.
SettlementSelection takeSelectionOptions(QStringList &arguments, bool withAddress);
/// A period option: one of the 17 period texts (any letter case), "year", "q1".."q4" or "1".."12".
int periodIndexFromOption(const QString &text);

/// Opens the data directory (or server) and loads the settings; a folder without a database is
/// refused, also for writing.
std::unique_ptr<Connection> openSettlementConnection(const QString &location, Access access);
/// Opens \p engine on \p connection (which must outlive it) with the selection; raises prov::Error
/// for an address that is not in the address list.
void openSettlement(SettlementEngine &engine, Connection &connection, const SettlementSelection &selection);

/// Raises WrongCall with the usage when options or arguments are left over or DIR is missing.
QString takeLocation(QStringList &arguments, const QString &usage);

/// The list output dialog as the command line answers it: the options given, no printer, files
/// where the options say.
class CommandLineOutputUser : public ListOutputUser
{
public:
    /// \p csvTarget: a CSV file (\p csvIsFolder false) or a folder for CSV files; empty: no CSV.
    CommandLineOutputUser(bool pdf, const QString &csvTarget, bool csvIsFolder, const QString &pdfFallbackFolder);

    std::optional<OutputOptions> chooseOptions(OutputFlags inputFlags, ListPrintJob &job) override;
    QString askPdfFolder(bool &remember) override;
    QString csvFileName(const QString &suggestedName) override;
    void pdfWritten(const QString &, bool, bool) override {}
    void csvWritten(const QString &, bool) override {}

private:
    bool m_pdf;
    QString m_csvTarget;
    bool m_csvIsFolder;
    QString m_pdfFallbackFolder;
};

/// The header text of a run as plain lines.
QString plainHeader(SettlementEngine &engine);

} // namespace prov::cli
