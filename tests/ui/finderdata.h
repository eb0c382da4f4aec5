// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/table.h"

#include <QStringList>

namespace prov::test {

/// The texts of \p field in the dataset's order (the current record ends past the last).
inline QStringList valuesOf(DataSet &dataSet, const QString &field)
{
    QStringList values;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        values.append(dataSet.fieldByName(field).asString());
    return values;
}

/// Appends an address to the suite's address table.
inline void addAddress(Table &table, const QString &first, const QString &last, const QString &company,
                       const QString &group = {}, bool business = true)
{
    table.append();
    table.fieldByName(QStringLiteral("VName")).setString(first);
    table.fieldByName(QStringLiteral("NName")).setString(last);
    table.fieldByName(QStringLiteral("Abt")).setString(company);
    table.fieldByName(QStringLiteral("GR")).setString(group);
    table.fieldByName(QStringLiteral("GSCH")).setBoolean(business);
    table.post();
}

} // namespace prov::test
