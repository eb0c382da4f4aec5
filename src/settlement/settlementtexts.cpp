// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementtexts.h"

#include "util/amounts.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/numberformat.h"

#include <QRegularExpression>

namespace prov {

const GridColumns &SettlementGridColumns()
{
    // A static table built on the first call, in grid order: field name, header, width and a flag
    // that is true only for Vertreter_Provision.
    static const GridColumns columns = {
        {QStringLiteral("ID_ORDER"), QStringLiteral("Nummer"), 66, false},
        {QStringLiteral("DATE"), QStringLiteral("Datum"), 54, false},
        {QStringLiteral("OrderAdress"), QStringLiteral("Auftrag/Adresse"), 74, false},
        {QStringLiteral("Vertreter"), QStringLiteral("Provsionsberechtigter"), 93, false},
        {QStringLiteral("ProvisionsInfo"), QStringLiteral("Infos"), 69, false},
        {QStringLiteral("Vertreter_Provision"), QStringLiteral("Provision"), 59, true},
        {QStringLiteral("Vertreter_Provision_IsClose"), QStringLiteral("Ausgezahlt"), 70, false},
        {QStringLiteral("ORGSTATUS"), QStringLiteral("Rechnungsstatus"), 67, false},
        {QStringLiteral("ProvisionsPayInfo"), QStringLiteral("Zahlinfo"), 92, false},
    };
    return columns;
}

QString OrderStatusDisplayText(int status)
{
    switch (status) {
    case 2:
        return QStringLiteral("unbezahlt");
    case 4:
        return QStringLiteral("bezahlt");
    case 6:
        return QStringLiteral("storniert");
    default:
        return QStringLiteral("??");
    }
}

// Invalid and null values show as empty text. Floating values go through FloatToText, and booleans
// become "1" or "0" instead of QVariant's own "true"/"false".
static QString plainValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QString SettlementDisplayText(const QString &field, const QVariant &value, double directProvision, bool forHint)
{
    // Field names are matched without regard to case, so "orgstatus" gets the same text as
    // "ORGSTATUS".
    if (field.compare(QLatin1String("ProvisionsInfo"), Qt::CaseInsensitive) == 0) {
        const QString memo = value.toString();
        if (forHint)
            return memo;
        // Compiled once. Section 0 is the text before the first break of any of the three styles,
        // so "Bonus\r\nRest" shows as "Bonus" in the grid and whole as a hint.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        return memo.section(lineBreak, 0, 0);
    }
    if (field.compare(QLatin1String("Vertreter_Provision"), Qt::CaseInsensitive) == 0) {
        const QString amount = FormatAmountWithCurrency(value.toDouble());
        // A zero or negative fixed commission shows the amount alone.
        return directProvision > 0 ? QStringLiteral("Fest:  ") + amount : amount;
    }
    if (field.compare(QLatin1String("Vertreter_Provision_IsClose"), Qt::CaseInsensitive) == 0)
        return value.toBool() ? QStringLiteral("bezahlt") : QStringLiteral("offen");
    if (field.compare(QLatin1String("ORGSTATUS"), Qt::CaseInsensitive) == 0)
        return OrderStatusDisplayText(value.toInt());
    // The stored date is read as a number and passed to DateToDisplayText.
    if (field.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        return DateToDisplayText(value.toDouble());
    // Every field not handled above, such as ID_ORDER or OrderAdress, shows its plain value.
    return plainValueText(value);
}

QString SettlementHeaderText(const QString &addressInfo, bool onlyPaidInvoices, const QString &periodText,
                             PayoutFilter payout)
{
    QString payoutText;
    switch (payout) {
    case PayoutFilter::Open:
        payoutText = QStringLiteral("Unbezahlte Provisionen");
        break;
    case PayoutFilter::Paid:
        payoutText = QStringLiteral("Bezahlte Provisionen");
        break;
    case PayoutFilter::All:
        payoutText = QStringLiteral("Unbezahlte und bezahlte Provisionen");
        break;
    }
    // With an ignored year periodText is empty, giving for example "Bezahlte Rechnungen.
    // <br>Unbezahlte Provisionen" after the name line.
    const QString invoiceText = onlyPaidInvoices ? QStringLiteral("Bezahlte Rechnungen") : QStringLiteral("Alle Rechnungen");
    // The name is data: escaped, it shows as written and cannot add mark-up of its own.
    return QStringLiteral("<B>") + addressInfo.toHtmlEscaped() + QStringLiteral("</b><br>") + invoiceText + QStringLiteral(". ")
        + periodText + QStringLiteral("<br>") + payoutText;
}

QStringList SettlementSumLines(double paidNet, double paidGross, double openNet, double openGross)
{
    // The paid line comes first, then the open line; each shows net and gross with the currency.
    return {QStringLiteral("Summe/bezahlt Netto: :   ") + FormatAmountWithCurrency(paidNet) + QStringLiteral(" -  Brutto:   ")
                + FormatAmountWithCurrency(paidGross),
            QStringLiteral("Summe/Offen Netto:   ") + FormatAmountWithCurrency(openNet) + QStringLiteral(" - Brutto:   ")
                + FormatAmountWithCurrency(openGross)};
}

QStringList PayoutSumLines(double paidNet, double openNet)
{
    // Net only, paid first, as SetPaidOut stores them after recomputing the sums.
    return {QStringLiteral("Summe Netto - bezahlt:   ") + FormatAmountWithCurrency(paidNet),
            QStringLiteral("Summe Netto - Offen:   ") + FormatAmountWithCurrency(openNet)};
}

QString PassedOverOrdersText(int count)
{
    // Only exactly one order takes the singular; 0 and every other count use the plural text.
    if (count == 1)
        return QStringLiteral("1 Auftrag wurde übergangen: seine Provisionsdaten oder sein Datum können nicht gelesen "
                              "werden. Er bleibt unverändert.");
    return QStringLiteral("%1 Aufträge wurden übergangen: ihre Provisionsdaten oder ihr Datum können nicht gelesen "
                          "werden. Sie bleiben unverändert.")
        .arg(count);
}

QString CancelledRunText()
{
    return QStringLiteral("Abgebrochen – Liste und Summen sind unvollständig");
}

QString PayoutButtonCaption(bool paidOut)
{
    return paidOut ? QStringLiteral("Auszahlung löschen") : QStringLiteral("Auszahlen");
}

QString PayoutNote(bool paidOut, bool wasPaidOut, const QDate &day)
{
    // markRow passes today's date. Marking gives "<date> ausgezahlt", taking back a set mark gives
    // "<date> ausgezahlt zurückgenommen", and taking back one that was never set gives an empty
    // note.
    const QString date = DateToDisplayText(toDateTime(day));
    if (paidOut)
        return date + QStringLiteral(" ausgezahlt");
    return wasPaidOut ? date + QStringLiteral(" ausgezahlt zurückgenommen") : QString();
}

QString WithoutCurrencyTexts(const QString &text)
{
    QString result = text;
    // The currency as shown after an amount and as configured (a format fragment may quote characters).
    // A currency text of blanks only (no currency configured) is left alone: removing it would
    // take every blank out of names and notes.
    const QString shownCurrency = FormatAmountWithCurrency(0).mid(FormatFloat(AmountFormatWide2(), 0).size());
    // Three texts are removed in turn: the currency as shown, the configured currency text and the
    // alternate currency text.
    for (const QString &currency : {shownCurrency, countrySettings().CurrencyText, AlternateCurrencyText()}) {
        if (!currency.trimmed().isEmpty())
            result.remove(currency, Qt::CaseInsensitive);
    }
    return result;
}

} // namespace prov
