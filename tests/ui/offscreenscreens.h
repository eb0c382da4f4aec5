// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtTest/QTest>

namespace prov::test {

/// The offscreen platform with two monitors side by side: 1280 x 800 at 0, 0 (the primary) and
/// 1024 x 768 at 1280, 0. Call before the QApplication is created.
inline void useTwoOffscreenMonitors()
{
    // The process ID in the file name keeps test processes that run at the same time from writing
    // over each other's screen file.
    const QString path = QDir::temp().filePath(QStringLiteral("prov-two-monitors-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    // If the file cannot be written, QT_QPA_PLATFORM is left unchanged and the application starts
    // on its default platform.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [
            {"name": "links", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "rechts", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
        file.close();
        // Qt picks the platform plugin when the QApplication is created, so the variable must be
        // set before that; the file stays on disk for the plugin to read.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    }
}

} // namespace prov::test

/// QTEST_MAIN on two offscreen monitors.
#define PROV_TEST_MAIN_TWO_MONITORS(TestClass)                                                     \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        prov::test::useTwoOffscreenMonitors();                                                     \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
