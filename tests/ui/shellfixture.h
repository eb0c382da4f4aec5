// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "store/connection.h"
#include "suite/suiteschema.h"
#include "ui/shell/tfprovmain.h"

#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>

namespace prov::test {

/// A data directory with the suite's tables (and a fresh program folder), and a main window started
/// on it with the given arguments; messages are recorded.
class ShellFixture
{
public:
    ShellFixture()
    {
        const std::unique_ptr<Connection> connection = database.connect();
        createSuiteTables(*connection);
    }

    QString programFile() const { return database.programDir() + QStringLiteral("/provisions"); }
    QStringList arguments(const QString &serverType = QStringLiteral("1"), const QString &release = QStringLiteral("12340")) const
    {
        return {programFile(), database.dataDir(), serverType, release};
    }

    /// Creates and shows the window; true when its start-up ended (connected or not).
    bool start(const QStringList &arguments, ui::TFProvMain::ScreenFactory factory = {})
    {
        window = std::make_unique<ui::TFProvMain>(arguments, programFile());
        if (factory)
            window->setScreenFactory(std::move(factory));
        finished = std::make_unique<QSignalSpy>(window.get(), &ui::TFProvMain::startUpFinished);
        window->show();
        return finished->wait(10000) || !finished->isEmpty();
    }
    bool connected() const { return finished && !finished->isEmpty() && finished->first().first().toBool(); }

    TestDatabase database;
    RecordingMessageHandler messages;
    std::unique_ptr<ui::TFProvMain> window;
    std::unique_ptr<QSignalSpy> finished;
};

} // namespace prov::test
