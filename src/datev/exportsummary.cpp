// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/exportsummary.h"


namespace prov::datev {

// When there are no bookings, only the no-file line is written and the path is not used. The
// warnings about skipped orders and payouts follow in either case.
QStringList ExportSummaryLines(const DatevExportResult &result)
{
    const QString range = QStringLiteral("%1 bis %2").arg(result.from.toString(QStringLiteral("dd.MM.yyyy")),
                                                          result.to.toString(QStringLiteral("dd.MM.yyyy")));
    QStringList lines;
    if (result.bookings == 0) {
        lines << QStringLiteral("Keine neuen Buchungen vom %1; es wurde keine Datei geschrieben.").arg(range);
    } else {
        // The sum gets two decimals with a decimal comma and no thousands separator, for example
        // 1234.5 becomes "1234,50".
        lines << QStringLiteral("DATEV-Buchungsstapel vom %1 geschrieben: %2").arg(range, result.path)
              << QStringLiteral("%1 Buchungen, Summe %2 EUR")
                     .arg(result.bookings)
                     .arg(QString::number(result.sum, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    if (result.unreadableOrders > 0)
        lines << QStringLiteral("Achtung: %1 Aufträge mit unlesbaren Provisionsdaten wurden übergangen.").arg(result.unreadableOrders);
    if (result.undatedPayouts > 0)
        lines << QStringLiteral("Achtung: %1 ausgezahlte Provisionen ohne Datum im Auszahlungsvermerk wurden übergangen.")
                     .arg(result.undatedPayouts);
    return lines;
}

} // namespace prov::datev
