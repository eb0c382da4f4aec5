// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rulesfixture.h"
#include "rules/provdefault.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/widgets/choiceedit.h"
#include "ui/suitelink/suitemessagehandler.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QLabel>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// The address finder as the screen sees it: records what it was given and answers at once.
class ScriptedFinder : public TFZontuChannel
{
public:
    // Static because the screen creates its own finder through the channel registry; the test sets
    // and reads these shared values instead of holding the instance. Each exec appends one entry.
    static inline QStringList calls;
    // What exec hands back through ResultID and ResultTable; a null table makes the screen report
    // that no address was found.
    static inline qint32 answerID = 0;
    static inline Table *answerTable = nullptr;

    int exec() override
    {
        // Entry format StartKey|Command|DefaultField|connection: a null StartKey is written as -,
        // and the last part reads verbunden only when the source component's connection is
        // connected.
        calls << QStringLiteral("%1|%2|%3|%4").arg(StartKey.isNull() ? QStringLiteral("-") : QString(StartKey), Command,
                                                    DefaultField, SourceComponent.connection().isConnected() ? QStringLiteral("verbunden") : QString());
        ResultID = answerID;
        ResultTable = answerTable;
        // Returns accepted at once, so no dialog is ever shown.
        return QDialog::Accepted;
    }
};


} // namespace

