// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/simplechannel.h"

#include "store/table.h"
#include "util/error.h"

namespace prov {

Connection &SourceComponent::connection() const
{
    // A connection given directly wins over a table. A table counts only while it is attached to a
    // connection; otherwise the error is raised.
    if (m_connection)
        return *m_connection;
    if (m_table && m_table->connection())
        return *m_table->connection();
    throw Error(QStringLiteral("Virtual-Data-Access-Error, Source-ClassType not contains \r\n TAdsConnection"));
}

// The base ignores every argument, so a registered class that does not override Execute runs as a
// no-op.
void TFZontuSimpleChannel::Execute(const SourceComponent &, TPersistent *, int, int, const QString &, int, int)
{
}

bool RunSimpleChannel(const QString &className, const SourceComponent &source, TPersistent *dataObject,
                      int param1, int param2, const QString &command, int param3, int param4)
{
    // The unique_ptr frees the object when the function returns, also when Execute throws.
    const std::unique_ptr<TFZontuSimpleChannel> channel = SimpleChannelRegistry::create(className);
    if (!channel)
        return false;
    channel->Execute(source, dataObject, param1, param2, command, param3, param4);
    return true;
}

} // namespace prov
