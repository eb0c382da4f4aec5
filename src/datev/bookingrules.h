// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/datevsettings.h"
#include "datev/extfwriter.h"
#include "rules/taxdata.h"

#include <QDate>
#include <QString>

namespace prov::datev {

/// What the accountant knows of a representative.
struct RepresentativeTax
{
    TaxStatus status = TaxStatus::Regular;
    qint64 creditorAccount = 0; ///< 0: the collective creditor account
};

/// A commission booking before it becomes a line: net amount (negative books back), the
/// representative's tax index, document and text.
struct CommissionBooking
{
    double net = 0;
    double regularGross = 0;  ///< the gross amount at the tax index, summed per order as the settlement does
    int taxIndex = 2;
    QDate documentDate;
    QString document;
    QString text;
    QDate serviceDate;
};

/// The booking line: the commission account in debit against the representative's creditor
/// account, with the input-tax key of the rate (none under § 19, the reverse-charge key for an EU
/// representative); gross for a regular representative, net otherwise. A negative amount (a
/// take-back, a cancellation) is the same booking with debit and credit swapped.
ExtfBooking CommissionLine(const CommissionBooking &booking, const RepresentativeTax &tax, const DatevSettings &settings);

/// "Provision <name> <MM/YYYY>" or "… <MM/YYYY>-<MM/YYYY>", shortened in the name to 60 characters;
/// a take-back begins with "Rücknahme".
QString CommissionText(const QString &vertreter, const QDate &firstOrder, const QDate &lastOrder, bool takeBack);

} // namespace prov::datev
