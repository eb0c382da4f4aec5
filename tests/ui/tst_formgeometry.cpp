// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "../util/programhome.h"
#include "offscreenscreens.h"
#include "ui/common/cursors.h"
#include "ui/common/geometry.h"
#include "util/inifile.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScreen>
#include <QWidget>

using namespace prov;
using namespace prov::ui;

namespace {
// Applies the minimum before resizing so the requested size is measured against it. A
// default-constructed QSize is invalid, so forms built without a minimum keep none.
std::unique_ptr<QWidget> form(const QString &name, QSize size, QSize minimum = {})
{
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(name);
    if (minimum.isValid())
        widget->setMinimumSize(minimum);
    widget->resize(size);
    return widget;
}
} // namespace

class TestFormGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedAndRestored();
    void restoreKeepsSizeLimitsAndReturnsExtra();
    void defaultPlacements_data();
    void defaultPlacements();
    void fitPullsBackOntoNearestMonitor_data();
    void fitPullsBackOntoNearestMonitor();
    void borderlessFormsAreLeftAlone();
    void frameFitsTheWorkArea_data();
    void frameFitsTheWorkArea();
    void minimumGivesWayToTheWorkArea();
    void formWithControlsIsFittedWithItsFrame();
    void lastCursorCallWins();
};

void TestFormGeometry::savedAndRestored()
{
    // Each test that touches stored geometry makes its own ProgramHome, and UserMode.INI is read
    // back through that home's path, so values saved by one test are not seen by another.
    test::ProgramHome home;
    auto saved = form(QStringLiteral("FExAdressFinder"), {640, 480});
    saved->move(1500, 120); // on the second monitor
    // The empty arguments and the Extra value 7 are expected to land in the MODE section as
    // FExAdressFinder.Left and FExAdressFinder.Add0.
    SaveFormGeometry(saved.get(), {}, {}, 7);
    const IniFile ini(home.filePath(QStringLiteral("UserMode.INI")));
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("FExAdressFinder.Left"), 0), 1500);
    QCOMPARE(ini.readInteger(QStringLiteral("MODE"), QStringLiteral("FExAdressFinder.Add0"), 0), 7);

    auto restored = form(QStringLiteral("FExAdressFinder"), {300, 200});
    // The new form starts at 300x200, so matching 640x480 afterwards proves the stored size
    // replaced it. The return value is the stored Add0.
    QCOMPARE(RestoreFormGeometry(restored.get()), 7);
    QCOMPARE(restored->geometry().size(), QSize(640, 480));
    QCOMPARE(restored->pos(), QPoint(1500, 120));

    // With an offset the next form opens beside; Extra -1 keeps the stored Add0.
    SaveFormGeometry(saved.get(), {}, QStringLiteral("Andere"), -1, true);
    const IniFile again(home.filePath(QStringLiteral("UserMode.INI")));
    // With the offset flag the saved position is shifted by 50 in each direction: 1500 becomes
    // 1550 and 120 becomes 170.
    QCOMPARE(again.readInteger(QStringLiteral("MODE"), QStringLiteral("Andere.Left"), 0), 1550);
    QCOMPARE(again.readInteger(QStringLiteral("MODE"), QStringLiteral("Andere.Top"), 0), 170);
    // An Extra of -1 writes no Add0 key at all under the new name.
    QVERIFY(!again.hasKey(QStringLiteral("MODE"), QStringLiteral("Andere.Add0")));
}

void TestFormGeometry::restoreKeepsSizeLimitsAndReturnsExtra()
{
    test::ProgramHome home;
    IniFile ini(home.filePath(QStringLiteral("UserMode.INI")));
    // The stored width is below the form's minimum and the stored height is above its maximum, so
    // restoring must clamp both.
    ini.writeInteger(QStringLiteral("MODE"), QStringLiteral("F.Width"), 100);
    ini.writeInteger(QStringLiteral("MODE"), QStringLiteral("F.Height"), 5000);
    ini.save();
    auto restored = form(QStringLiteral("F"), {500, 400}, {300, 200});
    restored->setMaximumHeight(600);
    // No Add0 was written, so the passed default 42 comes back unchanged.
    QCOMPARE(RestoreFormGeometry(restored.get(), {}, {}, 42), 42);
    // Width 100 is raised to the minimum 300, and height 5000 is cut to the maximum 600.
    QCOMPARE(restored->size(), QSize(300, 600));
}

