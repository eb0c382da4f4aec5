// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace prov {
class DataSet;
}

namespace prov::ui {

/// The article finder's full-text search: which articles contain a text (without regard to case)
/// in MATCH0, ARTN, BSTN, BZL or BZK, in the set's order. It stops at 51 articles, or when their
/// identifiers one per line would reach 255 characters, so that the filter made of them stays short.
class ArticleTextSearch
{
public:
    static constexpr int kMostHits = 51;
    static constexpr int kLongestIdText = 255;

    struct Outcome
    {
        QList<int> ids; ///< empty when cancelled
        bool cancelled = false;
    };

    /// Looks through \p dataSet in its order (a database table pre-selects the candidates);
    /// \p keepGoing hears the number of candidates looked at, once more at the end, and returns
    /// false to cancel (it is where the window gets its turn).
    static Outcome run(DataSet &dataSet, const QString &text, const std::function<bool(int done)> &keepGoing);

};

} // namespace prov::ui
