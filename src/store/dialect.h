// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace prov {

/// Everything that differs between SQLite and PostgreSQL: catalog, types, names, locks, dates.
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0;
    virtual QString quoteName(const QString &identifier) const = 0;
    virtual QString columnType(const FieldDefinition &field) const = 0;
    /// Fields and indexes from the catalog; table found without regard to case.
    virtual std::optional<TableSchema> readSchema(QSqlDatabase &db, const QString &tableName) const = 0;
    /// A DateTime day number as the engine stores it, and back.
    virtual QVariant toEngineDate(double dayNumber) const = 0;
    virtual double fromEngineDate(const QVariant &stored) const = 0;
};

} // namespace prov
