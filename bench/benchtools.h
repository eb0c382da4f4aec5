// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmark programs share: their output, their arguments, CPU time and peak memory.

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <ctime>

namespace prov::bench {

inline QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

/// CPU time of the process: other programs on the machine disturb it less than the elapsed time.
inline qint64 cpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

/// VmHWM of /proc/self/status; -1 where there is none.
inline qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

/// The argument after \p name, else \p fallback.
inline QString argumentValue(const QStringList &arguments, const QString &name, const QString &fallback = {})
{
    const qsizetype position = arguments.indexOf(name);
    return position >= 0 && position + 1 < arguments.size() ? arguments.at(position + 1) : fallback;
}

} // namespace prov::bench
