// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

namespace prov::test {

/// A second process (prov-lockholder) that locks a table of a data location the way another
/// instance of the program would, and holds the lock until it is stopped.
class LockHolder
{
public:
    LockHolder() = default;
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    /// The program's path; empty when it was not built.
    static QString program();

    /// Starts the process on \p table and returns its answer: "locked", "busy", or the reason it
    /// failed to answer.
    QString start(const QString &location, const QString &table);
    /// Ends the process normally (its input ends); true when it exited with 0.
    bool finish();
    /// Kills the process at once, as a crash would.
    void kill();

private:
    QProcess m_process;
};

} // namespace prov::test
