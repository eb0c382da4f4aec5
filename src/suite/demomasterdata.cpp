// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/demomasterdata.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "rules/taxdata.h"
#include "store/adressexobject.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/bulkwriter.h"
#include "suite/demorandom.h"
#include "suite/demovocabulary.h"
#include "suite/suiteschema.h"
#include "util/dates.h"

namespace prov::demo {

namespace {

// simplified() removes the gaps left by empty parts. For example, ("", "Anna", "Meyer") joins to "
// Anna Meyer" and comes back as "Anna Meyer".
QString joinedName(const QString &company, const QString &firstName, const QString &lastName)
{
    return QStringList{company, firstName, lastName}.join(QLatin1Char(' ')).simplified();
}

// Each setup row fills either stringItem or MemoItem and leaves the other null. Nothing reaches
// the table before finish().
void writeSetup(Connection &connection, unsigned seed)
{
    BulkWriter setup(connection, QString::fromLatin1(SetupTableName),
                     {QStringLiteral("Ident"), QStringLiteral("stringItem"), QStringLiteral("MemoItem")});
    // A single-value row goes into stringItem.
    const auto text = [&setup](int ident, const QString &value) { setup.addRow({ident, value, QVariant()}); };
    // A multi-line row goes into MemoItem, with its values joined by CRLF.
    const auto lines = [&setup](int ident, const QStringList &values) {
        setup.addRow({ident, QVariant(), values.join(QStringLiteral("\r\n"))});
    };
    // The seed is part of the identity text, so databases made with different seeds can be told
    // apart.
    text(1, QStringLiteral("ZONTU-DEMO-%1").arg(seed));
    text(949, QStringLiteral("19"));
    text(950, QStringLiteral("7"));
    text(20012, QStringLiteral("1"));
    text(20010, QString::number(SecondCurrencyRate));
    text(200011, QString::fromLatin1(SecondCurrencyName));
    text(200030, QStringLiteral("0"));
    text(4000, QStringLiteral("1"));
    // The company as the recipient of its representatives' Gutschriften.
    text(SetupCompanyName, QStringLiteral("Kontorbedarf Nordstern GmbH"));
    text(SetupCompanyStreet, QStringLiteral("Hafenstraße 12"));
    text(SetupCompanyPostalCode, QStringLiteral("28195"));
    text(SetupCompanyTown, QStringLiteral("Bremen"));
    text(SetupCompanyCountryCode, QStringLiteral("DE"));
    text(SetupCompanyTaxNumber, QStringLiteral("60/145/12345"));
    text(SetupCompanyVatId, QStringLiteral("DE123456789"));
    text(SetupCompanyContactName, QStringLiteral("Petra Lindner"));
    text(SetupCompanyContactPhone, QStringLiteral("0421 5550100"));
    text(SetupCompanyContactEmail, QStringLiteral("buchhaltung@nordstern-kontor.example"));
    text(SetupCompanyBankName, QStringLiteral("Sparkasse Bremen"));
    text(SetupCompanyIban, QStringLiteral("DE72290501010012345678"));
    text(SetupCompanyBic, QStringLiteral("SBREDE22XXX"));
    // "Kunden" and "Vertreter" are the same texts that writeCustomers and writeRepresentatives
    // store as the address group.
    lines(1506, {QStringLiteral("Kunden"), QStringLiteral("Interessenten"), QStringLiteral("Lieferanten"),
                 QStringLiteral("Vertreter")});
    // The names follow the order of productGroups(), so the n-th entry matches the group index
    // that articles store in GRUP.
    QStringList groupNames;
    for (const ProductGroup &group : productGroups())
        groupNames.append(group.storedName);
    lines(650, groupNames);
    // This row gets one "2" per group name, so it has the same length as the row written for 650.
    lines(651, QStringList(groupNames.size(), QStringLiteral("2")));
    setup.finish();
}

/// The memo of an address that carries its additional texts itself.
QString extendedTextsMemo(DemoRandom &random, const QString &trade, const QString &town)
{
    QStringList lines = {TAdressExObject::MarkerLine()};
    lines << QStringLiteral("Branche: %1").arg(trade)
          << QStringLiteral("Tel. 0%1 %2").arg(random.between(200, 999)).arg(random.between(100000, 999999))
          << QString()
          << QStringLiteral("info@%1.example").arg(QString(trade).toLower().remove(QLatin1Char(' ')))
          << QStringLiteral("Kundengruppe %1").arg(QChar(u'A' + random.below(3)))
          << QStringLiteral("Zahlungsziel %1 Tage").arg(random.pick(QList<int>{14, 30, 60}))
          << QStringLiteral("Region %1").arg(town);
    while (lines.size() < 21)
        lines << QString();
    lines << QStringLiteral("Notiz: Rechnungen bitte per Post.");
    return lines.join(QStringLiteral("\r\n"));
}

// This struct holds one address before it is mapped onto the address table's columns by
// AddressWriter::add.
struct AddressRow
{
    int id;
    QString lastName;
    QString salutation;
    QString firstName;
    QString company;
    QString street;
    Town town;
    QString group;
    QString memo;
    QString country = {}; ///< empty: Deutschland or Schweiz by the town
};

// This class wraps a BulkWriter with a fixed column list. add() must supply its values in exactly
// that column order. finish() must be called after the last add.
class AddressWriter
{
public:
    explicit AddressWriter(Connection &connection)
        : m_writer(connection, QString::fromLatin1(AdressenTableName),
                   {QStringLiteral("ID"), QStringLiteral("NName"), QStringLiteral("Anrede"), QStringLiteral("VName"),
                    QStringLiteral("Abt"), QStringLiteral("Strasse"), QStringLiteral("Plz"), QStringLiteral("Ort"),
                    QStringLiteral("KNR"), QStringLiteral("adr_42_"), QStringLiteral("adr_47_"),
                    QStringLiteral("Anrede2"), QStringLiteral("GR"), QStringLiteral("match0"), QStringLiteral("Memo"),
                    QStringLiteral("1caption"), QStringLiteral("Wert1"), QStringLiteral("GSCH")})
    {
    }

