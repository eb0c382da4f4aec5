// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <functional>

namespace prov {

class Connection;
class DemoRandom;
class ProvisionsRuleSource;

namespace demo {

struct Catalog;

/// Writes \p count invoices and credit notes dated over the three years before \p today, in date
/// order, into the open transaction: each booked through the commission calculator with \p rules
/// as the order module books it; older paid ones with a representative are marked paid out.
/// \p progress (optional) is called with the number of documents written now and then.
/// Returns the number of document lines written.
qint64 writeDocuments(Connection &connection, DemoRandom &random, const Catalog &catalog, ProvisionsRuleSource &rules,
                      int count, const QDate &today, const std::function<void(int)> &progress = {});

} // namespace demo
} // namespace prov
