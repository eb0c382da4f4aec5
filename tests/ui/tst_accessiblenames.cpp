// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader finds: every window of the program is opened and its accessible tree walked;
// every control that can take the focus must carry a name.

#include "outputtesting.h"
#include "shellfixture.h"

#include "store/table.h"
#include "ui/common/htmlmessagebox.h"
#include "ui/finders/tfartfinder.h"
#include "ui/finders/tfexadressfinder.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/settlement/settlementchartpane.h"
#include "ui/settlement/tfprov4.h"
#include "ui/widgets/comboboxaccessible.h"
#include "ui/widgets/controlaccessible.h"
#include "ui/widgets/datagrid.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>
#include <QLineEdit>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

// Builds the text that identifies a control in a failure report: the role number, the class name,
// then the object name or, for an unnamed object, its parent's class and name. For the unnamed
// line edit in walkFindsAnUnnamedControl this ends in "QLineEdit ohneNamen".
QString describe(QAccessibleInterface *iface)
{
    // An accessible interface need not stand for a QObject, so the class and names are added only
    // when there is one.
    QObject *object = iface->object();
    QString text = QStringLiteral("role %1").arg(int(iface->role()));
    if (object) {
        text += QLatin1Char(' ') + QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            text += QLatin1Char(' ') + object->objectName();
        else if (object->parent())
            text += QStringLiteral(" in ") + QString::fromLatin1(object->parent()->metaObject()->className()) + QLatin1Char(' ')
                + object->parent()->objectName();
    }
    return text;
}

// The cells and column titles of a grid are its content, named by their text; the grid itself must
// carry a name.
bool isItemViewPart(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Cell:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
        return true;
    default:
        return false;
    }
}

// Depth-first walk that appends one report line per problem: a focusable control without a name, a
// named control announced by something else, a label announced by other than what it shows, and a
// hidden widget that is still in the tree.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, QSet<QAccessibleInterface *> &seen)
{
    if (!iface || !iface->isValid() || seen.contains(iface))
        return;
    // The interface is recorded before the visibility check, so invisible ones also land in seen;
    // unnamedControls filters them out again when it counts.
    seen.insert(iface);
    const QAccessible::State state = iface->state();
    // The whole subtree of an invisible interface is skipped, so nothing below it is checked or
    // counted.
    if (state.invisible)
        return;
    // The name is trimmed, so a name of only blanks counts as missing.
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (state.focusable && !isItemViewPart(iface) && name.isEmpty())
        unnamed.append(describe(iface));
    // A control given a name (its label) must be announced by it, not by its content.
    auto *widget = qobject_cast<QWidget *>(iface->object());
    // A control whose accessibleName is set must announce exactly that; a combo box named "Jahr"
    // that announced its entry "2025" would be reported here.
    if (state.focusable && widget && !widget->accessibleName().isEmpty() && name != widget->accessibleName())
        unnamed.append(describe(iface) + QStringLiteral(" announced as \"%1\"").arg(name));
    // A label that shows data is announced by what it shows.
    if (auto *label = qobject_cast<QLabel *>(iface->object()); label && !label->text().isEmpty()) {
        // The label's text is parsed as HTML, but the plain text is used only when the text looks
        // like rich text; a message such as "<B>Wirklich alles auf bezahlt setzen?" is compared
        // without its tag.
        QTextDocument shown;
        shown.setHtml(label->text());
        QString text = Qt::mightBeRichText(label->text()) ? shown.toPlainText() : label->text();
        // A label with a buddy shows a mnemonic, so every '&' is dropped before comparing: "&Jahr"
        // is expected to be announced as "Jahr".
        if (label->buddy())
            text.remove(QLatin1Char('&')); // the mnemonic's mark
        // Both sides are simplified, so line breaks and runs of blanks do not count as a
        // difference; a multi-line sum label still matches its announcement.
        if (name.simplified() != text.simplified())
            unnamed.append(describe(iface) + QStringLiteral(" showing \"%1\" announced as \"%2\"").arg(text, name));
    }
    // What was hidden is not in the tree at all.
    if (widget && widget->isHidden())
        unnamed.append(describe(iface) + QStringLiteral(" hidden but in the tree"));
    // The walk ends at an item view: the view itself was checked above, its cells and headers are
    // not walked.
    if (qobject_cast<QAbstractItemView *>(iface->object()))
        return;
    // Children are visited in the order the interface reports them.
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed, seen);
}

