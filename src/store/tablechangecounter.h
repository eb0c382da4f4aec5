// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/statement.h"

#include <QStringList>
#include <optional>

namespace prov {

class Connection;

/// Tells whether a group of tables changed since it was last asked: triggers raise a counter row
/// with every committed change, by this connection, another one or another process. A cache of
/// those tables asks once before each use (one query) and reads them again when the stamp moved.
class TableChangeCounter
{
public:
    /// \p group names the counter row (letters, digits, '_'); \p tables the watched tables. One
    /// object serves one connection.
    TableChangeCounter(QString group, QStringList tables);

    /// The counter's current value; std::nullopt when the triggers do not cover every watched
    /// table that exists (a table made since they were installed, or a counter never installed).
    /// Raises prov::Error when the query fails.
    std::optional<qint64> stamp(Connection &connection) const;
    /// Creates the counter and installs the triggers on every watched table that exists, in a
    /// transaction of its own; raises prov::Error when the engine refuses (e.g. missing rights).
    void install(Connection &connection) const;

    static const char *const CounterTableName;

private:
    QString triggerName(const QString &table) const;
    /// The counter with the catalog's answer whether the triggers cover every watched table.
    std::optional<qint64> checkedStamp(Connection &connection) const;

    QString m_group;
    QStringList m_tables;
    mutable StatementCache m_statements{3};
    /// The schema version at which the triggers were last seen to cover every watched table.
    mutable std::optional<qint64> m_coveredAtVersion;
};

} // namespace prov
