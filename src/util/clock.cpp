// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace prov {

namespace {
// Guards g_fixedNow in both now() and setFixedNow(), so pinning the moment on one thread and
// reading it on another never race.
QMutex g_mutex;
QDateTime g_fixedNow;
} // namespace

QDateTime Clock::now()
{
    QMutexLocker lock(&g_mutex);
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

void Clock::setFixedNow(const QDateTime &moment)
{
    QMutexLocker lock(&g_mutex);
    g_fixedNow = moment;
}

} // namespace prov
