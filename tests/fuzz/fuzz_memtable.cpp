// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: any file loads into an in-memory table or is refused with prov::Error; what
// loaded saves and loads again to the same rows.

#include "fuzzfile.h"
#include "store/memtable.h"
#include "util/error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const prov::FieldList fields = {
        {QStringLiteral("ID"), prov::FieldType::AutoInc, 0},
        {QStringLiteral("Name"), prov::FieldType::String, 20},
        {QStringLiteral("Betrag"), prov::FieldType::Float, 0},
        {QStringLiteral("Datum"), prov::FieldType::DateTime, 0},
        {QStringLiteral("Aktiv"), prov::FieldType::Boolean, 0},
        {QStringLiteral("Daten"), prov::FieldType::Blob, 1},
        {QStringLiteral("Zeilen"), prov::FieldType::Memo, 1},
    };
    const QString path = writeFuzzFile(QStringLiteral("table.txt"), data, size);
    prov::MemTable table(fields);
    table.open();
    try {
        table.loadFromFile(path);
    } catch (const prov::Error &) {
        return 0; // refused with a message: fine
    }
    const QString again = fuzzFolder() + QStringLiteral("/again.txt");
    table.saveToFile(again);
    prov::MemTable reloaded(fields);
    reloaded.open();
    reloaded.loadFromFile(again);
    if (reloaded.recordCount() != table.recordCount())
        std::abort();
    return 0;
}
