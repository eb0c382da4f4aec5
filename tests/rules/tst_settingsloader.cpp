// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "store/blob.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/country.h"
#include "util/cp1252.h"

#include <QFile>
#include <QtTest/QTest>
#include <memory>

using namespace prov;

namespace {

// Chooses how addLines stores its memo text. Plain writes the CP1252 bytes straight into MemoItem,
// and Compressed goes through WriteCompressedBlob, so tests can check that LoadSettings reads both
// forms.
enum class Memo { Plain, Compressed };

// A fresh data directory with the suite's setup table, open on its connection.
struct SetupFixture
{
    // Supplies the data directory and the connection. prepare returns false when this reports no
    // database, and in that case connection and setup stay null.
    test::TestDatabase db;
    // Declared before setup, so it is destroyed after the Table, which holds only the raw pointer
    // taken from get().
    std::unique_ptr<Connection> connection;
    // Open on setup.ADT once prepare has succeeded. The add helpers dereference it, so they must
    // not run before prepare.
    std::unique_ptr<Table> setup;

    // Creates the setup table with the given fields before opening it, so the Table opens an
    // existing table. The default is SetupFields; a reduced list lets a test build a table that
    // lacks a column.
    bool prepare(const FieldList &fields = SetupFields())
    {
        if (!db.isAvailable())
            return false;
        connection = db.connect();
        CreateTableIfMissing(*connection, QStringLiteral("setup"), fields, SetupIndexes());
        setup = std::make_unique<Table>(connection.get());
        setup->setTableName(QStringLiteral("setup.ADT"));
        setup->open();
        return true;
    }

    // Appends and posts one row per call, with Ident and the text in stringItem. The rows are
    // visible to LoadSettings without any further step.
    void addString(int ident, const QString &text)
    {
        setup->append();
        setup->fieldByName(QStringLiteral("Ident")).setInteger(ident);
        setup->fieldByName(QStringLiteral("stringItem")).setString(text);
        setup->post();
    }

    // Appends CRLF after every line, including the last, so {"a","b"} is stored as "a\r\nb\r\n".
    // An empty list still writes a row, with empty memo text.
    void addLines(int ident, const QStringList &lines, Memo memo = Memo::Plain)
    {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        setup->append();
        setup->fieldByName(QStringLiteral("Ident")).setInteger(ident);
        if (memo == Memo::Compressed)
            WriteCompressedBlob(*setup, toCp1252(text), QStringLiteral("MemoItem"));
        else
            setup->fieldByName(QStringLiteral("MemoItem")).setBytes(toCp1252(text));
        setup->post();
    }

