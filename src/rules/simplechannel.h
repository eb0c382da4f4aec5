// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/classregistry.h"

#include <QString>

namespace prov {

class Connection;
class Table;
class TPersistent;

/// What a command object or finder is given as its data source: a connection, or a table that
/// stands for the connection it is attached to.
class SourceComponent
{
public:
    SourceComponent() = default;
    SourceComponent(Connection *connection) : m_connection(connection) {}
    SourceComponent(Table *table) : m_table(table) {}

    /// The connection; raises prov::Error("Virtual-Data-Access-Error, Source-ClassType not
    /// contains \r\n TAdsConnection") when there is neither a connection nor an attached table.
    Connection &connection() const;

private:
    Connection *m_connection = nullptr;
    Table *m_table = nullptr;
};

/// Base of the non-visual command objects looked up by class name. The object keeps nothing:
/// it is created, executed once and freed.
class TFZontuSimpleChannel
{
public:
    virtual ~TFZontuSimpleChannel() = default;
    /// The base does nothing. Every caller in this system passes 0 for the four parameters.
    virtual void Execute(const SourceComponent &source, TPersistent *dataObject, int param1, int param2,
                         const QString &command, int param3, int param4);
};

using SimpleChannelRegistry = ClassRegistry<TFZontuSimpleChannel>;

/// Creates the command object registered as \p className, executes it with the seven values and
/// frees it. False (and nothing done) when no such class is registered; exceptions of Execute pass.
bool RunSimpleChannel(const QString &className, const SourceComponent &source, TPersistent *dataObject,
                      int param1, int param2, const QString &command, int param3, int param4);

} // namespace prov
