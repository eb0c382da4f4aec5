// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chartimage.h"
#include "chart/chartparts.h"
#include "util/error.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;

namespace {

// A year from January, the months after the given amounts without any.
CommissionChartData yearOf(const QList<CommissionChartData::Series> &series)
{
    CommissionChartData data;
    for (int month = 1; month <= 12; ++month)
        data.months.append(QDate(2026, month, 1));
    data.series = series;
    for (CommissionChartData::Series &one : data.series) {
        one.paid.resize(12, 0.0);
        one.open.resize(12, 0.0);
    }
    return data;
}

qsizetype pixelsOf(const QImage &image, const QColor &colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    }
    return count;
}

// The lowest row of the image that shows \p colour; -1 when none does.
int lowestRowOf(const QImage &image, const QColor &colour)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb())
                return y;
        }
    }
    return -1;
}

} // namespace

class TestChartImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amountAxisIsRound_data()
    {
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<QList<double>>("open");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("tickCount");
        QTest::addColumn<QString>("labelFormat");
        QTest::newRow("nothing listed") << QList<double>{} << QList<double>{} << 0.0 << 1.0 << 6 << QStringLiteral("%.1f");
        QTest::newRow("stacked bars") << QList<double>{0, 0, 5} << QList<double>{10, 20, 0} << 0.0 << 20.0 << 5 << QStringLiteral("%.0f");
        QTest::newRow("a credit note below zero") << QList<double>{-4} << QList<double>{0, 20} << -10.0 << 20.0 << 4 << QStringLiteral("%.0f");
        // 0.1 + 0.2 lies a hair above 0.3: the axis takes the next tenth.
        QTest::newRow("cents") << QList<double>{0.1} << QList<double>{0.2} << 0.0 << 0.4 << 5 << QStringLiteral("%.1f");
        QTest::newRow("cents below a tenth") << QList<double>{0.02} << QList<double>{0.05} << 0.0 << 0.08 << 5 << QStringLiteral("%.2f");
    }

    // The axis reaches round numbers around every stacked bar and zero, and its ticks read apart.
    void amountAxisIsRound()
    {
        QFETCH(QList<double>, paid);
        QFETCH(QList<double>, open);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, tickCount);
        QFETCH(QString, labelFormat);
        const CommissionChartData data = paid.isEmpty() ? CommissionChartData() : yearOf({{QStringLiteral("Anna Alpha"), paid, open}});
        const ChartAmountAxis axis = CommissionChartAmountAxis(CommissionChartParts(data));
        QCOMPARE(axis.minimum, minimum);
        QVERIFY2(qAbs(axis.maximum - maximum) < 1e-9, qPrintable(QString::number(axis.maximum)));
        QCOMPARE(axis.tickCount, tickCount);
        QCOMPARE(axis.labelFormat, labelFormat);
        QStringList ticks;
        for (int tick = 0; tick < axis.tickCount; ++tick)
            ticks.append(QString::asprintf(qPrintable(axis.labelFormat), axis.tickValue(tick)));
        QCOMPARE(QSet<QString>(ticks.cbegin(), ticks.cend()).size(), ticks.size());
    }

    // One representative: his bar stacks paid and open; several: one part each, in his own colour.
    void partsFollowTheRepresentatives()
    {
        const CommissionChartData one = yearOf({{QStringLiteral("Anna Alpha"), {5}, {10, 20}}});
        const QList<ChartBarPart> own = CommissionChartParts(one);
        QCOMPARE(own.size(), 2);
        QCOMPARE(own.at(0).label, QStringLiteral("ausgezahlt"));
        QCOMPARE(own.at(1).label, QStringLiteral("offen"));
        QCOMPARE(own.at(1).values.value(1), 20.0);

        const CommissionChartData two = yearOf({{QStringLiteral("Anna Alpha"), {5}, {10}}, {QString(), {}, {7}}});
        const QList<ChartBarPart> each = CommissionChartParts(two);
        QCOMPARE(each.size(), 2);
        QCOMPARE(each.at(0).label, QStringLiteral("Anna Alpha"));
        QCOMPARE(each.at(0).values.value(0), 15.0);
        QCOMPARE(each.at(1).label, QStringLiteral("(ohne Vertreter)"));
        QCOMPARE(each.at(0).colour, RepresentativeChartColours({QStringLiteral("Anna Alpha"), QString()}).at(0));
        QCOMPARE(ChartMonthTitle(two.months), QStringLiteral("2026"));
        QCOMPARE(ChartMonthTitle({QDate(2025, 12, 1), QDate(2026, 1, 1)}), QString());
    }

    // Every part is drawn in its colour; a credit note's month reaches below the others.
    void imageShowsEveryPart()
    {
        const CommissionChartData data = yearOf({{QStringLiteral("Anna Alpha"), {0, 5}, {10, 0, 0, 0}},
                                                 {QStringLiteral("Bert Beta"), {}, {0, 0, 0, -8}}});
        const QList<ChartBarPart> parts = CommissionChartParts(data);
        const QImage image = renderCommissionChart(data, QSize(800, 500));
        QCOMPARE(image.size(), QSize(800, 500));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        for (const ChartBarPart &part : parts)
            QVERIFY2(pixelsOf(image, part.colour) > 100, qPrintable(part.label));
        // Bert's credit note hangs below the zero line, which Anna's bars stand on; the legend's
        // squares lie lower still, so the bars are compared above the legend.
        const QImage bars = image.copy(0, 0, image.width(), image.height() * 3 / 4);
        QVERIFY(lowestRowOf(bars, parts.at(1).colour) > lowestRowOf(bars, parts.at(0).colour) + 10);

        const QImage empty = renderCommissionChart({}, QSize(400, 300));
        QCOMPARE(empty.size(), QSize(400, 300));
        QVERIFY(!empty.isNull());
    }

    // The PNG is the drawn image; a file that cannot be written is named, and nothing is left.
    void savesThePng()
    {
        const CommissionChartData data = yearOf({{QStringLiteral("Anna Alpha"), {3}, {4}}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.png"));
        saveCommissionChart(data, path);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().convertToFormat(QImage::Format_ARGB32), renderCommissionChart(data));

        const QString missing = dir.filePath(QStringLiteral("fehlt/chart.png"));
        try {
            saveCommissionChart(data, missing);
            QFAIL("no error");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(missing), qPrintable(error.message()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("chart.png")});
    }
};

QTEST_MAIN(TestChartImage)
#include "tst_chartimage.moc"
