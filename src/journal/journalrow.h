// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/journal.h"
#include "store/fielddefs.h"

#include <QJsonObject>

namespace prov::journalrow {

// How an entry is stored and hashed; shared by the writer and the reader.

inline constexpr const char *TableName = "PROVJOURNAL";

/// The table's fields in the order of the hashed form.
const FieldList &fields();
const IndexList &indexes();

/// \p object as compact JSON with every character past ASCII escaped, so that each engine's text
/// column keeps it byte for byte and the hash reads the same text back.
QString jsonText(const QJsonObject &object);

/// The entry cut to the field sizes, as the engine will keep it.
void fitToFields(JournalEntry &entry);

/// The stored values of \p entry in the order of fields().
QVariantList values(const JournalEntry &entry);
/// The entry from values in the order of fields().
JournalEntry fromValues(const QVariantList &values);

/// SHA-256 (hex) over the entry's values and the previous hash.
QString hashOf(const JournalEntry &entry);

} // namespace prov::journalrow
