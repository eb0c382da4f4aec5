// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax data on the address screen and the Gutschrift on the settlement screen, driven as a user.

#include "rules/taxdata.h"
#include "rulesfixture.h"
#include "settlement/gutschriftarchive.h"
#include "settlementscreenfixture.h"
#include "ui/common/shellopen.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/taxdatagroup.h"
#include "ui/settlement/gutschriftbar.h"
#include "ui/settlement/gutschriftlistdialog.h"
#include "ui/widgets/dateedit.h"
#include "util/clock.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

using namespace prov;
using namespace prov::test;
using prov::ui::TFProv1;
using prov::ui::TaxDataGroup;

namespace {

/// Records the documents the program would open.
struct OpenedDocuments
{
    OpenedDocuments()
    {
        // The shell's openUrl is replaced, so no document is really launched. Each request records
        // the file path and reports success, and the lambda keeps `this`, so this object must live
        // as long as the replacement does.
        ui::shellServices().openUrl = [this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        };
    }
    // Restores the desktop services, so the redirection lasts only as long as this object.
    ~OpenedDocuments() { ui::shellServices() = ui::ShellServices::desktop(); }
    QStringList opened;
};

// Gives the Gutschrift number as the store formats it for the current year by Clock. Serial 1 is
// the first Gutschrift issued in a test and serial 2 is the Storno that follows it.
QString number(int serial)
{
    return GutschriftStore::numberText(Clock::now().date().year(), serial);
}

} // namespace

class TestGutschriftScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressScreenStoresTaxData()
    {
        RulesFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int nord = f.addAddress(QStringLiteral("Nord"), QStringLiteral("Max"), QStringLiteral("Muster"));
        const int sued = f.addAddress(QStringLiteral("Süd"), QStringLiteral("Eva"), QStringLiteral("Huber"));
        // Both addresses become representatives paid from sales at 5. The screen opens on the
        // first one, Nord.
        f.addEntitled(nord, QStringLiteral("Nord Max Muster"), prvm_fromSales, 5);
        f.addEntitled(sued, QStringLiteral("Süd Eva Huber"), prvm_fromSales, 5);
        auto screen = f.open<TFProv1>();
        TaxDataGroup *group = screen->taxData();
        // QTRY retries until the group is enabled, because the group may be enabled only after the
        // screen has loaded the current address.
        QTRY_VERIFY(group->isEnabled());
        QCOMPARE(group->adressId(), nord);
        QVERIFY(group->steuernummerEdit()->text().isEmpty());

        RulesFixture::typeInto(group->vatIdEdit(), QStringLiteral("atu12345678"));
        // The combo's index is the TaxStatus value itself, which is why the enum is cast to int.
        group->statusCombo()->setCurrentIndex(int(TaxStatus::ReverseCharge));
        // The date is typed in German day.month.year order, so "1.2.2025" is stored as 1 February
        // 2025.
        RulesFixture::typeInto(group->agreementEdit(), QStringLiteral("1.2.2025"));
        RulesFixture::typeInto(group->creditorEdit(), QStringLiteral("70042"));
        QVERIFY(RulesFixture::click(screen.get(), "ButtonStoreTaxData"));
        // An empty message list means the store accepted every value; if it is not empty, the
        // failure prints the messages.
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.shown.join(QLatin1Char('\n'))));
        std::optional<RepresentativeTaxData> stored = TaxDataStore(*f.connection).read(nord);
        QVERIFY(stored);
        QCOMPARE(stored->UStIdNr, QStringLiteral("ATU12345678"));
        QCOMPARE(stored->Status, TaxStatus::ReverseCharge);
        QCOMPARE(stored->AgreementDate, QDate(2025, 2, 1));
        QCOMPARE(stored->CreditorAccount, QStringLiteral("70042"));
        QCOMPARE(group->vatIdEdit()->text(), QStringLiteral("ATU12345678"));

        // Refused values are told and change nothing.
        RulesFixture::typeInto(group->vatIdEdit(), QStringLiteral("DE123"));
        // "DE123" is refused with a message naming the USt-IdNr. The second refusal, "31.2.2025",
        // is not a real date and gives "kein Datum". The saved record stays equal to the first
        // one.
        QVERIFY(RulesFixture::click(screen.get(), "ButtonStoreTaxData"));
        RulesFixture::typeInto(group->vatIdEdit(), QStringLiteral("ATU12345678"));
        RulesFixture::typeInto(group->agreementEdit(), QStringLiteral("31.2.2025"));
        QVERIFY(RulesFixture::click(screen.get(), "ButtonStoreTaxData"));
        QCOMPARE(f.messages.shown.size(), 2);
        QVERIFY(f.messages.shown.at(0).contains(QStringLiteral("USt-IdNr.")));
        QVERIFY(f.messages.shown.at(1).contains(QStringLiteral("kein Datum")));
        QCOMPARE(TaxDataStore(*f.connection).read(nord), stored);

        // The other address shows its own (no) data.
        screen->list()->setCurrentIndex(screen->list()->model()->index(1, 0));
        QTRY_COMPARE(group->adressId(), sued);
        QVERIFY(group->vatIdEdit()->text().isEmpty());
        QCOMPARE(group->statusCombo()->currentIndex(), int(TaxStatus::Regular));
    }

    void settlementScreenIssuesAndCancels()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // The handler records the messages and questions shown. While questionAnswers is empty, a
        // question gets "no", which is why the first issue below creates nothing.
        RecordingMessageHandler messages;
        OpenedDocuments documents;
        // The global company settings are changed in place, and the e-invoice written later reads
        // them.
        TCompanyInfo &company = GlobalSettings().Company;
        company.Name = QStringLiteral("Kontor Nordstern GmbH");
        // What the e-invoice written beside the PDF demands of the company.
        company.PostalCode = QStringLiteral("28195");
        company.Town = QStringLiteral("Bremen");
        company.ContactName = QStringLiteral("Petra Lindner");
        company.ContactPhone = QStringLiteral("0421 5550100");
        company.ContactEmail = QStringLiteral("buchhaltung@nordstern.example");
        // Tax data for Anna, with a Steuernummer and an agreement date.
        // issueNeedsARepresentativeAndTaxData shows that without such data nothing is issued.
        RepresentativeTaxData anna;
        anna.AdressID = f.anna;
        anna.Steuernummer = QStringLiteral("21/815/08150");
        anna.AgreementDate = QDate(2019, 1, 1);
        TaxDataStore(*f.connection).write(anna);

        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020"), 1));
        // Row 0 is "Alle"; row 2 selects one representative, whom the question below names as Anna
        // Alpha. Selecting the row starts a second run.
        screen.addressGrid()->setCurrentIndex(screen.addressGrid()->model()->index(2, 0));
        QTRY_COMPARE(f.runs->count(), 2);
        const QStringList listed = f.listedNumbers();

        // "Nein" issues nothing.
        ui::GutschriftBar *bar = screen.gutschriftBar();
        QTest::mouseClick(bar->issueButton(), Qt::LeftButton);
        QCOMPARE(messages.questions.size(), 1);
        QVERIFY(messages.questions.first().contains(QStringLiteral("Anna Alpha")));
        QVERIFY(GutschriftStore(*f.connection).list().isEmpty());

        // With one "yes" queued, the same click now issues Gutschrift number 1.
        messages.questionAnswers = {true};
        QTest::mouseClick(bar->issueButton(), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("Gutschrift %1 erstellt").arg(number(1))),
                 qPrintable(messages.shown.first()));
        // The PDF lies in the archive folder and is named after the number. It is the only
        // document opened, and the XML and the ZUGFeRD PDF are written beside it.
        const QString pdf = QDir(GutschriftArchiveFolder(*f.connection)).filePath(number(1) + QStringLiteral(".pdf"));
        QCOMPARE(documents.opened, QStringList{pdf});
        QVERIFY(QFileInfo::exists(pdf));
        const QString archive = QDir(GutschriftArchiveFolder(*f.connection)).filePath(number(1));
        QVERIFY(QFileInfo::exists(archive + QStringLiteral(".xml")));
        QVERIFY(QFileInfo::exists(archive + QStringLiteral("-zugferd.pdf")));
        // The screen's list is the one it showed.
        QCOMPARE(f.listedNumbers(), listed);
        const std::optional<Gutschrift> issued = GutschriftStore(*f.connection).read(number(1));
        QVERIFY(issued);
        // The Gutschrift holds a single line, for order 103.
        QCOMPARE(issued->Lines.size(), 1);
        QCOMPARE(issued->Lines.first().OrderId, f.order103);

        // The representative's Gutschriften: open, then cancel.
        ui::GutschriftListDialog dialog(*f.connection, f.anna);
        QCOMPARE(dialog.table()->rowCount(), 1);
        QVERIFY(dialog.cancelButton()->isEnabled());
        // "Öffnen" asks the shell to open the document once more, so two documents have now been
        // recorded.
        QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
        QCOMPARE(documents.opened.size(), 2);
        messages.questionAnswers = {true};
        // Cancelling, answered "yes", issues a Storno-Gutschrift with the next serial, 2, and
        // writes its XML and ZUGFeRD files.
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QVERIFY2(messages.shown.last().contains(QStringLiteral("Storno-Gutschrift %1 erstellt").arg(number(2))),
                 qPrintable(messages.shown.last()));
        QCOMPARE(dialog.table()->rowCount(), 2);
        const QString storno = QDir(GutschriftArchiveFolder(*f.connection)).filePath(number(2));
        QVERIFY(QFileInfo::exists(storno + QStringLiteral(".xml")));
        QVERIFY(QFileInfo::exists(storno + QStringLiteral("-zugferd.pdf")));
        // Column 5 links the two: the Storno in row 0 points to number 1, and the original in row
        // 1 points to its Storno.
        QCOMPARE(dialog.table()->item(0, 5)->text(), QStringLiteral("Storno zu ") + number(1));
        QCOMPARE(dialog.table()->item(1, 5)->text(), QStringLiteral("storniert durch ") + number(2));
        dialog.table()->setCurrentCell(1, 0);
        // An original that has already been cancelled cannot be cancelled again: selecting its row
        // disables the button.
        QVERIFY(!dialog.cancelButton()->isEnabled());
    }

    void issueNeedsARepresentativeAndTaxData()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020"), 1));
        // "Alle" is selected: no question, a hint.
        QTest::mouseClick(screen.gutschriftBar()->issueButton(), Qt::LeftButton);
        QVERIFY(messages.questions.isEmpty());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.first().contains(QStringLiteral("Provisionsberechtigten wählen")));

        screen.addressGrid()->setCurrentIndex(screen.addressGrid()->model()->index(2, 0));
        QTRY_COMPARE(f.runs->count(), 2);
        messages.questionAnswers = {true};
        // A "yes" is queued, but this fixture stored no tax data for the representative. Issuing
        // stops with "keine Steuerdaten" and nothing is stored.
        QTest::mouseClick(screen.gutschriftBar()->issueButton(), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY2(messages.shown.last().contains(QStringLiteral("keine Steuerdaten")), qPrintable(messages.shown.last()));
        QVERIFY(GutschriftStore(*f.connection).list().isEmpty());
    }
};

QTEST_MAIN(TestGutschriftScreens)
#include "tst_gutschriftscreens.moc"
