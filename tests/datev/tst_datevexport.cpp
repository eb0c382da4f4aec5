// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "datev/datevexport.h"
#include "datev/datevsettings.h"
#include "journal/journal.h"
#include "settlement/commissionamount.h"
#include "settlement/gutschriftissuer.h"
#include "rules/taxdata.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementfixture.h"
#include "settlement/settlementperiod.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <functional>

using namespace prov;
using namespace prov::datev;
using namespace prov::test;

namespace {

// One field of a line split at the separators outside quotes, quotes kept.
QStringList splitFields(const QString &line)
{
    // Starts with one empty field, so a line with n separators outside quotes gives n + 1 fields,
    // e.g. 1;"a;b"; gives 1, "a;b" and an empty last field.
    QStringList fields{QString()};
    bool inQuotes = false;
    for (const QChar c : line) {
        // A doubled quote inside a quoted field toggles twice, so an escaped quote leaves the
        // state as it was.
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (c == QLatin1Char(';') && !inQuotes)
            fields.append(QString());
        else
            fields.last().append(c);
    }
    return fields;
}

// DATEV's rules for the header line (field number, name, expression).
struct FieldRule
{
    // One-based column number, as DATEV counts fields.
    int number;
    const char *name;
    QString pattern;
};

const QList<FieldRule> &headerRules()
{
    // Built once on first call; every pattern is anchored, so the whole field must match, and an
    // empty field must match as well.
    static const QList<FieldRule> rules = {
        {1, "Kennzeichen", QStringLiteral("^\"EXTF\"$")},
        {2, "Versionsnummer", QStringLiteral("^700$")},
        {3, "Formatkategorie", QStringLiteral("^21$")},
        {4, "Formatname", QStringLiteral("^\"Buchungsstapel\"$")},
        {5, "Formatversion", QStringLiteral("^13$")},
        {6, "Erzeugt am", QStringLiteral("^\\d{17}$")},
        {7, "Importiert", QStringLiteral("^$")},
        {8, "Herkunft", QStringLiteral("^\"[A-Z]{2}\"$")},
        {9, "Exportiert von", QStringLiteral("^\"[^\"]{0,25}\"$")},
        {10, "Importiert von", QStringLiteral("^(\"\")?$")},
        {11, "Beraternummer", QStringLiteral("^(100[1-9]|10[1-9]\\d|1[1-9]\\d{2}|[2-9]\\d{3}|\\d{5,7})$")},
        {12, "Mandantennummer", QStringLiteral("^\\d{1,5}$")},
        {13, "WJ-Beginn", QStringLiteral("^\\d{4}(0[1-9]|1[0-2])01$")},
        {14, "Sachkontenlänge", QStringLiteral("^[4-8]$")},
        {15, "Datum vom", QStringLiteral("^\\d{4}(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])$")},
        {16, "Datum bis", QStringLiteral("^\\d{4}(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])$")},
        {17, "Bezeichnung", QStringLiteral("^\"[^\"]{0,30}\"$")},
        {18, "Diktatkürzel", QStringLiteral("^\"([A-Z]{2})?\"$")},
        {19, "Buchungstyp", QStringLiteral("^[12]$")},
        {20, "Rechnungslegungszweck", QStringLiteral("^(0|30|40|50|64)?$")},
        {21, "Festschreibung", QStringLiteral("^[01]$")},
        {22, "WKZ", QStringLiteral("^\"[A-Z]{3}\"$")},
        {23, "reserviert", QStringLiteral("^$")},
        {24, "Derivatskennzeichen", QStringLiteral("^(\"\")?$")},
        {25, "reserviert", QStringLiteral("^$")},
        {26, "reserviert", QStringLiteral("^$")},
        {27, "Sachkontenrahmen", QStringLiteral("^\"0[34]\"$")},
        {28, "ID der Branchenlösung", QStringLiteral("^\\d*$")},
        {29, "reserviert", QStringLiteral("^$")},
        {30, "reserviert", QStringLiteral("^(\"\")?$")},
        {31, "Anwendungsinformation", QStringLiteral("^\"[^\"]{0,16}\"$")},
    };
    return rules;
}

// DATEV's rules for the booking columns this export fills; every other column stays empty.
QList<FieldRule> bookingRules(int accountLength)
{
    // Konto has accountLength digits and Gegenkonto one more, e.g. with 4 a Konto like 4760 and a
    // Gegenkonto like 70000.
    return {
        {1, "Umsatz", QStringLiteral("^\\d{1,10},\\d{2}$")},
        {2, "Soll/Haben-Kennzeichen", QStringLiteral("^\"[SH]\"$")},
        {3, "WKZ Umsatz", QStringLiteral("^\"[A-Z]{3}\"$")},
        {7, "Konto", QStringLiteral("^\\d{%1}$").arg(accountLength)},
        {8, "Gegenkonto", QStringLiteral("^\\d{%1}$").arg(accountLength + 1)},
        {9, "BU-Schlüssel", QStringLiteral("^(\"\\d{1,4}\")?$")},
        {10, "Belegdatum", QStringLiteral("^(0[1-9]|[12]\\d|3[01])(0[1-9]|1[0-2])$")},
        {11, "Belegfeld 1", QStringLiteral("^\"[A-Za-z0-9$%/_-]{1,36}\"$")},
        {14, "Buchungstext", QStringLiteral("^\"([^\"]|\"\"){1,60}\"$")},
        {115, "Leistungsdatum", QStringLiteral("^(\\d{8})?$")},
    };
}

struct CheckedFile
{
    // Count of booking lines that had the right number of fields.
    int bookings = 0;
    // Credit lines ("H") enter negative, debit lines ("S") positive.
    double sum = 0; ///< debit less credit
    QStringList lines;
    QStringList violations;
};

// Checks \p bytes field by field against the rules and returns what it books.
CheckedFile checkAgainstRules(const QByteArray &bytes, const QDate &from, const QDate &to, int accountLength)
{
    CheckedFile checked;
    // Every line ends with CRLF, and the bytes are Windows-1252 throughout.
    if (!bytes.endsWith("\r\n") || bytes.count('\n') != bytes.count("\r\n"))
        checked.violations.append(QStringLiteral("a line does not end with CRLF"));
    // The bytes pass only if decoding and re-encoding as Windows-1252 gives back exactly the same
    // bytes.
    if (toCp1252(fromCp1252(bytes)) != bytes)
        checked.violations.append(QStringLiteral("not Windows-1252"));
    QStringList lines = fromCp1252(bytes).split(QStringLiteral("\r\n"));
    // The split after the final CRLF leaves an empty last element, which is dropped so that only
    // real lines remain.
    lines.removeLast();
    checked.lines = lines;
    // Header and column headings are both needed before any line can be checked, so nothing more
    // is checked.
    if (lines.size() < 2) {
        checked.violations.append(QStringLiteral("the file has no column headings"));
        return checked;
    }
    const QStringList header = splitFields(lines.at(0));
    if (header.size() != ExtfHeaderFieldCount)
        checked.violations.append(QString::asprintf("header has %d fields", int(header.size())));
    for (const FieldRule &rule : headerRules()) {
        // value() gives an empty string for a missing field, so a short header breaks the rule
        // instead of reading past the end.
        const QString value = header.value(rule.number - 1);
        if (!QRegularExpression(rule.pattern).match(value).hasMatch())
            checked.violations.append(QString::asprintf("header field %d (%s) \"%s\" breaks %s", rule.number, rule.name, qPrintable(value), qPrintable(rule.pattern)));
    }
    // Indices 14 and 15 are fields 15 and 16, Datum vom and Datum bis, which must equal the batch
    // range, e.g. 20250101 and 20251231.
    if (header.value(14) != from.toString(QStringLiteral("yyyyMMdd")) || header.value(15) != to.toString(QStringLiteral("yyyyMMdd")))
        checked.violations.append(QString::asprintf("header range %s-%s", qPrintable(header.value(14)), qPrintable(header.value(15))));
    if (splitFields(lines.at(1)) != ExtfColumnHeadings())
        checked.violations.append(QStringLiteral("column headings differ"));

    const QList<FieldRule> rules = bookingRules(accountLength);
    // Booking lines start after the header and the headings, at index 2; a line with the wrong
    // field count is reported and skipped.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = splitFields(lines.at(i));
        if (fields.size() != ExtfBookingColumnCount) {
            checked.violations.append(QString::asprintf("line %d has %d fields", int(i), int(fields.size())));
            continue;
        }
        // A column without a rule must be empty.
        for (int column = 1; column <= ExtfBookingColumnCount; ++column) {
            const QString value = fields.at(column - 1);
            const auto rule = std::find_if(rules.cbegin(), rules.cend(), [column](const FieldRule &r) { return r.number == column; });
            const bool ok = rule == rules.cend() ? value.isEmpty() : QRegularExpression(rule->pattern).match(value).hasMatch();
            if (!ok)
                checked.violations.append(QString::asprintf("line %d column %d \"%s\" breaks its rule", int(i), column, qPrintable(value)));
        }
        // Belegdatum is DDMM without a year, so the year of the batch start is used, e.g. 1004
        // with a start in 2026 reads as 10 April 2026.
        const QDate day(from.year(), fields.at(9).right(2).toInt(), fields.at(9).left(2).toInt());
        if (day < from || day > to)
            checked.violations.append(QString::asprintf("line %d: Belegdatum %s outside the batch", int(i), qPrintable(fields.at(9))));
        const double amount = QString(fields.at(0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        checked.sum += fields.at(1) == QLatin1String("\"H\"") ? -amount : amount;
        ++checked.bookings;
    }
    return checked;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields empty bytes, which then fail the CRLF and heading
    // checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settlement's own gross commission of every paid-out order whose payout note is dated in
// [from, to]: what the accountant must receive.
double settlementPayouts(SettlementFixture &f, const QDate &from, const QDate &to)
{
    double sum = 0;
    // Unpaid and paid invoices in one run, cancelled ones in the other.
    for (const bool withCancelled : {false, true}) {
        SettlementEngine engine;
        // -1 signals a failed run, and the caller's comparison with the file's sum then fails.
        if (!f.runSettlement(engine, {.address = 0, .year = IgnoreYearText(), .payout = PayoutFilter::Paid,
                                      .onlyPaidInvoices = withCancelled}))
            return -1;
        Table &rows = engine.workTable();
        for (rows.first(); !rows.eof(); rows.next()) {
            const int status = rows.fieldByName(QStringLiteral("ORGSTATUS")).asInteger();
            if (withCancelled != (status == StatusCancelled))
                continue;
            const QString note = rows.fieldByName(QStringLiteral("ProvisionsPayInfo")).asString();
            // The payout note starts with its date, e.g. "10.04.2026 ausgezahlt" gives 10 April
            // 2026.
            const QDate paid = QDate::fromString(note.left(10), QStringLiteral("dd.MM.yyyy"));
            if (paid < from || paid > to)
                continue;
            // Status and tax index are passed along so that the gross amount follows the order's
            // status and tax case.
            sum += OrderCommissionAmount(rows.fieldByName(QStringLiteral("Vertreter_Provision")).asFloat(), status,
                                         rows.fieldByName(QStringLiteral("STEUERINDEX")).asInteger())
                       .gross;
        }
    }
    return sum;
}

// Issues the Gutschrift of \p adressId's commissions paid out in the first quarter of 2026, dated
// by the clock.
Gutschrift issueFirstQuarter(SettlementFixture &f, int adressId)
{
    SettlementEngine engine;
    engine.open(*f.connection);
    // Year "2026" and 1 select the first quarter, as stated above this function.
    QList<GutschriftLine> lines = PaidOutCommissions(engine, adressId, QStringLiteral("2026"), 1);
    GutschriftIssuer issuer(*f.connection);
    return issuer.issue(BuildGutschrift(*f.connection, adressId, QStringLiteral("2026"), 1, std::move(lines))).document;
}

int addRepresentative(SettlementFixture &f, const QString &lastName, TaxStatus status, TSteuerIndex taxIndex)
{
    // The last name is used for the display name and for the firm name.
    const int adressId = f.addAddress(QStringLiteral("Eva"), lastName, QStringLiteral("Handelsvertretung ") + lastName);
    f.addEntitled(adressId, lastName, taxIndex);
    RepresentativeTaxData data;
    data.AdressID = adressId;
    data.Status = status;
    data.AgreementDate = QDate(2020, 1, 15);
    // E.g. address 2 gets creditor account 71002; the tests rebuild the expected account the same
    // way.
    data.CreditorAccount = QString::number(71000 + adressId);
    // A reverse-charge representative gets a VAT id, every other one a tax number.
    if (status == TaxStatus::ReverseCharge)
        data.UStIdNr = QStringLiteral("ATU%1").arg(12345600 + adressId);
    else
        data.Steuernummer = QStringLiteral("21/815/%1").arg(10000 + adressId);
    TaxDataStore(*f.connection).write(data);
    return adressId;
}

QList<JournalEntry> exportEntries(Connection &connection)
{
    QList<JournalEntry> entries = readJournal(connection);
    // Keeps only the entries that record a written export file.
    entries.removeIf([](const JournalEntry &entry) { return entry.change.action != JournalAction::ExportWritten; });
    return entries;
}

// The booking lines of the file at \p path, without header and headings.
QStringList bookingLines(const QString &path)
{
    QStringList lines = fromCp1252(readFile(path)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    // Drops the header line and the column headings.
    return lines.mid(2);
}

} // namespace

class TestDatevExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed clock makes the file's creation stamp and the booking dates repeatable, which the
    // byte-for-byte comparison at the end of the demo test relies on.
    void init() { Clock::setFixedNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0))); }
    // An empty QDateTime is passed after each test so the fixed time does not carry over into the
    // next one.
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    void demoYearFollowsTheRules()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        GenerateDemoData(*f.connection, {600, 5});
        loadSettingsFromConnection(*f.connection);
        SaveDatevSettings(*f.connection, DemoDatevSettings());

        // Positional request fields as used in these tests: year, period (0 the whole year,
        // quarters as in exportQ2, 4 + m for month m as in exportMonth), representative (0 for
        // all), a target folder or file, the again flag, a name and the time.
        DatevExportRequest request{2025, 0, 0, f.database.dataDir(), false, QStringLiteral("Test"), Clock::now()};
        const DatevExportResult result = ExportDatevBatch(*f.connection, request);
        QCOMPARE(result.path, f.database.dataDir() + QStringLiteral("/EXTF_Buchungsstapel_20250101_20251231.csv"));
        QVERIFY(result.bookings > 10);
        QCOMPARE(result.unreadableOrders, 0);

        const QByteArray bytes = readFile(result.path);
        // result.sha256 holds the raw hash bytes; the journal stores them as hex.
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), result.sha256);
        // The journal names the file written with its SHA-256.
        const QList<JournalEntry> journal = exportEntries(*f.connection);
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.first().change.action, JournalAction::ExportWritten);
        QCOMPARE(journal.first().change.objectKey, QStringLiteral("EXTF_Buchungsstapel_20250101_20251231.csv"));
        QCOMPARE(journal.first().change.after.value(QStringLiteral("SHA256")).toString(), QString::fromLatin1(result.sha256.toHex()));
        const CheckedFile file = checkAgainstRules(bytes, result.from, result.to, 4);
        QVERIFY2(file.violations.isEmpty(), qPrintable(file.violations.join(QLatin1Char('\n'))));
        QCOMPARE(file.bookings, result.bookings);
        // Compared in whole cents so that binary fractions do not decide the result.
        QCOMPARE(qRound64(file.sum * 100), qRound64(result.sum * 100));
        // Every paid-out commission of the year, also those paid before any export, and nothing else.
        // Each booking is rounded to the cent once: the total may differ from the settlement's by that.
        const double payouts = settlementPayouts(f, result.from, result.to);
        // Half a cent of tolerance per booking, e.g. 20 bookings allow a difference of up to 0.10.
        QVERIFY2(std::abs(file.sum - payouts) <= 0.005 * file.bookings + 1e-9,
                 qPrintable(QStringLiteral("%1 against %2").arg(file.sum, 0, 'f', 4).arg(payouts, 0, 'f', 4)));
        // Guards against both sides being zero, which would make the comparison above pass
        // trivially.
        QVERIFY(payouts > 1000);
        // The demo's payouts of a quarter's end come ten days after it: January holds those of the
        // last quarter of 2024.
        QVERIFY(file.lines.join(QLatin1Char('\n')).contains(QStringLiteral("AZ-20250110-V")));

        // Nothing new: nothing written, also not for a part of the year.
        QVERIFY(QFile::remove(result.path));
        const DatevExportResult second = ExportDatevBatch(*f.connection, request);
        QCOMPARE(second.bookings, 0);
        QVERIFY(second.path.isEmpty());
        QCOMPARE(exportEntries(*f.connection).size(), 1);
        QVERIFY(!QFile::exists(result.path));
        // Period 2, the second quarter of 2025, also yields no bookings.
        QCOMPARE(ExportDatevBatch(*f.connection, {2025, 2, 0, f.database.dataDir(), false, {}, Clock::now()}).bookings, 0);

        // On request the same bookings again, byte for byte at the same moment.
        request.again = true;
        const DatevExportResult again = ExportDatevBatch(*f.connection, request);
        QCOMPARE(again.bookings, result.bookings);
        QCOMPARE(readFile(again.path), bytes);
    }

    void payoutTakeBackAndPayoutAgain()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        SaveDatevSettings(*f.connection, DemoDatevSettings());
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        const int bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        using O = SettlementFixture::Order;
        const QString april = QStringLiteral("10.04.2026 ausgezahlt");
        f.addOrder(O{101, QDate(2026, 1, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K1"), anna, QStringLiteral("Anna Alpha"),
                     100.0, 0, true, false, {}, april});
        f.addOrder(O{102, QDate(2026, 3, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K2"), anna, QStringLiteral("Anna Alpha"),
                     50.0, 0, true, false, {}, april});
        f.addOrder(O{103, QDate(2026, 2, 10), PotInvoice, StatusCancelled, 0, QStringLiteral("K3"), anna,
                     QStringLiteral("Anna Alpha"), 20.0, 0, true, false, {}, april});
        f.addOrder(O{104, QDate(2026, 2, 11), PotInvoice, StatusPaid, 0, QStringLiteral("K4"), bert, QStringLiteral("Bert Beta"),
                     30.0, 0, true, false, {}, april});
        // Not paid out, and paid out after the period: neither is booked.
        f.addOrder(O{105, QDate(2026, 2, 12), PotInvoice, StatusPaid, 0, QStringLiteral("K5"), bert, QStringLiteral("Bert Beta"),
                     40.0, 0, false, false, {}, {}});
        f.addOrder(O{106, QDate(2026, 3, 12), PotInvoice, StatusPaid, 0, QStringLiteral("K6"), bert, QStringLiteral("Bert Beta"),
                     60.0, 0, true, false, {}, QStringLiteral("02.07.2026 ausgezahlt")});
        const QString target = f.database.dataDir() + QStringLiteral("/april.csv");
        // Every run writes the same file path, so the file is removed after each check.
        const auto exportQ2 = [&] {
            return ExportDatevBatch(*f.connection, {2026, 2, 0, target, false, {}, Clock::now()});
        };

        DatevExportResult result = exportQ2();
        QCOMPARE(result.bookings, 2);
        // Anna: (100 + 50 - 20) * 1.19; Bert without tax: 30.
        QCOMPARE(qRound64(result.sum * 100), qRound64(154.70 * 100) + 3000);
        QStringList lines = fromCp1252(readFile(target)).split(QStringLiteral("\r\n"));
        // Belegdatum 1004 is the payout on 10 April; BU key "9" marks Anna's taxed case and stays
        // empty for Bert's untaxed one, and the booking text spans the months of the orders.
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("154,70;\"S\";\"EUR\";;;;4760;70000;\"9\";1004;\"AZ-20260410-V%1\";;;"
                                                       "\"Provision Anna Alpha 01/2026-03/2026\"")
                                            .arg(anna)),
                 qPrintable(lines.at(2)));
        QVERIFY2(lines.at(3).startsWith(QStringLiteral("30,00;\"S\";\"EUR\";;;;4760;70000;;1004;\"AZ-20260410-V%1\";;;"
                                                       "\"Provision Bert Beta 02/2026\"")
                                            .arg(bert)),
                 qPrintable(lines.at(3)));
        QVERIFY(QFile::remove(target));

        // Anna's March order is taken back on 20 May: the same booking for it, debit and credit swapped.
        Clock::setFixedNow(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        {
            SettlementEngine engine;
            QVERIFY(f.runSettlement(engine, {.address = anna, .year = QStringLiteral("2026"), .payout = PayoutFilter::Paid}));
            QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 102, DataSet::LocateOption::Exact));
            // Taking back the located order 102 is dated 20 May by the fixed clock.
            engine.SetPaidOut(false, false);
        }
        result = exportQ2();
        QCOMPARE(result.bookings, 1);
        // Order 102 gives 50 * 1.19 = 59.50 as a credit, so the sum is -5950 cents, with
        // Belegdatum 2005 and an AZR document number.
        QCOMPARE(qRound64(result.sum * 100), -5950);
        lines = fromCp1252(readFile(target)).split(QStringLiteral("\r\n"));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("59,50;\"H\";\"EUR\";;;;4760;70000;\"9\";2005;\"AZR-20260520-V%1\";;;"
                                                       "\"Rücknahme Provision Anna Alpha 03/2026\"")
                                            .arg(anna)),
                 qPrintable(lines.at(2)));
        QVERIFY(QFile::remove(target));

        // Paid out again on 3 June: booked once more.
        Clock::setFixedNow(QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
        {
            SettlementEngine engine;
            QVERIFY(f.runSettlement(engine, {.address = anna, .year = QStringLiteral("2026"), .payout = PayoutFilter::Open}));
            QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 102, DataSet::LocateOption::Exact));
            engine.SetPaidOut(true, false);
        }
        result = exportQ2();
        QCOMPARE(result.bookings, 1);
        QCOMPARE(qRound64(result.sum * 100), 5950);
        // A second run right after finds nothing new.
        QCOMPARE(exportQ2().bookings, 0);

        // With --again the quarter's four bookings, and their sum is what stands paid out now.
        result = ExportDatevBatch(*f.connection, {2026, 2, 0, target, true, {}, Clock::now()});
        // All four bookings of the quarter: 154.70 + 30.00 - 59.50 + 59.50 = 184.70.
        QCOMPARE(result.bookings, 4);
        QCOMPARE(qRound64(result.sum * 100), qRound64(154.70 * 100) + 3000);
        // One representative only.
        result = ExportDatevBatch(*f.connection, {2026, 2, bert, target, true, {}, Clock::now()});
        QCOMPARE(result.bookings, 1);
        QCOMPARE(qRound64(result.sum * 100), 3000);
    }

    // A Gutschrift is booked in place of the payouts it holds; its Storno swaps debit and credit and
    // hands the commissions back to the payouts. Each representative's tax case and creditor
    // account come from the tax data.
    void gutschriftTakesThePayoutsOver()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        SaveDatevSettings(*f.connection, DemoDatevSettings());
        TCompanyInfo &company = GlobalSettings().Company;
        company.Name = QStringLiteral("Kontor Nordstern GmbH");
        company.Street = QStringLiteral("Hafenstraße 12");
        company.PostalCode = QStringLiteral("28195");
        company.Town = QStringLiteral("Bremen");
        company.TaxNumber = QStringLiteral("60/145/12345");
        company.VatId = QStringLiteral("DE811111111");
        const int regular = addRepresentative(f, QStringLiteral("Regel"), TaxStatus::Regular, st_high);
        const int austrian = addRepresentative(f, QStringLiteral("Wien"), TaxStatus::ReverseCharge, st_none);
        const QString paid = QStringLiteral("10.04.2026 ausgezahlt");
        using O = SettlementFixture::Order;
        f.addOrder(O{101, QDate(2026, 1, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K1"), regular, QStringLiteral("Eva Regel"),
                     100.0, 0, true, false, {}, paid});
        f.addOrder(O{102, QDate(2026, 2, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K2"), regular, QStringLiteral("Eva Regel"),
                     50.0, 0, true, false, {}, paid});
        f.addOrder(O{103, QDate(2026, 3, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K3"), austrian, QStringLiteral("Eva Wien"),
                     80.0, 0, true, false, {}, paid});
        const QString target = f.database.dataDir() + QStringLiteral("/datev.csv");
        const auto exportMonth = [&](int month) {
            // exportMonth(m) passes period 4 + m, e.g. April is period 8.
            return ExportDatevBatch(*f.connection, {2026, 4 + month, 0, target, false, {}, Clock::now()});
        };
        const QString regularCreditor = QString::number(71000 + regular);
        const QString austrianCreditor = QString::number(71000 + austrian);

        // The payouts, before any Gutschrift: against each one's own creditor account.
        Clock::setFixedNow(QDateTime(QDate(2026, 4, 12), QTime(9, 0)));
        // Regel earns 150 * 1.19 = 178.50 with BU "9", Wien 80.00 under reverse charge with BU
        // "46", each against 71000 plus its own address id.
        DatevExportResult result = exportMonth(4);
        QCOMPARE(result.bookings, 2);
        QStringList lines = bookingLines(target);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("178,50;\"S\";\"EUR\";;;;4760;%1;\"9\";1004;\"AZ-20260410-V%2\"")
                                            .arg(regularCreditor)
                                            .arg(regular)),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("80,00;\"S\";\"EUR\";;;;4760;%1;\"46\";1004;").arg(austrianCreditor)),
                 qPrintable(lines.at(1)));
        QVERIFY(QFile::remove(target));

        // Both get a Gutschrift on 20 April: each is booked, the payouts booked before go back.
        Clock::setFixedNow(QDateTime(QDate(2026, 4, 20), QTime(9, 0)));
        const Gutschrift first = issueFirstQuarter(f, regular);
        const Gutschrift second = issueFirstQuarter(f, austrian);
        result = exportMonth(4);
        // Both earlier payouts are reversed and both Gutschriften booked, so the four lines sum to
        // zero.
        QCOMPARE(result.bookings, 4);
        QCOMPARE(result.sum, 0.0);
        lines = bookingLines(target);
        const QString reversed = QStringLiteral("178,50;\"H\";\"EUR\";;;;4760;%1;\"9\";2004;\"%2\";;;\"Rücknahme Provision Eva Regel 01/2026-02/2026\"")
                                     .arg(regularCreditor, first.Number);
        const QString booked = QStringLiteral("178,50;\"S\";\"EUR\";;;;4760;%1;\"9\";2004;\"%2\";;;\"Gutschrift ")
                                   .arg(regularCreditor, first.Number);
        const QString austrianBooked = QStringLiteral("80,00;\"S\";\"EUR\";;;;4760;%1;\"46\";2004;\"%2\";;;\"Gutschrift")
                                           .arg(austrianCreditor, second.Number);
        for (const QString &expected : {reversed, booked, austrianBooked}) {
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(expected); }),
                     qPrintable(expected + QStringLiteral("\n") + lines.join(QLatin1Char('\n'))));
        }
        // The Gutschrift's line carries the end of its period as the time of service.
        const QString gutschriftLine = *std::find_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(booked); });
        // Index 114 is column 115, Leistungsdatum, here the last day of the first quarter.
        QCOMPARE(splitFields(gutschriftLine).at(114), QStringLiteral("31032026"));
        QVERIFY(QFile::remove(target));
        // After the file is removed, a second export of April has nothing left to book.
        QCOMPARE(exportMonth(4).bookings, 0);

        // The Storno of the first on 5 May: the Gutschrift's booking swapped, the payouts booked again.
        Clock::setFixedNow(QDateTime(QDate(2026, 5, 5), QTime(9, 0)));
        const Gutschrift storno = GutschriftIssuer(*f.connection).cancel(first.Number).document;
        result = exportMonth(5);
        // The Storno's credit and the payout booked again cancel out, so the sum is zero.
        QCOMPARE(result.bookings, 2);
        QCOMPARE(result.sum, 0.0);
        lines = bookingLines(target);
        QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("178,50;\"H\";\"EUR\";;;;4760;%1;\"9\";0505;\"%2\";;;\"Storno Gutschrift")
                                                            .arg(regularCreditor, storno.Number)),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("178,50;\"S\";\"EUR\";;;;4760;%1;\"9\";0505;\"%2\";;;\"Provision Eva Regel")
                                                            .arg(regularCreditor, storno.Number)),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(exportMonth(5).bookings, 0);
        // Over the whole time, what stands booked is what was paid out: 178.50 and 80.
        QCOMPARE(ExportDatevBatch(*f.connection, {2026, 2, 0, target, true, {}, Clock::now()}).sum, 258.5);
    }

    void aFileThatCannotBeWrittenRemembersNothing()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        SaveDatevSettings(*f.connection, DemoDatevSettings());
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addOrder({101, QDate(2026, 1, 10), PotInvoice, StatusPaid, 0, QStringLiteral("K1"), anna, QStringLiteral("Anna Alpha"),
                    100.0, 0, true, false, {}, QStringLiteral("05.02.2026 ausgezahlt")});
        const QString missingFolder = f.database.dataDir() + QStringLiteral("/missing/file.csv");
        // The missing folder makes the export throw; the second run into the existing folder still
        // books the payout, so the failed run recorded nothing.
        QVERIFY_THROWS_EXCEPTION(Error, ExportDatevBatch(*f.connection, {2026, 6, 0, missingFolder, false, {}, Clock::now()}));
        // Period 6 is February, the month of the payout note.
        const DatevExportResult result =
            ExportDatevBatch(*f.connection, {2026, 6, 0, f.database.dataDir(), false, {}, Clock::now()});
        QCOMPARE(result.bookings, 1);
        QCOMPARE(result.sum, 100.0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("periodIndex");
        QTest::addColumn<QString>("message");
        // Each row names a setting, its new value, the period asked for and a text the refusal
        // message must contain.
        QTest::newRow("no Beraternummer") << "beraternummer" << "" << 0 << "\"Vorgaben\" in der Gruppe \"DATEV\"";
        QTest::newRow("no Mandantennummer") << "mandantennummer" << "" << 0 << "provisions-cli datev-settings";
        // With the fiscal year starting in July, the whole calendar year spans two fiscal years
        // and is refused.
        QTest::newRow("year across the fiscal year") << "wj-beginn" << "7" << 0 << "Wirtschaftsjahr";
        // With the fiscal year starting in February, quarter 1 spans two fiscal years and is
        // refused.
        QTest::newRow("quarter across the fiscal year") << "wj-beginn" << "2" << 1 << "Wirtschaftsjahr";
    }

    void refusals()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(int, periodIndex);
        QFETCH(QString, message);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        DatevSettings settings = DemoDatevSettings();
        SetDatevSettingValue(settings, setting, value);
        SaveDatevSettings(*f.connection, settings);
        try {
            ExportDatevBatch(*f.connection, {2026, periodIndex, 0, f.database.dataDir(), false, {}, Clock::now()});
            QFAIL("the export was not refused");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // A period inside the fiscal year is fine once the numbers are there.
        if (setting == QLatin1String("wj-beginn"))
            QCOMPARE(ExportDatevBatch(*f.connection, {2026, 7, 0, f.database.dataDir(), false, {}, Clock::now()}).bookings, 0);
    }

    void settingsAreKeptInTheDatabase()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // An empty database gives the default settings.
        QCOMPARE(LoadDatevSettings(*f.connection), DatevSettings());
        DatevSettings settings = DemoDatevSettings();
        SetDatevSettingValue(settings, QStringLiteral("kontenrahmen"), QStringLiteral("skr04"));
        SetDatevSettingValue(settings, QStringLiteral("provisionskonto"), QStringLiteral("6770"));
        SetDatevSettingValue(settings, QStringLiteral("sammelkreditor"), QStringLiteral("79999"));
        SetDatevSettingValue(settings, QStringLiteral("bu-reverse-charge"), QStringLiteral("94"));
        SaveDatevSettings(*f.connection, settings);
        // Another workstation reads the same.
        const std::unique_ptr<Connection> other = f.database.connect();
        QCOMPARE(LoadDatevSettings(*other), settings);
        QCOMPARE(LoadDatevSettings(*other).chart, Chart::SKR04);

        // A Beraternummer of 1000 is refused, a non-numeric BU key and a month of 13 as well.
        QVERIFY_THROWS_EXCEPTION(Error, SetDatevSettingValue(settings, QStringLiteral("beraternummer"), QStringLiteral("1000")));
        QVERIFY_THROWS_EXCEPTION(Error, SetDatevSettingValue(settings, QStringLiteral("bu-steuersatz1"), QStringLiteral("9a")));
        QVERIFY_THROWS_EXCEPTION(Error, SetDatevSettingValue(settings, QStringLiteral("wj-beginn"), QStringLiteral("13")));
        // Saving this account is refused, and the stored value stays 6770.
        settings.commissionAccount = 67700;
        QVERIFY_THROWS_EXCEPTION(Error, SaveDatevSettings(*f.connection, settings));
        QCOMPARE(LoadDatevSettings(*other).commissionAccount, qint64(6770));
    }
};

QTEST_MAIN(TestDatevExport)
#include "tst_datevexport.moc"
