// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rulesfixture.h"
#include "rules/provdefault.h"
#include "datev/datevsettings.h"
#include "ui/rules/datevsettingsgroup.h"
#include "ui/rules/entryeditor.h"
#include "ui/rules/fprov6.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/floatedit.h"
#include "util/dates.h"
#include "util/inifile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// Returns the defaults ini file as Latin-1 text, or an empty string if it cannot be opened. A
// contains() check on it then fails and prints the empty text.
QString iniText(const RulesFixture &f)
{
    QFile file(TProvDefault::iniPath(f.database.programDir()));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class TestDefaultsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The group "DATEV" edits the company's settings in the database: shown from there, stored with
    // "&Übernehmen", a value that is not understood is refused and stores nothing.
    void datevSettingsAreKeptInTheDatabase()
    {
        PREPARE_RULES(f);
        auto screen = f.open<TFProv6>();
        DatevSettingsGroup *group = screen->datevSettings();
        QVERIFY(group->isEnabled());
        QCOMPARE(group->edit(QStringLiteral("beraternummer"))->text(), QString());
        // A fresh database has no Beraternummer and shows 4760 as the commission account.
        QCOMPARE(group->edit(QStringLiteral("provisionskonto"))->text(), QStringLiteral("4760"));
        // Clears the edit first so that keyClicks replaces the old text instead of appending to
        // it.
        const auto retype = [](QLineEdit *edit, const QString &text) {
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        retype(group->edit(QStringLiteral("beraternummer")), QStringLiteral("29098"));
        retype(group->edit(QStringLiteral("mandantennummer")), QStringLiteral("55003"));
        // Index 1 of the chart combo is the chart that expected names SKR04.
        group->chartCombo()->setCurrentIndex(1);
        // The chart's own commission account follows the chart.
        QCOMPARE(group->edit(QStringLiteral("provisionskonto"))->text(), QStringLiteral("6770"));
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.shown.join(QLatin1Char('\n'))));
        // Only chart and account differ from DemoDatevSettings, so the typed numbers must equal
        // the demo's own for the comparison to pass.
        datev::DatevSettings expected = datev::DemoDatevSettings();
        expected.chart = datev::Chart::SKR04;
        expected.commissionAccount = 6770;
        QCOMPARE(datev::LoadDatevSettings(*f.connection), expected);
        // A second screen reads the stored chart back from the database.
        QCOMPARE(f.open<TFProv6>()->datevSettings()->chartCombo()->currentText(), QStringLiteral("SKR04"));

        // "12" is refused. There is one message naming Beraternummer, the stored settings stay as
        // expected, and the edit keeps the typed value.
        retype(group->edit(QStringLiteral("beraternummer")), QStringLiteral("12"));
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown.first().contains(QStringLiteral("Beraternummer")), qPrintable(f.messages.shown.first()));
        QCOMPARE(datev::LoadDatevSettings(*f.connection), expected);
        QCOMPARE(group->edit(QStringLiteral("beraternummer"))->text(), QStringLiteral("12")); // the user's value stays
    }

    void storedDefaultsComeBack()
    {
        PREPARE_RULES(f);
        auto screen = f.open<TFProv6>();
        // With no ini file yet, the method shows prvm_no and the tax shows st_none.
        QCOMPARE(screen->methodCombo()->currentIndex(), int(prvm_no)); // no file yet
        QCOMPARE(screen->taxCombo()->currentIndex(), int(st_none));

        screen->articleDefaults()->typeCombo()->setCurrentIndex(pit_fixPerUnit);
        RulesFixture::typeInto(screen->articleDefaults()->valueEdit(), QStringLiteral("3"));
        screen->articleDefaults()->dateEdit()->setDate(QDate(2009, 12, 31));
        screen->groupDefaults()->typeCombo()->setCurrentIndex(pit_fromProfit);
        RulesFixture::typeInto(screen->groupDefaults()->valueEdit(), QStringLiteral("1,5"));
        screen->methodCombo()->setCurrentIndex(prvm_fromSales);
        RulesFixture::typeInto(screen->valueEdit(), QStringLiteral("2,5"));
        screen->taxCombo()->setCurrentIndex(st_low);
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        QVERIFY(f.messages.shown.isEmpty());

        TProvDefault stored;
        stored.Load();
        QCOMPARE(stored.MethodeParts, pit_fixPerUnit);
        QCOMPARE(stored.ValueParts, 3.0);
        QCOMPARE(stored.EndDateParts, toDateTime(QDate(2009, 12, 31)));
        QCOMPARE(stored.MethodeGrupps, pit_fromProfit);
        QCOMPARE(stored.ValueGrupps, 1.5);
        // The group date was left empty, which is stored as 0.0 and written to the ini file as
        // 30.12.1899.
        QCOMPARE(stored.EndDateGrupps, 0.0);
        QCOMPARE(stored.MethodeAdress, prvm_fromSales);
        QCOMPARE(stored.ValueAdress, 2.5);
        QCOMPARE(stored.SteuerAdress, st_low);
        QVERIFY2(iniText(f).contains(QStringLiteral("EndDateGrupps=30.12.1899")), qPrintable(iniText(f)));

        // Shown again as read back, in a new screen as well.
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 checks the screen that saved, and pass 1 checks a newly opened one that has
            // to read everything from the file.
            if (pass == 1)
                screen = f.open<TFProv6>();
            // Each type combo offers three entries.
            QCOMPARE(screen->articleDefaults()->typeCombo()->count(), 3);
            QCOMPARE(screen->groupDefaults()->typeCombo()->count(), 3);
            QCOMPARE(screen->articleDefaults()->dateEdit()->text(), QStringLiteral("31.12.2009"));
            // An empty date shows no text, only the placeholder.
            QCOMPARE(screen->groupDefaults()->dateEdit()->text(), QString());
            QCOMPARE(screen->groupDefaults()->dateEdit()->placeholderText(), QStringLiteral("immer gültig"));
            QCOMPARE(screen->groupDefaults()->valueEdit()->value(), 1.5);
            QCOMPARE(screen->methodCombo()->currentIndex(), int(prvm_fromSales));
            QCOMPARE(screen->valueEdit()->value(), 2.5);
            QCOMPARE(screen->taxCombo()->currentIndex(), int(st_low));
        }
    }

    // The method combo has five entries, and entry 0 is a disabled prompt. A stored 0 or a
    // programmatic choice of entry 0 both end on prvm_no. For prvm_no the value edit is disabled.
    void firstMethodCanBeSeenButNotChosen()
    {
        PREPARE_RULES(f);
        IniFile ini(TProvDefault::iniPath());
        // Writes the prompt's index straight into the file to check how loading treats it.
        ini.writeString(QStringLiteral("PRV"), QStringLiteral("MethodeAdress"), QStringLiteral("0"));
        ini.save();
        auto screen = f.open<TFProv6>();
        QComboBox *methods = screen->methodCombo();
        QCOMPARE(methods->count(), 5);
        QCOMPARE(methods->itemText(0), QStringLiteral(" Wählen Sie eine Standardmethode"));
        QCOMPARE(methods->currentIndex(), int(prvm_no));
        QVERIFY(!qobject_cast<QStandardItemModel *>(methods->model())->item(0)->isEnabled());
        // The screen puts the selection back to prvm_no instead of leaving the prompt chosen.
        methods->setCurrentIndex(0);
        QCOMPARE(methods->currentIndex(), int(prvm_no));
        QCOMPARE(methods->currentText(), QStringLiteral("Nur Provision auf bestimmte Artikel möglich."));
        QVERIFY(!screen->valueEdit()->isEnabled());
    }

    // Switching method changes the value label and the unit, and resets the value: the 6 typed
    // under prvm_fromProfit becomes 0 under prvm_fix. The unit for prvm_fix comes from
    // CurrencyText.
    void methodDecidesTheValueField()
    {
        PREPARE_RULES(f);
        // The quote characters in this text are dropped, as the label check for " SFr." shows.
        countrySettings().CurrencyText = QStringLiteral(" SFr\".\"");
        auto screen = f.open<TFProv6>();
        screen->methodCombo()->setCurrentIndex(prvm_fromProfit);
        RulesFixture::typeInto(screen->valueEdit(), QStringLiteral("6"));
        screen->methodCombo()->setCurrentIndex(prvm_fix);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbdirectprov"))->text(), QStringLiteral("Fester Wert:"));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbC"))->text(), QStringLiteral(" SFr."));
        QCOMPARE(screen->valueEdit()->value(), 0.0);
        QVERIFY(screen->valueEdit()->isEnabled());
        screen->methodCombo()->setCurrentIndex(prvm_fromSales);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbdirectprov"))->text(), QStringLiteral("In %:"));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbC"))->text(), QStringLiteral("%"));
    }

    void failedSaveIsReported()
    {
        PREPARE_RULES(f);
        auto screen = f.open<TFProv6>();
        // A folder where the file should be: it cannot be written.
        QVERIFY(QDir().mkpath(TProvDefault::iniPath()));
        // A change is needed so that "OK" has something to save. Saving then hits the folder and
        // fails with one message, and the typed 7 stays.
        RulesFixture::typeInto(screen->articleDefaults()->valueEdit(), QStringLiteral("7"));
        QTest::mouseClick(screen->okButton(), Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown.first().startsWith(QStringLiteral("<B>Die Vorgaben können nicht gespeichert werden:")),
                 qPrintable(f.messages.shown.first()));
        QCOMPARE(screen->articleDefaults()->valueEdit()->text(), QStringLiteral("7")); // the user's value stays
    }
};

QTEST_MAIN(TestDefaultsScreen)
#include "tst_rules_defaults.moc"
