// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settlementoptions.h"

#include "cli/loadsettings.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/settings.h"
#include "util/error.h"
#include "util/wrongcall.h"
#include "util/folders.h"
#include "util/messages.h"

namespace prov::cli {

QString selectionSynopsis(bool withAddress)
{
    // The address part appears only when \p withAddress is set, matching what takeSelectionOptions
    // takes with the same flag.
    return QStringLiteral("[--year JAHR] [--period ZEITRAUM]") + (withAddress ? QStringLiteral(" [--address ID]") : QString())
        + QStringLiteral(" [--payout open|paid|all] [--paid-invoices-only]");
}

std::optional<QString> takeOption(QStringList &arguments, const QString &name)
{
    // Only the first occurrence counts. Its value is the next argument taken as it is, so "--year
    // --period" gives "--period" as the year text.
    const qsizetype position = arguments.indexOf(name);
    if (position < 0)
        return std::nullopt;
    if (position + 1 >= arguments.size())
        throw WrongCall(QStringLiteral("Zur Option %1 fehlt der Wert.").arg(name));
    const QString value = arguments.at(position + 1);
    // The name and its value are removed together, e.g. ["--year", "2025", "DIR"] leaves ["DIR"]
    // and returns "2025".
    arguments.remove(position, 2);
    // Which of two values was meant is not guessed.
    if (arguments.contains(name))
        throw WrongCall(QStringLiteral("Die Option %1 ist mehrfach angegeben.").arg(name));
    return value;
}

std::optional<QString> takePathOption(QStringList &arguments, const QString &name)
{
    // An absent option still gives nothing; only a present but empty value is refused, while a
    // value of spaces passes.
    std::optional<QString> path = takeOption(arguments, name);
    if (path && path->isEmpty())
        throw WrongCall(QStringLiteral("Zur Option %1 ist der Dateiname leer.").arg(name));
    return path;
}

bool takeFlag(QStringList &arguments, const QString &name)
{
    // removeAll takes out every copy first, so when a duplicate raises WrongCall the arguments
    // have already lost all of them.
    const qsizetype count = arguments.removeAll(name);
    if (count > 1)
        throw WrongCall(QStringLiteral("Die Option %1 ist mehrfach angegeben.").arg(name));
    return count > 0;
}

QDate dayFromOption(const QString &text)
{
    // A text of spaces only counts as empty and gives a null QDate, not an error.
    if (text.trimmed().isEmpty())
        return {};
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // Impossible days such as 31.02.2025 are refused as well as text that does not fit the format.
    if (!date.isValid())
        throw Error(QStringLiteral("Das Datum \"%1\" ist kein Datum TT.MM.JJJJ.").arg(text));
    return date;
}

// Order of matching: the period texts first, then "year" gives 0, "q1".."q4" give 1..4, and the
// months 1..12 give 5..16; e.g. "Q2" gives 2 and "3" or "03" gives 7.
int periodIndexFromOption(const QString &text)
{
    const QString option = text.trimmed();
    const QStringList &texts = SettlementPeriodTexts();
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).compare(option, Qt::CaseInsensitive) == 0)
            return i;
    }
    if (option.compare(QLatin1String("year"), Qt::CaseInsensitive) == 0)
        return 0;
    // For '1'..'4', digitValue is itself the quarter's index.
    if (option.size() == 2 && option.at(0).toLower() == QLatin1Char('q') && option.at(1) >= QLatin1Char('1')
        && option.at(1) <= QLatin1Char('4'))
        return option.at(1).digitValue();
    bool isNumber = false;
    const int month = option.toInt(&isNumber);
    if (isNumber && month >= 1 && month <= 12)
        return 4 + month;
    throw Error(QStringLiteral("Unbekannter Zeitraum \"%1\": erlaubt sind year, q1 bis q4, 1 bis 12 oder %2.")
                    .arg(text, texts.join(QStringLiteral(", "))));
}

