// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// After a rule is stored the rule screens offer to recompute the open commissions it touches,
// with the sums `rebook --dry-run` shows; paid-out commissions never change.

#include "calc/adressexinfo.h"
#include "common/clirunner.h"
#include "rulesfixture.h"
#include "suite/ordermodule.h"
#include "ui/common/markup.h"
#include "ui/rules/entryeditor.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/fprov2.h"
#include "ui/rules/fprov6.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QSignalSpy>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

/// Nora (10 % of the sales) with two booked invoices, one of them paid out, and Otto (2,00 per
/// order) with one; each invoice is 3 hammers at 20,00 net. The hammer has no entry yet.
struct BookedInvoices
{
    // Ids the fixture returns for the two representatives and the article; they stay 0 until setUp
    // runs, and the tests use them to locate rows, limit the dry run and add the article entry.
    int nora = 0, otto = 0, hammer = 0;

    // Returns false as soon as one command-line step exits with a non-zero code, so a test can
    // stop at QVERIFY before it reads any commission. The order matters: addresses, article and
    // entitlements must exist before the invoices, and each invoice must be booked before the
    // payout.
    bool setUp(RulesFixture &f)
    {
        nora = f.addAddress(QStringLiteral("Vertretung"), QStringLiteral("Nora"), QStringLiteral("Nord"));
        otto = f.addAddress(QStringLiteral("Vertretung"), QStringLiteral("Otto"), QStringLiteral("Ost"));
        const int customer = f.addAddress({}, QStringLiteral("Karl"), QStringLiteral("Kunde"));
        hammer = f.addArticle(QStringLiteral("Hammer"), QStringLiteral("H-1"), 2, 12);
        f.addEntitled(nora, QStringLiteral("Nora Nord"), prvm_fromSales, 10);
        f.addEntitled(otto, QStringLiteral("Otto Ost"), prvm_fix, 2);
        f.addInvoice(4711, customer, nora, QStringLiteral("Nora Nord"), hammer, StatusPaid, QDate(2020, 5, 4));
        f.addInvoice(4712, customer, nora, QStringLiteral("Nora Nord"), hammer, StatusPaid, QDate(2020, 5, 4));
        f.addInvoice(4713, customer, otto, QStringLiteral("Otto Ost"), hammer, StatusPaid, QDate(2020, 5, 4));
        // Books each invoice on its own. Each sells 3 hammers at 20,00 net, so Nora's 10 % gives
        // 6,00 per invoice and Otto's fixed rate gives 2,00.
        for (int number : {4711, 4712, 4713}) {
            if (runCli({QStringLiteral("book"), f.database.location(), QStringLiteral("--order"), QString::number(number)}).exitCode != 0)
                return false;
        }
        // Only 4712 is paid out, so 4711 (Nora) and 4713 (Otto) stay open and can be recomputed,
        // while 4712 must keep its 6,00.
        return runCli({QStringLiteral("payout"), f.database.location(), QStringLiteral("--order"), QStringLiteral("4712")}).exitCode == 0;
    }
};

// True only when every dry-run line, in markup-escaped form, appears in the question text. An
// empty list gives false, so a dry run that printed nothing cannot pass without being checked.
bool questionShows(const QString &question, const QStringList &lines)
{
    for (const QString &line : lines) {
        // The question is compared as markup, so each plain line is escaped the same way before it
        // is searched for.
        if (!question.contains(escapeMarkup(line)))
            return false;
    }
    return !lines.isEmpty();
}

} // namespace

