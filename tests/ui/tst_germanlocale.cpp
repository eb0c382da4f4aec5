// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own dialogs and the date popup speak German, whatever the system's locale is.

#include "ui/shell/germanlocale.h"
#include "util/country.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

// Every test slot starts from init(), which sets an English default locale, so any German text
// seen here must come from UseGermanLocale.
class TestGermanLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Assigning a fresh CountrySettings undoes the SwissMode that countryGivesTheLocale sets,
        // so the next slot again gets the de_DE locale.
        countrySettings() = CountrySettings();
        // As on a system set to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // CountryLocale follows the country settings: de_DE with the defaults and de_CH once SwissMode
    // is set.
    void countryGivesTheLocale()
    {
        QCOMPARE(CountryLocale(), QLocale(QLocale::German, QLocale::Germany));
        countrySettings().SwissMode = true;
        QCOMPARE(CountryLocale(), QLocale(QLocale::German, QLocale::Switzerland));
    }

    void datePopupAndDialogsSpeakGerman()
    {
        // UseGermanLocale returns false when Qt's German translations cannot be loaded, and the
        // message names the package that supplies them.
        QVERIFY2(UseGermanLocale(*QCoreApplication::instance()), "Qt's German translations are missing (qt6-translations-l10n)");
        // The call also replaces the default QLocale, overriding the en_US set in init().
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));

        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(12), QStringLiteral("Dezember"));
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mo."));

        // The folder question and the save dialogs as the program opens them (Qt's own, not the desktop's).
        QFileDialog folder(nullptr, QStringLiteral("Ordner wählen"));
        // Qt's own dialog is forced so that its labels and buttons are QLabel and QPushButton
        // children that findChildren can read.
        folder.setOption(QFileDialog::DontUseNativeDialog);
        folder.setFileMode(QFileDialog::Directory);
        folder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&folder));
        QStringList labels;
        for (const QLabel *label : folder.findChildren<QLabel *>())
            labels << label->text();
        // On failure the texts found are joined with '|' and printed, so the report shows which
        // language the dialog actually used.
        QVERIFY2(labels.contains(QStringLiteral("Suchen in:")), qPrintable(labels.join(QLatin1Char('|'))));
        QVERIFY2(!labels.contains(QStringLiteral("Look in:")), qPrintable(labels.join(QLatin1Char('|'))));
        QStringList buttons;
        for (const QPushButton *button : folder.findChildren<QPushButton *>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(QLatin1Char('|'))));
        // No print dialog is opened here: the "Print" text is looked up directly in the
        // QPrintDialog translation context.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
    }
};

QTEST_MAIN(TestGermanLocale)
#include "tst_germanlocale.moc"