    void add(const AddressRow &row, const QDate &created)
    {
        // For example, a creation date of 5 March 2024 is stored as "20240305 093000000".
        const QString stamp = created.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 093000000");
        // The values match the columns in order. KNR is "K" plus 10000+id, so id 3 gives "K10003".
        // The postal code is written to both Plz and adr_42_. Anrede2 is filled only for
        // companies. match0 is the upper-cased company name, or the last name when there is no
        // company. An empty memo is stored as null. 1caption gets the country, Wert1 repeats the
        // group, and GSCH is true for companies.
        m_writer.addRow({row.id, row.lastName, row.salutation, row.firstName, row.company, row.street,
                         row.town.postalCode, row.town.name, QStringLiteral("K%1").arg(10000 + row.id),
                         row.town.postalCode, stamp,
                         row.company.isEmpty() ? QString() : QStringLiteral("z. Hd. %1 %2").arg(row.salutation, row.lastName),
                         row.group, (row.company.isEmpty() ? row.lastName : row.company).toUpper(),
                         row.memo.isEmpty() ? QVariant() : QVariant(row.memo),
                         !row.country.isEmpty() ? row.country
                                                : row.town.swiss ? QStringLiteral("Schweiz") : QStringLiteral("Deutschland"),
                         row.group, !row.company.isEmpty()});
    }