// Each test builds its rule data through PREPARE_RULES, opens a TFProv1 screen over it and checks
// widgets, stored rows and the messages the fixture records.
class TestAddressScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingPurgesRowsWithoutAddress()
    {
        PREPARE_RULES(f);
        // Rows with address 0 have no address; opening the screen removes both such rows, leaving
        // only Eva Berger's, and shows no message.
        f.addEntitled(0, QStringLiteral("noch nicht gespeichert"), prvm_fromSales, 5);
        f.addEntitled(f.addAddress({}, QStringLiteral("Eva"), QStringLiteral("Berger")), QStringLiteral("Eva Berger"), prvm_fix, 20);
        f.addEntitled(0, QStringLiteral("auch ohne Adresse"), prvm_no, 0);
        auto screen = f.open<TFProv1>();
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 1);
        // The editor shows the remaining row, and its method combo uses the stored method's value
        // as index.
        QCOMPARE(screen->editor()->nameLabel()->text(), QStringLiteral("Eva Berger"));
        QCOMPARE(screen->editor()->methodCombo()->currentIndex(), int(prvm_fix));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void buttonsFollowTheState_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("editing"); // store, store into all, cancel
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<bool>("gridEnabled");
        // With no rows, a changed editor does not start editing and nothing is deletable; with
        // rows, browsing allows only deleting, while editing enables store, store into all and
        // cancel and disables the grid.
        QTest::newRow("empty list") << 0 << false << false << false << true;
        QTest::newRow("empty list, editor changed") << 0 << true << false << false << true;
        QTest::newRow("browsing") << 2 << false << false << true << true;
        QTest::newRow("editing") << 2 << true << true << true << false;
    }

    void buttonsFollowTheState()
    {
        QFETCH(int, rows);
        QFETCH(bool, edit);
        QFETCH(bool, editing);
        QFETCH(bool, deletable);
        QFETCH(bool, gridEnabled);
        PREPARE_RULES(f);
        for (int i = 0; i < rows; ++i)
            f.addEntitled(f.addAddress({}, {}, QStringLiteral("Name %1").arg(i)), QStringLiteral("Name %1").arg(i), prvm_fromSales, 3);
        auto screen = f.open<TFProv1>();
        // Changing the method combo is the only edit made; it starts editing only when a row is
        // current.
        if (edit)
            screen->editor()->methodCombo()->setCurrentIndex(prvm_fix);
        QCOMPARE(screen->isEditing(), editing);
        for (const char *name : {"fok", "fallok", "fcancel"})
            QCOMPARE(RulesFixture::enabled(screen.get(), name), editing);
        for (const char *name : {"fdel", "fdelall"})
            QCOMPARE(RulesFixture::enabled(screen.get(), name), deletable);
        QCOMPARE(screen->list()->isEnabled(), gridEnabled);
    }

    void methodDecidesTheValueField_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("valueEnabled");
        QTest::newRow("Inaktiv.") << int(prvm_inactiv) << QString() << QString() << false;
        QTest::newRow("nur Artikel") << int(prvm_no) << QString() << QString() << false;
        QTest::newRow("Umsatz") << int(prvm_fromSales) << QStringLiteral("In %:") << QStringLiteral("%") << true;
        QTest::newRow("Gewinn") << int(prvm_fromProfit) << QStringLiteral("In %:") << QStringLiteral("%") << true;
        QTest::newRow("fest") << int(prvm_fix) << QStringLiteral("Fester Wert:") << QStringLiteral(" €") << true;
    }

    void methodDecidesTheValueField()
    {
        QFETCH(int, method);
        QFETCH(QString, label);
        QFETCH(QString, unit);
        QFETCH(bool, valueEnabled);
        PREPARE_RULES(f);
        // The editor is used on its own, without a screen, and ShowSettings fills it from
        // AddressSettings.
        TFSimpleAdressProvisionsClass editor;
        editor.AddressSettings.ProvisionsMethode = prvm_fromProfit;
        editor.AddressSettings.Provision = 5;
        editor.ShowSettings();
        QCOMPARE(editor.valueEdit()->value(), 5.0); // set after the method, so it survives
        // Makes sure the combo does not already show the target before 8 is typed: for
        // prvm_fromProfit, the current method, it moves to prvm_fromSales; for any other target it
        // stays on prvm_fromProfit, so the final setCurrentIndex is always a real change.
        editor.methodCombo()->setCurrentIndex(method == prvm_fromProfit ? prvm_fromSales : prvm_fromProfit);
        RulesFixture::typeInto(editor.valueEdit(), QStringLiteral("8"));
        // Every method change clears the value, so the typed 8 reads 0 afterwards whether the
        // field is enabled or not.
        editor.methodCombo()->setCurrentIndex(method);
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lbdirectprov"))->text(), label);
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lbC"))->text(), unit);
        QCOMPARE(editor.valueEdit()->isEnabled(), valueEnabled);
        QCOMPARE(editor.valueEdit()->value(), 0.0);
        // The tax combo holds three rates whatever the method; the second reads with a leading
        // zero and a decimal comma.
        QCOMPARE(editor.taxCombo()->count(), 3);
        QCOMPARE(editor.taxCombo()->itemText(1), QStringLiteral("07,00 %"));
    }

    void storeWritesTheEditorIntoTheRow()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress(QStringLiteral("Nord"), QStringLiteral("Max"), QStringLiteral("Muster"));
        f.addEntitled(id, QStringLiteral("Nord Max Muster"), prvm_fromSales, 5);
        auto screen = f.open<TFProv1>();
        TFSimpleAdressProvisionsClass *editor = screen->editor();
        // Values show two decimals with a decimal comma: the stored 5 reads 5,00.
        QCOMPARE(editor->valueEdit()->text(), QStringLiteral("5,00"));
        editor->methodCombo()->setCurrentIndex(prvm_fix);
        // Typed with a decimal comma, 12,5 is stored as 12.5.
        RulesFixture::typeInto(editor->valueEdit(), QStringLiteral("12,5"));
        editor->taxCombo()->setCurrentIndex(st_high);
        QVERIFY(screen->isEditing());
        // fok stores the editor into the current row, leaves editing and enables the grid again;
        // Adress_ID and Info stay those of the row.
        QVERIFY(RulesFixture::click(screen.get(), "fok"));
        QVERIFY(!screen->isEditing());
        QVERIFY(screen->list()->isEnabled());
        const TProvisionsAdressInfo stored = f.storedSettings(id);
        QCOMPARE(stored.ProvisionsMethode, prvm_fix);
        QCOMPARE(stored.Provision, 12.5);
        QCOMPARE(stored.VorsteuerIndex, st_high);
        QCOMPARE(stored.Adress_ID, id);
        QCOMPARE(stored.Info, QStringLiteral("Nord Max Muster"));
    }

    void cancelShowsTheStoredSettingsAgain()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress({}, {}, QStringLiteral("Muster"));
        f.addEntitled(id, QStringLiteral("Muster"), prvm_fromProfit, 4, st_low);
        auto screen = f.open<TFProv1>();
        screen->editor()->methodCombo()->setCurrentIndex(prvm_fix);
        screen->editor()->taxCombo()->setCurrentIndex(st_none);
        // fcancel leaves editing and reloads method, value and tax from the stored row, which was
        // never changed.
        QVERIFY(RulesFixture::click(screen.get(), "fcancel"));
        QVERIFY(!screen->isEditing());
        QCOMPARE(screen->editor()->methodCombo()->currentIndex(), int(prvm_fromProfit));
        QCOMPARE(screen->editor()->valueEdit()->value(), 4.0);
        QCOMPARE(screen->editor()->taxCombo()->currentIndex(), int(st_low));
        QCOMPARE(f.storedSettings(id).ProvisionsMethode, prvm_fromProfit);
    }

    void escapeKeepsTheEmbeddedEditor()
    {
        PREPARE_RULES(f);
        f.addEntitled(f.addAddress({}, {}, QStringLiteral("Muster")), QStringLiteral("Muster"), prvm_fromSales, 5);
        auto screen = f.open<TFProv1>();
        // Escape pressed on a control of the embedded editor must not hide it.
        QTest::keyClick(screen->editor()->methodCombo(), Qt::Key_Escape);
        QVERIFY(screen->editor()->isVisible());
    }

    void inactiveAsksBeforeDeleting_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("stillEditing");
        // Columns: button, answers in turn, questions expected, rows left and whether editing goes
        // on. fok asks once and on yes deletes only the current row; fallok asks twice and deletes
        // both rows only when both answers are yes; any no ends the questions and keeps both rows
        // and the edit.
        QTest::newRow("Übernehmen, ja") << QByteArray("fok") << QList<bool>{true} << 1 << 1 << false;
        QTest::newRow("Übernehmen, nein") << QByteArray("fok") << QList<bool>{false} << 1 << 2 << true;
        QTest::newRow("für alle, ja und ja") << QByteArray("fallok") << QList<bool>{true, true} << 2 << 0 << false;
        QTest::newRow("für alle, ja und nein") << QByteArray("fallok") << QList<bool>{true, false} << 2 << 2 << true;
        QTest::newRow("für alle, nein") << QByteArray("fallok") << QList<bool>{false} << 1 << 2 << true;
    }

    void inactiveAsksBeforeDeleting()
    {
        QFETCH(QByteArray, button);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(int, rowsLeft);
        QFETCH(bool, stillEditing);
        PREPARE_RULES(f);
        f.addEntitled(f.addAddress({}, {}, QStringLiteral("Anders")), QStringLiteral("Anders"), prvm_fromSales, 2);
        f.addEntitled(f.addAddress({}, {}, QStringLiteral("Berger")), QStringLiteral("Berger"), prvm_fromSales, 3);
        auto screen = f.open<TFProv1>();
        // Choosing the inactive method is what turns storing into deleting.
        screen->editor()->methodCombo()->setCurrentIndex(prvm_inactiv);
        f.messages.questionAnswers = answers;
        QVERIFY(RulesFixture::click(screen.get(), button.constData()));
        QCOMPARE(f.messages.questions.size(), questions);
        // Whatever the button, the first question warns that the inactive status leads to
        // deletion.
        QVERIFY(f.messages.questions.first().startsWith(QStringLiteral("Status \"Inaktiv\" führt zum Löschen")));
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), rowsLeft);
        QCOMPARE(screen->isEditing(), stillEditing);
    }

    void deleteAndDeleteAll()
    {
        PREPARE_RULES(f);
        for (const QString &name : {QStringLiteral("Anders"), QStringLiteral("Berger"), QStringLiteral("Claasen")})
            f.addEntitled(f.addAddress({}, {}, name), name, prvm_fromSales, 2);
        auto screen = f.open<TFProv1>();
        QCOMPARE(screen->editor()->nameLabel()->text(), QStringLiteral("Anders"));
        // fdel deletes the current row without asking and moves on to the next one, Berger.
        QVERIFY(RulesFixture::click(screen.get(), "fdel"));
        QVERIFY(f.messages.questions.isEmpty());
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 2);
        QCOMPARE(screen->editor()->nameLabel()->text(), QStringLiteral("Berger"));

        // fdelall asks once: no keeps every row, yes removes them all, after which both delete
        // buttons are disabled since nothing is left.
        f.messages.questionAnswers = {false};
        QVERIFY(RulesFixture::click(screen.get(), "fdelall"));
        QCOMPARE(f.messages.questions, QStringList{QStringLiteral("<B>Wirklich alles löschen?")});
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 2);
        f.messages.questionAnswers = {true};
        QVERIFY(RulesFixture::click(screen.get(), "fdelall"));
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 0);
        QVERIFY(!RulesFixture::enabled(screen.get(), "fdel"));
        QVERIFY(!RulesFixture::enabled(screen.get(), "fdelall"));
    }

    void storeIntoAllKeepsEachRowsOwnSettings()
    {
        PREPARE_RULES(f);
        const int anders = f.addAddress({}, {}, QStringLiteral("Anders"));
        const int berger = f.addAddress({}, {}, QStringLiteral("Berger"));
        f.addEntitled(anders, QStringLiteral("Anders"), prvm_fromSales, 2, st_high);
        f.addEntitled(berger, QStringLiteral("Berger"), prvm_fromProfit, 3, st_low);
        auto screen = f.open<TFProv1>();
        screen->editor()->methodCombo()->setCurrentIndex(prvm_fix);
        RulesFixture::typeInto(screen->editor()->valueEdit(), QStringLiteral("9"));

        // Declining still ends editing, yet Berger's row keeps its own method.
        f.messages.questionAnswers = {false};
        QVERIFY(RulesFixture::click(screen.get(), "fallok"));
        QVERIFY(!screen->isEditing());
        QCOMPARE(f.storedSettings(berger).ProvisionsMethode, prvm_fromProfit);

        // Changing the tax combo starts editing again; the method and value the editor still shows
        // are the ones written below.
        screen->editor()->taxCombo()->setCurrentIndex(st_none);
        f.messages.questionAnswers = {true};
        // On yes every row gets the editor's method, value and tax but keeps its own Adress_ID,
        // and the selection returns to Anders, the row current before.
        QVERIFY(RulesFixture::click(screen.get(), "fallok"));
        QCOMPARE(f.messages.questions.last(), QStringLiteral("<B>Diese Einstellungen für alle übernehmen?"));
        QVERIFY(!screen->isEditing());
        for (int id : {anders, berger}) {
            const TProvisionsAdressInfo stored = f.storedSettings(id);
            QCOMPARE(stored.ProvisionsMethode, prvm_fix);
            QCOMPARE(stored.Provision, 9.0);
            QCOMPARE(stored.VorsteuerIndex, st_none);
            QCOMPARE(stored.Adress_ID, id);
        }
        QCOMPARE(screen->currentAdressID(), QString::number(anders));
    }

    void addAddressByID_data()
    {
        QTest::addColumn<QString>("abt");
        QTest::addColumn<QString>("vname");
        QTest::addColumn<QString>("nname");
        QTest::addColumn<QString>("info");
        // Info joins Abt, VName and NName with spaces: with only NName it is just Muster, while an
        // empty VName between two parts leaves two spaces, as in Vertrieb  Muster.
        QTest::newRow("full name") << QStringLiteral("Vertrieb") << QStringLiteral("Max") << QStringLiteral("Muster")
                                   << QStringLiteral("Vertrieb Max Muster");
        QTest::newRow("only the last name") << QString() << QString() << QStringLiteral("Muster") << QStringLiteral("Muster");
        QTest::newRow("no first name") << QStringLiteral("Vertrieb") << QString() << QStringLiteral("Muster")
                                       << QStringLiteral("Vertrieb  Muster");
    }

    void addAddressByID()
    {
        QFETCH(QString, abt);
        QFETCH(QString, vname);
        QFETCH(QString, nname);
        QFETCH(QString, info);
        PREPARE_RULES(f);
        TProvDefault defaults;
        // The saved defaults are what a newly added address row receives: method, value and tax.
        defaults.MethodeAdress = prvm_fromProfit;
        defaults.ValueAdress = 2.5;
        defaults.SteuerAdress = st_low;
        defaults.Save();
        const int id = f.addAddress(abt, vname, nname);
        auto screen = f.open<TFProv1>();
        // The handle must be the screen's list for the address to be taken; the new row then
        // becomes current and the editor shows it.
        screen->AddAddressByID(id, qint32(WidgetHandle(screen->list())));
        QVERIFY(f.messages.shown.isEmpty());
        const TProvisionsAdressInfo stored = f.storedSettings(id);
        QCOMPARE(stored.Info, info);
        QCOMPARE(stored.ProvisionsMethode, prvm_fromProfit);
        QCOMPARE(stored.Provision, 2.5);
        QCOMPARE(stored.VorsteuerIndex, st_low);
        QCOMPARE(screen->currentAdressID(), QString::number(id));
        QCOMPARE(screen->editor()->nameLabel()->text(), info);
        QCOMPARE(screen->editor()->methodCombo()->currentIndex(), int(prvm_fromProfit));
    }

    void addressDroppedFromTheSuite()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress({}, QStringLiteral("Max"), QStringLiteral("Muster"));
        auto screen = f.open<TFProv1>();
        SuiteMessage dropped;
        // Sent to the list's handle; the article kind adds nothing, the address kind then adds the
        // row with no message.
        dropped.Kind = SuiteMessage::Article; // an article is not for this screen
        dropped.ID = id;
        dropped.TargetWindow = qint32(WidgetHandle(screen->list()));
        HandleSuiteMessage(dropped, screen.get());
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 0);
        dropped.Kind = SuiteMessage::Address;
        HandleSuiteMessage(dropped, screen.get());
        QCOMPARE(f.storedSettings(id).Info, QStringLiteral("Max Muster"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void addAddressByIDRefuses()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress({}, QStringLiteral("Max"), QStringLiteral("Muster"));
        f.addEntitled(id, QStringLiteral("Max Muster"), prvm_fromSales, 5);
        auto screen = f.open<TFProv1>();

        // An address already in the list is not added again; only Schon enthalten. is shown.
        screen->AddAddressByID(id, qint32(WidgetHandle(screen->list())));
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Schon enthalten.")});
        // The list stays in address order until the title of the name column is clicked.
        QCOMPARE(screen->list()->dataSet()->indexName(), QStringLiteral("ADRESS_ID"));
        // Emitting titleClicked for column INFO switches the data set's index to INFO.
        Q_EMIT screen->list()->titleClicked(0, QStringLiteral("INFO"));
        QCOMPARE(screen->list()->dataSet()->indexName(), QStringLiteral("INFO"));

        f.messages.clear();
        const int other = f.addAddress({}, {}, QStringLiteral("Neu"));
        // A handle other than the list's, here the editor's and then 0, is rejected with the note
        // that address data belongs in the Adressen table.
        screen->AddAddressByID(other, qint32(WidgetHandle(screen->editor())));
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Adressdaten müssen in der Tabelle Adressen abgelegt werden.")});

        f.messages.clear();
        screen->AddAddressByID(other, 0);
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Adressdaten müssen in der Tabelle Adressen abgelegt werden.")});

        f.messages.clear();
        // An ID with no address behind it is ignored silently: no message and still one row.
        screen->AddAddressByID(other + 1000, qint32(WidgetHandle(screen->list())));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 1);
    }

    void lastAddressIsSelectedAgain()
    {
        PREPARE_RULES(f);
        const int anders = f.addAddress({}, {}, QStringLiteral("Anders"));
        const int berger = f.addAddress({}, {}, QStringLiteral("Berger"));
        f.addEntitled(anders, QStringLiteral("Anders"), prvm_fromSales, 2);
        f.addEntitled(berger, QStringLiteral("Berger"), prvm_fromSales, 3);
        {
            // The inner scope closes the screen after moving to the second row; closing records
            // that row's address, which LastAdressID returns and the next opening selects.
            auto screen = f.open<TFProv1>();
            QCOMPARE(screen->currentAdressID(), QString::number(anders));
            screen->list()->dataSet()->next();
        }
        QCOMPARE(LastAdressID(), QString::number(berger));
        auto screen = f.open<TFProv1>();
        QCOMPARE(screen->currentAdressID(), QString::number(berger));
        QCOMPARE(screen->editor()->nameLabel()->text(), QStringLiteral("Berger"));
    }

    void lookupKeysOpenTheFinder_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("startKey");
        // F2 opens the finder with a null start key, recorded as -; a letter key starts it with
        // that letter in lower case.
        QTest::newRow("F2") << int(Qt::Key_F2) << QStringLiteral("-");
        QTest::newRow("letter") << int(Qt::Key_M) << QStringLiteral("m");
    }

    void lookupKeysOpenTheFinder()
    {
        QFETCH(int, key);
        QFETCH(QString, startKey);
        PREPARE_RULES(f);
        const int id = f.addAddress({}, QStringLiteral("Max"), QStringLiteral("Muster"));
        auto screen = f.open<TFProv1>();

        // Without a registered finder the keys do nothing.
        QTest::keyClick(screen->lookupEdit(), Qt::Key(key));
        // No finder class is registered yet, so the key adds no row.
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 0);

        // Registered under the name the screen asks for, so its lookups now get a ScriptedFinder.
        ChannelRegistry::registerClass<ScriptedFinder>(QStringLiteral("TFExAdressFinderClass"));
        auto answers = f.table(QStringLiteral("Adressen"));
        ScriptedFinder::calls.clear();
        ScriptedFinder::answerID = id;
        // answers keeps the Adressen table alive while the finder hands it back to the screen.
        ScriptedFinder::answerTable = answers.get();
        QTest::keyClick(screen->lookupEdit(), Qt::Key(key));
        // One call, with the start key, the command Gruppe: Alle, default field Abt and a
        // connected source component; the found address is then stored with its name as Info.
        QCOMPARE(ScriptedFinder::calls, QStringList{startKey + QStringLiteral("|Gruppe: Alle|Abt|verbunden")});
        QCOMPARE(f.storedSettings(id).Info, QStringLiteral("Max Muster"));

        // A finder that closes without a table finds nothing.
        ScriptedFinder::answerTable = nullptr;
        QTest::keyClick(screen->lookupEdit(), Qt::Key(key));
        // With a null ResultTable the screen reports Adresse nicht gefunden. even though the
        // finder was accepted.
        QCOMPARE(f.messages.shown.last(), QStringLiteral("<B>Adresse nicht gefunden."));
        // Unregistered at the end so later tests start with no finder registered, as the first key
        // press above expects.
        ChannelRegistry::unregisterClass(QStringLiteral("TFExAdressFinderClass"));
    }

    void failedWritesKeepTheEdit()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress({}, {}, QStringLiteral("Muster"));
        f.addEntitled(id, QStringLiteral("Muster"), prvm_fromSales, 5);
        const int other = f.addAddress({}, {}, QStringLiteral("Neu"));
        // Every write to PROVITEMS fails from here on; the rows added above are already stored.
        f.failWritesTo(QStringLiteral("PROVITEMS"));
        auto screen = f.open<TFProv1>();
        screen->editor()->methodCombo()->setCurrentIndex(prvm_fix);
        RulesFixture::typeInto(screen->editor()->valueEdit(), QStringLiteral("7"));

        for (const char *button : {"fok", "fallok"}) {
            f.messages.clear();
            // Yes answers fallok's confirmation so that the attempt reaches the write.
            f.messages.questionAnswers = {true};
            QVERIFY(RulesFixture::click(screen.get(), button));
            // A failed write shows one error carrying Schreibfehler and leaves the screen editing,
            // the grid disabled and the editor's values as typed, so the user can try again.
            QCOMPARE(f.messages.shown.size(), 1);
            QVERIFY2(f.messages.shown.first().startsWith(QStringLiteral("<B>Fehler: ")), qPrintable(f.messages.shown.first()));
            QVERIFY2(f.messages.shown.first().contains(QStringLiteral("Schreibfehler")), qPrintable(f.messages.shown.first()));
            QVERIFY(screen->isEditing());
            QVERIFY(!screen->list()->isEnabled());
            QCOMPARE(screen->editor()->methodCombo()->currentIndex(), int(prvm_fix));
            QCOMPARE(screen->editor()->valueEdit()->text(), QStringLiteral("7"));
        }

        f.messages.clear();
        // Adding an address also writes to PROVITEMS: it fails with one error, adds no row and
        // leaves the stored row and the edit as they were.
        screen->AddAddressByID(other, qint32(WidgetHandle(screen->list())));
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown.first().startsWith(QStringLiteral("<B>Fehler: ")));
        QVERIFY(screen->isEditing());
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMS")), 1);
        QCOMPARE(f.storedSettings(id).ProvisionsMethode, prvm_fromSales);
    }
};

QTEST_MAIN(TestAddressScreen)
#include "tst_rules_addressscreen.moc"
