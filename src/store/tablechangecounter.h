// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/statement.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

namespace prov {

class Connection;
class Dialect;

/// Tells whether a group of tables changed since it was last asked: triggers raise a counter row
/// with every committed change, by this connection, another one or another process. A cache of
/// those tables asks once before each use (one query, or a column of the query the use makes
/// anyway) and reads them again when the stamp moved.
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

    /// stamp() as a scalar SQL expression with its bound values, for a statement that runs anyway
    /// to carry as one more column, saving a round trip. Its value is the stamp, or NULL where
    /// stamp() must be asked. Empty until stamp() found the triggers in place.
    struct Probe
    {
        QString expression;
        QVariantList values;
    };
    Probe probe() const { return m_probe.value_or(Probe()); }
    /// The stamp a probe's column holds; std::nullopt for NULL.
    static std::optional<qint64> stampOf(const QVariant &probed);

    /// Creates the counter and installs the triggers on every watched table that exists, in a
    /// transaction of its own; raises prov::Error when the engine refuses (e.g. missing rights).
    void install(Connection &connection) const;

    static const char *const CounterTableName;

private:
    QString triggerName(const QString &table) const;
    /// The counter where the triggers cover every watched table that exists, else NULL.
    Probe coverChecked(const Dialect &dialect) const;
    QVariantList row(Connection &connection, const QString &sql, const QVariantList &values, int columns) const;

    QString m_group;
    QStringList m_tables;
    mutable StatementCache m_statements{3};
    mutable std::optional<Probe> m_probe;
};

} // namespace prov
