// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/classregistry.h"
#include "shellfixture.h"
#include "ui/common/workscreen.h"
#include "ui/style/colorwrapper.h"
#include "ui/style/schemeclass.h"
#include "ui/widgets/choiceedit.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/flatbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

// A screen as the rule screens build theirs: buttons, a speed button, a panel with a button in
// it, a grid and a choice edit.
class SampleForm : public QWidget
{
public:
    // The form's object name "FProv4" is the prefix of control keys such as "FProv4.fok|Color";
    // "fnested" sits inside the panel "FP_all" so that the tests can show that a control owned by
    // a panel still takes the form's prefix.
    SampleForm()
    {
        setObjectName(QStringLiteral("FProv4"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new FlatButton(QStringLiteral("&Übernehmen"), QStringLiteral("fok"), this));
        layout->addWidget(new FlatButton(QStringLiteral("Gruppe"), QStringLiteral("fspeed"), this, FlatButton::Kind::SpeedButton));
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("FP_all"));
        // The panel is given the scheme class "TPanel", so "TPanel_" keys reach it.
        SetSchemeClass(panel, QStringLiteral("TPanel"));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *inner = new QVBoxLayout(panel);
        inner->addWidget(new FlatButton(QStringLiteral("Innen"), QStringLiteral("fnested"), panel));
        layout->addWidget(panel);
        layout->addWidget(new DataGrid(QStringLiteral("I_DBPROVITEMS"), QStringLiteral("Name"), this));
        layout->addWidget(new ChoiceEdit(QStringLiteral("SLookupEditNamex"), QStringLiteral("Adresse"), this));
    }
};

// What a test looks at: "object.property" -> the value as text.
QString valueOf(QWidget &form, const QString &what)
{
    // The text is split at its first dot: "FP_all.frame" means the widget "FP_all" and the
    // property "frame".
    const QString objectName = what.section(QLatin1Char('.'), 0, 0);
    const QString property = what.section(QLatin1Char('.'), 1);
    // findChild searches only the children, so the form itself is matched by its own name.
    QWidget *widget = objectName == form.objectName() ? &form : form.findChild<QWidget *>(objectName);
    // A widget that cannot be found gives "<missing>", which then shows in the comparison instead
    // of crashing the test.
    if (!widget)
        return QStringLiteral("<missing>");
    if (property == QLatin1String("window"))
        return widget->palette().color(QPalette::Window).name();
    if (property == QLatin1String("base"))
        return widget->palette().color(QPalette::Base).name();
    if (property == QLatin1String("frame"))
        return QString::number(static_cast<QFrame *>(widget)->frameStyle());
    if (property == QLatin1String("hidden"))
        return widget->isHidden() ? QStringLiteral("1") : QStringLiteral("0");
    const QVariant value = widget->property(property.toLatin1().constData());
    // Colour properties become "#rrggbb" so that they compare with the expected strings of the
    // data rows; every other property is compared as text.
    return value.typeId() == QMetaType::QColor ? value.value<QColor>().name() : value.toString();
}

// Every snapshot records exactly these entries; a data row names only those it expects to change,
// and all the others must equal the untouched form's.
const QStringList kObserved = {
    QStringLiteral("FProv4.window"),        QStringLiteral("fok.Color"),           QStringLiteral("fok.ColorDown"),
    QStringLiteral("fok.Round"),            QStringLiteral("fok.Margin"),          QStringLiteral("fspeed.Color"),
    QStringLiteral("fnested.Color"),        QStringLiteral("FP_all.window"),       QStringLiteral("FP_all.frame"),
    QStringLiteral("FP_all.hidden"),        QStringLiteral("I_DBPROVITEMS.Color"), QStringLiteral("I_DBPROVITEMS.FixedColor"),
    QStringLiteral("I_DBPROVITEMS.BorderStyle"), QStringLiteral("SLookupEditNamex.base"),
    QStringLiteral("SLookupEditNamex.hidden"),
};

QMap<QString, QString> snapshot(QWidget &form)
{
    QMap<QString, QString> values;
    for (const QString &what : kObserved)
        values.insert(what, valueOf(form, what));
    return values;
}

} // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT

