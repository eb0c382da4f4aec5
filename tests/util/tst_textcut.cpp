// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/textcut.h"

#include <QtTest>

using namespace prov;

// Tests LeftWholeCharacters, which keeps at most the given number of UTF-16 code units from the
// start of a string. It drops a surrogate pair rather than split it at the limit; each row gives a
// text, a limit and the expected prefix.
class TestTextCut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name cut to the length a field or list holds never ends in half a character.
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxUnits");
        QTest::addColumn<QString>("cut");
        const QString a49(49, QLatin1Char('A'));
        QTest::newRow("short enough") << QStringLiteral("Anna") << 50 << QStringLiteral("Anna");
        QTest::newRow("plain cut") << QStringLiteral("Anna Alpha") << 4 << QStringLiteral("Anna");
        // Forty-nine A's plus the two-unit emoji need 51 units. A limit of 50 would split the
        // pair, so the whole emoji is dropped.
        QTest::newRow("pair across the end") << a49 + QStringLiteral("\U0001F600Z") << 50 << a49;
        QTest::newRow("pair just fits") << a49 + QStringLiteral("\U0001F600Z") << 51 << a49 + QStringLiteral("\U0001F600");
        // A zero limit yields an empty string.
        QTest::newRow("nothing") << QStringLiteral("\U0001F600") << 0 << QString();
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, maxUnits);
        QFETCH(QString, cut);
        QCOMPARE(LeftWholeCharacters(text, maxUnits), cut);
    }
};

QTEST_GUILESS_MAIN(TestTextCut)
#include "tst_textcut.moc"