    // Writes TOVIK.INI into the fixture's program directory. QVERIFY inside this helper returns
    // from the helper only, not from the calling test.
    void writeTovik(const QByteArray &contents)
    {
        QFile file(db.programDir() + QStringLiteral("/TOVIK.INI"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
};

// Being a macro, PREPARE expands inside the test slot. The database skip and the QVERIFY on
// prepare therefore return from the test itself, not from a helper.
#define PREPARE(fixture)                                                                            \
    SetupFixture fixture;                                                                           \
    PROV_REQUIRE_DATABASE(fixture.db);                                                              \
    QVERIFY(fixture.prepare())

// Keeps the order LoadSettings left in ArticleGroups, so a comparison checks the sort as well as
// the content.
QStringList groupNames(const TSettings &settings)
{
    QStringList names;
    for (const TPartGroup &group : settings.ArticleGroups)
        names.append(group.Name);
    return names;
}

// Number is the position the group had in the stored name list, as articleGroupsSortByNumberPrefix
// shows. Comparing this list therefore reveals how the groups were reordered.
QList<int> groupNumbers(const TSettings &settings)
{
    QList<int> numbers;
    for (const TPartGroup &group : settings.ArticleGroups)
        numbers.append(group.Number);
    return numbers;
}

} // namespace

// Each slot builds its own fixture, so no table rows carry over between tests. Only the global
// country settings are shared, and init and cleanup reset them.
class TestSettingsLoader : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RecordingMessageHandler> m_messages;

private Q_SLOTS:
    // Resets the global country settings before each slot, so SwissMode, DecimalSeparator or
    // DecimalsMode set by one test cannot change how the next one parses numbers. It also installs
    // a fresh handler whose shown list the tests check for unexpected messages.
    void init()
    {
        countrySettings() = CountrySettings();
        m_messages = std::make_unique<test::RecordingMessageHandler>();
    }

    // Drops the handler first, then resets the country settings again, so nothing a test changed
    // outlives it.
    void cleanup()
    {
        m_messages.reset();
        countrySettings() = CountrySettings();
    }

    // Prefills TaxRate1 and the identity to show that LoadSettings overwrites them with defaults
    // instead of keeping the caller's values. TaxRate1 goes from 5 to 0 and the identity to empty.
    void emptyTableGivesDefaults()
    {
        PREPARE(f);
        TSettings settings;
        settings.TaxRate1 = 5;
        settings.DatabaseIdentity = QStringLiteral("alt");
        LoadSettings(settings, *f.setup);
        QVERIFY(settings.DatabaseIdentity.isEmpty());
        QCOMPARE(settings.TaxRate1, 0.0);
        QCOMPARE(settings.TaxRate2, 0.0);
        QCOMPARE(settings.AlternateCurrency.Enabled, false);
        // With no rows the alternate currency falls back to rate 1.5 and the name " 2.W.",
        // including its leading blank.
        QCOMPARE(settings.AlternateCurrency.Rate, 1.5);
        QCOMPARE(settings.AlternateCurrency.Name, QStringLiteral(" 2.W."));
        QCOMPARE(settings.AddressKinds, (QStringList{"Interessenten", "Kunden"}));
        // The default article list holds one group, "Alle", with kind text "2" and number 0.
        QCOMPARE(settings.ArticleGroups.size(), 1);
        QCOMPARE(settings.ArticleGroups.first().Name, QStringLiteral("Alle"));
        QCOMPARE(settings.ArticleGroups.first().SortText, QStringLiteral("Alle"));
        QCOMPARE(settings.ArticleGroups.first().KindText, QStringLiteral("2"));
        QCOMPARE(settings.ArticleGroups.first().Number, qint16(0));
        QCOMPARE(settings.CapitalizeSearchText, false);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Row 10 holds a different text to show that only Ident 1 feeds the identity. Row 950 uses a
    // comma decimal ("7,0" reads as 7.0), and the currency name keeps its leading blank.
    void fullTable()
    {
        PREPARE(f);
        f.addString(1, QStringLiteral("DB-4711"));
        f.addString(10, QStringLiteral("nicht die Identität"));
        f.addString(949, QStringLiteral("19"));
        f.addString(950, QStringLiteral("7,0"));
        f.addString(20012, QStringLiteral("1"));
        f.addString(20010, QStringLiteral("1,95583"));
        f.addString(200011, QStringLiteral(" DM"));
        f.addString(200030, QStringLiteral("1"));
        f.addString(200031, QStringLiteral("1"));
        f.addLines(1506, {QStringLiteral("Kunden"), QStringLiteral("lieferanten"), QStringLiteral("Interessenten"),
                          QStringLiteral("Ärzte")});
        f.addString(4000, QStringLiteral("1"));
        TSettings settings;
        // An empty returned string means LoadSettings found no problem.
        QCOMPARE(LoadSettings(settings, *f.setup), QString());
        QCOMPARE(settings.DatabaseIdentity, QStringLiteral("DB-4711"));
        QCOMPARE(ReadDatabaseIdentity(*f.setup), QStringLiteral("DB-4711"));
        QCOMPARE(settings.TaxRate1, 19.0);
        QCOMPARE(settings.TaxRate2, 7.0);
        QCOMPARE(settings.AlternateCurrency.Enabled, true);
        QCOMPARE(settings.AlternateCurrency.Rate, 1.95583);
        QCOMPARE(settings.AlternateCurrency.Name, QStringLiteral(" DM"));
        QCOMPARE(settings.AlternateCurrency.RoundToFiveCents, true);
        QCOMPARE(settings.AlternateCurrency.SinglePricesUnrounded, true);
        // The expected order puts Ärzte first and lieferanten after Kunden. Address kinds are
        // therefore sorted without regard to case, with the umlaut placed before I.
        QCOMPARE(settings.AddressKinds, (QStringList{"Ärzte", "Interessenten", "Kunden", "lieferanten"}));
        QCOMPARE(settings.CapitalizeSearchText, true);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Rows 10 and 100 exist but row 1 does not. Both the direct read and LoadSettings must leave
    // the identity empty, so Ident is matched exactly, not by prefix.
    void keyOneIsNotKeyTen()
    {
        PREPARE(f);
        f.addString(10, QStringLiteral("zehn"));
        f.addString(100, QStringLiteral("hundert"));
        QVERIFY(ReadDatabaseIdentity(*f.setup).isEmpty());
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QVERIFY(settings.DatabaseIdentity.isEmpty());
    }

    // With default country settings, both comma and point read as the decimal mark and surrounding
    // blanks are trimmed. Text that does not parse gives 0. "1.234,5" has both marks and gives 0,
    // not 1234.5.
    void taxRateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<double>("rate");
        QTest::newRow("19") << "19" << false << 19.0;
        QTest::newRow("19.0") << "19.0" << false << 19.0;
        QTest::newRow("19,0") << "19,0" << false << 19.0;
        QTest::newRow("blanks") << " 16,5 " << false << 16.5;
        // In Swiss mode with '.' as the separator, "7,7" still reads as 7.7, so a comma is
        // accepted there too.
        QTest::newRow("Swiss 7.7") << "7.7" << true << 7.7;
        QTest::newRow("Swiss 7,7") << "7,7" << true << 7.7;
        QTest::newRow("not a number") << "neunzehn" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two separators") << "1.234,5" << false << 0.0;
    }

    // The Swiss settings are set before PREPARE and LoadSettings, so parsing sees them; init
    // restores the defaults for the next row. The same text goes into rows 949 and 950 to check
    // that both rates parse alike.
    void taxRateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, swiss);
        QFETCH(double, rate);
        if (swiss) {
            countrySettings().SwissMode = true;
            countrySettings().DecimalSeparator = QLatin1Char('.');
        }
        PREPARE(f);
        f.addString(949, text);
        f.addString(950, text);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.TaxRate1, rate);
        QCOMPARE(settings.TaxRate2, rate);
    }

