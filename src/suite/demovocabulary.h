// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace prov::demo {

// The words the demo data is made of: names, streets and towns of a small German-speaking
// business's customers, and an office supplier's range of goods.

const QStringList &lastNames();
const QStringList &maleFirstNames();
const QStringList &femaleFirstNames();
const QStringList &streets();
/// Trades that make up company names ("Müller Haustechnik GmbH").
const QStringList &trades();
const QStringList &legalForms();
const QStringList &officeWorkers();

struct Town
{
    QString postalCode;
    QString name;
    bool swiss = false;
};
const QList<Town> &towns();

/// One product of the range; the articles are its variants.
struct Product
{
    QString name;
    QString unit;
    double purchasePrice; ///< 0: not known (services)
    double salesPrice;
};

/// One article group of the suite: its stored name ("#3Schreibgeräte"), tax and products.
struct ProductGroup
{
    QString storedName;
    QString name;
    double taxRate;
    QList<Product> products;
};
const QList<ProductGroup> &productGroups();

struct Variant
{
    QString text;
    double priceFactor;
};
const QList<Variant> &variants();

} // namespace prov::demo
