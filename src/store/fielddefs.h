// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace prov {

/// Field types of the suite's and the module's tables.
enum class FieldType { AutoInc, Integer, Smallint, String, Float, Currency, Boolean, DateTime, Memo, Blob };

struct FieldDefinition
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; ///< characters for String; 1 for Memo and Blob; 0 otherwise
    QString engineType = {}; ///< the column's declared type when read from the catalog, else empty
};

struct IndexDefinition
{
    QString name;       ///< the tag
    QString expression; ///< field names joined by ";"
    bool unique = false;
};

using FieldList = QList<FieldDefinition>;
using IndexList = QList<IndexDefinition>;

/// A table as the engine's catalog describes it (names as stored there).
struct IndexInfo
{
    QString tag;
    QStringList fields;
    bool unique = false;
};

struct TableSchema
{
    QString name;
    FieldList fields;
    QList<IndexInfo> indexes;
    bool temporary = false;

    int fieldIndex(const QString &fieldName) const;        ///< without regard to case; -1 when missing
    const IndexInfo *index(const QString &tag) const;      ///< without regard to case; nullptr when missing
};

} // namespace prov