void TestFormGeometry::defaultPlacements_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QPoint>("position");
    // Expected positions assume a 1280x800 first monitor. Centring a 400x300 form gives
    // (1280-400)/2 = 440 and (800-300)/2 = 250.
    QTest::newRow("centred") << int(FormPlacement::Centred) << QPoint((1280 - 400) / 2, (800 - 300) / 2);
    QTest::newRow("top left") << int(FormPlacement::TopLeft) << QPoint(0, 0);
    QTest::newRow("top right") << int(FormPlacement::TopRight) << QPoint(1280 - 400, 0);
    QTest::newRow("bottom right") << int(FormPlacement::BottomRight) << QPoint(1280 - 400, 800 - 300);
    // KeepPosition expects the position set before the restore, 33,44, to stay.
    QTest::newRow("keep") << int(FormPlacement::KeepPosition) << QPoint(33, 44);
}

void TestFormGeometry::defaultPlacements()
{
    QFETCH(int, placement);
    QFETCH(QPoint, position);
    test::ProgramHome home;
    auto widget = form(QStringLiteral("Neu"), {400, 300});
    widget->move(33, 44);
    // This home has no saved entry for "Neu", so the placement argument alone decides where the
    // form goes.
    RestoreFormGeometry(widget.get(), {}, {}, 0, FormPlacement(placement));
    QCOMPARE(widget->pos(), position);
}

void TestFormGeometry::fitPullsBackOntoNearestMonitor_data()
{
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QRect>("after");
    // The rows assume the first monitor spans 0..1280 by 0..800 and the second ends at x 2304.
    QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
    // A form far to the right ends flush with the second monitor's right edge: 2304-400 = 1904.
    QTest::newRow("far right goes to the second") << QRect(9000, 100, 400, 300) << QRect(2304 - 400, 100, 400, 300);
    QTest::newRow("far left goes to the first") << QRect(-9000, -50, 400, 300) << QRect(0, 0, 400, 300);
    // Pushed up until its bottom meets 800: 800-300 = 500, with x unchanged.
    QTest::newRow("below the first") << QRect(200, 3000, 400, 300) << QRect(200, 500, 400, 300);
    // A form larger than the monitor is shrunk to 1280x800 and moved to its origin.
    QTest::newRow("too large shrinks") << QRect(10, 10, 2000, 1000) << QRect(0, 0, 1280, 800);
    // It spans 1000..1400 and overhangs the first monitor by 120, which is more than it covers of
    // the second, so it moves back to 1280-400 = 880.
    QTest::newRow("hanging over the edge") << QRect(1000, 100, 400, 300) << QRect(880, 100, 400, 300);
    // It spans 1100..1500, with 180 on the first monitor and 220 on the second, so the larger
    // share wins and it moves to x 1280.
    QTest::newRow("mostly on the second") << QRect(1100, 100, 400, 300) << QRect(1280, 100, 400, 300);
}

void TestFormGeometry::fitPullsBackOntoNearestMonitor()
{
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    auto widget = form(QStringLiteral("F"), before.size());
    widget->move(before.topLeft());
    FitFormToMonitor(widget.get(), false);
    QCOMPARE(QRect(widget->pos(), widget->size()), after);
}

void TestFormGeometry::borderlessFormsAreLeftAlone()
{
    auto widget = form(QStringLiteral("F"), {400, 300});
    // Without a frame, a false second argument leaves the form untouched. A true argument still
    // fits it, here onto the second screen, index 1, which lies nearest to 9000,9000.
    widget->setWindowFlags(Qt::FramelessWindowHint);
    widget->move(9000, 9000);
    FitFormToMonitor(widget.get(), false);
    QCOMPARE(widget->pos(), QPoint(9000, 9000));
    FitFormToMonitor(widget.get(), true);
    QVERIFY(QGuiApplication::screens().at(1)->geometry().contains(widget->geometry()));
}

