// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace prov {

class Connection;
class DemoRandom;

namespace demo {

struct Customer
{
    int id = 0;
    QString name;            ///< as printed on documents
    bool swiss = false;      ///< billed in the second currency
    int representative = -1; ///< index into Catalog::representatives; -1: none
};

struct Representative
{
    int addressId = 0;
    QString name; ///< display name: company, first and last name
};

struct Article
{
    int id = 0;
    QString shortText;
    int group = 0;
    double purchasePrice = 0; ///< main currency; 0: not known
    double salesPrice = 0;    ///< main currency
    double taxRate = 0;
};

/// What the demo documents are made of.
struct Catalog
{
    QList<Customer> customers;
    QList<Representative> representatives;
    QList<Article> articles;
    int deletedArticleId = 0; ///< an ART_ID that old documents still name but the article table lacks
};

/// The second currency of the demo data.
inline constexpr double SecondCurrencyRate = 1.5583;
inline constexpr const char *SecondCurrencyName = " CHF";

/// Writes the setup rows, the addresses (customers and representatives), the articles and the
/// commission rules (PROVITEMS for every method and tax index, article and group entries of every
/// type, one expired, one ending in the future) into the open transaction. The tables exist.
/// \p customers customers; \p articles articles (0: the catalogue's own list).
Catalog writeMasterData(Connection &connection, DemoRandom &random, const QDate &today, unsigned seed, int customers,
                        int articles);

} // namespace demo
} // namespace prov