SettlementSelection takeSelectionOptions(QStringList &arguments, bool withAddress)
{
    // The selection's defaults stand except the year, which starts as the ignore text; every
    // option handled here is taken out of \p arguments, so takeLocation afterwards sees only what
    // is left.
    SettlementSelection selection;
    selection.yearText = IgnoreYearText();
    if (const auto year = takeOption(arguments, QStringLiteral("--year"))) {
        bool isNumber = false;
        const int value = year->trimmed().toInt(&isNumber);
        // The ignore text matches in any letter case; otherwise the year must be a number from 1
        // to LastListableYear and is stored rewritten by QString::number, so " 2025 " becomes
        // "2025".
        if (year->trimmed().compare(IgnoreYearText(), Qt::CaseInsensitive) == 0)
            selection.yearText = IgnoreYearText();
        else if (isNumber && value >= 1 && value <= LastListableYear)
            selection.yearText = QString::number(value);
        else
            throw Error(QStringLiteral("Unbekanntes Jahr \"%1\": erwartet wird eine Jahreszahl von 1 bis %2 oder Ignorieren.")
                            .arg(*year)
                            .arg(LastListableYear));
    }
    if (const auto period = takeOption(arguments, QStringLiteral("--period")))
        selection.periodIndex = periodIndexFromOption(*period);
    if (withAddress) {
        if (const auto address = takeOption(arguments, QStringLiteral("--address"))) {
            bool isNumber = false;
            // Any whole number is accepted here, 0 and -1 included; whether the address takes
            // commissions is checked only when openSettlement selects it.
            selection.adressId = address->trimmed().toInt(&isNumber);
            if (!isNumber)
                throw Error(QStringLiteral("Die Adresse \"%1\" ist keine Zahl (0: Alle, -1: Spezielle Provisionen).").arg(*address));
        }
    }
    if (const auto payout = takeOption(arguments, QStringLiteral("--payout"))) {
        // Unlike year and period, the payout values are compared exactly, so "Open" is refused.
        if (*payout == QLatin1String("open"))
            selection.payout = PayoutFilter::Open;
        else if (*payout == QLatin1String("paid"))
            selection.payout = PayoutFilter::Paid;
        else if (*payout == QLatin1String("all"))
            selection.payout = PayoutFilter::All;
        else
            throw Error(QStringLiteral("Unbekannter Auszahlungsstand \"%1\": open, paid oder all.").arg(*payout));
    }
    // Absent means false, the same as the struct's default.
    selection.onlyPaidInvoices = takeFlag(arguments, QStringLiteral("--paid-invoices-only"));
    return selection;
}

QString takeLocation(QStringList &arguments, const QString &usage)
{
    // Must run after all options have been taken: any "--" argument still present is unknown.
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            throw WrongCall(QStringLiteral("Unbekannte Option %1.\nAufruf: %2").arg(argument, usage));
    }
    // Exactly one argument, the location, must remain; it is taken out, leaving \p arguments
    // empty.
    if (arguments.size() != 1)
        throw WrongCall(QStringLiteral("Aufruf: %1").arg(usage));
    return arguments.takeFirst();
}

std::unique_ptr<Connection> openSettlementConnection(const QString &location, Access access)
{
    std::unique_ptr<Connection> connection = Connection::openLocation(location, access, Creation::ExistingOnly);
    // The settings are loaded before returning, so every caller receives a connection with them in
    // place.
    loadSettings(*connection);
    return connection;
}

void openSettlement(SettlementEngine &engine, Connection &connection, const SettlementSelection &selection)
{
    engine.open(connection);
    // A work-table error is only shown; the run stops only when the table is not active.
    if (const std::optional<Error> &error = engine.workTableError())
        ShowHtmlMessage(error->message());
    if (!engine.workTable().isActive())
        throw Error(QStringLiteral("Die Provisionstabelle kann nicht angelegt werden."));
    // The order fields are required before any filter is set, and the address is selected last,
    // once the other filters are in place; a false answer from selectAddress is an error.
    engine.requireOrderFields();
    engine.setYearText(selection.yearText);
    engine.setPeriodIndex(selection.periodIndex);
    engine.setPayoutFilter(selection.payout);
    engine.setOnlyPaidInvoices(selection.onlyPaidInvoices);
    if (!engine.selectAddress(selection.adressId))
        throw Error(QStringLiteral("Die Adresse %1 ist nicht provisionsberechtigt (0: Alle, -1: Spezielle Provisionen).")
                        .arg(selection.adressId));
}

QString plainHeader(SettlementEngine &engine)
{
    // headerText is HTML; the plain lines come from converting it.
    return htmlToPlainText(engine.headerText());
}

CommandLineOutputUser::CommandLineOutputUser(bool pdf, const QString &csvTarget, bool csvIsFolder,
                                             const QString &pdfFallbackFolder)
    : m_pdf(pdf), m_csvTarget(csvTarget), m_csvIsFolder(csvIsFolder), m_pdfFallbackFolder(pdfFallbackFolder)
{
}

// Flags and job are not used: there is never printing or opening of files, PDF follows the option,
// and CSV is on exactly when a target is given.
std::optional<OutputOptions> CommandLineOutputUser::chooseOptions(OutputFlags, ListPrintJob &)
{
    OutputOptions options;
    options.print = false;
    options.pdf = m_pdf;
    options.openPdf = false;
    options.csv = !m_csvTarget.isEmpty();
    options.openCsv = false;
    return options;
}

QString CommandLineOutputUser::askPdfFolder(bool &remember)
{
    // remember is set to false so the answer is not stored; the folder is always the fallback
    // folder given to the constructor.
    remember = false;
    return m_pdfFallbackFolder;
}

QString CommandLineOutputUser::csvFileName(const QString &suggestedName)
{
    // A file target is used verbatim for every list.
    if (!m_csvIsFolder)
        return m_csvTarget;
    // A folder target is created when it is missing, and the file name comes from the suggested
    // name.
    ForceFolders(m_csvTarget);
    // A trailing ".csv" is cut first, so "Liste.csv" does not turn into "Liste.csv.csv" once
    // UniqueFilePath adds the extension again.
    const QString baseName = suggestedName.endsWith(QLatin1String(".csv")) ? suggestedName.chopped(4) : suggestedName;
    return UniqueFilePath(m_csvTarget, baseName, QStringLiteral(".csv"));
}

} // namespace prov::cli
