// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/extfwriter.h"

#include "util/cp1252.h"
#include "util/error.h"

#include <cmath>

namespace prov::datev {

namespace {

// Fields are separated by semicolons and lines end in CR LF, in the header, the headings and every
// booking line.
const QString Separator = QStringLiteral(";");
const QString LineEnd = QStringLiteral("\r\n");

// A text field: quoted, a quote inside doubled; line breaks and separators would end the field.
QString quoted(QString text, qsizetype maxLength = -1)
{
    // Line breaks become spaces before truncation. Quotes are doubled after it, so a field cut to
    // maxLength can grow by one character per quote; for example, a"b becomes "a""b".
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (maxLength >= 0)
        text = text.left(maxLength);
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Eight digits, year first. ExtfFileName() and the header's period and fiscal-year fields use this
// format.
QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

int digitCount(qint64 number)
{
    return number > 0 ? int(QString::number(number).size()) : 0;
}

// With length 4, both 4760 (four digits) and 70000 (five) pass, but 123 or 123456 throw.
void checkAccount(qint64 account, int accountLength, const QString &which)
{
    const int digits = digitCount(account);
    // Ledger accounts have the configured length, personal accounts (creditors) one digit more.
    if (digits != accountLength && digits != accountLength + 1)
        throw Error(QStringLiteral("Das %1 %2 passt nicht zur Sachkontenlänge %3.").arg(which).arg(account).arg(accountLength));
}

// Apart from the settings, the time stamp, period, description, currency and chart, every field is
// a fixed value or empty. The quoted empty fields are text fields, while the unquoted empty ones
// are left blank.
QString headerLine(const ExtfHeader &header)
{
    QStringList fields = {
        quoted(QStringLiteral("EXTF")),
        QStringLiteral("700"),
        QStringLiteral("21"),
        quoted(QStringLiteral("Buchungsstapel")),
        QStringLiteral("13"),
        header.created.toString(QStringLiteral("yyyyMMddHHmmsszzz")),
        QString(),                                  // imported
        quoted(QStringLiteral("RE")),               // origin: accounting data
        quoted(header.exportedBy, 25),
        quoted(QString()),                          // imported by
        QString::number(header.beraternummer),
        QString::number(header.mandantennummer),
        day(header.fiscalYearStart),
        QString::number(header.accountLength),
        day(header.from),
        day(header.to),
        quoted(header.description, 30),
        quoted(QString()),                          // dictation code
        QStringLiteral("1"),                        // financial accounting
        QStringLiteral("0"),                        // independent of the accounting purpose
        QStringLiteral("0"),                        // not fixed: the accountant may still correct
        quoted(header.currency),
        QString(),
        quoted(QString()),                          // derivative code
        QString(),
        QString(),
        quoted(header.chart),
        QString(),                                  // industry solution
        QString(),
        QString(),
        quoted(QString()),                          // application information
    };
    // Only a debug build checks that the list matches the declared header field count.
    Q_ASSERT(fields.size() == ExtfHeaderFieldCount);
    return fields.join(Separator);
}

QString bookingLine(const ExtfHeader &header, const ExtfBooking &booking)
{
    // Written as !(amount > 0), so NaN is rejected along with zero and negative amounts. The sign
    // is carried only by the credit flag, which becomes "H" or "S".
    if (!(booking.amount > 0) || !std::isfinite(booking.amount))
        throw Error(QStringLiteral("Eine Buchung über %1 kann nicht ausgegeben werden: DATEV nimmt nur positive Beträge.")
                        .arg(booking.amount));
    // The date is written without its year, so it must lie inside the batch's period, whose header
    // carries the year.
    if (!booking.documentDate.isValid() || booking.documentDate < header.from || booking.documentDate > header.to)
        throw Error(QStringLiteral("Das Belegdatum %1 liegt nicht im Zeitraum des Stapels.")
                        .arg(booking.documentDate.toString(QStringLiteral("dd.MM.yyyy"))));
    checkAccount(booking.account, header.accountLength, QStringLiteral("Konto"));
    checkAccount(booking.contraAccount, header.accountLength, QStringLiteral("Gegenkonto"));

    // Every column starts empty, and only the columns the booking uses are filled. Each index is
    // the position of that column in ExtfColumnHeadings().
    QStringList fields(ExtfBookingColumnCount);
    fields[0] = ExtfAmount(booking.amount);
    fields[1] = quoted(booking.credit ? QStringLiteral("H") : QStringLiteral("S"));
    fields[2] = quoted(header.currency);
    fields[6] = QString::number(booking.account);
    fields[7] = QString::number(booking.contraAccount);
    fields[8] = booking.taxKey.isEmpty() ? QString() : quoted(booking.taxKey);
    // The Belegdatum column gets day and month only, for example four digits, day first.
    fields[9] = booking.documentDate.toString(QStringLiteral("ddMM"));
    fields[10] = quoted(ExtfDocumentField(booking.document1));
    fields[13] = quoted(booking.text, ExtfTextLength);
    // Index 114 is the column headed "Leistungsdatum", filled with the full date only when the
    // booking has a service date.
    if (booking.serviceDate.isValid())
        fields[114] = booking.serviceDate.toString(QStringLiteral("ddMMyyyy"));
    return fields.join(Separator);
}

} // namespace

// Built once by the lambda. The heading at each index names the booking column that bookingLine()
// fills at that same index.
const QStringList &ExtfColumnHeadings()
{
    static const QStringList headings = [] {
        QStringList list = {
            QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"), QStringLiteral("Soll/Haben-Kennzeichen"),
            QStringLiteral("WKZ Umsatz"), QStringLiteral("Kurs"), QStringLiteral("Basis-Umsatz"),
            QStringLiteral("WKZ Basis-Umsatz"), QStringLiteral("Konto"), QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"),
            QStringLiteral("BU-Schlüssel"), QStringLiteral("Belegdatum"), QStringLiteral("Belegfeld 1"),
            QStringLiteral("Belegfeld 2"), QStringLiteral("Skonto"), QStringLiteral("Buchungstext"),
            QStringLiteral("Postensperre"), QStringLiteral("Diverse Adressnummer"), QStringLiteral("Geschäftspartnerbank"),
            QStringLiteral("Sachverhalt"), QStringLiteral("Zinssperre"), QStringLiteral("Beleglink"),
        };
        for (int i = 1; i <= 8; ++i)
            list << QStringLiteral("Beleginfo - Art %1").arg(i) << QStringLiteral("Beleginfo - Inhalt %1").arg(i);
        list << QStringLiteral("KOST1 - Kostenstelle") << QStringLiteral("KOST2 - Kostenstelle")
             << QStringLiteral("Kost-Menge") << QStringLiteral("EU-Land u. UStID (Bestimmung)")
             << QStringLiteral("EU-Steuersatz (Bestimmung)") << QStringLiteral("Abw. Versteuerungsart")
             << QStringLiteral("Sachverhalt L+L") << QStringLiteral("Funktionsergänzung L+L")
             << QStringLiteral("BU 49 Hauptfunktionstyp") << QStringLiteral("BU 49 Hauptfunktionsnummer")
             << QStringLiteral("BU 49 Funktionsergänzung");
        for (int i = 1; i <= 20; ++i)
            list << QStringLiteral("Zusatzinformation - Art %1").arg(i) << QStringLiteral("Zusatzinformation- Inhalt %1").arg(i);
        list << QStringLiteral("Stück") << QStringLiteral("Gewicht") << QStringLiteral("Zahlweise")
             << QStringLiteral("Forderungsart") << QStringLiteral("Veranlagungsjahr")
             << QStringLiteral("Zugeordnete Fälligkeit") << QStringLiteral("Skontotyp") << QStringLiteral("Auftragsnummer")
             << QStringLiteral("Buchungstyp") << QStringLiteral("USt-Schlüssel (Anzahlungen)")
             << QStringLiteral("EU-Land (Anzahlungen)") << QStringLiteral("Sachverhalt L+L (Anzahlungen)")
             << QStringLiteral("EU-Steuersatz (Anzahlungen)") << QStringLiteral("Erlöskonto (Anzahlungen)")
             << QStringLiteral("Herkunft-Kz") << QStringLiteral("Buchungs GUID") << QStringLiteral("KOST-Datum")
             << QStringLiteral("SEPA-Mandatsreferenz") << QStringLiteral("Skontosperre")
             << QStringLiteral("Gesellschaftername") << QStringLiteral("Beteiligtennummer")
             << QStringLiteral("Identifikationsnummer") << QStringLiteral("Zeichnernummer")
             << QStringLiteral("Postensperre bis") << QStringLiteral("Bezeichnung SoBil-Sachverhalt")
             << QStringLiteral("Kennzeichen SoBil-Buchung") << QStringLiteral("Festschreibung")
             << QStringLiteral("Leistungsdatum") << QStringLiteral("Datum Zuord. Steuerperiode")
             << QStringLiteral("Fälligkeit") << QStringLiteral("Generalumkehr (GU)") << QStringLiteral("Steuersatz")
             << QStringLiteral("Land") << QStringLiteral("Abrechnungsreferenz") << QStringLiteral("BVV-Position")
             << QStringLiteral("EU-Land u. UStID (Ursprung)") << QStringLiteral("EU-Steuersatz (Ursprung)")
             << QStringLiteral("Abw. Skontokonto");
        return list;
    }();
    return headings;
}

// Uses the period's first and last day in the eight-digit form, for example
// EXTF_Buchungsstapel_<from>_<to>.csv.
QString ExtfFileName(const QDate &from, const QDate &to)
{
    return QStringLiteral("EXTF_Buchungsstapel_%1_%2.csv").arg(day(from), day(to));
}

// Keeps only ASCII letters and digits and $ % - / _, then truncates to the field length. For
// example, "GS 12/ä-3" becomes "GS12/-3".
QString ExtfDocumentField(const QString &text)
{
    QString field;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || u == u'$' || u == u'%' || u == u'-' || u == u'/' || u == u'_';
        if (allowed)
            field.append(c);
    }
    return field.left(ExtfDocumentFieldLength);
}

// The sign is dropped and a decimal comma is used, for example -1234.5 becomes "1234,50". The
// debit or credit side is written separately.
QString ExtfAmount(double amount)
{
    return QString::number(std::abs(amount), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The whole file is built in memory before conversion, so any booking that bookingLine() rejects
// throws before there is any output. An empty list still gives the header and the headings.
QByteArray WriteExtfBatch(const ExtfHeader &header, const QList<ExtfBooking> &bookings)
{
    if (header.from > header.to)
        throw Error(QStringLiteral("Der Zeitraum des Stapels beginnt nach seinem Ende."));
    QString text = headerLine(header) + LineEnd + ExtfColumnHeadings().join(Separator) + LineEnd;
    for (const ExtfBooking &booking : bookings)
        text += bookingLine(header, booking) + LineEnd;
    // The finished text is converted to bytes by toCp1252(), and the caller writes those bytes and
    // hashes them.
    return toCp1252(text);
}

} // namespace prov::datev
