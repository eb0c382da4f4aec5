// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/memtable.h"
#include "util/error.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;

namespace {

// The mixed-case names let the tests show that index and filter names are matched regardless of
// case ("adress_id", "Adress_ID"). Lines and Data are used only by the file round trip.
const FieldList kFields = {
    {QStringLiteral("ADRESS_ID"), FieldType::Integer, 0}, {QStringLiteral("INFO"), FieldType::String, 50},
    {QStringLiteral("Betrag"), FieldType::Float, 0},      {QStringLiteral("DATE"), FieldType::DateTime, 0},
    {QStringLiteral("OK"), FieldType::Boolean, 0},        {QStringLiteral("Lines"), FieldType::Memo, 1},
    {QStringLiteral("Data"), FieldType::Blob, 1},
};

// Appends and posts one row. The date is a day number whose fraction is the time of day, so .75 is
// 18:00. OK, Lines and Data stay unset.
void add(MemTable &table, const QVariant &id, const QVariant &info, double amount = 0, double date = 0)
{
    table.append();
    table.fieldByName(QStringLiteral("ADRESS_ID")).setValue(id);
    table.fieldByName(QStringLiteral("INFO")).setValue(info);
    table.fieldByName(QStringLiteral("Betrag")).setFloat(amount);
    table.fieldByName(QStringLiteral("DATE")).setDateTime(date);
    table.post();
}

// Collects INFO in the current order, so it reflects both the index and the filter.
QStringList infos(MemTable &table)
{
    QStringList result;
    for (table.first(); !table.eof(); table.next())
        result.append(table.fieldByName(QStringLiteral("INFO")).asString());
    return result;
}

// Returns an empty array if the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// init() runs before each test function, so every test starts from the same four rows. m_dir holds
// the files written by the tests for the whole run.
class TestMemTable : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MemTable> m_table;

private Q_SLOTS:
    void init()
    {
        m_table = std::make_unique<MemTable>(kFields);
        m_table->open();
        add(*m_table, 10, QStringLiteral("Zehn"), 1.5, 39813.75);   // 31.12.2008 18:00
        add(*m_table, 1, QStringLiteral("eins"), 2.5, 39812);       // 30.12.2008
        add(*m_table, 2, QStringLiteral("Zwei"), -3, 39814);        // 01.01.2009
        add(*m_table, QVariant(), QStringLiteral("Alle"), 0, 0);
    }

