// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A rule set up in the windows decides the commission the suite's booking of an invoice computes.

#include "calc/adressexinfo.h"
#include "rulesfixture.h"
#include "suite/ordermodule.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/fprov2.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// The same number is used to add the invoice and as the --order argument of the book run.
constexpr int InvoiceNumber = 4711;

// provisions-cli book, as the suite's order module runs it when the invoice is saved.
QString book(const RulesFixture &f)
{
    // Returns an empty string on success. Otherwise it returns the reason: the program is missing,
    // it has not finished within 60 s, or it exited with a non-zero code, in which case its stderr
    // is returned. QCOMPARE against QString() therefore prints the reason when it fails.
    const QString cli = QDir(qEnvironmentVariable("PROV_BIN_DIR")).filePath(QStringLiteral("provisions-cli"));
    if (!QFile::exists(cli))
        return QStringLiteral("provisions-cli not found in PROV_BIN_DIR");
    QProcess process;
    process.start(cli, {QStringLiteral("book"), f.database.location(), QStringLiteral("--order"), QString::number(InvoiceNumber)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

} // namespace

class TestRulesEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The invoice is booked before and after rules are set up in the address and article screens.
    // The commission changes from 0 to the sum of both rules.
    void bookedCommissionFollowsTheRulesOfTheWindows()
    {
        PREPARE_RULES(f);
        const int representative = f.addAddress(QStringLiteral("Vertretung"), QStringLiteral("Nora"), QStringLiteral("Nord"));
        const int customer = f.addAddress({}, QStringLiteral("Karl"), QStringLiteral("Kunde"));
        const int hammer = f.addArticle(QStringLiteral("Hammer"), QStringLiteral("H-1"), 2, 12);
        f.addInvoice(InvoiceNumber, customer, representative, QStringLiteral("Vertretung Nord"), hammer);

        // The first booking runs before any rule exists, so the representative's commission stays
        // 0.
        QCOMPARE(book(f), QString());
        QCOMPARE(ReadOrderRecord(*f.connection, InvoiceNumber).Vertreter_Provision, 0.0); // no rules yet

        {
            auto addresses = f.open<TFProv1>();
            // The representative is added to the address screen as if dropped on its list.
            addresses->AddAddressByID(representative, qint32(WidgetHandle(addresses->list())));
            TFSimpleAdressProvisionsClass *editor = addresses->editor();
            editor->methodCombo()->setCurrentIndex(prvm_fromSales);
            RulesFixture::typeInto(editor->valueEdit(), QStringLiteral("10"));
            QVERIFY(RulesFixture::click(addresses.get(), "fok"));
        }
        {
            auto articles = f.open<TFProv2>();
            // The article is added as if dropped on the rule grid, then changed to a fixed amount
            // per unit.
            articles->AddArticleByID(hammer, qint32(WidgetHandle(articles->ruleGrid())));
            articles->entryEditor()->typeCombo()->setCurrentIndex(pit_fixPerUnit);
            RulesFixture::typeInto(articles->entryEditor()->valueEdit(), QStringLiteral("1,5"));
            QVERIFY(RulesFixture::click(articles.get(), "fok"));
        }
        // Neither screen may have reported an error while storing.
        QVERIFY(f.messages.shown.isEmpty());

        QCOMPARE(book(f), QString());
        const TAdressExInfo booked = ReadOrderRecord(*f.connection, InvoiceNumber);
        // 10 % of the net 60,00 and 1,50 for each of the 3 hammers.
        QCOMPARE(booked.Vertreter_Provision, 10.5);
        // Comparing QStringLists also checks the order: the article line comes first, then the
        // address line.
        QCOMPARE(booked.ProvisionsInfo, (QStringList{QStringLiteral("Feste Provision für Artikel Hammer - H-1 = 4,50 €"),
                                                     QStringLiteral("Provision in % auf Umsatz. Prozentangabe: 10,00")}));
    }
};

QTEST_MAIN(TestRulesEndToEnd)
#include "tst_rules_endtoend.moc"