void TestFormGeometry::frameFitsTheWorkArea_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("fitted");
    // The main window at its minimum on a screen of just that size: frame and title go inside.
    QTest::newRow("minimum on a small screen") << QRect(0, 0, 815, 467) << QSize(805, 437) << QRect(0, 0, 805, 437);
    // A finder restored larger than the screen: its bottom bar stays on it.
    QTest::newRow("restored too large") << QRect(40, 60, 1010, 930) << QSize(552, 293) << QRect(0, 0, 805, 437);
    QTest::newRow("fits, stays") << QRect(100, 100, 410, 330) << QSize(200, 100) << QRect(100, 100, 410, 330);
    // A frame 330 high in an area 437 high is moved up to 437-330 = 107 and keeps its size.
    QTest::newRow("hanging below") << QRect(100, 300, 410, 330) << QSize(200, 100) << QRect(100, 107, 410, 330);
}

void TestFormGeometry::frameFitsTheWorkArea()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, fitted);
    const QRect area(0, 0, 805, 437);
    QCOMPARE(FittedFrame(frame, QSize(10, 30), minimum, area), fitted);
    // Checked separately so that containment must hold even if the expected rectangle in a row
    // were wrong.
    QVERIFY(area.contains(FittedFrame(frame, QSize(10, 30), minimum, area)));
}

void TestFormGeometry::minimumGivesWayToTheWorkArea()
{
    // The minimum 2000x900 is larger than the 1280x800 work area, so fitting has to ignore it.
    auto widget = form(QStringLiteral("F"), {2100, 1000}, {2000, 900});
    widget->move(10, 10);
    FitFormToMonitor(widget.get(), false);
    const QRect area = QGuiApplication::screens().at(0)->availableGeometry();
    QVERIFY2(area.contains(widget->frameGeometry()), qPrintable(QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height())));
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // The platform can move or resize the window after it is exposed, so the check is retried
    // until the frame geometry settles inside the area.
    QTRY_VERIFY(area.contains(widget->frameGeometry()));
}

void TestFormGeometry::formWithControlsIsFittedWithItsFrame()
{
    // Sized to the whole work area before its frame is known: once shown and framed, the frame
    // goes inside as well.
    auto widget = form(QStringLiteral("F"), {1280, 800}, {300, 200});
    auto *layout = new QVBoxLayout(widget.get());
    layout->addWidget(new QLabel(QStringLiteral("Inhalt"), widget.get()));
    layout->addWidget(new QPushButton(QStringLiteral("Schliessen"), widget.get()));
    widget->move(0, 0);
    FitFormToMonitor(widget.get(), false);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // This precondition holds only once the platform adds a frame; without one the test could not
    // show that the frame was taken into account.
    QVERIFY(widget->frameGeometry().size() != widget->size()); // the platform frames its windows
    const QRect area = QGuiApplication::screens().at(0)->availableGeometry();
    QTRY_VERIFY2(area.contains(widget->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(widget->frameGeometry().x())
                                .arg(widget->frameGeometry().y())
                                .arg(widget->frameGeometry().width())
                                .arg(widget->frameGeometry().height())));
}

void TestFormGeometry::lastCursorCallWins()
{
    ShowWaitCursor();
    ShowPrintCursor();
    // After three different calls only the last one, the PDF cursor, is in effect; it is a bitmap
    // cursor.
    ShowPdfCursor();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    // A later wait cursor replaces it rather than stacking on top.
    ShowWaitCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RestoreDefaultCursor(); // one call ends them all
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        // The guard sets the override cursor for its scope, and the check after the block shows it
        // is cleared again on destruction.
        const CursorGuard guard(ProgramCursor::Print);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The expected rectangles above assume the two offscreen monitors this macro provides.
PROV_TEST_MAIN_TWO_MONITORS(TestFormGeometry)
#include "tst_formgeometry.moc"