private:
    // Set as ZONTU_HOME in initTestCase; the scheme file and the DEBUGSKIN directory are looked
    // for inside it.
    QTemporaryDir m_programDir;

    QString schemeFile() const { return TColorWrapper::defaultSchemeFile(); }

    void writeScheme(const QByteArray &text)
    {
        QFile file(schemeFile());
        // A failing QVERIFY here returns only from this helper, not from the test that called it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_programDir.isValid());
        // Set before any test asks for the scheme file.
        qputenv("ZONTU_HOME", m_programDir.path().toLocal8Bit());
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    // Every test starts without a scheme file and without a debug directory, with the wrapper
    // registered again, since nothingHappensWithoutTheRegisteredClass removes it.
    void init()
    {
        QFile::remove(schemeFile());
        QDir(m_programDir.filePath(QStringLiteral("DEBUGSKIN"))).removeRecursively();
        RegisterColorWrapper();
    }

    void schemeFileIsNamedAfterTheProgramFile()
    {
        // The expected name is the executable's file name with ".SKM" appended, in the temporary
        // program folder.
        const QString expected = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".SKM");
        QCOMPARE(QFileInfo(schemeFile()).fileName(), expected);
        QCOMPARE(QFileInfo(schemeFile()).absolutePath(), QDir(m_programDir.path()).absolutePath());
    }

    void schemeLines_data()
    {
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<QStringList>("changes"); ///< "object.property=value"; everything else stays
        QTest::newRow("class key: every flat button, no speed button")
            << QByteArray("TFlatButton_Color=clYellow\r\n") << QStringList{"fok.Color=#ffff00", "fnested.Color=#ffff00"};
        QTest::newRow("speed buttons by their own class key")
            << QByteArray("TFlatSpeedButton_Color=clYellow") << QStringList{"fspeed.Color=#ffff00"};
        QTest::newRow("keys in any case") << QByteArray("tflatbutton_COLOR=CLYELLOW")
                                          << QStringList{"fok.Color=#ffff00", "fnested.Color=#ffff00"};
        QTest::newRow("control key wins over class key")
            << QByteArray("TFlatButton_Color=clRed\nFProv4.fok|Color=clBlue")
            << QStringList{"fok.Color=#0000ff", "fnested.Color=#ff0000"};
        QTest::newRow("invalid control colour falls back to the class key")
            << QByteArray("FProv4.fok|Color=clNichts\nTFlatButton_Color=clRed")
            << QStringList{"fok.Color=#ff0000", "fnested.Color=#ff0000"};
        // In $BBGGRR the last two digits are red: "$0000FF" gives #ff0000 and "$FF0000" gives
        // #0000ff.
        QTest::newRow("$BBGGRR: blue in the high byte") << QByteArray("FProv4.fok|Color=$0000FF\nFProv4.fnested|Color=$FF0000")
                                                        << QStringList{"fok.Color=#ff0000", "fnested.Color=#0000ff"};
        // 65280 is 0x00FF00, which gives pure green, #00ff00.
        QTest::newRow("decimal colour number") << QByteArray("FProv4.fok|Color=65280") << QStringList{"fok.Color=#00ff00"};
        // Only the line with the form's prefix applies; the line keyed by the panel's name
        // "FP_all" changes nothing.
        QTest::newRow("owned by a panel: still the form's prefix")
            << QByteArray("FProv4.fnested|Color=clAqua\nFP_all.fnested|Color=clRed") << QStringList{"fnested.Color=#00ffff"};
        // A panel without a colour of its own takes the form's.
        QTest::newRow("the form by control key") << QByteArray("FProv4|Color=clWhite")
                                                 << QStringList{"FProv4.window=#ffffff", "FP_all.window=#ffffff"};
        QTest::newRow("the form by class key") << QByteArray("Form_Color=clSilver")
                                               << QStringList{"FProv4.window=#c0c0c0", "FP_all.window=#c0c0c0"};
        QTest::newRow("integer properties") << QByteArray("TFlatButton_ROUND=7\nFProv4.fok|Margin=2")
                                            << QStringList{"fok.Round=7", "fok.Margin=2"};
        // Each of these values leaves its property as it was: a word, and -1 for a class key and
        // for a control key.
        QTest::newRow("bad integers count as missing")
            << QByteArray("FProv4.fok|ROUND=sieben\nTFlatButton_ROUND=-1\nFProv4.fok|Margin=-1") << QStringList{};
        QTest::newRow("BevelOuter -1 changes nothing") << QByteArray("TPanel_BevelOuter=-1") << QStringList{};
        QTest::newRow("BevelOuter raised") << QByteArray("TPanel_BevelOuter=2")
                                           << QStringList{QStringLiteral("FP_all.frame=%1").arg(QFrame::Panel | QFrame::Raised)};
        QTest::newRow("panel colour") << QByteArray("TPanel_Color=clMoneyGreen") << QStringList{"FP_all.window=#c0dcc0"};
        QTest::newRow("Visible only by control key")
            << QByteArray("TPanel_Visible=0\nFProv4.SLookupEditNamex|Visible=0") << QStringList{"SLookupEditNamex.hidden=1"};
        // "$00C0C0" read as $BBGGRR is blue 00, green C0, red C0, hence #c0c000; clInfoBk is
        // expected to match the application palette's tooltip base colour.
        QTest::newRow("grid: colours and border of both grid classes")
            << QByteArray("TI_DBGrid_Color=clInfoBk\nTI_DBGrid_FixedColor=$00C0C0\nTI_DBGrid_BorderStyle=0")
            << QStringList{QStringLiteral("I_DBPROVITEMS.Color=%1").arg(QApplication::palette().color(QPalette::ToolTipBase).name()),
                           "I_DBPROVITEMS.FixedColor=#c0c000", "I_DBPROVITEMS.BorderStyle=0"};
        QTest::newRow("choice edits by the shared edit key")
            << QByteArray("TDCCustomChoiceEdit_Color=clYellow") << QStringList{"SLookupEditNamex.base=#ffff00"};
        QTest::newRow("an edit's own class key is not one") << QByteArray("TDCChoiceEdit_Color=clYellow") << QStringList{};
        QTest::newRow("unknown classes and lines without a value")
            << QByteArray("TFoo_Color=clRed\n=clRed\nTFlatButton_Color\nFProv4.nothing|Color=clRed") << QStringList{};
        // clNone and a number with 02 in its top byte are not taken as colours, so nothing
        // changes.
        QTest::newRow("no colour names: clNone, palette numbers")
            << QByteArray("FProv4.fok|Color=clNone\nFProv4.fnested|Color=$02FF0000") << QStringList{};
        // With two lines for the same key the first one is used, so the buttons turn red.
        QTest::newRow("first key of a name counts") << QByteArray("TFlatButton_Color=clRed\nTFlatButton_Color=clBlue")
                                                    << QStringList{"fok.Color=#ff0000", "fnested.Color=#ff0000"};
    }
    void schemeLines()
    {
        QFETCH(QByteArray, scheme);
        QFETCH(QStringList, changes);
        // The scheme is written before either form exists; only the second form gets
        // ApplyColorScheme.
        writeScheme(scheme);
        SampleForm untouched;
        QMap<QString, QString> expected = snapshot(untouched);
        for (const QString &change : changes)
            expected.insert(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));

        SampleForm form;
        ApplyColorScheme(&form);
        QCOMPARE(snapshot(form), expected);
    }

    void withoutASchemeNothingChanges_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("scheme");
        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("empty file") << true << QByteArray();
        // The length 33 is passed because the literal contains NUL bytes, at which the string
        // would otherwise end.
        QTest::newRow("damaged file") << true << QByteArray("\x00\xff\xfe=\x01\r\r\n\x00TFlatButton_Color\x00=clRed", 33);
    }
    void withoutASchemeNothingChanges()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, scheme);
        if (present)
            writeScheme(scheme);
        SampleForm untouched;
        SampleForm form;
        ApplyColorScheme(&form);
        QCOMPARE(snapshot(form), snapshot(untouched));
        // No variant may create the debug directory.
        QVERIFY(!QDir(m_programDir.filePath(QStringLiteral("DEBUGSKIN"))).exists());
    }

    void nothingHappensWithoutTheRegisteredClass()
    {
        writeScheme("TFlatButton_Color=clYellow");
        // Without the registered class, applying the scheme leaves the form exactly as built.
        ClassRegistry<FormPropertySetter>::unregisterClass(QStringLiteral("TColorWrapper"));
        SampleForm untouched;
        SampleForm form;
        ApplyColorScheme(&form);
        QCOMPARE(snapshot(form), snapshot(untouched));
        // After registering again, the same form that was already passed once takes the scheme on
        // a second call.
        RegisterColorWrapper();
        ApplyColorScheme(&form);
        QCOMPARE(valueOf(form, QStringLiteral("fok.Color")), QStringLiteral("#ffff00"));
    }

    void debugOutputListsTheNames()
    {
        // "DEBUGOUTPUT" in the first line both keeps the scheme working and writes the list of
        // names to DEBUGSKIN/<form>-DEBUG.DAT.
        writeScheme("DEBUGOUTPUT\r\nTFlatButton_Color=clYellow\r\n");
        SampleForm form;
        ApplyColorScheme(&form);
        QCOMPARE(valueOf(form, QStringLiteral("fok.Color")), QStringLiteral("#ffff00"));
        QFile list(m_programDir.filePath(QStringLiteral("DEBUGSKIN/FProv4-DEBUG.DAT")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The list is read as Latin-1 lines split at CRLF, leaving out empty lines; its first line
        // is the form's name with a dot.
        const QStringList names = QString::fromLatin1(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(names.value(0), QStringLiteral("FProv4."));
        // Depth first: the panel, then the button it owns, then the next control of the form.
        QVERIFY(names.contains(QStringLiteral("fok")));
        QCOMPARE(names.indexOf(QStringLiteral("fnested")), names.indexOf(QStringLiteral("FP_all")) + 1);
        QVERIFY(names.indexOf(QStringLiteral("I_DBPROVITEMS")) > names.indexOf(QStringLiteral("fnested")));
        // Internal children whose names begin with "qt_" must not be listed.
        for (const QString &name : names)
            QVERIFY2(!name.startsWith(QLatin1String("qt_")), qPrintable(name));
    }

    void debugOutputOnlyAsTheFirstLine()
    {
        // Here "DEBUGOUTPUT" is the second line, so no list and no directory may be written.
        writeScheme("TFlatButton_Color=clYellow\nDEBUGOUTPUT\n");
        SampleForm form;
        ApplyColorScheme(&form);
        QVERIFY(!QDir(m_programDir.filePath(QStringLiteral("DEBUGSKIN"))).exists());
    }

    void aFormNameThatIsAPathWritesNoList()
    {
        writeScheme("DEBUGOUTPUT\n");
        SampleForm form;
        // A form name with "../" must neither write a file next to DEBUGSKIN nor create DEBUGSKIN
        // at all.
        form.setObjectName(QStringLiteral("../FProv4"));
        ApplyColorScheme(&form);
        QVERIFY(!QFile::exists(m_programDir.filePath(QStringLiteral("FProv4-DEBUG.DAT"))));
        QVERIFY(!QDir(m_programDir.filePath(QStringLiteral("DEBUGSKIN"))).exists());
    }

    // The work screens in the main window are forms of their own: they and their controls take the
    // scheme, and the debug output lists them. Last here, as its data directory points ZONTU_HOME
    // elsewhere.
    void workScreensTakeTheScheme_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("form");
        QTest::newRow("Adressen") << int(ScreenKind::Adressen) << QStringLiteral("FProv1");
        QTest::newRow("Artikel") << int(ScreenKind::Artikel) << QStringLiteral("FProv2");
        QTest::newRow("Artikelgruppen") << int(ScreenKind::Artikelgruppen) << QStringLiteral("FProv3");
        QTest::newRow("Provisionen") << int(ScreenKind::Provisionen) << QStringLiteral("FProv4");
        QTest::newRow("Vorgaben") << int(ScreenKind::Vorgaben) << QStringLiteral("FProv6");
    }
    void workScreensTakeTheScheme()
    {
        QFETCH(int, kind);
        QFETCH(QString, form);
        // ZONTU_HOME is saved here and set back at the end of the test, as the fixture's data
        // directory changes it.
        const QByteArray home = qgetenv("ZONTU_HOME");
        {
            test::ShellFixture fixture;
            PROV_REQUIRE_DATABASE(fixture.database);
            // The scheme is written after the fixture is built and before the window starts, so it
            // is in place when the screens are created.
            writeScheme("DEBUGOUTPUT\r\nForm_Color=clYellow\r\nTFlatButton_Color=clAqua\r\n");
            QVERIFY(fixture.start(fixture.arguments()));
            QVERIFY(fixture.connected());
            fixture.window->navigationButton(ScreenKind(kind))->click();
            QTRY_VERIFY(fixture.window->currentScreen() && fixture.window->currentScreen()->isVisible());
            WorkScreen *screen = fixture.window->currentScreen();
            QCOMPARE(screen->objectName(), form);
            // Form_Color=clYellow is expected as the screen's window colour, #ffff00.
            QCOMPARE(screen->palette().color(QPalette::Window).name(), QStringLiteral("#ffff00"));
            int flatButtons = 0;
            // Only plain flat buttons in the main window are checked and counted; speed buttons
            // follow their own class key, and a button in a window of its own belongs to another
            // form.
            for (const FlatButton *button : screen->findChildren<FlatButton *>()) {
                // A window of its own (a finder) is a form of its own.
                if (button->kind() == FlatButton::Kind::Button && button->window() == fixture.window.get()) {
                    QVERIFY2(button->color().name() == QStringLiteral("#00ffff"), qPrintable(button->objectName()));
                    ++flatButtons;
                }
            }
            // The list lies in the fixture's program folder, not in m_programDir, and is named
            // after the screen's form name.
            QFile list(QDir(fixture.database.programDir()).filePath(QStringLiteral("DEBUGSKIN/") + form + QStringLiteral("-DEBUG.DAT")));
            QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
            const QStringList names = QString::fromLatin1(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(names.value(0), form + QLatin1Char('.'));
            // More than three lines: the form's name and several controls of the screen were
            // listed.
            QVERIFY(names.size() > 3);
            if (ScreenKind(kind) == ScreenKind::Provisionen) {
                // On the settlement screen at least four flat buttons must have taken the colour,
                // and the panel "FP_all" must be in the list.
                QVERIFY(flatButtons >= 4);
                QVERIFY(names.contains(QStringLiteral("FP_all")));
            }
        }
        qputenv("ZONTU_HOME", home);
    }
};

QTEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
