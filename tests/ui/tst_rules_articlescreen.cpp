// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rulesfixture.h"
#include "rules/provdefault.h"
#include "rules/provisionsglobalinfo.h"
#include "ui/rules/fprov2.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/floatedit.h"
#include "util/dates.h"

#include <QComboBox>
#include <QLabel>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// One PROVITEMSGLOBAL row as the tests write and read it. Each field maps to the column of the
// same name in upper case. The screen label joins bz and artn with a space, for example "Hammer
// H-1".
struct ArticleRule
{
    int articleID;
    QString bz;
    QString artn;
    int type;
    double value;
    // A value of 0 means no end date. The grid then shows "kein", and a cleared date edit is
    // stored as 0.0.
    DateTime toDate;
};

// Appends one PROVITEMSGLOBAL row filled from rule and posts it. CreateTables runs on every call,
// and tests that add two rules rely on it not throwing when the tables already exist. A failed
// QVERIFY here only leaves this helper, but the failure still counts against the running test.
void addRule(const RulesFixture &f, const ArticleRule &rule)
{
    TProvisionsGlobalInfo tables;
    QVERIFY_THROWS_NO_EXCEPTION(tables.CreateTables(*f.connection));
    auto rows = f.table(QStringLiteral("PROVITEMSGLOBAL"));
    rows->append();
    rows->fieldByName(QStringLiteral("ART_ID")).setInteger(rule.articleID);
    rows->fieldByName(QStringLiteral("BZ")).setString(rule.bz);
    rows->fieldByName(QStringLiteral("ARTN")).setString(rule.artn);
    rows->fieldByName(QStringLiteral("TYPE")).setInteger(rule.type);
    rows->fieldByName(QStringLiteral("VALUE")).setFloat(rule.value);
    rows->fieldByName(QStringLiteral("TODATE")).setDateTime(rule.toDate);
    rows->post();
}

// Finds the row for articleID through the ART_ID index and copies its columns back. If no row
// matches, it returns a value-initialised ArticleRule, so later comparisons fail rather than
// crash.
ArticleRule storedRule(const RulesFixture &f, int articleID)
{
    auto rows = f.table(QStringLiteral("PROVITEMSGLOBAL"));
    // The index must be chosen before SeekKey so that the string key is matched against ART_ID.
    rows->setIndexName(QStringLiteral("ART_ID"));
    if (!SeekKey(*rows, QString::number(articleID), true))
        return {};
    return {rows->fieldByName(QStringLiteral("ART_ID")).asInteger(), rows->fieldByName(QStringLiteral("BZ")).asString(),
            rows->fieldByName(QStringLiteral("ARTN")).asString(), rows->fieldByName(QStringLiteral("TYPE")).asInteger(),
            rows->fieldByName(QStringLiteral("VALUE")).asFloat(), rows->fieldByName(QStringLiteral("TODATE")).asDateTime()};
}

// Reads the given column in the row of the data set's current record, so the result follows the
// grid's cursor rather than a fixed row.
QString cell(DataGrid *grid, int column)
{
    return grid->model()->index(grid->dataSet()->recordNumber(), column).data().toString();
}

} // namespace

class TestArticleScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a TYPE with the texts the grid must show. Type 0 gets " %", type 1 gets " €"
    // (1.5 becomes "1,50 €"), and type 2 shows the bare number. An invalid QDate means no end
    // date, shown as "kein".
    void gridAndEditorShowTheRule_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QDate>("toDate");
        QTest::addColumn<QString>("provisionText");
        QTest::addColumn<QString>("expiryText");
        QTest::newRow("percent of sales, no end") << 0 << 5.0 << QDate() << QStringLiteral("5,00 %") << QStringLiteral("kein");
        QTest::newRow("fixed per unit") << 1 << 1.5 << QDate(2030, 12, 31) << QStringLiteral("1,50 €") << QStringLiteral("31.12.2030");
        QTest::newRow("percent of profit as the grid shows it") << 2 << 7.25 << QDate() << QStringLiteral("7,25") << QStringLiteral("kein");
    }

    // One rule is opened in the screen. The test checks column 2 ("Ablauf") and column 3 of the
    // grid, the name label, and that the editor's combo index equals TYPE. Merely opening the
    // screen must not start an edit.
    void gridAndEditorShowTheRule()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(QDate, toDate);
        QFETCH(QString, provisionText);
        QFETCH(QString, expiryText);
        PREPARE_RULES(f);
        // An invalid date is stored as 0, the no-end marker.
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), type, value, toDate.isValid() ? toDateTime(toDate) : 0});
        auto screen = f.open<TFProv2>();
        DataGrid *grid = screen->ruleGrid();
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ablauf"));
        QCOMPARE(cell(grid, 2), expiryText);
        QCOMPARE(cell(grid, 3), provisionText);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbname"))->text(), QStringLiteral("Hammer H-1"));
        EntryEditor *editor = screen->entryEditor();
        QCOMPARE(editor->typeCombo()->currentIndex(), type);
        QCOMPARE(editor->valueEdit()->value(), value);
        // The date edit repeats the grid's text only when a date exists. Otherwise it is empty and
        // shows its placeholder.
        QCOMPARE(editor->dateEdit()->text(), toDate.isValid() ? expiryText : QString());
        QCOMPARE(editor->dateEdit()->placeholderText(), QStringLiteral("immer gültig"));
        QVERIFY(!screen->isEditing());
    }

    // A single keystroke in the value edit starts an edit, which disables the article chooser and
    // the grid. Cancelling re-enables both and restores the stored value 5.
    void editingLocksTheListAndTheArticleChoice()
    {
        PREPARE_RULES(f);
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, 0});
        auto screen = f.open<TFProv2>();
        QVERIFY(screen->chooseArticleButton()->isEnabled());
        // Before any change there is nothing to store, so "fok" is disabled.
        QVERIFY(!RulesFixture::enabled(screen.get(), "fok"));
        QTest::keyClicks(screen->entryEditor()->valueEdit(), QStringLiteral("3"));
        QVERIFY(screen->isEditing());
        QVERIFY(!screen->chooseArticleButton()->isEnabled());
        QVERIFY(!screen->ruleGrid()->isEnabled());
        QVERIFY(RulesFixture::click(screen.get(), "fcancel"));
        QVERIFY(screen->chooseArticleButton()->isEnabled());
        QVERIFY(screen->ruleGrid()->isEnabled());
        QCOMPARE(screen->entryEditor()->valueEdit()->value(), 5.0);
    }

    // Type, value and date from the editor reach the table through "fok". A cleared date is stored
    // as 0.0 and shown as "kein", and the edit ends.
    void storeTakesTypeValueAndDate()
    {
        PREPARE_RULES(f);
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, toDateTime(QDate(2030, 1, 1))});
        auto screen = f.open<TFProv2>();
        EntryEditor *editor = screen->entryEditor();
        editor->typeCombo()->setCurrentIndex(1);
        // The comma is the decimal separator, so "2,75" is read as 2.75.
        RulesFixture::typeInto(editor->valueEdit(), QStringLiteral("2,75"));
        editor->dateEdit()->clear(); // an empty date is "immer gültig"
        QVERIFY(RulesFixture::click(screen.get(), "fok"));
        const ArticleRule stored = storedRule(f, 11);
        QCOMPARE(stored.type, 1);
        QCOMPARE(stored.value, 2.75);
        QCOMPARE(stored.toDate, 0.0);
        QCOMPARE(cell(screen->ruleGrid(), 2), QStringLiteral("kein"));
        QVERIFY(!screen->isEditing());
    }

    // "fallok" writes the editor's type, value and date into every rule. Each row keeps its own
    // BZ, as the loop checks for articles 11 and 12.
    void storeIntoAllKeepsEachArticle()
    {
        PREPARE_RULES(f);
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, 0});
        addRule(f, {12, QStringLiteral("Zange"), QStringLiteral("Z-1"), 2, 8, toDateTime(QDate(2031, 5, 1))});
        auto screen = f.open<TFProv2>();
        EntryEditor *editor = screen->entryEditor();
        editor->typeCombo()->setCurrentIndex(1);
        editor->dateEdit()->setDate(QDate(2029, 6, 30));
        RulesFixture::typeInto(editor->valueEdit(), QStringLiteral("4"));
        // Queues a yes answer for the one question the fixture's messages are asked before the
        // write.
        f.messages.questionAnswers = {true};
        QVERIFY(RulesFixture::click(screen.get(), "fallok"));
        for (const auto &[id, bz] : {std::pair{11, QStringLiteral("Hammer")}, std::pair{12, QStringLiteral("Zange")}}) {
            const ArticleRule stored = storedRule(f, id);
            QCOMPARE(stored.bz, bz);
            QCOMPARE(stored.type, 1);
            QCOMPARE(stored.value, 4.0);
            QCOMPARE(stored.toDate, toDateTime(QDate(2029, 6, 30)));
        }
        QVERIFY(!screen->isEditing());
    }

    // With saved part defaults and no rule yet, AddArticleByID creates the row. BZ and ARTN come
    // from the article table, and TYPE, VALUE and TODATE come from MethodeParts, ValueParts and
    // EndDateParts. No message is shown.
    void addArticleByIDUsesTheDefaults()
    {
        PREPARE_RULES(f);
        TProvDefault defaults;
        defaults.MethodeParts = pit_fixPerUnit;
        defaults.ValueParts = 3;
        defaults.EndDateParts = toDateTime(QDate(2030, 12, 31));
        defaults.Save();
        const int id = f.addArticle(QStringLiteral("Schraubendreher"), QStringLiteral("S-7"), 2);
        auto screen = f.open<TFProv2>();
        // The handle tells the screen where the article was dropped. Only the rule grid's handle
        // is accepted, as addArticleByIDRefuses shows.
        screen->AddArticleByID(id, qint32(WidgetHandle(screen->ruleGrid())));
        QVERIFY(f.messages.shown.isEmpty());
        const ArticleRule stored = storedRule(f, id);
        QCOMPARE(stored.bz, QStringLiteral("Schraubendreher"));
        QCOMPARE(stored.artn, QStringLiteral("S-7"));
        QCOMPARE(stored.type, 1);
        QCOMPARE(stored.value, 3.0);
        QCOMPARE(stored.toDate, toDateTime(QDate(2030, 12, 31)));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbname"))->text(), QStringLiteral("Schraubendreher S-7"));
    }

    // AddArticleByID has three refusals. An article that already has a rule gets "Schon
    // enthalten.". A handle other than the rule grid gets a message about the article table. An ID
    // with no article is ignored silently. In every case the table keeps its single row.
    void addArticleByIDRefuses()
    {
        PREPARE_RULES(f);
        const int id = f.addArticle(QStringLiteral("Hammer"), QStringLiteral("H-1"), 2);
        addRule(f, {id, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, 0});
        const int other = f.addArticle(QStringLiteral("Zange"), QStringLiteral("Z-1"), 2);
        auto screen = f.open<TFProv2>();
        screen->AddArticleByID(id, qint32(WidgetHandle(screen->ruleGrid())));
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Schon enthalten.")});
        f.messages.clear();
        screen->AddArticleByID(other, qint32(WidgetHandle(screen->entryEditor())));
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Artikeldaten müssen in der Tabelle Artikel abgelegt werden.")});
        f.messages.clear();
        // other + 500 names no added article, so nothing happens and nothing is shown.
        screen->AddArticleByID(other + 500, qint32(WidgetHandle(screen->ruleGrid())));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL")), 1);
    }

    // The inner block destroys the first screen before LastArticleID is read. The "12" checked is
    // therefore the value left when that screen closed, and the next screen selects article 12
    // again.
    void lastArticleIsSelectedAgain()
    {
        PREPARE_RULES(f);
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, 0});
        addRule(f, {12, QStringLiteral("Zange"), QStringLiteral("Z-1"), 0, 6, 0});
        {
            auto screen = f.open<TFProv2>();
            QVERIFY(screen->ruleGrid()->dataSet()->locate(QStringLiteral("ART_ID"), 12, DataSet::LocateOption::Exact));
        }
        QCOMPARE(LastArticleID(), QStringLiteral("12"));
        auto screen = f.open<TFProv2>();
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbname"))->text(), QStringLiteral("Zange Z-1"));
    }

    // With writes to PROVITEMSGLOBAL failing, "fok" reports one "<B>Fehler: " message. The screen
    // stays in editing with the typed "9", and the table keeps 5.
    void failedStoreKeepsTheEdit()
    {
        PREPARE_RULES(f);
        addRule(f, {11, QStringLiteral("Hammer"), QStringLiteral("H-1"), 0, 5, 0});
        f.failWritesTo(QStringLiteral("PROVITEMSGLOBAL"));
        auto screen = f.open<TFProv2>();
        RulesFixture::typeInto(screen->entryEditor()->valueEdit(), QStringLiteral("9"));
        QVERIFY(RulesFixture::click(screen.get(), "fok"));
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown.first().startsWith(QStringLiteral("<B>Fehler: ")));
        QVERIFY(screen->isEditing());
        QCOMPARE(screen->entryEditor()->valueEdit()->text(), QStringLiteral("9"));
        QCOMPARE(storedRule(f, 11).value, 5.0);
    }
};

QTEST_MAIN(TestArticleScreen)
#include "tst_rules_articlescreen.moc"
