// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suitewindow/suiterecordlists.h"

#include "suite/suiteschema.h"
#include "util/cp1252.h"

namespace prov::suitewindow {

const QList<SuiteRecordList> &SuiteRecordLists()
{
    // SuiteRecordListOf indexes this list by int(kind), so the entry order must follow the enum's
    // values. Each entry holds the kind, tab title, record name, table name, and columns given as
    // field, header and width in pixels.
    static const QList<SuiteRecordList> lists = {
        {SuiteRecordKind::Address, QStringLiteral("Adressen"), QStringLiteral("Adresse"), QString::fromLatin1(AdressenTableName),
         {{QStringLiteral("ID"), QStringLiteral("Nr."), 60},
          {QStringLiteral("KNR"), QStringLiteral("Kundennummer"), 115},
          {QStringLiteral("Abt"), QStringLiteral("Firma"), 200},
          {QStringLiteral("NName"), QStringLiteral("Nachname"), 120},
          {QStringLiteral("VName"), QStringLiteral("Vorname"), 100},
          {QStringLiteral("Ort"), QStringLiteral("Ort"), 120},
          {QStringLiteral("GR"), QStringLiteral("Gruppe"), 100}}},
        {SuiteRecordKind::Article, QStringLiteral("Artikel"), QStringLiteral("Artikel"), QString::fromLatin1(ArtikelMainTableName),
         {{QStringLiteral("ID"), QStringLiteral("Nr."), 60},
          {QStringLiteral("ARTN"), QStringLiteral("Artikelnummer"), 110},
          {QStringLiteral("BZK"), QStringLiteral("Bezeichnung"), 240},
          {QStringLiteral("EINH"), QStringLiteral("Einheit"), 70},
          {QStringLiteral("VKEU"), QStringLiteral("Verkaufspreis"), 100}}},
        {SuiteRecordKind::Order, QStringLiteral("Auftr\u00E4ge"), QStringLiteral("Auftrag"), QString::fromLatin1(AuftraegeTableName),
         {{QStringLiteral("ID"), QStringLiteral("Nr."), 60},
          {QStringLiteral("ID_ORDER"), QStringLiteral("Belegnummer"), 100},
          {QStringLiteral("DATE"), QStringLiteral("Datum"), 90},
          {QStringLiteral("Adressname"), QStringLiteral("Kunde"), 220},
          {QStringLiteral("WW_NETTO"), QStringLiteral("Netto"), 90},
          {QStringLiteral("BRUTTO"), QStringLiteral("Brutto"), 90}}},
    };
    return lists;
}

const SuiteRecordList &SuiteRecordListOf(SuiteRecordKind kind)
{
    // No search: the position in SuiteRecordLists equals the enum value.
    return SuiteRecordLists().at(int(kind));
}

CopyDataRecord SuiteRecordFor(SuiteRecordKind kind, qint32 id, const QString &databaseIdentity)
{
    // Addresses and articles use the incoming suite message form. Orders fall through to the
    // record built below.
    switch (kind) {
    case SuiteRecordKind::Address:
        return IncomingSuiteRecord(SuiteMessage::Address, id, databaseIdentity);
    case SuiteRecordKind::Article:
        return IncomingSuiteRecord(SuiteMessage::Article, id, databaseIdentity);
    case SuiteRecordKind::Order:
        break;
    }
    // An order record carries the ID in its first member and the order's outgoing tag followed by
    // the identity in Windows-1252.
    return CopyDataRecord{quint32(id), OutgoingSuiteTag(SuiteRecordKind::Order) + toCp1252(databaseIdentity)};
}

} // namespace prov::suitewindow