class TestRulesRecompute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Every test here books, pays out or dry-runs through the command-line program, so without
        // it the whole class is skipped.
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Nora's new rate: the offer covers her alone, as `rebook --address` does; Otto's commission
    // and Nora's paid-out one stay.
    void addressRuleOffersItsRepresentative()
    {
        PREPARE_RULES(f);
        BookedInvoices invoices;
        QVERIFY(invoices.setUp(f));
        // The paid-out commission before the change: closed, 10 % of 60,00 = 6,00. Its
        // ProvisionsInfo is kept to show later that the recompute did not touch the record.
        const TAdressExInfo paidOut = ReadOrderRecord(*f.connection, 4712);
        QVERIFY(paidOut.Vertreter_Provision_IsClose);
        QCOMPARE(paidOut.Vertreter_Provision, 6.0);
        // The single question the recompute asks is answered with yes.
        f.messages.questionAnswers = {true};

        auto screen = f.open<TFProv1>();
        QSignalSpy feedback(screen.get(), &WorkScreen::feedback);
        QVERIFY(!RulesFixture::enabled(screen.get(), "fRecompute")); // nothing changed yet
        // Nora's row must be current so that the typed value changes her rate and no one else's.
        QVERIFY(screen->list()->dataSet()->locate(QStringLiteral("ADRESS_ID"), invoices.nora, DataSet::LocateOption::Exact));
        // A rate of 20 % on 60,00 gives 12,00, which the dry run and the stored record must both
        // show.
        RulesFixture::typeInto(screen->editor()->valueEdit(), QStringLiteral("20"));
        QVERIFY(RulesFixture::click(screen.get(), "fok"));
        QCOMPARE(feedback.count(), 1);
        QCOMPARE(feedback.first().first().toString(), QStringLiteral("gespeichert"));

        // The window's question is checked against the command line's own dry run for Nora's
        // address, so both report the same amounts.
        const QStringList expected = rebookDryRunLines({f.database.location(), QStringLiteral("--address"), QString::number(invoices.nora)});
        QCOMPARE(expected, QStringList{QStringLiteral("%1 Nora Nord: vorher 6,00 €, nachher 12,00 €").arg(invoices.nora)});
        QVERIFY(RulesFixture::click(screen.get(), "fRecompute"));
        QCOMPARE(f.messages.questions.size(), 1);
        QVERIFY2(questionShows(f.messages.questions.first(), expected), qPrintable(f.messages.questions.first()));
        QVERIFY(!f.messages.questions.first().contains(QStringLiteral("Otto")));

        // Only the open invoice 4711 changes (6,00 to 12,00). The paid-out 4712 keeps its amount
        // and info, and Otto's 4713 keeps 2,00.
        QCOMPARE(ReadOrderRecord(*f.connection, 4711).Vertreter_Provision, 12.0);
        const TAdressExInfo stillPaidOut = ReadOrderRecord(*f.connection, 4712);
        QCOMPARE(stillPaidOut.Vertreter_Provision, 6.0);
        QCOMPARE(stillPaidOut.ProvisionsInfo, paidOut.ProvisionsInfo);
        QCOMPARE(ReadOrderRecord(*f.connection, 4713).Vertreter_Provision, 2.0);
        // The last feedback counts the changed commissions: one, since 4712 is paid out and Otto
        // is not affected.
        QCOMPARE(feedback.last().first().toString(), QStringLiteral("1 Provision neu berechnet"));
        QVERIFY(!RulesFixture::enabled(screen.get(), "fRecompute")); // done
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Runs the article test once answering the question with yes and once with no.
    void articleRuleOffersEveryRepresentative_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Ja") << true;
        QTest::newRow("Nein") << false;
    }

    // A new article entry touches every representative's open commissions.
    void articleRuleOffersEveryRepresentative()
    {
        QFETCH(bool, answer);
        PREPARE_RULES(f);
        BookedInvoices invoices;
        QVERIFY(invoices.setUp(f));
        f.messages.questionAnswers = {answer};
        auto screen = f.open<TFProv2>();
        QSignalSpy feedback(screen.get(), &WorkScreen::feedback);
        // Adds the hammer to the rule grid as if it were dropped there; the grid is passed by its
        // widget handle.
        screen->AddArticleByID(invoices.hammer, qint32(WidgetHandle(screen->ruleGrid())));
        // A fixed amount per unit: 1,5 with a decimal comma, times 3 hammers, gives 4,50 on each
        // open invoice.
        screen->entryEditor()->typeCombo()->setCurrentIndex(pit_fixPerUnit);
        RulesFixture::typeInto(screen->entryEditor()->valueEdit(), QStringLiteral("1,5"));
        QVERIFY(RulesFixture::click(screen.get(), "fok"));
        QCOMPARE(feedback.last().first().toString(), QStringLiteral("gespeichert"));

        // A dry run without an address covers every representative. The two lines stand for Nora's
        // 4711 and Otto's 4713; the paid-out 4712 gives none.
        const QStringList expected = rebookDryRunLines({f.database.location()});
        QCOMPARE(expected.size(), 2);
        QVERIFY(RulesFixture::click(screen.get(), "fRecompute"));
        // value(0) yields an empty string when no question was asked, so the check fails instead
        // of reading out of range.
        QVERIFY2(questionShows(f.messages.questions.value(0), expected), qPrintable(f.messages.questions.value(0)));
        // 10 % of 60,00 and 4,50 for the hammers; 2,00 and 4,50.
        QCOMPARE(ReadOrderRecord(*f.connection, 4711).Vertreter_Provision, answer ? 10.5 : 6.0);
        // Otto: 2,00 fixed plus 4,50 for the hammers gives 6,50 with yes; with no, the stored 2,00
        // stays.
        QCOMPARE(ReadOrderRecord(*f.connection, 4713).Vertreter_Provision, answer ? 6.5 : 2.0);
        // The paid-out commission is the same with either answer.
        QCOMPARE(ReadOrderRecord(*f.connection, 4712).Vertreter_Provision, 6.0);
        // Declining leaves the recompute on offer; accepting uses it up.
        QCOMPARE(RulesFixture::enabled(screen.get(), "fRecompute"), !answer);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The defaults say that they were stored.
    void defaultsSayStored()
    {
        // The defaults screen needs no booked data; pressing OK unchanged must still report one
        // store.
        PREPARE_RULES(f);
        auto screen = f.open<TFProv6>();
        QSignalSpy feedback(screen.get(), &WorkScreen::feedback);
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        QCOMPARE(feedback.count(), 1);
        QCOMPARE(feedback.first().first().toString(), QStringLiteral("gespeichert"));
    }
};

QTEST_MAIN(TestRulesRecompute)
#include "tst_rules_recompute.moc"