// Whether \p target is anywhere in the accessible tree below \p iface, shown or not: a reader
// lists what is out of sight as well.
bool inTree(QAccessibleInterface *iface, const QObject *target, int depth = 0)
{
    // Deeper than 40 levels the target counts as absent; the cap bounds the recursion.
    if (!iface || !iface->isValid() || depth > 40)
        return false;
    if (iface->object() == target)
        return true;
    // Like collectUnnamed, the search does not enter an item view, so a target inside a grid reads
    // as absent.
    if (qobject_cast<QAbstractItemView *>(iface->object()))
        return false;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (inTree(iface->child(i), target, depth + 1))
            return true;
    }
    return false;
}

// Runs \p action of \p button's accessible interface, as a screen reader does.
bool activate(QAbstractButton *button, const QString &action)
{
    // A missing interface, action interface or action gives false instead of a crash, so the
    // caller can name the failing button.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    if (!iface || !iface->actionInterface() || !iface->actionInterface()->actionNames().contains(action))
        return false;
    // The result of the action is not checked here; true means only that the action was offered
    // and run.
    iface->actionInterface()->doAction(action);
    return true;
}

// The interface is dereferenced without a check, so this is used only on widgets that have one.
QString announced(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

/// The focusable controls of \p window without an accessible name; also how many controls were seen,
/// so that a walk that finds nothing cannot pass unnoticed.
QStringList unnamedControls(QWidget *window, int *focusable = nullptr)
{
    QStringList unnamed;
    QSet<QAccessibleInterface *> seen;
    // The walk starts at the window's own interface and fills seen with every interface it
    // reached.
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed, seen);
    if (focusable) {
        *focusable = 0;
        // Counts the visible focusable interfaces that were reached; a result of zero means the
        // walk saw no controls at all, for example because the tree was empty.
        for (QAccessibleInterface *iface : std::as_const(seen)) {
            if (iface->state().focusable && !iface->state().invisible)
                ++*focusable;
        }
    }
    return unnamed;
}

