// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {
class Connection;
}

namespace prov::test {

class TestDatabase;

/// Makes every write to \p tableName fail with the engine's error "Schreibfehler", as on a full disk.
void FailWritesTo(const TestDatabase &database, Connection &connection, const QString &tableName);

} // namespace prov::test
