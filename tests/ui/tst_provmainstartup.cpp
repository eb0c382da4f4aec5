// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "offscreenscreens.h"
#include "shellfixture.h"

#include "rules/classregistry.h"
#include "ui/style/colorwrapper.h"
#include "util/inifile.h"
#include "util/messages.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

using namespace prov;
using namespace prov::ui;

namespace {
QStringList menuLines(const QString &folder)
{
    QFile file(folder + QStringLiteral("/ZS.MNU"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeUserMode(const QString &folder, const QList<QPair<QString, int>> &values)
{
    IniFile ini(folder + QStringLiteral("/UserMode.INI"));
    for (const auto &[key, value] : values)
        ini.writeInteger(QStringLiteral("MODE"), key, value);
    ini.save();
}
} // namespace

class TestProvMainStartUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectsAndShowsThePath();
    void windowLayout();
    void refusals_data();
    void refusals();
    void settingsThatCannotBeLoaded();
    void installTwiceLeavesOneLine();
    void geometryStoredAndRestored();
    void smallestSizeAndOffScreenPosition();
    void refusedStartKeepsStoredGeometry();
    void colourSchemeRecoloursTheWindow();
};

void TestProvMainStartUp::connectsAndShowsThePath()
{
    test::ShellFixture fixture;
    QVERIFY(fixture.start(fixture.arguments()));
    QVERIFY(fixture.connected());
    QCOMPARE(fixture.window->statusText(), QStringLiteral("Verbunden mit ") + fixture.database.dataDir());
    QVERIFY(fixture.window->connection() && fixture.window->connection()->isConnected());
    QVERIFY(fixture.messages.shown.isEmpty());
    QVERIFY(fixture.window->isVisible());
    QCOMPARE(fixture.window->exitCode(), 0);
    QVERIFY(!fixture.window->currentScreen());
    // No navigation button is down, "Provision" waits for the address screen.
    for (ScreenKind kind : kAllScreenKinds)
        QVERIFY(!fixture.window->navigationButton(kind)->isChecked());
    QVERIFY(!fixture.window->provisionButton()->isEnabled());
}

void TestProvMainStartUp::windowLayout()
{
    test::ShellFixture fixture;
    QVERIFY(fixture.start(fixture.arguments()));
    TFProvMain &window = *fixture.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Provisions-Abrechnung"));
    QCOMPARE(window.minimumSize(), QSize(805, 437));
    const QStringList order{QStringLiteral("Provisionen"), QStringLiteral("Adressen"), QStringLiteral("Provision"),
                            QStringLiteral("Artikel"), QStringLiteral("Artikelgruppen"), QStringLiteral("Vorgaben"),
                            QStringLiteral("Hilfe")};
    int previousTop = -1;
    for (const QString &caption : order) {
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : window.findChildren<QAbstractButton *>())
            if (candidate->text() == caption)
                button = candidate;
        QVERIFY2(button, qPrintable(caption));
        QCOMPARE(button->accessibleName(), caption);
        QVERIFY2(button->y() > previousTop, qPrintable(caption));
        previousTop = button->y();
    }
    QVERIFY(window.findChild<QAbstractButton *>(QStringLiteral("FlatButton1")));
    QWidget *busy = window.findChild<QWidget *>(QStringLiteral("FlatPanel1"));
    QVERIFY(busy && !busy->isVisible());
    window.ShowBusyPanel(true);
    QVERIFY(busy->isVisible());
    QVERIFY(QGuiApplication::overrideCursor());
    window.ShowBusyPanel(false);
    QVERIFY(!busy->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestProvMainStartUp::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program file; "DIR" is the data directory
    QTest::addColumn<QString>("message");
    const QString start = QStringLiteral("Starten Sie das Programm \u00FCber zus\u00E4tzlich > Tessaru.");
    const QString release = QStringLiteral("Das Programm ben\u00F6tigt mindestens Zontu , Release 12340");
    const QString noDatabase = QStringLiteral("Verbindung zur Datenbank konnte nicht aufgebaut werden.");
    QTest::newRow("no arguments") << QStringList() << start;
    QTest::newRow("no release") << QStringList{"DIR", "1"} << start;
    QTest::newRow("empty server type") << QStringList{"DIR", "", "12340"} << start;
    QTest::newRow("release too old") << QStringList{"DIR", "1", "12339"} << release;
    QTest::newRow("release not a number") << QStringList{"DIR", "1", "neu"} << release;
    QTest::newRow("data directory missing") << QStringList{"DIR/fehlt", "1", "12340"} << noDatabase;
    QTest::newRow("\" 1\" is the server, a folder is no server address") << QStringList{"DIR", " 1", "12340"} << noDatabase;
    QTest::newRow("\"01\" is the server") << QStringList{"DIR", "01", "12340"} << noDatabase;
    QTest::newRow("server refuses") << QStringList{"postgresql://nobody:geheim@127.0.0.1:1/keine", "0", "12340"}
                                    << noDatabase + QStringLiteral("<BR><BR>") + prov::PossibleErrorPrefix()
                                           + QStringLiteral("Keine Verbindung zum Datenbankserver postgresql://nobody@127.0.0.1:1/keine: "
                                                            "Der Server l\u00E4uft nicht oder nimmt keine Verbindungen an.");
    QTest::newRow("data directory is a file") << QStringList{"DIR/zontu.db", "1", "12340"}
                                              << noDatabase + QStringLiteral("<BR><BR>") + prov::PossibleErrorPrefix()
                                                     + QStringLiteral("Das Datenverzeichnis DIR/zontu.db ist kein Ordner.");
}

void TestProvMainStartUp::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::ShellFixture fixture;
    QStringList full{fixture.programFile()};
    for (const QString &argument : arguments)
        full << QString(argument).replace(QStringLiteral("DIR"), fixture.database.dataDir());
    QVERIFY(fixture.start(full));
    QVERIFY(!fixture.connected());
    QCOMPARE(fixture.messages.shown.size(), 1);
    message.replace(QStringLiteral("DIR"), fixture.database.dataDir());
    QVERIFY2(fixture.messages.shown.first().startsWith(message), qPrintable(fixture.messages.shown.first()));
    QVERIFY2(!fixture.messages.shown.first().contains(QLatin1String("geheim")), "a password is never shown");
    QTRY_VERIFY(!fixture.window->isVisible());
    QVERIFY(!fixture.window->connection());
    QVERIFY(!fixture.window->statusText().startsWith(QLatin1String("Verbunden")));
    QCOMPARE(fixture.window->exitCode(), 1);
}

void TestProvMainStartUp::settingsThatCannotBeLoaded()
{
    test::ShellFixture fixture;
    fixture.database.connect()->execute(QStringLiteral("DROP TABLE setup"));
    QVERIFY(fixture.start(fixture.arguments()));
    QVERIFY(!fixture.connected());
    QCOMPARE(fixture.messages.shown.size(), 1);
    QVERIFY2(fixture.messages.shown.first().startsWith(QLatin1String("Das Programm kann so nicht gestartet werden")),
             qPrintable(fixture.messages.shown.first()));
    QTRY_VERIFY(!fixture.window->isVisible());
}

void TestProvMainStartUp::installTwiceLeavesOneLine()
{
    test::ShellFixture fixture;
    const QString folder = fixture.database.programDir();
    QFile menu(folder + QStringLiteral("/ZS.MNU"));
    QVERIFY(menu.open(QIODevice::WriteOnly));
    menu.write("C:\\ZONTU\\andere.exe;Andere\r\nC:\\alt\\prov.exe;Tessaru.\r\nC:\\x.exe;Letzte\r\n");
    menu.close();
    for (int run = 0; run < 2; ++run) {
        QVERIFY(fixture.start({fixture.programFile(), QStringLiteral("INSTALL")}));
        QVERIFY(!fixture.connected());
        QTRY_VERIFY(!fixture.window->isVisible());
        QCOMPARE(fixture.window->exitCode(), 0);
    }
    QVERIFY(fixture.messages.shown.isEmpty());
    QCOMPARE(menuLines(folder),
             (QStringList{"C:\\ZONTU\\andere.exe;Andere\r", fixture.programFile() + ";Tessaru.\r", "C:\\x.exe;Letzte\r"}));
}

void TestProvMainStartUp::geometryStoredAndRestored()
{
    test::ShellFixture fixture;
    const QString folder = fixture.database.programDir();
    QVERIFY(fixture.start(fixture.arguments()));
    const QRect area = fixture.window->screen()->availableGeometry();
    fixture.window->resize(820, 450);
    fixture.window->move(area.left() + 3, area.top() + 5);
    const QPoint stored = fixture.window->pos();
    QVERIFY(fixture.window->close());
    const IniFile ini(folder + QStringLiteral("/UserMode.INI"));
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("TFProvMain.Width"), 0), 820);
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("TFProvMain.Height"), 0), 450);
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("TFProvMain.left"), -1), stored.x());
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("TFProvMain.top"), -1), stored.y());

    QVERIFY(fixture.start(fixture.arguments()));
    QCOMPARE(fixture.window->size(), QSize(820, 450));
    QCOMPARE(fixture.window->pos(), stored);
}

