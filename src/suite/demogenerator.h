// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>

namespace prov {

class Connection;

struct DemoOptions
{
    int orders = 2000;  ///< invoices and credit notes
    quint32 seed = 1;   ///< the same seed (on the same day) gives the same data
    int addresses = 320; ///< customers (the representatives come on top); at least 1
    int articles = 0;    ///< 0: the catalogue's own articles; more repeat it as numbered series
};

struct DemoSummary
{
    int customers = 0;
    int representatives = 0;
    int articles = 0;
    int orders = 0;
    qint64 lines = 0;
};

/// Fills an empty database with the data of a small German office supplier after three years:
/// setup rows (identity, VAT rates 19 and 7, the second currency " CHF", address kinds, article
/// groups), customers and representatives, articles, the commission rules, and the documents of the
/// last three years (dates relative to Clock::now()), each booked through the commission calculator.
/// Everything is written in one transaction. Loads the settings it wrote into GlobalSettings().
/// Raises prov::Error when the database already holds addresses or documents, or on a write failure.
/// \p progress (optional) hears the number of documents written now and then.
DemoSummary GenerateDemoData(Connection &connection, const DemoOptions &options,
                             const std::function<void(int)> &progress = {});

} // namespace prov