    // When row 949 is missing, TaxRate1 becomes 0 instead of keeping the caller's 16, while row
    // 950 still reads as 7.
    void missingRate949()
    {
        PREPARE(f);
        f.addString(950, QStringLiteral("7"));
        TSettings settings;
        settings.TaxRate1 = 16;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.TaxRate1, 0.0);
        QCOMPARE(settings.TaxRate2, 7.0);
    }

    // The rate is accepted from 0.01 to 100 inclusive, as the "lowest" and "highest" rows show.
    // Zero, 0,005, 250, -2 and unparsable text all give the fallback 1.5.
    void alternateRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rate");
        QTest::newRow("comma") << "1,95583" << 1.95583;
        QTest::newRow("point") << "1.95583" << 1.95583;
        QTest::newRow("zero") << "0" << 1.5;
        QTest::newRow("above 100") << "250" << 1.5;
        QTest::newRow("below 0.01") << "0,005" << 1.5;
        QTest::newRow("negative") << "-2" << 1.5;
        QTest::newRow("lowest") << "0,01" << 0.01;
        QTest::newRow("highest") << "100" << 100.0;
        QTest::newRow("not a number") << "Kurs" << 1.5;
    }

    // Row 20012 set to "1" switches the alternate currency on. Without it the rate row would be
    // ignored and every row would show 1.5.
    void alternateRate()
    {
        QFETCH(QString, text);
        QFETCH(double, rate);
        PREPARE(f);
        f.addString(20012, QStringLiteral("1"));
        f.addString(20010, text);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.AlternateCurrency.Enabled, true);
        QCOMPARE(settings.AlternateCurrency.Rate, rate);
    }

    // Any integer other than 0 switches the currency on, including 2 and -1. Empty or non-numeric
    // text leaves it off.
    void alternateEnabled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "ja" << false;
    }

    // Rounding row 200030 holds "1", so RoundToFiveCents follows the enabled state. With the
    // currency on, the stored rate 2 and the name " SFr" apply.
    void alternateEnabled()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        PREPARE(f);
        f.addString(20012, text);
        f.addString(20010, QStringLiteral("2"));
        f.addString(200011, QStringLiteral(" SFr"));
        f.addString(200030, QStringLiteral("1"));
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.AlternateCurrency.Enabled, enabled);
        QCOMPARE(settings.AlternateCurrency.RoundToFiveCents, enabled);
        // Not enabled: name and rate fall back whatever the rows say.
        QCOMPARE(settings.AlternateCurrency.Rate, enabled ? 2.0 : 1.5);
        QCOMPARE(settings.AlternateCurrency.Name, enabled ? QStringLiteral(" SFr") : QStringLiteral(" 2.W."));
    }

    // Without row 20012, both rounding flags stay false although their rows hold "1". They are
    // read only for an enabled currency.
    void roundingIgnoredWithoutEnabledRow()
    {
        PREPARE(f);
        f.addString(200030, QStringLiteral("1"));
        f.addString(200031, QStringLiteral("1"));
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.AlternateCurrency.Enabled, false);
        QCOMPARE(settings.AlternateCurrency.RoundToFiveCents, false);
        QCOMPARE(settings.AlternateCurrency.SinglePricesUnrounded, false);
    }

    // A present but empty name row is replaced by " 2.W.", just as a missing row would be.
    void emptyAlternateNameBecomesDefault()
    {
        PREPARE(f);
        f.addString(20012, QStringLiteral("1"));
        f.addString(200011, QString());
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.AlternateCurrency.Name, QStringLiteral(" 2.W."));
    }

    // Unlike the currency switch, only "1" turns this flag on: "2" gives false here, while "2"
    // enables the currency.
    void capitalizeSearchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capitalize");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text") << "ja" << false;
    }

    void capitalizeSearchText()
    {
        QFETCH(QString, text);
        QFETCH(bool, capitalize);
        PREPARE(f);
        f.addString(4000, text);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.CapitalizeSearchText, capitalize);
    }

    // The "empty row" case still writes row 1506 with empty memo text. It must give the same two
    // default kinds as a missing row.
    void addressKinds_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("empty row") << QStringList() << false << QStringList{"Interessenten", "Kunden"};
        QTest::newRow("one kind") << QStringList{"Zulieferer"} << false << QStringList{"Zulieferer"};
        QTest::newRow("sorted without case") << QStringList{"kunden", "Behörden", "Anbieter", "banken"} << false
                                             << QStringList{"Anbieter", "banken", "Behörden", "kunden"};
        // Plain text beginning with K is no valid deflate data and must read as it is.
        QTest::newRow("plain text starting with K") << QStringList{"Kunden", "Interessenten", "Lieferanten"} << false
                                                    << QStringList{"Interessenten", "Kunden", "Lieferanten"};
        // Ämter sorts before Zulieferer, and the compressed form must yield the same list that
        // plain text would.
        QTest::newRow("compressed") << QStringList{"Zulieferer", "Ämter"} << true << QStringList{"Ämter", "Zulieferer"};
    }

    // Chooses plain or compressed storage per data row, so the same check covers both memo forms.
    void addressKinds()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, compressed);
        QFETCH(QStringList, kinds);
        PREPARE(f);
        f.addLines(1506, lines, compressed ? Memo::Compressed : Memo::Plain);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.AddressKinds, kinds);
    }

    // Row 650 holds names, 651 kind texts, 660 extra texts and 663 tab-separated line lists,
    // matched by position. The surplus kind "überzählig" has no group and is dropped. Groups with
    // a number prefix sort numerically (2 before 10) and ahead of the unprefixed Anlagen. Name
    // drops the prefix, while SortText keeps it.
    void articleGroupsSortByNumberPrefix()
    {
        PREPARE(f);
        f.addLines(650, {QStringLiteral("#2Zubehör"), QStringLiteral("Anlagen"), QStringLiteral("#10Teile")});
        f.addLines(651, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("überzählig")});
        f.addLines(660, {QStringLiteral("x0")});
        // Entry 0 "a\tb" becomes Lines {a,b} of the first stored group, the empty entry gives
        // Anlagen no lines, and "c" goes to Teile, the third stored name.
        f.addLines(663, {QStringLiteral("a\tb"), QString(), QStringLiteral("c")}, Memo::Compressed);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(groupNames(settings), (QStringList{"Zubehör", "Teile", "Anlagen"}));
        // Numbers are the stored positions: Zubehör 0, Teile 2, Anlagen 1, even after sorting.
        QCOMPARE(groupNumbers(settings), (QList<int>{0, 2, 1}));
        const TPartGroup &zubehoer = settings.ArticleGroups.at(0);
        QCOMPARE(zubehoer.SortText, QStringLiteral("#2Zubehör"));
        QCOMPARE(zubehoer.KindText, QStringLiteral("1"));
        QCOMPARE(zubehoer.ExtraText, QStringLiteral("x0"));
        QCOMPARE(zubehoer.Lines, (QStringList{"a", "b"}));
        const TPartGroup &teile = settings.ArticleGroups.at(1);
        QCOMPARE(teile.KindText, QStringLiteral("3"));
        QVERIFY(teile.ExtraText.isEmpty());
        QCOMPARE(teile.Lines, QStringList{"c"});
        const TPartGroup &anlagen = settings.ArticleGroups.at(2);
        QCOMPARE(anlagen.SortText, QStringLiteral("Anlagen"));
        QVERIFY(anlagen.Lines.isEmpty());
    }

    // "#Rest" sorts before "#1Eins", as if its number were zero. A bare "#5" is named by its
    // Number, 1, not by 5. "#010" sorts after "#9" as ten. A twenty-digit prefix still sorts after
    // 3. A single group keeps its full stored text as its name.
    void articleGroupNames_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("letters without case") << QStringList{"schrauben", "Anker", "Muttern"} << QStringList{"Anker", "Muttern", "schrauben"}
                                              << QList<int>{1, 2, 0};
        QTest::newRow("hash without digits is 000000") << QStringList{"#1Eins", "#Rest"} << QStringList{"Rest", "Eins"} << QList<int>{1, 0};
        QTest::newRow("empty rest shows the number") << QStringList{"Werkzeug", "#5"} << QStringList{"1", "Werkzeug"} << QList<int>{1, 0};
        QTest::newRow("leading zeros") << QStringList{"#010Zehn", "#9Neun"} << QStringList{"Neun", "Zehn"} << QList<int>{1, 0};
        QTest::newRow("long number") << QStringList{"#99999999999999999999Viel", "#3Drei"} << QStringList{"Drei", "Viel"} << QList<int>{1, 0};
        QTest::newRow("one group unsorted") << QStringList{"#7Sieben"} << QStringList{"#7Sieben"} << QList<int>{0};
    }

    // All rows store compressed, so name parsing is tested on the inflated text.
    void articleGroupNames()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, numbers);
        PREPARE(f);
        f.addLines(650, stored, Memo::Compressed);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(groupNames(settings), names);
        QCOMPARE(groupNumbers(settings), numbers);
    }

    // The table starts on index ID, filtered to Ident=949. TaxRate2 reading 7 shows that
    // LoadSettings lifts the filter to find row 950. Afterwards the filter is off and the index is
    // Ident, not ID.
    void filterAndIndexAreTakenBack()
    {
        PREPARE(f);
        f.addString(949, QStringLiteral("19"));
        f.addString(950, QStringLiteral("7"));
        f.setup->setIndexName(QStringLiteral("ID"));
        f.setup->setFilter(QStringLiteral("Ident=949"));
        f.setup->setFiltered(true);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.TaxRate2, 7.0);
        QVERIFY(!f.setup->filtered());
        QCOMPARE(f.setup->indexName(), QStringLiteral("Ident"));
    }

    // A closed table makes LoadSettings return an HTML access error instead of showing a message.
    // The settings get no defaults at all: no address kinds, no article groups, TaxRate1 0.
    // DecimalsMode is still 4 afterwards.
    void closedTableIsAnAccessError()
    {
        PREPARE(f);
        f.addString(949, QStringLiteral("19"));
        f.setup->close();
        countrySettings().DecimalsMode = 4;
        TSettings settings;
        const QString problem = LoadSettings(settings, *f.setup);
        // Said to the caller, shown by nobody here.
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(problem.startsWith(QStringLiteral("<B>Einstellungen Zugriffsfehler.</B><BR>")));
        QVERIFY(settings.AddressKinds.isEmpty());
        QCOMPARE(settings.ArticleGroups.size(), 0);
        QCOMPARE(settings.TaxRate1, 0.0);
        QCOMPARE(countrySettings().DecimalsMode, 4);
    }

    // Values read before the failure are kept (tax rate 19, rate 2.5), while address kinds stay at
    // their defaults. CapitalizeSearchText stays false although row 4000 holds "1", so that row is
    // not applied after the failure. The message is HTML text returned to the caller.
    void damagedTableKeepsWhatWasRead()
    {
        // A setup table without its memo field: the string rows read, the memo rows raise.
        const FieldList withoutMemo = {SetupFields().at(0), SetupFields().at(1), SetupFields().at(3)};
        // Written out instead of using PREPARE because prepare needs the reduced field list.
        SetupFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare(withoutMemo));
        f.addString(949, QStringLiteral("19"));
        f.addString(20012, QStringLiteral("1"));
        f.addString(20010, QStringLiteral("2,5"));
        f.addString(1506, QStringLiteral("kein Memo"));
        f.addString(4000, QStringLiteral("1"));
        countrySettings().DecimalsMode = 1;
        TSettings settings;
        const QString message = LoadSettings(settings, *f.setup);
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(message.startsWith(QStringLiteral("<B>Möglicher Fehler in der Datenbank:<BR></B>")));
        QVERIFY(message.endsWith(QStringLiteral("<BR>Führen Sie das Datenbankdienstprogramm aus.")));
        QCOMPARE(settings.TaxRate1, 19.0);
        QCOMPARE(settings.AlternateCurrency.Rate, 2.5);
        QCOMPARE(settings.AddressKinds, (QStringList{"Interessenten", "Kunden"}));
        QCOMPARE(settings.CapitalizeSearchText, false);
        QCOMPARE(countrySettings().DecimalsMode, 1);
    }

    // Row 949 still reads as 19 with DecimalsMode set to 4 beforehand, and the mode is 4 again
    // after loading.
    void decimalsModeRestored()
    {
        PREPARE(f);
        f.addString(949, QStringLiteral("19"));
        countrySettings().DecimalsMode = 4;
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(countrySettings().DecimalsMode, 4);
        QCOMPARE(settings.TaxRate1, 19.0);
    }

    // ReadSettingString returns true and sets the text when the row exists, and returns false and
    // assigns the given default when it does not. ReadSettingLines on a missing row returns false
    // and leaves the list when its last argument is false, or clears it when true. The trailing
    // CRLF that addLines writes gives no empty last line.
    void readSettingHelpers()
    {
        PREPARE(f);
        f.addString(5, QStringLiteral("fünf"));
        f.addLines(6, {QStringLiteral("a"), QStringLiteral("b")}, Memo::Compressed);
        QString text;
        QVERIFY(ReadSettingString(*f.setup, 5, text, QStringLiteral("x")));
        QCOMPARE(text, QStringLiteral("fünf"));
        QVERIFY(!ReadSettingString(*f.setup, 7, text, QStringLiteral("vorgabe")));
        QCOMPARE(text, QStringLiteral("vorgabe"));
        QStringList lines{QStringLiteral("alt")};
        QVERIFY(!ReadSettingLines(*f.setup, 7, lines, false));
        QCOMPARE(lines, QStringList{"alt"});
        QVERIFY(!ReadSettingLines(*f.setup, 7, lines, true));
        QVERIFY(lines.isEmpty());
        QVERIFY(ReadSettingLines(*f.setup, 6, lines, false));
        QCOMPARE(lines, (QStringList{"a", "b"}));
    }

    // Without TOVIK.INI, the defaults are on, on, off. Value=0 switches a selector off and a
    // nonzero value such as 5 switches it on. Non-integer values keep the defaults. The section
    // names must be spelled exactly as written.
    void printerSwitches_data()
    {
        QTest::addColumn<QByteArray>("tovik");
        QTest::addColumn<bool>("groupSelector");
        QTest::addColumn<bool>("numberSelector");
        QTest::addColumn<bool>("partsNoSelector");
        QTest::newRow("no file") << QByteArray() << true << true << false;
        QTest::newRow("all switched") << QByteArray("[InCludeAdressGroupSelector]\nValue=0\n[InCludeNumbernSelector]\nValue=0\n"
                                                    "[InCludePartsNoSelector]\nValue=5\n")
                                      << false << false << true;
        QTest::newRow("not integers keep defaults") << QByteArray("[InCludeAdressGroupSelector]\nValue=nein\n[InCludePartsNoSelector]\nValue=ja\n")
                                                    << true << true << false;
    }

    // The file is written only for non-empty data, so the "no file" row runs without any
    // TOVIK.INI.
    void printerSwitches()
    {
        QFETCH(QByteArray, tovik);
        QFETCH(bool, groupSelector);
        QFETCH(bool, numberSelector);
        QFETCH(bool, partsNoSelector);
        PREPARE(f);
        if (!tovik.isEmpty())
            f.writeTovik(tovik);
        TSettings settings;
        LoadSettings(settings, *f.setup);
        QCOMPARE(settings.PrinterDefaults.IncludeAdressGroupSelector, groupSelector);
        QCOMPARE(settings.PrinterDefaults.IncludeNumberSelector, numberSelector);
        QCOMPARE(settings.PrinterDefaults.IncludePartsNoSelector, partsNoSelector);
    }

    // CopiesKindN lands at index N-1 of a 14-entry list: CopiesKind5=4 sets index 4 minus one, so
    // at(4) here is the fifth... CopiesKind5=4 appears at index 4, CopiesKind2=0 reads as 1 at
    // index 1, and index 0 matches Copies=3.
    void printSettingsAndFolders()
    {
        PREPARE(f);
        f.writeTovik("[PDF]\r\nBackupDir=/tmp/pdf/\r\n[PRINTER]\r\nCopies=3\r\nCopiesKind2=0\r\nCopiesKind5=4\r\n"
                     "PrinterName=Laser\r\nAskForPrinter=0\r\n[OTHER]\r\nGLOBAL1=Zontu\r\n");
        TSettings settings;
        LoadSettings(settings, *f.setup);
        const TUserPrinterDef &printer = settings.PrinterDefaults;
        QCOMPARE(printer.PdfFolder, QStringLiteral("/tmp/pdf/"));
        QCOMPARE(printer.Copies, 3);
        QCOMPARE(printer.CopiesPerKind.size(), 14);
        QCOMPARE(printer.CopiesPerKind.at(0), 3);
        QCOMPARE(printer.CopiesPerKind.at(1), 1);
        QCOMPARE(printer.CopiesPerKind.at(4), 4);
        QCOMPARE(printer.PrinterName, QStringLiteral("Laser"));
        QCOMPARE(printer.AskForPrinter, false);

        // saveFolders writes only the folder entries. Reloading must still find PrinterName, and
        // the unrelated [OTHER] entry must survive in the file.
        TUserPrinterDef changed = printer;
        changed.PdfFolder = QStringLiteral("/srv/nachweise/");
        changed.AttachFolder = QStringLiteral("/srv/anhang/");
        changed.saveFolders();
        TUserPrinterDef reread;
        reread.load();
        QCOMPARE(reread.PdfFolder, QStringLiteral("/srv/nachweise/"));
        QCOMPARE(reread.AttachFolder, QStringLiteral("/srv/anhang/"));
        QCOMPARE(reread.PrinterName, QStringLiteral("Laser"));
        QFile file(f.db.programDir() + QStringLiteral("/TOVIK.INI"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("GLOBAL1=Zontu"));
    }

    // The setup table is closed first, so loadSettingsFromConnection has to open its own table
    // from the connection to find rows 1 and 949.
    void loadFromConnection()
    {
        PREPARE(f);
        f.addString(1, QStringLiteral("ID-1"));
        f.addString(949, QStringLiteral("19"));
        f.setup->close();
        TSettings settings;
        loadSettingsFromConnection(*f.connection, settings);
        QCOMPARE(settings.DatabaseIdentity, QStringLiteral("ID-1"));
        QCOMPARE(settings.TaxRate1, 19.0);
    }

    // The name loses its surrounding blanks and the country code is upper-cased ("at" becomes
    // "AT"). Every other field reads back unchanged.
    void companyRows()
    {
        PREPARE(f);
        f.addString(SetupCompanyName, QStringLiteral(" Kontor GmbH "));
        f.addString(SetupCompanyStreet, QStringLiteral("Hafenstraße 12"));
        f.addString(SetupCompanyPostalCode, QStringLiteral("28195"));
        f.addString(SetupCompanyTown, QStringLiteral("Bremen"));
        f.addString(SetupCompanyCountryCode, QStringLiteral("at"));
        f.addString(SetupCompanyTaxNumber, QStringLiteral("60/145/12345"));
        f.addString(SetupCompanyVatId, QStringLiteral("ATU12345678"));
        f.addString(SetupCompanyContactName, QStringLiteral("Petra Lindner"));
        f.addString(SetupCompanyContactPhone, QStringLiteral("0421 5550100"));
        f.addString(SetupCompanyContactEmail, QStringLiteral("pl@kontor.example"));
        f.addString(SetupCompanyBankName, QStringLiteral("Sparkasse"));
        f.addString(SetupCompanyIban, QStringLiteral("DE72290501010012345678"));
        f.addString(SetupCompanyBic, QStringLiteral("SBREDE22XXX"));
        f.addString(SetupCompanyCountry, QStringLiteral("Österreich"));
        TSettings settings;
        LoadSettings(settings, *f.setup);
        const TCompanyInfo &company = settings.Company;
        QCOMPARE(company.Name, QStringLiteral("Kontor GmbH"));
        QCOMPARE(company.Street, QStringLiteral("Hafenstraße 12"));
        QCOMPARE(company.PostalCode, QStringLiteral("28195"));
        QCOMPARE(company.Town, QStringLiteral("Bremen"));
        QCOMPARE(company.CountryCode, QStringLiteral("AT"));
        QCOMPARE(company.TaxNumber, QStringLiteral("60/145/12345"));
        QCOMPARE(company.VatId, QStringLiteral("ATU12345678"));
        QCOMPARE(company.ContactName, QStringLiteral("Petra Lindner"));
        QCOMPARE(company.ContactPhone, QStringLiteral("0421 5550100"));
        QCOMPARE(company.ContactEmail, QStringLiteral("pl@kontor.example"));
        QCOMPARE(company.BankName, QStringLiteral("Sparkasse"));
        QCOMPARE(company.Iban, QStringLiteral("DE72290501010012345678"));
        QCOMPARE(company.Bic, QStringLiteral("SBREDE22XXX"));
        QCOMPARE(company.Country, QStringLiteral("Österreich"));

        // A second load of a table without the rows forgets the company.
        PREPARE(empty);
        // The same settings object is reused. Loading from a fresh table clears the company fields
        // and falls back to country code "DE".
        LoadSettings(settings, *empty.setup);
        QVERIFY(settings.Company.Name.isEmpty());
        QVERIFY(settings.Company.VatId.isEmpty());
        QCOMPARE(settings.Company.CountryCode, QStringLiteral("DE"));
    }
};

// Runs the slots in a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSettingsLoader)
#include "tst_settingsloader.moc"