void TestProvMainStartUp::smallestSizeAndOffScreenPosition()
{
    test::ShellFixture fixture;
    // The default position is centred on the primary screen, from the width the smallest size gave.
    writeUserMode(fixture.database.programDir(), {{QStringLiteral("TFProvMain.Width"), 500},
                                                  {QStringLiteral("TFProvMain.Height"), 100}});
    QVERIFY(fixture.start(fixture.arguments()));
    QVERIFY(fixture.connected());
    QCOMPARE(fixture.window->size(), QSize(805, 437));
    QCOMPARE(fixture.window->x(), 1280 / 2 - 805 / 2);
    QCOMPARE(fixture.window->y(), 800 / 2 - 437 / 2);
    QVERIFY(fixture.window->close());

    // A position on the second monitor stays there; one beyond every monitor is pulled back onto
    // the nearest one.
    writeUserMode(fixture.database.programDir(), {{QStringLiteral("TFProvMain.left"), 1400},
                                                  {QStringLiteral("TFProvMain.top"), 100}});
    QVERIFY(fixture.start(fixture.arguments()));
    QCOMPARE(fixture.window->pos(), QPoint(1400, 100));
    QVERIFY(fixture.window->close());

    writeUserMode(fixture.database.programDir(), {{QStringLiteral("TFProvMain.left"), 30000},
                                                  {QStringLiteral("TFProvMain.top"), -30000}});
    QVERIFY(fixture.start(fixture.arguments()));
    const QRect right = QGuiApplication::screens().at(1)->availableGeometry();
    QVERIFY2(right.contains(fixture.window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(fixture.window->x()).arg(fixture.window->y())));
}