    // Without an index, rows keep insertion order. On ADRESS_ID, NULL comes first and numbers sort
    // by value (1, 2, 10). On INFO, upper case sorts before lower, so "eins" comes last.
    void keepsInsertionOrderAndOrdersByIndexField()
    {
        QCOMPARE(infos(*m_table), (QStringList{"Zehn", "eins", "Zwei", "Alle"}));
        m_table->setIndexName(QStringLiteral("adress_id"));
        QCOMPARE(infos(*m_table), (QStringList{"Alle", "eins", "Zwei", "Zehn"}));
        m_table->setIndexName(QStringLiteral("INFO"));
        QCOMPARE(infos(*m_table), (QStringList{"Alle", "Zehn", "Zwei", "eins"}));
        // An unknown index field throws, and the INFO order stays in effect, as last() then shows.
        QVERIFY_THROWS_EXCEPTION(Error, m_table->setIndexName(QStringLiteral("NOFIELD")));
        m_table->last();
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("eins"));
        m_table->prior();
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("Zwei"));
    }

    void filtersWithTheTableSyntax_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The "ID" rows expect setFilter itself to throw, since no field is named ID; the test
        // function checks only that.
        QTest::newRow("ID>-1") << "ID>-1" << QStringList{};
        QTest::newRow("ADRESS_ID>-1") << "ADRESS_ID>-1" << QStringList{"Zehn", "eins", "Zwei"};
        QTest::newRow("NULL") << "Adress_ID=NULL" << QStringList{"Alle"};
        QTest::newRow("date by day") << "DATE<=\"31.12.2008\"" << QStringList{"Zehn", "eins"};
        // The star matches any ending, and matching keeps case, so "eins" is not matched.
        QTest::newRow("wildcard") << "INFO=\"Z*\"" << QStringList{"Zehn", "Zwei"};
        QTest::newRow("or, and") << "(ADRESS_ID=1 OR ADRESS_ID=2) AND Betrag<0" << QStringList{"Zwei"};
        // NOT applied to a comparison with NULL is not true, so the "Alle" row with NULL ID stays
        // out.
        QTest::newRow("not with NULL") << "NOT (ADRESS_ID=1)" << QStringList{"Zehn", "Zwei"};
    }
    void filtersWithTheTableSyntax()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        if (filter.startsWith(QLatin1String("ID"))) {
            QVERIFY_THROWS_EXCEPTION(Error, m_table->setFilter(filter));
            return;
        }
        m_table->setFilter(filter);
        m_table->setFiltered(true);
        QCOMPARE(infos(*m_table), expected);
        // recordCount follows the filter, and it returns to 4 once filtering is off.
        QCOMPARE(m_table->recordCount(), expected.size());
        m_table->setFiltered(false);
        QCOMPARE(m_table->recordCount(), 4);
    }

    // Exact locate keeps case. A failed locate leaves the cursor on the row found before ("Zwei"),
    // while a case-insensitive prefix "ZE" finds ID 10.
    void locatesAndSeeks()
    {
        QVERIFY(m_table->locate(QStringLiteral("INFO"), QStringLiteral("Zwei"), DataSet::LocateOption::Exact));
        QVERIFY(!m_table->locate(QStringLiteral("INFO"), QStringLiteral("zwei"), DataSet::LocateOption::Exact));
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("Zwei"));
        QVERIFY(m_table->locate(QStringLiteral("INFO"), QStringLiteral("ZE"), DataSet::LocateOption::CaseInsensitivePrefix));
        QCOMPARE(m_table->fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), 10);

        // SeekKey needs an index name. On ADRESS_ID the text "1" finds the number 1. On INFO,
        // "zwei" fails with true, but with false the prefix "zw" reaches "Zwei".
        QVERIFY(!SeekKey(*m_table, QStringLiteral("1"), true)); // no index name
        m_table->setIndexName(QStringLiteral("ADRESS_ID"));
        QVERIFY(SeekKey(*m_table, QStringLiteral("1"), true));
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("eins"));
        m_table->setIndexName(QStringLiteral("INFO"));
        QVERIFY(!SeekKey(*m_table, QStringLiteral("zwei"), true));
        QVERIFY(SeekKey(*m_table, QStringLiteral("zw"), false));
        QCOMPARE(m_table->fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), 2);
    }

    // Covers cancel, post, bookmarks, remove and emptyTable on one row set, where each step
    // depends on the cursor left by the one before.
    void editsRemovesAndBookmarks()
    {
        QSignalSpy changed(m_table.get(), &DataSet::dataSetChanged);
        m_table->first();
        m_table->next();
        const Bookmark mark = m_table->bookmark();
        m_table->edit();
        m_table->fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("EINS"));
        m_table->cancel();
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("eins"));
        m_table->edit();
        m_table->fieldByName(QStringLiteral("INFO")).setString(QString(60, QLatin1Char('x')));
        m_table->post();
        // The 60 characters are cut to the 50 that INFO holds.
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString().size(), 50);
        m_table->last();
        m_table->gotoBookmark(mark);
        QCOMPARE(m_table->fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), 1);
        m_table->remove();
        // Removing the current row moves the cursor to the row after it, and a bookmark to the
        // removed row now throws.
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("Zwei"));
        QVERIFY_THROWS_EXCEPTION(Error, m_table->gotoBookmark(mark));
        m_table->last();
        m_table->remove();
        // Removing the last row ("Alle") leaves the cursor on the new last row.
        QCOMPARE(m_table->fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("Zwei"));
        QCOMPARE(m_table->recordCount(), 2);
        m_table->emptyTable();
        QVERIFY(m_table->eof() && m_table->bof());
        QCOMPARE(m_table->recordCount(), 0);
        // At least four dataSetChanged signals are required, not an exact number.
        QVERIFY(changed.count() >= 4);
    }

    // The row set is written as comma-separated text and read into a new MemTable with the same
    // fields. Every value must come back equal, including memo lines containing a comma, bytes
    // with a zero, an empty text and a NULL.
    void savesAndLoadsCommaSeparatedText()
    {
        m_table->first();
        m_table->edit();
        m_table->fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("Müller, \"Grüße\" €"));
        m_table->fieldByName(QStringLiteral("Lines")).setLines({QStringLiteral("eins"), QStringLiteral("zwei, drei")});
        m_table->fieldByName(QStringLiteral("Data")).setBytes(QByteArray("\x00\x01\xff", 3));
        m_table->fieldByName(QStringLiteral("OK")).setBoolean(true);
        m_table->post();
        m_table->next();
        m_table->edit();
        m_table->fieldByName(QStringLiteral("INFO")).setString(QString());
        m_table->post();
        const QString path = m_dir.filePath(QStringLiteral("liste.txt"));
        m_table->saveToFile(path);
        const QByteArray bytes = fileBytes(path);
        // The header line lists the field names in field order and ends with CRLF.
        QVERIFY(bytes.startsWith("ADRESS_ID,INFO,Betrag,DATE,OK,Lines,Data\r\n"));
        // Quotes inside a value are written doubled.
        QVERIFY(bytes.contains("M\xfcller, \"\"Gr\xfc\xdf" "e\"\" \x80"));

        MemTable loaded(kFields);
        loaded.open();
        loaded.loadFromFile(path);
        QCOMPARE(loaded.recordCount(), 4);
        loaded.first();
        // m_table was left on the second row, so first() realigns it at row 0. The increment then
        // steps both tables together.
        for (int row = 0; row < 4; ++row, m_table->next(), loaded.next()) {
            if (row == 0)
                m_table->first();
            for (int field = 0; field < kFields.size(); ++field)
                QCOMPARE(loaded.value(field), m_table->value(field));
        }
        loaded.first();
        loaded.next();
        QVERIFY(!loaded.fieldByName(QStringLiteral("INFO")).isNull()); // an empty text, not NULL
        loaded.last();
        QVERIFY(loaded.fieldByName(QStringLiteral("ADRESS_ID")).isNull());
    }

    // Each row is file content that loading must refuse; an empty file is refused too.
    void damagedFilesRaiseAndKeepRows_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("unknown field") << QByteArray("ADRESS_ID,NOPE\r\n1,2\r\n");
        QTest::newRow("too few values") << QByteArray("ADRESS_ID,INFO\r\n1\r\n");
        QTest::newRow("bad number") << QByteArray("ADRESS_ID,INFO\r\nabc,x\r\n");
        QTest::newRow("bad date") << QByteArray("DATE\r\n99.99.2008\r\n");
        QTest::newRow("unclosed quote") << QByteArray("ADRESS_ID,INFO\r\n1,\"offen\r\n");
        QTest::newRow("bad base64") << QByteArray("Data\r\n!!!\r\n");
        QTest::newRow("empty file") << QByteArray();
    }
    // A damaged file throws an Error whose message contains "beschädigt", and the four rows
    // already loaded stay in place.
    void damagedFilesRaiseAndKeepRows()
    {
        QFETCH(QByteArray, contents);
        const QString path = m_dir.filePath(QStringLiteral("kaputt.txt"));
        writeFile(path, contents);
        try {
            m_table->loadFromFile(path);
            QFAIL("a damaged file was loaded");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("beschädigt")));
        }
        QCOMPARE(m_table->recordCount(), 4);
        // A file that does not exist also throws.
        QVERIFY_THROWS_EXCEPTION(Error, m_table->loadFromFile(m_dir.filePath(QStringLiteral("fehlt.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
