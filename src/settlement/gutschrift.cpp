// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/gutschrift.h"

#include "util/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cmath>

namespace prov {

namespace {

// Cents, halves away from zero; the tiny addend takes back what binary fractions lose (2.675).
double roundCents(double value)
{
    // The product is taken in long double. 2.675 times 100 gives about 267.4999999 cents; adding
    // 1e-7 lifts that above 267.5, so std::round gives 268 and the result is 2.68. A negative
    // value has the addend subtracted instead, so -2.675 becomes -2.68.
    const long double cents = static_cast<long double>(value) * 100;
    return double(std::round(cents + (cents < 0 ? -1e-7L : 1e-7L)) / 100);
}

QString dateText(const QDate &date)
{
    // An invalid date is stored as an empty string, which dateOf reads back as an invalid QDate,
    // so unset dates survive a store and load.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QDate dateOf(const QJsonValue &value)
{
    // Anything but an ISO date text gives an invalid QDate, including a missing key or a number.
    return QDate::fromString(value.toString(), Qt::ISODate);
}

QJsonObject partyObject(const GutschriftParty &party)
{
    // The keys must match those read in partyOf, or the field loads empty.
    return {{QStringLiteral("name"), party.Name},
            {QStringLiteral("street"), party.Street},
            {QStringLiteral("postalCode"), party.PostalCode},
            {QStringLiteral("town"), party.Town},
            {QStringLiteral("countryCode"), party.CountryCode},
            {QStringLiteral("country"), party.Country},
            {QStringLiteral("taxNumber"), party.TaxNumber},
            {QStringLiteral("vatId"), party.VatId},
            {QStringLiteral("contactName"), party.ContactName},
            {QStringLiteral("contactPhone"), party.ContactPhone},
            {QStringLiteral("contactEmail"), party.ContactEmail},
            {QStringLiteral("bankName"), party.BankName},
            {QStringLiteral("iban"), party.Iban},
            {QStringLiteral("bic"), party.Bic}};
}

GutschriftParty partyOf(const QJsonObject &object)
{
    GutschriftParty party;
    // Each missing or non-string key becomes an empty string.
    party.Name = object.value(QStringLiteral("name")).toString();
    party.Street = object.value(QStringLiteral("street")).toString();
    party.PostalCode = object.value(QStringLiteral("postalCode")).toString();
    party.Town = object.value(QStringLiteral("town")).toString();
    party.CountryCode = object.value(QStringLiteral("countryCode")).toString();
    party.Country = object.value(QStringLiteral("country")).toString();
    party.TaxNumber = object.value(QStringLiteral("taxNumber")).toString();
    party.VatId = object.value(QStringLiteral("vatId")).toString();
    party.ContactName = object.value(QStringLiteral("contactName")).toString();
    party.ContactPhone = object.value(QStringLiteral("contactPhone")).toString();
    party.ContactEmail = object.value(QStringLiteral("contactEmail")).toString();
    party.BankName = object.value(QStringLiteral("bankName")).toString();
    party.Iban = object.value(QStringLiteral("iban")).toString();
    party.Bic = object.value(QStringLiteral("bic")).toString();
    return party;
}

QJsonObject lineObject(const GutschriftLine &line)
{
    // The keys pair with those read in lineOf, and the order date goes through dateText.
    return {{QStringLiteral("orderId"), line.OrderId},
            {QStringLiteral("orderNumber"), line.OrderNumber},
            {QStringLiteral("orderDate"), dateText(line.OrderDate)},
            {QStringLiteral("customer"), line.Customer},
            {QStringLiteral("orderStatus"), line.OrderStatus},
            {QStringLiteral("commission"), line.Commission},
            {QStringLiteral("taxRate"), line.TaxRate},
            {QStringLiteral("info"), line.Info}};
}

GutschriftLine lineOf(const QJsonObject &object)
{
    GutschriftLine line;
    // Missing numeric keys load as 0.
    line.OrderId = object.value(QStringLiteral("orderId")).toInt();
    line.OrderNumber = object.value(QStringLiteral("orderNumber")).toInt();
    line.OrderDate = dateOf(object.value(QStringLiteral("orderDate")));
    line.Customer = object.value(QStringLiteral("customer")).toString();
    line.OrderStatus = object.value(QStringLiteral("orderStatus")).toInt();
    line.Commission = object.value(QStringLiteral("commission")).toDouble();
    line.TaxRate = object.value(QStringLiteral("taxRate")).toDouble();
    line.Info = object.value(QStringLiteral("info")).toString();
    return line;
}

} // namespace

QString SmallBusinessNote()
{
    return QStringLiteral("Der Vertreter ist Kleinunternehmer im Sinne von § 19 UStG; "
                          "Umsatzsteuer wird daher nicht ausgewiesen.");
}

QString ReverseChargeNote()
{
    return QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers");
}

QString Gutschrift::title() const
{
    // Only DocumentKind decides the title; OriginalNumber plays no part.
    return isStorno() ? QStringLiteral("Storno-Gutschrift") : QStringLiteral("Gutschrift");
}

QString Gutschrift::taxNote() const
{
    switch (TaxCase) {
    case TaxStatus::SmallBusiness:
        return SmallBusinessNote();
    case TaxStatus::ReverseCharge:
        // Both VAT IDs are appended as they stand, so an empty one leaves its label with nothing
        // after it.
        return ReverseChargeNote() + QStringLiteral(" (Reverse Charge, Art. 196 MwStSystRL). USt-IdNr. des Leistenden: ")
            + Supplier.VatId + QStringLiteral(", USt-IdNr. des Leistungsempfängers: ") + Recipient.VatId;
    case TaxStatus::Regular:
        break;
    }
    return {};
}

void Gutschrift::computeTotals()
{
    // Keying a QMap by the rate merges lines of equal rate and yields the rates in ascending
    // order, which is the order TaxSums keeps.
    QMap<double, double> netByRate;
    for (const GutschriftLine &line : Lines)
        netByRate[line.TaxRate] += line.Commission;
    // Earlier sums are cleared first, so a second call after the lines change gives fresh totals
    // instead of adding to old ones.
    TaxSums.clear();
    NetTotal = TaxTotal = 0;
    for (auto it = netByRate.cbegin(); it != netByRate.cend(); ++it) {
        GutschriftTaxSum sum;
        sum.TaxRate = it.key();
        sum.Net = roundCents(it.value());
        // Tax is computed per rate from the already rounded net, not per line. For example, lines
        // of 100.00 and 50.00 at 19 give net 150.00 and tax 28.50, and a line of 10.00 at 7 gives
        // tax 0.70.
        sum.Tax = roundCents(sum.Net * sum.TaxRate / 100);
        TaxSums.append(sum);
        NetTotal += sum.Net;
        TaxTotal += sum.Tax;
    }
    // The totals are sums of the rounded per-rate amounts, rounded again to clear binary residue.
    // In the example above they come to net 160.00, tax 29.20 and gross 189.20.
    NetTotal = roundCents(NetTotal);
    TaxTotal = roundCents(TaxTotal);
    GrossTotal = roundCents(NetTotal + TaxTotal);
}

Gutschrift Gutschrift::storno() const
{
    // The Storno starts from a full copy, so the parties, period, tax case and currency stay those
    // of the original.
    Gutschrift cancel = *this;
    cancel.DocumentKind = Kind::Storno;
    cancel.OriginalNumber = Number;
    cancel.OriginalIssueDate = IssueDate;
    // Number and date are emptied, to be filled when the Storno itself is issued.
    cancel.Number.clear();
    cancel.IssueDate = QDate();
    for (GutschriftLine &line : cancel.Lines)
        line.Commission = -line.Commission;
    // Sums and totals are negated rather than recomputed, so each figure is the original's with
    // the opposite sign; a GrossTotal of 189.20 becomes -189.20.
    for (GutschriftTaxSum &sum : cancel.TaxSums) {
        sum.Net = -sum.Net;
        sum.Tax = -sum.Tax;
    }
    cancel.NetTotal = -NetTotal;
    cancel.TaxTotal = -TaxTotal;
    cancel.GrossTotal = -GrossTotal;
    return cancel;
}

QByteArray Gutschrift::toStored() const
{
    QJsonArray lines;
    for (const GutschriftLine &line : Lines)
        lines.append(lineObject(line));
    QJsonArray sums;
    for (const GutschriftTaxSum &sum : TaxSums)
        sums.append(QJsonObject{{QStringLiteral("taxRate"), sum.TaxRate}, {QStringLiteral("net"), sum.Net},
                                {QStringLiteral("tax"), sum.Tax}});
    // Kind and TaxCase are stored as integers, and fromStored range-checks them when reading back.
    const QJsonObject object{
        {QStringLiteral("kind"), int(DocumentKind)},
        {QStringLiteral("number"), Number},
        {QStringLiteral("originalNumber"), OriginalNumber},
        {QStringLiteral("issueDate"), dateText(IssueDate)},
        {QStringLiteral("originalIssueDate"), dateText(OriginalIssueDate)},
        {QStringLiteral("service"), ServiceText},
        {QStringLiteral("period"), PeriodText},
        {QStringLiteral("periodStart"), dateText(PeriodStart)},
        {QStringLiteral("periodEnd"), dateText(PeriodEnd)},
        {QStringLiteral("supplierAdressId"), SupplierAdressID},
        {QStringLiteral("creditorAccount"), CreditorAccount},
        {QStringLiteral("supplier"), partyObject(Supplier)},
        {QStringLiteral("recipient"), partyObject(Recipient)},
        {QStringLiteral("taxCase"), int(TaxCase)},
        {QStringLiteral("currencyCode"), CurrencyCode},
        {QStringLiteral("currencyText"), CurrencyText},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("taxSums"), sums},
        {QStringLiteral("netTotal"), NetTotal},
        {QStringLiteral("taxTotal"), TaxTotal},
        {QStringLiteral("grossTotal"), GrossTotal},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Gutschrift Gutschrift::fromStored(const QByteArray &stored)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored, &error);
    // Both invalid JSON and a well-formed document whose top level is not an object are refused.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("Die gespeicherte Gutschrift ist beschädigt: %1").arg(error.errorString()));
    const QJsonObject object = document.object();
    Gutschrift result;
    const int kind = object.value(QStringLiteral("kind")).toInt();
    const int taxCase = object.value(QStringLiteral("taxCase")).toInt();
    // kind must be 0 or 1, and taxCase must be an index into TaxStatusTexts. A missing key reads
    // as 0, which passes as Kind::Gutschrift and TaxStatus value 0 whenever that list is not
    // empty.
    if (kind < 0 || kind > 1 || taxCase < 0 || taxCase >= int(TaxStatusTexts().size()))
        throw Error(QStringLiteral("Die gespeicherte Gutschrift ist beschädigt: unbekannte Art oder Steuerfall."));
    result.DocumentKind = Kind(kind);
    result.Number = object.value(QStringLiteral("number")).toString();
    result.OriginalNumber = object.value(QStringLiteral("originalNumber")).toString();
    result.IssueDate = dateOf(object.value(QStringLiteral("issueDate")));
    result.OriginalIssueDate = dateOf(object.value(QStringLiteral("originalIssueDate")));
    result.ServiceText = object.value(QStringLiteral("service")).toString();
    result.PeriodText = object.value(QStringLiteral("period")).toString();
    result.PeriodStart = dateOf(object.value(QStringLiteral("periodStart")));
    result.PeriodEnd = dateOf(object.value(QStringLiteral("periodEnd")));
    result.SupplierAdressID = object.value(QStringLiteral("supplierAdressId")).toInt();
    result.CreditorAccount = object.value(QStringLiteral("creditorAccount")).toString();
    // A missing or non-object party reads as an empty object, and so as an empty party, without an
    // error.
    result.Supplier = partyOf(object.value(QStringLiteral("supplier")).toObject());
    result.Recipient = partyOf(object.value(QStringLiteral("recipient")).toObject());
    result.TaxCase = TaxStatus(taxCase);
    result.CurrencyCode = object.value(QStringLiteral("currencyCode")).toString();
    result.CurrencyText = object.value(QStringLiteral("currencyText")).toString();
    // Non-object entries in either array become default lines or all-zero sums, not errors.
    for (const QJsonValue &line : object.value(QStringLiteral("lines")).toArray())
        result.Lines.append(lineOf(line.toObject()));
    for (const QJsonValue &value : object.value(QStringLiteral("taxSums")).toArray()) {
        const QJsonObject sum = value.toObject();
        result.TaxSums.append({sum.value(QStringLiteral("taxRate")).toDouble(), sum.value(QStringLiteral("net")).toDouble(),
                                  sum.value(QStringLiteral("tax")).toDouble()});
    }
    // The totals are taken as stored, not recomputed from the lines, so a loaded document keeps
    // the figures it was stored with.
    result.NetTotal = object.value(QStringLiteral("netTotal")).toDouble();
    result.TaxTotal = object.value(QStringLiteral("taxTotal")).toDouble();
    result.GrossTotal = object.value(QStringLiteral("grossTotal")).toDouble();
    return result;
}

} // namespace prov
