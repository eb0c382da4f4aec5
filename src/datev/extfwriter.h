// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace prov::datev {

/// What the header line of a DATEV booking batch (EXTF, format 700, category 21) carries.
struct ExtfHeader
{
    QDateTime created;
    int beraternummer = 0;
    int mandantennummer = 0;
    QDate fiscalYearStart;
    int accountLength = 4;
    QDate from;
    QDate to;
    QString description;   ///< at most 30 characters are written
    QString exportedBy;    ///< at most 25 characters are written
    QString chart;         ///< "03" or "04"
    QString currency = QStringLiteral("EUR");
};

/// One booking line; the amount is positive, the side says which way it goes.
struct ExtfBooking
{
    double amount = 0;
    bool credit = false;   ///< "H" for the account, else "S"
    qint64 account = 0;
    qint64 contraAccount = 0;
    QString taxKey;        ///< BU-Schlüssel, empty for none
    QDate documentDate;    ///< written as TTMM; the year is the batch's
    QString document1;     ///< Belegfeld 1
    QString text;          ///< Buchungstext, at most 60 characters are written
    QDate serviceDate;     ///< Leistungsdatum, optional
};

inline constexpr int ExtfHeaderFieldCount = 31;
inline constexpr int ExtfBookingColumnCount = 125;
inline constexpr int ExtfDocumentFieldLength = 36;
inline constexpr int ExtfTextLength = 60;

/// The 125 column headings of format version 13, in order.
const QStringList &ExtfColumnHeadings();

/// "EXTF_Buchungsstapel_<from>_<to>.csv" with both days as YYYYMMDD.
QString ExtfFileName(const QDate &from, const QDate &to);

/// \p text reduced to what Belegfeld 1 takes: ASCII letters, digits and "$%-/_", at most 36 of them;
/// every other character is left out.
QString ExtfDocumentField(const QString &text);

/// An amount as DATEV wants it: no sign, decimal comma, two decimals ("1234,50").
QString ExtfAmount(double amount);

/// The whole file in Windows-1252: header line, column headings, one line per booking, each
/// ended by CRLF. Raises prov::Error for a booking the format cannot carry (negative or zero
/// amount, a date outside the batch's range, an account of the wrong length).
QByteArray WriteExtfBatch(const ExtfHeader &header, const QList<ExtfBooking> &bookings);

} // namespace prov::datev