void TestProvMainStartUp::refusedStartKeepsStoredGeometry()
{
    test::ShellFixture fixture;
    writeUserMode(fixture.database.programDir(), {{QStringLiteral("TFProvMain.Width"), 1000}});
    QVERIFY(fixture.start({fixture.programFile()}));
    QTRY_VERIFY(!fixture.window->isVisible());
    const IniFile ini(fixture.database.programDir() + QStringLiteral("/UserMode.INI"));
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("TFProvMain.Width"), 0), 1000);
}

void TestProvMainStartUp::colourSchemeRecoloursTheWindow()
{
    test::ShellFixture fixture;
    RegisterColorWrapper();
    QFile scheme(fixture.database.programDir() + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                 + QStringLiteral(".SKM"));
    QVERIFY(scheme.open(QIODevice::WriteOnly));
    scheme.write("TFlatButton_Color=clYellow\r\nFProvMain.FM4|Color=$0000FF\r\nTHTMLabel_Color=clAqua\r\n"
                 "FProvMain.FlatPanel1|Color=clLime\r\n");
    scheme.close();
    QVERIFY(fixture.start(fixture.arguments()));
    const auto colourOf = [&](const char *name) {
        return fixture.window->findChild<QObject *>(QLatin1String(name))->property("Color").value<QColor>();
    };
    QCOMPARE(colourOf("FM1"), QColor(Qt::yellow));
    QCOMPARE(colourOf("FlatButton1"), QColor(Qt::yellow));
    QCOMPARE(colourOf("FM4"), QColor(Qt::red)); // the control key wins
    const auto groundOf = [&](const char *name) {
        return fixture.window->findChild<QWidget *>(QLatin1String(name))->palette().color(QPalette::Window);
    };
    QCOMPARE(groundOf("HTMLabel1"), QColor(Qt::cyan));
    QCOMPARE(groundOf("FlatPanel1"), QColor(Qt::green));
    ClassRegistry<FormPropertySetter>::unregisterClass(QStringLiteral("TColorWrapper"));
}

PROV_TEST_MAIN_TWO_MONITORS(TestProvMainStartUp)
#include "tst_provmainstartup.moc"