    void finish() { m_writer.finish(); }

private:
    BulkWriter m_writer;
};

// The first-name list is chosen by the same draw as the salutation, so the two always agree. The
// caller still has to set the company, town and group.
AddressRow randomPerson(DemoRandom &random, int id)
{
    AddressRow row;
    row.id = id;
    row.lastName = random.pick(lastNames());
    const bool female = random.chance(0.5);
    row.salutation = female ? QStringLiteral("Frau") : QStringLiteral("Herr");
    row.firstName = random.pick(female ? femaleFirstNames() : maleFirstNames());
    row.street = QStringLiteral("%1 %2").arg(random.pick(streets())).arg(random.between(1, 120));
    return row;
}

// Each rule describes one representative. Its position in representativeRules() is also that
// representative's index in Catalog::representatives.
struct RepresentativeRule
{
    int methode; ///< -1: no PROVITEMS row (a former representative)
    double provision;
    TSteuerIndex tax;
    int weight; ///< share of the customers in percent
    TaxStatus taxStatus;
};

// Every method and every tax index occurs; the last one left and has no row any more. Every tax
// status occurs among those who earn: the representative under reverse charge lives in Austria.
const QList<RepresentativeRule> &representativeRules()
{
    // The weights add up to 90. randomRepresentative therefore leaves customers without a
    // representative on any roll from 90 upwards.
    static const QList<RepresentativeRule> rules = {
        {prvm_fromSales, 5, st_high, 22, TaxStatus::Regular},
        {prvm_fromProfit, 12.5, st_low, 18, TaxStatus::Regular},
        {prvm_fix, 25, st_none, 14, TaxStatus::SmallBusiness},
        {prvm_no, 0, st_none, 14, TaxStatus::Regular},
        {prvm_fromSales, 3.5, st_none, 12, TaxStatus::ReverseCharge},
        {prvm_inactiv, 0, st_low, 5, TaxStatus::Regular},
        {-1, 0, st_none, 5, TaxStatus::Regular},
    };
    return rules;
}

// The agreement date reaches further back as the id grows: id 1 is 930 days before today and id 7
// is 1110 days before. A reverse-charge representative gets only an ATU id, for example
// ATU12345675 for id 5. Other representatives get a Steuernummer, for example 24/301/10137 for id
// 1. Regular ones with an even id also get a DE id, for example DE281002468 for id 2.
RepresentativeTaxData representativeTaxData(int adressId, TaxStatus status, const QDate &today)
{
    RepresentativeTaxData data;
    data.AdressID = adressId;
    data.Status = status;
    data.AgreementDate = today.addDays(-900 - 30 * adressId);
    data.CreditorAccount = QString::number(70000 + adressId);
    if (status == TaxStatus::ReverseCharge) {
        data.UStIdNr = QStringLiteral("ATU%1").arg(12345670 + adressId);
    } else {
        data.Steuernummer = QStringLiteral("24/%1/%2").arg(300 + adressId).arg(10000 + 137 * adressId);
        // Some regular representatives also have a VAT ID; the Gutschrift then shows both.
        if (status == TaxStatus::Regular && adressId % 2 == 0)
            data.UStIdNr = QStringLiteral("DE%1").arg(281000000 + 1234 * adressId);
    }
    return data;
}

// One address is written per rule, in rule order, with ids 1, 2, 3 and so on. As a result, address
// id minus one equals the rule index that randomRepresentative returns for customers.
QList<Representative> writeRepresentatives(Connection &connection, DemoRandom &random, AddressWriter &addresses,
                                           const QDate &today)
{
    Table items(&connection);
    items.setTableName(QString::fromLatin1(ProvItemsTableName));
    items.open();
    QList<Representative> representatives;
    for (const RepresentativeRule &rule : representativeRules()) {
        AddressRow row = randomPerson(random, int(representatives.size()) + 1);
        if (random.chance(0.5))
            row.company = QStringLiteral("Handelsvertretung %1").arg(row.lastName);
        row.town = random.pick(towns());
        // Swiss towns are drawn again until a non-Swiss one comes up, so representatives live in
        // Germany unless the rule overrides the town below.
        while (row.town.swiss)
            row.town = random.pick(towns());
        if (rule.taxStatus == TaxStatus::ReverseCharge) {
            row.town = {QStringLiteral("5020"), QStringLiteral("Salzburg")};
            // The country has to be set explicitly because add() would otherwise derive
            // Deutschland or Schweiz from the town.
            row.country = QStringLiteral("Österreich");
        }
        row.group = QStringLiteral("Vertreter");
        addresses.add(row, today.addDays(-random.between(1200, 2500)));
        const Representative representative{row.id, joinedName(row.company, row.firstName, row.lastName)};
        representatives.append(representative);
        // A former representative keeps the address and the catalogue entry, but gets neither tax
        // data nor a PROVITEMS row.
        if (rule.methode < 0)
            continue;
        TaxDataStore(connection).write(representativeTaxData(representative.addressId, rule.taxStatus, today));
        TProvisionsAdressInfo settings;
        settings.ProvisionsMethode = TProvisionsMethode(rule.methode);
        settings.Provision = rule.provision;
        settings.VorsteuerIndex = rule.tax;
        settings.Adress_ID = representative.addressId;
        // ADRESS_ID and INFO are set here. WriteProvItemsRow fills the commission settings, and
        // then the row is posted.
        items.append();
        items.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(representative.addressId);
        items.fieldByName(QStringLiteral("INFO")).setString(representative.name);
        WriteProvItemsRow(items, settings);
        items.post();
    }
    return representatives;
}

// The roll is reduced by each weight in turn, and the first rule that takes it below zero wins.
// For example, a roll of 45 becomes 23, then 5, then -9, which gives index 2, the fixed-rate
// representative.
int randomRepresentative(DemoRandom &random)
{
    int roll = random.below(100);
    const QList<RepresentativeRule> &rules = representativeRules();
    for (int i = 0; i < rules.size(); ++i) {
        roll -= rules.at(i).weight;
        if (roll < 0)
            return i;
    }
    return -1; // the rest of the customers has no representative
}

// Customer ids continue right after the representatives (firstId), so the ids in the address table
// never collide.
QList<Customer> writeCustomers(DemoRandom &random, AddressWriter &addresses, int firstId, const QDate &today, int count)
{
    QList<Customer> customers;
    QList<Town> germanTowns;
    QList<Town> swissTowns;
    for (const Town &town : towns())
        (town.swiss ? swissTowns : germanTowns).append(town);
    for (int i = 0; i < count; ++i) {
        AddressRow row = randomPerson(random, firstId + i);
        const QString trade = random.pick(trades());
        if (random.chance(0.6))
            row.company = QStringLiteral("%1 %2 %3").arg(row.lastName, trade, random.pick(legalForms()));
        row.town = random.chance(0.08) ? random.pick(swissTowns) : random.pick(germanTowns);
        row.group = QStringLiteral("Kunden");
        // About 20 percent of customers get the extended-texts memo. Only the remaining customers
        // can get the short delivery note, at 10 percent of them, which is roughly 8 percent of
        // all customers.
        if (random.chance(0.2))
            row.memo = extendedTextsMemo(random, trade, row.town.name);
        else if (random.chance(0.1))
            row.memo = QStringLiteral("Lieferung nur vormittags.");
        addresses.add(row, today.addDays(-random.between(30, 2500)));
        Customer customer;
        customer.id = row.id;
        // A company is shown by its company name. A private customer is shown as first and last
        // name.
        customer.name = row.company.isEmpty() ? joinedName(QString(), row.firstName, row.lastName) : row.company;
        customer.swiss = row.town.swiss;
        // A result of -1 leaves the customer without a representative.
        customer.representative = randomRepresentative(random);
        customers.append(customer);
    }
    return customers;
}

// The catalogue's articles; a larger \p count repeats it as numbered series ("Kopierpapier A4 (2)").
QList<Article> writeArticles(Connection &connection, DemoRandom &random, int count)
{
    BulkWriter writer(connection, QString::fromLatin1(ArtikelMainTableName),
                      {QStringLiteral("ID"), QStringLiteral("BZK"), QStringLiteral("BZL"), QStringLiteral("ARTN"),
                       QStringLiteral("EINH"), QStringLiteral("GRUP"), QStringLiteral("EKEU"), QStringLiteral("VKEU"),
                       QStringLiteral("MWST"), QStringLiteral("BST"), QStringLiteral("LAART"), QStringLiteral("MATCH0"),
                       QStringLiteral("DEZ"), QStringLiteral("GR")});
    // The catalogue as a list of (group, product, variant); a larger count goes round it again.
    struct Entry
    {
        int group;
        const Product *product;
        qsizetype variant;
    };
    const QList<ProductGroup> &groups = productGroups();
    QList<Entry> catalogue;
    for (int group = 0; group < groups.size(); ++group) {
        for (const Product &product : groups.at(group).products) {
            // Services, meaning products with a purchase price of 0, appear only once. Goods
            // appear once per variant.
            const qsizetype variantCount = product.purchasePrice == 0 ? 1 : variants().size();
            for (qsizetype v = 0; v < variantCount; ++v)
                catalogue.append({group, &product, v});
        }
    }
    // A count of 0 writes the catalogue exactly once.
    const qsizetype total = count > 0 ? count : catalogue.size();
    QList<Article> articles;
    for (qsizetype i = 0; i < total; ++i) {
        const Entry &entry = catalogue.at(i % catalogue.size());
        const Product &product = *entry.product;
        const int group = entry.group;
        // The series starts at 1 for the first pass through the catalogue. For example, with 120
        // catalogue entries, i = 130 takes entry 10 in series 2 and gets the suffix " (2)".
        const qsizetype series = i / catalogue.size() + 1;
        const bool service = product.purchasePrice == 0;
        const Variant &variant = variants().at(entry.variant);
        Article article;
        // Article ids run from 1 up to the total without gaps. writeEntries and deletedArticleId
        // rely on this.
        article.id = int(articles.size()) + 1;
        article.shortText = entry.variant == 0 ? product.name : product.name + QLatin1Char(' ') + variant.text;
        if (series > 1)
            article.shortText += QStringLiteral(" (%1)").arg(series);
        article.group = group;
        article.taxRate = groups.at(group).taxRate;
        // The sales price is drawn within ±5 percent of the catalogue price scaled by the variant
        // factor.
        article.salesPrice = random.amount(product.salesPrice * variant.priceFactor * 0.95,
                                           product.salesPrice * variant.priceFactor * 1.05);
        // A few goods were taken over without a purchase price.
        if (!service && !random.chance(0.03)) {
            // The purchase price is drawn within ±10 percent. Services, and goods that lose the 3
            // percent draw, keep the purchasePrice they were initialised with.
            article.purchasePrice = random.amount(product.purchasePrice * variant.priceFactor * 0.9,
                                                  product.purchasePrice * variant.priceFactor * 1.1);
        }
        const QString number = QStringLiteral("A-%1").arg(1000 + article.id);
        // Services get a stock of 0, LAART false and the group text "Dienstleistung". GRUP is the
        // group's index in productGroups(), and DEZ is always 2.
        writer.addRow({article.id, article.shortText, groups.at(group).name, number, product.unit, group,
                       article.purchasePrice, article.salesPrice, article.taxRate,
                       service ? 0 : random.between(0, 400), !service, article.shortText.toUpper(), 2,
                       service ? QStringLiteral("Dienstleistung") : QString()});
        articles.append(article);
    }
    writer.finish();
    return articles;
}

// Article-level commission entries are written first, then group-level ones. A DateTime of 0 in
// TODATE marks an entry with no end date.
void writeEntries(Connection &connection, DemoRandom &random, const QList<Article> &articles, const QDate &today)
{
    const DateTime expired = toDateTime(today.addDays(-120));
    const DateTime future = toDateTime(today.addDays(200));
    BulkWriter articleEntries(connection, QString::fromLatin1(ProvItemsGlobalTableName),
                              {QStringLiteral("ART_ID"), QStringLiteral("BZ"), QStringLiteral("ARTN"),
                               QStringLiteral("TYPE"), QStringLiteral("VALUE"), QStringLiteral("TODATE")});
    int entry = 0;
    // The entries go to articles at indexes 3, 14, 25 and so on, which are article ids 4, 15, 26
    // and so on. The entry number cycles through every item type in turn.
    for (qsizetype i = 3; i < articles.size(); i += 11, ++entry) {
        const Article &article = articles.at(i);
        const int type = entry % ProvisionsItemTypeCount;
        double value = 0;
        switch (type) {
        case pit_fromSalesNet: value = random.between(2, 6); break;
        // The fixed amount per unit is 2 to 5 percent of the sales price, but never below 0.05.
        // For example, a price of 10.00 gives between 0.20 and 0.50.
        case pit_fixPerUnit: value = qMax(0.05, random.amount(article.salesPrice * 0.02, article.salesPrice * 0.05)); break;
        default: value = random.between(5, 20); break;
        }
        // Only the fifth entry (index 4) has already expired, 120 days ago. Only the eighth (index
        // 7) runs until 200 days from now.
        const DateTime toDate = entry == 4 ? expired : entry == 7 ? future : 0;
        articleEntries.addRow({article.id, article.shortText, QStringLiteral("A-%1").arg(1000 + article.id), type, value,
                               toDate});
    }
    articleEntries.finish();

    struct GroupEntry
    {
        int group;
        int type;
        double value;
        DateTime toDate;
    };
    // The group numbers are indexes into productGroups(), so the at() call below needs at least 12
    // groups. Group 10 carries an expired entry and group 11 carries a future end date.
    const QList<GroupEntry> groupEntries = {
        {1, pit_fixPerUnit, 0.2, 0},   {4, pit_fromSalesNet, 3, 0}, {6, pit_fromProfit, 10, 0},
        {10, pit_fixPerUnit, 0.5, expired}, {11, pit_fromSalesNet, 5, future},
    };
    BulkWriter groupWriter(connection, QString::fromLatin1(ProvItemsGlobal2TableName),
                           {QStringLiteral("GRUP"), QStringLiteral("BZ"), QStringLiteral("TYPE"), QStringLiteral("VALUE"),
                            QStringLiteral("TODATE")});
    for (const GroupEntry &groupEntry : groupEntries) {
        groupWriter.addRow({groupEntry.group, productGroups().at(groupEntry.group).name, groupEntry.type,
                            groupEntry.value, groupEntry.toDate});
    }
    groupWriter.finish();
}

} // namespace

// The steps run in a fixed order: setup, then representatives (ids 1 to n), then customers, then
// articles, then the entries that refer to those articles. Every random draw happens in this
// order, so reordering the steps changes all the data generated for a given seed.
Catalog writeMasterData(Connection &connection, DemoRandom &random, const QDate &today, unsigned seed, int customers,
                        int articles)
{
    writeSetup(connection, seed);
    Catalog catalog;
    AddressWriter addresses(connection);
    catalog.representatives = writeRepresentatives(connection, random, addresses, today);
    catalog.customers = writeCustomers(random, addresses, int(catalog.representatives.size()) + 1, today, customers);
    // The address rows are flushed only after both representatives and customers have been added.
    addresses.finish();
    catalog.articles = writeArticles(connection, random, articles);
    // Articles use ids 1 to size, so size plus 500 is an id that no written article has.
    catalog.deletedArticleId = int(catalog.articles.size()) + 500;
    writeEntries(connection, random, catalog.articles, today);
    return catalog;
}

} // namespace prov::demo
