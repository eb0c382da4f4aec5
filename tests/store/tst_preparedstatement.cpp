// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Statements run again and again with new values: on PostgreSQL through libpq with the values
// apart from the statement; what they read must be what Qt's driver reads.

#include "storefixture.h"
#include "store/dialect.h"
#include "store/postgresstatement.h"
#include "store/preparedstatement.h"
#include "util/dates.h"
#include "util/error.h"

#include <QSqlQuery>
#include <QtTest>
#include <limits>

using namespace prov;
using namespace prov::test;

namespace {

FieldList valueFields()
{
    return {{.name = QStringLiteral("ID"), .type = FieldType::AutoInc},
            {.name = QStringLiteral("ZAHL"), .type = FieldType::Integer},
            {.name = QStringLiteral("KLEIN"), .type = FieldType::Smallint},
            {.name = QStringLiteral("NAME"), .type = FieldType::String, .size = 40},
            {.name = QStringLiteral("WERT"), .type = FieldType::Float},
            {.name = QStringLiteral("BETRAG"), .type = FieldType::Currency},
            {.name = QStringLiteral("JA"), .type = FieldType::Boolean},
            {.name = QStringLiteral("DATUM"), .type = FieldType::DateTime},
            {.name = QStringLiteral("INFO"), .type = FieldType::Memo, .size = 1},
            {.name = QStringLiteral("DATEN"), .type = FieldType::Blob, .size = 1}};
}

const QStringList kValueColumns{QStringLiteral("ZAHL"), QStringLiteral("KLEIN"), QStringLiteral("NAME"),
                                QStringLiteral("WERT"), QStringLiteral("BETRAG"), QStringLiteral("JA"),
                                QStringLiteral("DATUM"), QStringLiteral("INFO"), QStringLiteral("DATEN")};

QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

bool storedAsNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())
        || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull());
}

/// Statements of \p connection prepared on the server whose text contains \p text.
int serverStatements(Connection &connection, const QString &text)
{
    QSqlQuery found = connection.execute(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                                         {QLatin1Char('%') + text + QLatin1Char('%')});
    return found.next() ? found.value(0).toInt() : -1;
}

} // namespace

