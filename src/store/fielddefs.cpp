// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/fielddefs.h"

namespace prov {

// Linear search that returns the first field whose name matches, so of two names that differ only
// in case the earlier one wins.
int TableSchema::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The pointer points into indexes and stays valid only while that list is unchanged.
const IndexInfo *TableSchema::index(const QString &tag) const
{
    for (const IndexInfo &info : indexes) {
        if (info.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

} // namespace prov
