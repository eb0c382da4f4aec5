// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/lockholder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace prov::test {

// Runs prov-lockholder as a child process that holds a table lock. start launches it with the
// location and table and reads its first output line, finish closes its stdin so it ends normally,
// and kill ends it by force. The destructor kills it so that no holder outlives its test. finish
// returns false when nothing was started.
LockHolder::~LockHolder()
{
    kill();
}

QString LockHolder::program()
{
    QStringList folders;
    if (qEnvironmentVariableIsSet("PROV_BIN_DIR"))
        folders.append(qEnvironmentVariable("PROV_BIN_DIR"));
    // Besides PROV_BIN_DIR, the test binary's own folder and then bin/ beside it are searched, in
    // that order.
    folders << QCoreApplication::applicationDirPath() << QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("prov-lockholder"));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QString LockHolder::start(const QString &location, const QString &table)
{
    const QString path = program();
    if (path.isEmpty())
        return QStringLiteral("prov-lockholder not found");
    m_process.start(path, {location, table});
    // The process gets up to 10 seconds to start and 20 more to write its first output; on either
    // timeout the returned reason carries its stderr.
    if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(20000))
        return QStringLiteral("no answer: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    const QString answer = QString::fromLatin1(m_process.readLine().trimmed());
    // Any first line other than locked or busy comes back with stderr appended, so a caller
    // comparing against those two words sees a failure.
    if (answer != QLatin1String("locked") && answer != QLatin1String("busy"))
        return answer + QStringLiteral(" / ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    return answer;
}

bool LockHolder::finish()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void LockHolder::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill(); // SIGKILL: the process ends without closing anything
    m_process.waitForFinished(20000);
}

} // namespace prov::test
