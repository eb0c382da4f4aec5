// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QString>

namespace prov {

class Connection;

// The suite's own tables as the stand-in suite (demo generator, tests) creates them. The module
// itself only reads them and writes an order's EXTB; it never creates or restructures them.

/// Table names (matched without regard to case by the table layer).
inline constexpr const char *AdressenTableName = "Adressen";
inline constexpr const char *ArtikelMainTableName = "ArtikelMain";
inline constexpr const char *AuftraegeTableName = "Auftraege";
inline constexpr const char *AuftragsPositionenTableName = "AuftragsPositionen";
inline constexpr const char *SetupTableName = "setup";

/// Document kinds (order field POT).
inline constexpr int PotInvoice = 1;    ///< "Rechnung"
inline constexpr int PotCreditNote = 5; ///< "Gutschrift"

/// Document states (order field STATUS) that the settlement distinguishes.
inline constexpr int StatusUnpaid = 2;    ///< "Unbezahlt"; booking an invoice with it runs the calculator
inline constexpr int StatusPaid = 4;      ///< "Bezahlt" ("Ausgezahlt" for a credit note)
inline constexpr int StatusCancelled = 6; ///< "Storniert"

/// Addresses: ID, NName, Anrede, VName, Abt, Strasse, Plz, Ort, 1caption..12caption, Wert1..Wert12,
/// match0..match4, Memo (may carry the extended address texts, compressed), KNR, adr_42_ (postal
/// code), adr_43_..adr_47_ (adr_47_: time stamp text), GSCH, Anrede2, EXTB, GR.
const FieldList &AdressenFields();
/// ID (unique), KNR, GSCH, ANREDE2, 1CAPTION, NNAME, ABT, PLZ, ORT, GR, MATCH0 (five match fields).
const IndexList &AdressenIndexes();

/// Articles: ID, BZK, BZL, LFT, BST, EKEU, VKEU, MWST, MEM, ARTN, EINH, GRUP (group number), CFAC,
/// MATCH0..MATCH4, LAART, BSTN, SRNS, price statistics, DEZ, MiddEK, pictures, GR, GCLASS.
const FieldList &ArtikelMainFields();
/// ID (unique), LAART, GRUP, BZK, MATCH0, BZL, ARTN.
const IndexList &ArtikelMainIndexes();

/// Documents: ID, ID_ORDER (number shown), DATE, POT (kind), STATUS, AdressID (customer),
/// Adressname, DataGrid_DM (amounts in the second currency), EXTB (extended data with the commission
/// record, compressed), PrintName, WW_NETTO (net goods value), MWST_BETRAG (VAT total),
/// BRUTTO (gross total).
const FieldList &AuftraegeFields();
/// ID (unique), ID_ORDER, DATE, ADRESSID.
const IndexList &AuftraegeIndexes();

/// Document lines: ID, AUFTRAG_ID (the document's ID), POS (line number), ART_ID (0: text line),
/// BZ, MENGE (quantity), PREIS (net unit price after discount, document currency), EK (purchase
/// price per unit, main currency, 0: unknown), MWST (VAT percent).
const FieldList &AuftragsPositionenFields();
/// ID (unique), AUFTRAG_ID.
const IndexList &AuftragsPositionenIndexes();

/// Settings rows: ID, Ident (number of the setting), MemoItem (multi-line value, some rows
/// compressed), stringItem (single-line value), logo (picture).
const FieldList &SetupFields();
/// IDENT.
const IndexList &SetupIndexes();

/// Creates every missing suite table with its indexes; existing tables stay as they are.
void createSuiteTables(Connection &connection);

} // namespace prov
