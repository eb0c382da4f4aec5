// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/bookingrules.h"

#include "rules/provisionstypes.h"

#include <cmath>

namespace prov::datev {

ExtfBooking CommissionLine(const CommissionBooking &booking, const RepresentativeTax &tax, const DatevSettings &settings)
{
    // Net is the starting amount. A regular representative books regularGross, with the key for
    // the high or low rate and no key at any other index. Small business books net with no key,
    // and reverse charge books net with the reverse-charge key.
    ExtfBooking line;
    double amount = booking.net;
    switch (tax.status) {
    case TaxStatus::Regular:
        amount = booking.regularGross;
        if (booking.taxIndex == st_high)
            line.taxKey = settings.keyHighRate;
        else if (booking.taxIndex == st_low)
            line.taxKey = settings.keyLowRate;
        break;
    case TaxStatus::SmallBusiness:
        break;
    case TaxStatus::ReverseCharge:
        line.taxKey = settings.keyReverseCharge;
        break;
    }
    // Booked in cents: the run's orders summed as the settlement sums them, then rounded once.
    line.amount = std::round(std::abs(amount) * 100) / 100;
    line.credit = amount < 0;
    line.account = settings.commissionAccount;
    // A creditor account of 0 or less falls back to the collective creditor.
    line.contraAccount = tax.creditorAccount > 0 ? tax.creditorAccount : settings.collectiveCreditor;
    line.documentDate = booking.documentDate;
    line.document1 = booking.document;
    line.text = booking.text;
    line.serviceDate = booking.serviceDate;
    return line;
}

QString CommissionText(const QString &vertreter, const QDate &firstOrder, const QDate &lastOrder, bool takeBack)
{
    const QString format = QStringLiteral("MM/yyyy");
    // One month gives "03/2025"; orders in different months give "03/2025-05/2025"; an invalid
    // lastOrder leaves only the first month.
    QString period = firstOrder.toString(format);
    if (lastOrder.isValid() && (lastOrder.year() != firstOrder.year() || lastOrder.month() != firstOrder.month()))
        period += QLatin1Char('-') + lastOrder.toString(format);
    const QString prefix = takeBack ? QStringLiteral("Rücknahme Provision ") : QStringLiteral("Provision ");
    // The room for the name is ExtfTextLength minus the prefix, one space and the period text; the
    // name has its whitespace collapsed first, and a negative room leaves the name out.
    const qsizetype room = ExtfTextLength - prefix.size() - 1 - period.size();
    return prefix + vertreter.simplified().left(std::max<qsizetype>(room, 0)) + QLatin1Char(' ') + period;
}

} // namespace prov::datev
