// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "journal/journal.h"
#include "store/connection.h"
#include "util/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace prov::cli {

namespace {

// Shows the change journal, filtered by dates, address and order, either as tab-separated lines or
// as indented JSON; --verify checks the journal's chain instead. All options are removed from the
// arguments before the location is taken, and --verify refuses any filter and --json. Both modes
// open the location read-only. A failed check gives its reason on stderr and exit status 1, and a
// passed check prints the number of entries.
const QString Usage = QStringLiteral("provisions-cli journal DIR [--from DATUM] [--to DATUM] [--address N] [--order N] [--json] | "
                                     "provisions-cli journal DIR --verify");

QDate dateOption(QStringList &arguments, const QString &name)
{
    const std::optional<QString> text = takeOption(arguments, name);
    // An invalid QDate stands for no bound; runJournal tells a given date by isValid.
    if (!text)
        return {};
    // The first format that gives a valid date wins; text matching neither is an error.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = QDate::fromString(text->trimmed(), format);
        if (day.isValid())
            return day;
    }
    throw Error(QStringLiteral("Das Datum \"%1\" ist nicht zu lesen: erwartet wird TT.MM.JJJJ oder JJJJ-MM-TT.").arg(*text));
}

int numberOption(QStringList &arguments, const QString &name)
{
    const std::optional<QString> text = takeOption(arguments, name);
    if (!text)
        return 0;
    bool isNumber = false;
    const int value = text->trimmed().toInt(&isNumber);
    // toInt gives 0 on failure, so the value check alone would catch bad text too; isNumber keeps
    // the two cases apart in the code.
    if (!isNumber || value <= 0)
        throw Error(QStringLiteral("Zur Option %1 gehört eine positive Zahl, nicht \"%2\".").arg(name, *text));
    return value;
}

// One object per entry for the --json output; before and after are the change's own JSON objects,
// nested as they are.
QJsonObject entryObject(const JournalEntry &entry)
{
    return {{QStringLiteral("nr"), entry.number},
            {QStringLiteral("zeit_utc"), entry.utcTime},
            {QStringLiteral("offset_minuten"), entry.offsetMinutes},
            {QStringLiteral("benutzer"), entry.login},
            {QStringLiteral("rechner"), entry.host},
            {QStringLiteral("programm"), entry.program},
            {QStringLiteral("aktion"), entry.change.action},
            {QStringLiteral("objekt"), entry.change.objectKind},
            {QStringLiteral("schluessel"), entry.change.objectKey},
            {QStringLiteral("adresse"), entry.change.adressId},
            {QStringLiteral("auftrag"), entry.change.orderNumber},
            {QStringLiteral("alt"), entry.change.before},
            {QStringLiteral("neu"), entry.change.after},
            {QStringLiteral("hash"), entry.hash}};
}

// As stored, but with the characters the stored form escapes shown as they are.
QString compactJson(const QJsonObject &object)
{
    // Compact keeps the whole object on one line, which the tab-separated listing needs.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void printEntry(QTextStream &out, const JournalEntry &entry)
{
    // Columns: number, time, login@host, program, action, object kind and key, then before ->
    // after; each text goes through plainLine.
    out << entry.number << '\t' << journalTimeText(entry) << '\t' << plainLine(entry.login) << '@' << plainLine(entry.host)
        << '\t' << plainLine(entry.program) << '\t' << plainLine(entry.change.action) << '\t'
        << plainLine(entry.change.objectKind) << ' ' << plainLine(entry.change.objectKey) << '\t'
        << plainLine(compactJson(entry.change.before)) << " -> " << plainLine(compactJson(entry.change.after)) << '\n';
}

int runJournal(const QStringList &given)
{
    QStringList arguments = given;
    const bool verify = takeFlag(arguments, QStringLiteral("--verify"));
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    JournalFilter filter;
    filter.from = dateOption(arguments, QStringLiteral("--from"));
    filter.to = dateOption(arguments, QStringLiteral("--to"));
    filter.adressId = numberOption(arguments, QStringLiteral("--address"));
    filter.orderNumber = numberOption(arguments, QStringLiteral("--order"));
    const QString location = takeLocation(arguments, Usage);
    // The numbers are 0 when absent, so any nonzero value counts as a given filter.
    if (verify && (json || filter.from.isValid() || filter.to.isValid() || filter.adressId || filter.orderNumber))
        throw Error(QStringLiteral("--verify prüft immer das ganze Journal und nimmt keine weiteren Optionen.\nAufruf: %1").arg(Usage));

    const std::unique_ptr<Connection> connection = Connection::openLocation(location, Access::ReadOnly);
    QTextStream out(stdout);
    if (verify) {
        const JournalCheck check = verifyJournal(*connection);
        if (!check.intact()) {
            // The reason goes to stderr with status 1, so a caller can tell a broken chain from an
            // intact one by the exit code.
            QTextStream(stderr) << "Journal beschädigt: " << check.reason << '\n';
            return 1;
        }
        out << "Journal in Ordnung: " << check.entries << " Einträge.\n";
        return 0;
    }
    const QList<JournalEntry> entries = readJournal(*connection, filter);
    if (json) {
        QJsonArray list;
        for (const JournalEntry &entry : entries)
            list.append(entryObject(entry));
        // The whole array is written at once; with no matching entries it is an empty array.
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return 0;
    }
    // In plain mode no matching entries means no output at all.
    for (const JournalEntry &entry : entries)
        printEntry(out, entry);
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("journal"),
     QStringLiteral("DIR [--from DATUM] [--to DATUM] [--address N] [--order N] [--json] | DIR --verify   "
                    "zeigt das Journal der Änderungen oder prüft seine Kette"),
     runJournal});

} // namespace

} // namespace prov::cli
