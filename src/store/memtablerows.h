// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QVariantList>
#include <map>

namespace prov {

/// The rows of an in-memory table by a row id that grows with every row added (insertion order).
class MemTableRows
{
public:
    quint64 add(const QVariantList &values)
    {
        m_rows.emplace(++m_lastId, values);
        return m_lastId;
    }
    void replace(quint64 id, const QVariantList &values) { m_rows[id] = values; }
    void remove(quint64 id) { m_rows.erase(id); }
    void clear() { m_rows.clear(); }
    bool contains(quint64 id) const { return m_rows.count(id) > 0; }
    const QVariantList &at(quint64 id) const { return m_rows.at(id); }
    const std::map<quint64, QVariantList> &all() const { return m_rows; }
    qsizetype size() const { return qsizetype(m_rows.size()); }
    /// One more than the largest value of an AutoInc field.
    int nextAutoInc(int field) const;

private:
    std::map<quint64, QVariantList> m_rows;
    quint64 m_lastId = 0;
};

/// Order of two values of a field: NULL first, numbers by value, texts case-sensitively.
int compareFieldValues(const FieldDefinition &field, const QVariant &left, const QVariant &right);

/// Comma-separated text in Windows-1252: a header of field names, then one line per row; numbers
/// and dates in the program's format, texts quoted where needed, blobs in base64, NULL as nothing.
void writeMemTableFile(const QString &path, const FieldList &fields, const MemTableRows &rows);
/// Raises prov::Error naming the line for a file that does not fit the fields.
MemTableRows readMemTableFile(const QString &path, const FieldList &fields);

} // namespace prov