// Wrapped in do/while so that the macro is one statement; each QVERIFY2 returns from the calling
// test function on failure, the first one reporting a walk that found nothing.
#define VERIFY_ALL_NAMED(window)                                                                    \
    do {                                                                                            \
        int focusable = 0;                                                                          \
        const QStringList unnamed = unnamedControls(window, &focusable);                            \
        QVERIFY2(focusable > 0, "the walk found no control");                                       \
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));                \
    } while (false)

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both installers run before accessibility is activated and before any test queries an
        // interface.
        installComboBoxAccessibility();
        installControlAccessibility();
        QAccessible::setActive(true);
    }

    // A combo box is announced by its label with the chosen entry as its value; one without a
    // label by its entry, as before.
    void comboBoxesAreAnnouncedByTheirLabel()
    {
        // Three combo boxes: one with a name and a chosen entry, an editable one with a name and
        // typed text, and one without a name.
        QWidget window;
        auto *year = new QComboBox(&window);
        year->addItems({QStringLiteral("2024"), QStringLiteral("2025")});
        year->setCurrentIndex(1);
        year->setAccessibleName(QStringLiteral("Jahr"));
        auto *search = new QComboBox(&window);
        search->setEditable(true);
        search->setAccessibleName(QStringLiteral("Suchbegriff"));
        search->lineEdit()->setText(QStringLiteral("Locher"));
        auto *plain = new QComboBox(&window);
        plain->addItem(QStringLiteral("Alle"));
        search->move(0, 40);
        plain->move(0, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface *yearFace = QAccessible::queryAccessibleInterface(year);
        QCOMPARE(yearFace->role(), QAccessible::ComboBox);
        QCOMPARE(yearFace->text(QAccessible::Name), QStringLiteral("Jahr"));
        QCOMPARE(yearFace->text(QAccessible::Value), QStringLiteral("2025"));
        // A non-editable combo exposes one child and an editable one two; indexOfChild must map
        // the first child back to index 0.
        QCOMPARE(yearFace->childCount(), 1);
        QCOMPARE(yearFace->indexOfChild(yearFace->child(0)), 0);
        QAccessibleInterface *searchFace = QAccessible::queryAccessibleInterface(search);
        QCOMPARE(searchFace->text(QAccessible::Name), QStringLiteral("Suchbegriff"));
        QCOMPARE(searchFace->text(QAccessible::Value), QStringLiteral("Locher"));
        QCOMPARE(searchFace->childCount(), 2);
        // Without an accessible name the combo is announced by its current entry.
        QCOMPARE(QAccessible::queryAccessibleInterface(plain)->text(QAccessible::Name), QStringLiteral("Alle"));

        // The menu action opens the popup and the press action closes it; both are awaited with
        // QTRY because the popup changes state through the event loop.
        yearFace->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(year->view()->isVisible());
        yearFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!year->view()->isVisible());
    }

    // The walk itself finds an unnamed control.
    void walkFindsAnUnnamedControl()
    {
        QWidget window;
        auto *named = new QPushButton(QStringLiteral("Weiter"), &window);
        auto *unnamed = new QLineEdit(&window);
        unnamed->setObjectName(QStringLiteral("ohneNamen"));
        named->move(0, 0);
        unnamed->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only the line edit is reported: the push button is announced by its text "Weiter".
        const QStringList found = unnamedControls(&window);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().endsWith(QLatin1String("QLineEdit ohneNamen")), qPrintable(found.first()));
        // Once named, the same window yields no findings, so the walk reacts to the name and not
        // to the control's type.
        unnamed->setAccessibleName(QStringLiteral("Suchtext"));
        QCOMPARE(unnamedControls(&window), QStringList());
    }

    void mainWindowWithEachScreen_data()
    {
        // The screen kind is stored as an int and cast back to ScreenKind in the test.
        QTest::addColumn<int>("kind");
        QTest::newRow("Adressen") << int(ScreenKind::Adressen);
        QTest::newRow("Artikel") << int(ScreenKind::Artikel);
        QTest::newRow("Artikelgruppen") << int(ScreenKind::Artikelgruppen);
        QTest::newRow("Provisionen") << int(ScreenKind::Provisionen);
        QTest::newRow("Vorgaben") << int(ScreenKind::Vorgaben);
    }

    void mainWindowWithEachScreen()
    {
        QFETCH(int, kind);
        test::ShellFixture fixture;
        PROV_REQUIRE_DATABASE(fixture.database);
        // The window is checked twice: right after start-up and again once the chosen screen is
        // visible.
        QVERIFY(fixture.start(fixture.arguments()));
        QVERIFY(fixture.connected());
        VERIFY_ALL_NAMED(fixture.window.get());

        fixture.window->navigationButton(ScreenKind(kind))->click();
        QTRY_VERIFY(fixture.window->currentScreen() && fixture.window->currentScreen()->isVisible());
        VERIFY_ALL_NAMED(fixture.window.get());
        if (ScreenKind(kind) == ScreenKind::Provisionen) {
            // "Weiter" leads from the choice of the period to the list with its payout bar.
            auto *screen = qobject_cast<TFProv4 *>(fixture.window->currentScreen());
            QVERIFY(screen);
            auto *next = screen->findChild<QAbstractButton *>(QStringLiteral("ButtonNext"));
            QVERIFY(next);
            // The spy is set up before the click so that the run it starts cannot be missed.
            QSignalSpy runs(screen, &TFProv4::runFinished);
            QTest::mouseClick(next, Qt::LeftButton);
            QTRY_COMPARE(runs.count(), 1);
            // After the run "Weiter" is no longer visible, as the screen has left the page for
            // choosing the period.
            QVERIFY(!next->isVisible());
            VERIFY_ALL_NAMED(fixture.window.get());
            // The chart hidden beside the list: neither it nor its button is offered.
            QWidget *chart = screen->chartPane();
            QVERIFY(chart->isHidden());
            auto *saveChart = chart->findChild<QAbstractButton *>();
            QVERIFY(saveChart);
            QAccessibleInterface *root = QAccessible::queryAccessibleInterface(fixture.window.get());
            // The grid must be reachable while the hidden chart and its save button must not; this
            // matches the check in collectUnnamed that a hidden widget is not in the tree.
            QVERIFY(inTree(root, screen->commissionGrid()));
            QVERIFY(!inTree(root, chart));
            QVERIFY(!inTree(root, saveChart));

            // The figures are heard, and every filter does through its accessible action what its
            // click does: the list runs again with the new filter.
            auto *sums = screen->findChild<QLabel *>(QStringLiteral("Summen"));
            // The sum label is announced with exactly its shown text, including the line with the
            // net and open sums.
            QVERIFY(announced(sums).contains(QStringLiteral("Summe/Offen Netto:")));
            QCOMPARE(announced(sums), sums->text());
            auto *header = screen->findChild<QLabel *>(QStringLiteral("HeaderLabel"));
            // Each entry names a filter button, the accessible action used on it, and a phrase the
            // header must announce after the new run; "FP_pay" is pressed, the others are toggled,
            // so both kinds of action are covered.
            const struct
            {
                const char *button;
                QString action;
                QString heard;
            } filters[] = {
                {"FP_all", QAccessibleActionInterface::toggleAction(), QStringLiteral("Unbezahlte und bezahlte Provisionen")},
                {"FP_pay", QAccessibleActionInterface::pressAction(), QStringLiteral("Bezahlte Provisionen")},
                {"FP_open", QAccessibleActionInterface::toggleAction(), QStringLiteral("Unbezahlte Provisionen")},
                {"fop1", QAccessibleActionInterface::toggleAction(), QStringLiteral("Bezahlte Rechnungen")},
            };
            for (const auto &filter : filters) {
                auto *button = screen->findChild<QAbstractButton *>(QLatin1String(filter.button));
                // The count before the action lets each filter demand a run of its own and not one
                // left over from the previous filter.
                const qsizetype before = runs.count();
                QVERIFY2(activate(button, filter.action), filter.button);
                QTRY_VERIFY2(runs.count() > before && announced(header).contains(filter.heard), filter.button);
                // After the run the activated filter must be the checked one.
                QVERIFY(button->isChecked());
            }
            VERIFY_ALL_NAMED(fixture.window.get());
        }
        // Every navigation button is pressed through its interface and shows its screen.
        for (ScreenKind other : {ScreenKind::Adressen, ScreenKind::Artikel, ScreenKind::Artikelgruppen, ScreenKind::Vorgaben,
                                 ScreenKind::Provisionen}) {
            // The button of the current screen is skipped: pressing it would not change the
            // screen, and the wait for a different screen would time out. In the "Provisionen" row
            // that is the last button of the list.
            QAbstractButton *button = fixture.window->navigationButton(other);
            if (button->isChecked())
                continue;
            QWidget *before = fixture.window->currentScreen();
            QVERIFY(activate(button, QAccessibleActionInterface::pressAction()));
            QTRY_VERIFY(fixture.window->currentScreen() != before && fixture.window->currentScreen()->isVisible());
            QVERIFY(button->isChecked());
        }
        // No message may have been shown during the whole run; the recorded texts form the failure
        // report.
        QVERIFY2(fixture.messages.shown.isEmpty(), qPrintable(fixture.messages.shown.join(QLatin1Char('\n'))));
    }

    void addressCommissionDialog()
    {
        test::RecordingMessageHandler messages;
        TFSimpleAdressProvisionsClass dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VERIFY_ALL_NAMED(&dialog);
    }

    void outputDialogs()
    {
        test::ScriptedOutputDialogs dialogs;
        // The grid printer and the columns dialog are both built on the settlement grid's columns
        // and checked one after the other.
        TFGridPrinterClass output(0x01D6, SettlementGridColumns(), nullptr);
        output.show();
        QVERIFY(QTest::qWaitForWindowExposed(&output));
        VERIFY_ALL_NAMED(&output);

        GridColumnsDialog columns(SettlementGridColumns());
        columns.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columns));
        VERIFY_ALL_NAMED(&columns);
    }

    void finders()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        const std::unique_ptr<Connection> connection = database.connect();
        // The suite's tables are created on the fresh database before the article table is opened
        // on it.
        createSuiteTables(*connection);
        Table articles(connection.get());
        articles.setTableName(QStringLiteral("ArtikelMain"));
        articles.open();

        TFArtFinder articleFinder;
        articleFinder.setArticleTable(&articles);
        articleFinder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&articleFinder));
        VERIFY_ALL_NAMED(&articleFinder);

        TFExAdressFinderClass addressFinder;
        addressFinder.SourceComponent = prov::SourceComponent(connection.get());
        addressFinder.show();
        // setUp is called after show and before waiting for the window to be exposed.
        addressFinder.setUp();
        QVERIFY(QTest::qWaitForWindowExposed(&addressFinder));
        VERIFY_ALL_NAMED(&addressFinder);
    }

    void messageBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("message") << int(HtmlMessageBox::Mode::Message);
        QTest::newRow("question") << int(HtmlMessageBox::Mode::Question);
        QTest::newRow("input") << int(HtmlMessageBox::Mode::Input);
        QTest::newRow("pick list") << -1;
    }

    void messageBox()
    {
        QFETCH(int, mode);
        // Every mode uses the same rich text with a "<B>" tag and a help text, so the label check
        // in the walk compares the plain text.
        HtmlMessageBox box;
        const QString text = QStringLiteral("<B>Wirklich alles auf bezahlt setzen?");
        const QString help = QStringLiteral("Hilfe zum Auszahlen");
        switch (mode) {
        case int(HtmlMessageBox::Mode::Message):
            box.prepareMessage(text, help, QString());
            break;
        case int(HtmlMessageBox::Mode::Question):
            box.prepareQuestion(text, help, QString());
            break;
        case int(HtmlMessageBox::Mode::Input):
            box.prepareInput(QStringLiteral("12"), text, help, {}, false, false);
            break;
        default:
            // The "pick list" row (-1) lands here: an input with a list of two choices instead of
            // a preset value.
            box.prepareInput(QString(), text, help, {QStringLiteral("Alle"), QStringLiteral("Keine")}, true, false);
        }
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        VERIFY_ALL_NAMED(&box);
    }
};

// QTEST_MAIN creates the application object that the widgets in these tests need.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