class TestPreparedStatement : public QObject, private StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        connectDatabase();
        CreateTableIfMissing(*m_connection, QStringLiteral("WERTE"), valueFields(),
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void init() { m_connection->execute(QStringLiteral("DELETE FROM WERTE")); }

    void numbersParametersOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("numbered");
        QTest::newRow("none") << QStringLiteral("SELECT 1") << QByteArray("SELECT 1");
        QTest::newRow("in order") << QStringLiteral("a = ? AND b IN (?, ?)") << QByteArray("a = $1 AND b IN ($2, $3)");
        QTest::newRow("in a text") << QStringLiteral("a = '?' AND b = ?") << QByteArray("a = '?' AND b = $1");
        QTest::newRow("doubled quote") << QStringLiteral("'it''s ?' || ?") << QByteArray("'it''s ?' || $1");
        QTest::newRow("in a name") << QStringLiteral("\"wer?\" = ?") << QByteArray("\"wer?\" = $1");
        QTest::newRow("ten and more") << QStringLiteral("?,?,?,?,?,?,?,?,?,?,?") << QByteArray("$1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11");
        QTest::newRow("umlaut") << QStringLiteral("'Ä?' = ?") << QByteArray("'\xc3\x84?' = $1");
    }

    void numbersParametersOutsideQuotes()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, numbered);
        QCOMPARE(PostgresStatement::numberedParameters(sql), numbered);
    }

    void readsWhatQtReads_data()
    {
        QTest::addColumn<QVariantList>("values");
        const DateTime leapDay = toDateTime(QDate(2024, 2, 29));
        QTest::newRow("ordinary") << QVariantList{42, 7, QStringLiteral("Müller & Söhne"), 10.5, 1234.56, true, leapDay,
                                                  QStringLiteral("Zeile 1\r\nZeile 2"), QByteArray("\x78\x9c\x01")};
        QTest::newRow("nulls") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                               QVariant(), QVariant(), QVariant()};
        QTest::newRow("null texts") << QVariantList{0, 0, QString(), 0.0, 0.0, false, QVariant(), QString(), QByteArray()};
        QTest::newRow("empty texts") << QVariantList{0, 0, QStringLiteral(""), -0.0, 0.0, false, QVariant(),
                                                     QStringLiteral(""), QByteArray("")};
        QTest::newRow("extremes") << QVariantList{std::numeric_limits<int>::min(), -32768, QStringLiteral("'; DROP TABLE WERTE; --"),
                                                  std::numeric_limits<double>::max(), -99999999.99, true, toDateTime(QDate(1900, 1, 1)),
                                                  QStringLiteral("\\x41 ? $1 '"), everyByte()};
        QTest::newRow("small numbers") << QVariantList{std::numeric_limits<int>::max(), 32767, QStringLiteral("?"),
                                                       std::numeric_limits<double>::denorm_min(), 0.01, false,
                                                       toDateTime(QDate(2099, 12, 31)), QStringLiteral("\t"), QByteArray(1, '\0')};
    }

    // Written and read back through the statement, the row reads as Qt's driver reads it, and the
    // values come back as they were given.
    void readsWhatQtReads()
    {
        QFETCH(QVariantList, values);
        const Dialect &dialect = m_connection->dialect();
        const TableSchema &schema = *m_connection->schema(QStringLiteral("WERTE"));
        QVariantList bound;
        for (int i = 0; i < kValueColumns.size(); ++i)
            bound.append(dialect.toEngineValue(schema.fields.at(schema.fieldIndex(kValueColumns.at(i))), values.at(i)));
        const QString columns = kValueColumns.join(QLatin1String(", "));
        auto insert = PreparedStatement::prepare(*m_connection,
                                                 QStringLiteral("INSERT INTO WERTE (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns));
        insert->run(bound);
        QCOMPARE(insert->rowsAffected(), 1);

        QStringList selected;
        for (const QString &column : kValueColumns)
            selected.append(dialect.selectExpression(schema.fields.at(schema.fieldIndex(column))));
        const QString select = QStringLiteral("SELECT %1, ZAHL FROM WERTE WHERE ZAHL IS NOT DISTINCT FROM ?").arg(selected.join(QLatin1String(", ")));
        auto read = PreparedStatement::prepare(*m_connection, select);
        read->run({bound.at(0)});
        QVERIFY(read->next());
        QSqlQuery qt(m_connection->database());
        QVERIFY(qt.prepare(select));
        qt.addBindValue(bound.at(0));
        QVERIFY(qt.exec());
        QVERIFY(qt.next());
        for (int i = 0; i < kValueColumns.size(); ++i) {
            const FieldDefinition &field = schema.fields.at(schema.fieldIndex(kValueColumns.at(i)));
            const QVariant ours = read->value(i);
            QCOMPARE(ours.isNull(), qt.value(i).isNull());
            if (!ours.isNull())
                QCOMPARE(ours, qt.value(i));
            // A null text or byte array is stored as NULL, as Qt's drivers bind it.
            const QVariant given = storedAsNull(bound.at(i)) ? QVariant() : dialect.fromEngineValue(field, bound.at(i));
            QCOMPARE(dialect.fromEngineValue(field, ours), given);
        }
        QVERIFY(!read->next());
        read->finish();
        QVERIFY(!read->next());
    }

    // A refused run says why and leaves the statement and the connection working.
    void refusedRunLeavesStatementWorking()
    {
        auto insert = PreparedStatement::prepare(*m_connection, QStringLiteral("INSERT INTO WERTE (ID, ZAHL) VALUES (?, ?)"));
        insert->run({1, 1});
        try {
            insert->run({1, 2});
            QFAIL("a second row with the same ID was taken");
        } catch (const Error &refused) {
            QVERIFY2(!refused.message().isEmpty(), "the refusal says nothing");
        }
        insert->run({2, 3});
        QSqlQuery count = m_connection->execute(QStringLiteral("SELECT COUNT(*), SUM(ZAHL) FROM WERTE"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 2);
        QCOMPARE(count.value(1).toInt(), 4);
    }

    void refusesStatementTheEngineCannotRead()
    {
        QVERIFY_THROWS_EXCEPTION(Error, PreparedStatement::prepare(*m_connection, QStringLiteral("SELECT FROM WHERE ?")));
        QVERIFY_THROWS_EXCEPTION(Error, PreparedStatement::prepare(*m_connection, QStringLiteral("SELECT KEIN_FELD FROM WERTE")));
    }

    void countsRowsChanged()
    {
        for (int n = 1; n <= 5; ++n)
            m_connection->execute(QStringLiteral("INSERT INTO WERTE (ZAHL) VALUES (?)"), {n});
        auto update = PreparedStatement::prepare(*m_connection, QStringLiteral("UPDATE WERTE SET KLEIN = 1 WHERE ZAHL > ?"));
        update->run({2});
        QCOMPARE(update->rowsAffected(), 3);
        update->run({5});
        QCOMPARE(update->rowsAffected(), 0);
    }

    // A value bound for the run before and not bound again must still be what this run wrote:
    // empty and null text compare equal, 1 and 1.0 too, yet they are stored differently.
    void eachRunStoresItsOwnValues()
    {
        const QList<QVariantList> runs{{1, QStringLiteral("a")},  {1, QStringLiteral("a")}, {2, QString(QLatin1String(""))},
                                       {2, QString()},            {3, QString()},           {3, QString(QLatin1String(""))},
                                       {4, QVariant(QMetaType::fromType<QString>())}, {4, QStringLiteral("b")}};
        auto insert = PreparedStatement::prepare(*m_connection, QStringLiteral("INSERT INTO WERTE (ZAHL, NAME) VALUES (?, ?)"));
        for (const QVariantList &values : runs)
            insert->run(values);
        QSqlQuery rows = m_connection->execute(QStringLiteral("SELECT ZAHL, NAME FROM WERTE ORDER BY ID"));
        for (const QVariantList &values : runs) {
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), values.at(0).toInt());
            QCOMPARE(storedAsNull(rows.value(1)), storedAsNull(values.at(1)));
            QCOMPARE(rows.value(1).toString(), values.at(1).toString());
        }
        QVERIFY(!rows.next());
    }

    // Within a transaction the statement's writes go back with it.
    void joinsTheTransaction()
    {
        auto insert = PreparedStatement::prepare(*m_connection, QStringLiteral("INSERT INTO WERTE (ZAHL) VALUES (?)"));
        {
            Transaction transaction(*m_connection);
            insert->run({1});
        }
        {
            Transaction transaction(*m_connection);
            insert->run({2});
            transaction.commit();
        }
        QSqlQuery rows = m_connection->execute(QStringLiteral("SELECT ZAHL FROM WERTE"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 2);
        QVERIFY(!rows.next());
    }

    // On the server a statement lives as long as its object.
    void serverStatementEndsWithItsObject()
    {
        if (!m_database->isPostgres())
            QSKIP("PostgreSQL keeps prepared statements on the server");
        const QString sql = QStringLiteral("SELECT ZAHL FROM WERTE WHERE KLEIN = ? AND 'eigen' = 'eigen'");
        {
            auto statement = PreparedStatement::prepare(*m_connection, sql);
            QVERIFY(dynamic_cast<PostgresStatement *>(statement.get()));
            statement->run({1});
            QCOMPARE(serverStatements(*m_connection, QStringLiteral("'eigen' = 'eigen'")), 1);
        }
        QCOMPARE(serverStatements(*m_connection, QStringLiteral("'eigen' = 'eigen'")), 0);
    }
};

QTEST_GUILESS_MAIN(TestPreparedStatement)
#include "tst_preparedstatement.moc"
