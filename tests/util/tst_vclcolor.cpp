// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/vclcolor.h"

#include <QtTest>

using namespace prov;

// Registers std::optional<VclColor> with Qt's metatype system so it can serve as a QTest data
// column, where an empty optional marks text the parser must reject.
Q_DECLARE_METATYPE(std::optional<VclColor>)

namespace {

std::optional<VclColor> rgb(int red, int green, int blue)
{
    // RGB expectations carry -1 as the system index.
    return VclColor{VclColor::Kind::Rgb, red, green, blue, -1};
}

std::optional<VclColor> system(int index)
{
    // System-colour expectations carry zero channels and only the index.
    return VclColor{VclColor::Kind::System, 0, 0, 0, index};
}

} // namespace

class TestVclColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<VclColor>>("color");
        QTest::newRow("name") << "clYellow" << rgb(255, 255, 0);
        QTest::newRow("name in any case, blanks") << "  CLNAVY " << rgb(0, 0, 128);
        QTest::newRow("extended name") << "clMoneyGreen" << rgb(192, 220, 192);
        QTest::newRow("system name") << "clBtnFace" << system(15);
        // Hex is read with red in the low byte, so $FF0000 yields blue.
        QTest::newRow("hex: blue in the high byte") << "$FF0000" << rgb(0, 0, 255);
        QTest::newRow("hex red") << "$0000ff" << rgb(255, 0, 0);
        QTest::newRow("0x form") << "0x00FF00" << rgb(0, 255, 0);
        QTest::newRow("decimal") << "255" << rgb(255, 0, 0);
        // The low byte gives the system index: 0x18 is 24.
        QTest::newRow("system number") << "$FF000018" << system(24);
        QTest::newRow("old system number") << "$80000005" << system(5);
        // As a 32-bit value, -16777201 is 0xFF00000F, so its low byte selects system index 15.
        QTest::newRow("negative system number") << "-16777201" << system(15);
        QTest::newRow("unknown name") << "clNichts" << std::optional<VclColor>();
        QTest::newRow("clNone") << "clNone" << std::optional<VclColor>();
        QTest::newRow("clDefault") << "clDefault" << std::optional<VclColor>();
        QTest::newRow("palette number") << "$02FF0000" << std::optional<VclColor>();
        // Index 0xFF, that is 255, is expected to fall outside the known system colours.
        QTest::newRow("system index out of range") << "$FF0000FF" << std::optional<VclColor>();
        QTest::newRow("minus one") << "-1" << std::optional<VclColor>();
        QTest::newRow("too large") << "99999999999" << std::optional<VclColor>();
        QTest::newRow("hex without digits") << "$" << std::optional<VclColor>();
        QTest::newRow("empty") << "" << std::optional<VclColor>();
        QTest::newRow("text") << "gelb" << std::optional<VclColor>();
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<VclColor>, color);
        // The empty optional rows check that ParseVclColor returns no value rather than a default
        // colour.
        QCOMPARE(ParseVclColor(text), color);
    }
};

QTEST_GUILESS_MAIN(TestVclColor)
#include "tst_vclcolor.moc"
