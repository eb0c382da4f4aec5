// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/suiteschema.h"

#include "store/table.h"

namespace prov {

namespace {

// Builds one field definition. Memo and Blob fields always get size 1, whatever size is passed, so
// callers give them none. Other types keep the size passed, and types without one keep the default
// 0.
FieldDefinition field(const char *name, FieldType type, int size = 0)
{
    if (type == FieldType::Memo || type == FieldType::Blob)
        size = 1;
    return {QString::fromLatin1(name), type, size};
}

// Tags stand in capitals as the suite names them; expressions name the fields as they are spelled,
// so that an engine with case-sensitive names finds them.
IndexDefinition index(const char *tag, const char *expression, bool unique = false)
{
    // Expressions may join several fields with ';', as both MATCH0 indexes do over their five
    // match fields. Only the ID indexes pass unique as true.
    return {QString::fromLatin1(tag), QString::fromLatin1(expression), unique};
}

// Appends one field for each number from from to to, both ends included, with the number filling
// %1 of the pattern. For example, "Wert%1" from 1 to 12 gives Wert1 to Wert12, twelve fields. This
// does not go through field(), so the Memo/Blob size rule is not applied here.
void appendNumbered(FieldList &fields, const QString &pattern, int from, int to, FieldType type, int size)
{
    for (int number = from; number <= to; ++number)
        fields.append({pattern.arg(number), type, size});
}

} // namespace

const FieldList &AdressenFields()
{
    // Built once, on the first call, by a lambda that initialises the static. The list order is
    // the field order handed to CreateTableIfMissing.
    static const FieldList fields = [] {
        FieldList list = {
            field("ID", FieldType::AutoInc),
            field("NName", FieldType::String, 40),
            field("Anrede", FieldType::String, 40),
            field("VName", FieldType::String, 40),
            field("Abt", FieldType::String, 80),
            field("Strasse", FieldType::String, 40),
            field("Plz", FieldType::String, 5),
            field("Ort", FieldType::String, 30),
            field("1caption", FieldType::String, 40),
        };
        // 2caption to 12caption, eleven fields of 30 characters. They follow 1caption, which
        // stands alone above with 40 characters.
        appendNumbered(list, QStringLiteral("%1caption"), 2, 12, FieldType::String, 30);
        appendNumbered(list, QStringLiteral("Wert%1"), 1, 12, FieldType::String, 30);
        list.append(field("match0", FieldType::String, 50));
        // match1 to match4 are four 10-character fields after the 50-character match0. The five
        // together form the MATCH0 index expression.
        appendNumbered(list, QStringLiteral("match%1"), 1, 4, FieldType::String, 10);
        list.append(field("Memo", FieldType::Memo));
        list.append(field("KNR", FieldType::String, 20));
        // adr_42_ to adr_47_: six fields of 20 characters each.
        appendNumbered(list, QStringLiteral("adr_%1_"), 42, 47, FieldType::String, 20);
        list.append(field("GSCH", FieldType::Boolean));
        list.append(field("Anrede2", FieldType::String, 40));
        list.append(field("EXTB", FieldType::Blob));
        list.append(field("GR", FieldType::String, 40));
        return list;
    }();
    return fields;
}

const IndexList &AdressenIndexes()
{
    // Tags are upper case while expressions keep the field spelling. For example, tag ANREDE2
    // indexes field Anrede2, and 1CAPTION indexes 1caption.
    static const IndexList indexes = {
        index("ID", "ID", true),
        index("KNR", "KNR"),
        index("GSCH", "GSCH"),
        index("ANREDE2", "Anrede2"),
        index("1CAPTION", "1caption"),
        index("NNAME", "NName"),
        index("ABT", "Abt"),
        index("PLZ", "Plz"),
        index("ORT", "Ort"),
        index("GR", "GR"),
        index("MATCH0", "match0;match1;match2;match3;match4"),
    };
    return indexes;
}

const FieldList &ArtikelMainFields()
{
    // Same build-once pattern as the address fields. Here the match fields are spelled upper case,
    // MATCH0 to MATCH4.
    static const FieldList fields = [] {
        FieldList list = {
            field("ID", FieldType::AutoInc),
            field("BZK", FieldType::String, 50),
            field("BZL", FieldType::String, 50),
            field("LFT", FieldType::Memo),
            field("BST", FieldType::Float),
            field("EKEU", FieldType::Float),
            field("VKEU", FieldType::Float),
            field("MWST", FieldType::Float),
            field("MEM", FieldType::Memo),
            field("ARTN", FieldType::String, 50),
            field("EINH", FieldType::String, 15),
            field("GRUP", FieldType::Smallint),
            field("CFAC", FieldType::Float),
            field("MATCH0", FieldType::String, 50),
        };
        appendNumbered(list, QStringLiteral("MATCH%1"), 1, 4, FieldType::String, 10);
        list.append(field("LAART", FieldType::Boolean));
        list.append(field("BSTN", FieldType::String, 50));
        list.append(field("SRNS", FieldType::Memo));
        // Nine price statistics fields of type Currency, in this fixed order.
        for (const char *name : {"GEK", "MinEK", "MaxEK", "GSTEK", "GSTVK", "GVK", "MinVK", "MaxVK", "MiddVK"})
            list.append(field(name, FieldType::Currency));
        // DEZ sits between the statistics and MiddEK, so MiddEK is appended on its own to keep
        // that position.
        list.append(field("DEZ", FieldType::Smallint));
        list.append(field("MiddEK", FieldType::Currency));
        // Six binary fields; field() gives each of them size 1.
        for (const char *name : {"IMG", "COLL1", "COLL2", "IMG_1", "IMG_2", "THUMBNAIL"})
            list.append(field(name, FieldType::Blob));
        list.append(field("GR", FieldType::String, 40));
        list.append(field("GCLASS", FieldType::Integer));
        return list;
    }();
    return fields;
}

const IndexList &ArtikelMainIndexes()
{
    // The MATCH0 expression here names the upper-case article match fields, unlike the lower-case
    // ones of the addresses.
    static const IndexList indexes = {
        index("ID", "ID", true),
        index("LAART", "LAART"),
        index("GRUP", "GRUP"),
        index("BZK", "BZK"),
        index("MATCH0", "MATCH0;MATCH1;MATCH2;MATCH3;MATCH4"),
        index("BZL", "BZL"),
        index("ARTN", "ARTN"),
    };
    return indexes;
}

const FieldList &AuftraegeFields()
{
    // No numbered runs are needed, so a plain initialiser list serves. It is still built once as a
    // static.
    static const FieldList fields = {
        field("ID", FieldType::AutoInc),
        field("ID_ORDER", FieldType::Integer),
        field("DATE", FieldType::DateTime),
        field("POT", FieldType::Integer),
        field("STATUS", FieldType::Integer),
        field("AdressID", FieldType::Integer),
        field("Adressname", FieldType::String, 80),
        field("DataGrid_DM", FieldType::Boolean),
        field("EXTB", FieldType::Blob),
        field("PrintName", FieldType::String, 40),
        field("WW_NETTO", FieldType::Float),
        field("MWST_BETRAG", FieldType::Float),
        field("BRUTTO", FieldType::Float),
    };
    return fields;
}

const IndexList &AuftraegeIndexes()
{
    // The ADRESSID tag indexes the mixed-case field AdressID, the document's customer reference.
    static const IndexList indexes = {
        index("ID", "ID", true),
        index("ID_ORDER", "ID_ORDER"),
        index("DATE", "DATE"),
        index("ADRESSID", "AdressID"),
    };
    return indexes;
}

const FieldList &AuftragsPositionenFields()
{
    static const FieldList fields = {
        field("ID", FieldType::AutoInc),
        field("AUFTRAG_ID", FieldType::Integer),
        field("POS", FieldType::Integer),
        field("ART_ID", FieldType::Integer),
        field("BZ", FieldType::String, 50),
        field("MENGE", FieldType::Float),
        field("PREIS", FieldType::Float),
        field("EK", FieldType::Float),
        field("MWST", FieldType::Float),
    };
    return fields;
}

const IndexList &AuftragsPositionenIndexes()
{
    // The AUFTRAG_ID index lets a document's lines be found by the document's ID.
    static const IndexList indexes = {
        index("ID", "ID", true),
        index("AUFTRAG_ID", "AUFTRAG_ID"),
    };
    return indexes;
}

const FieldList &SetupFields()
{
    static const FieldList fields = {
        field("ID", FieldType::AutoInc),
        field("Ident", FieldType::Integer),
        field("MemoItem", FieldType::Memo),
        field("stringItem", FieldType::String, 100),
        field("logo", FieldType::Blob),
    };
    return fields;
}

const IndexList &SetupIndexes()
{
    // Unlike the other tables, there is no ID index here. The only index, IDENT, is not unique.
    static const IndexList indexes = {index("IDENT", "Ident")};
    return indexes;
}

void createSuiteTables(Connection &connection)
{
    // Each table name comes from the header's Latin-1 constants. A table that already exists does
    // not stop the later ones from being created.
    CreateTableIfMissing(connection, QString::fromLatin1(AdressenTableName), AdressenFields(), AdressenIndexes());
    CreateTableIfMissing(connection, QString::fromLatin1(ArtikelMainTableName), ArtikelMainFields(), ArtikelMainIndexes());
    CreateTableIfMissing(connection, QString::fromLatin1(AuftraegeTableName), AuftraegeFields(), AuftraegeIndexes());
    CreateTableIfMissing(connection, QString::fromLatin1(AuftragsPositionenTableName), AuftragsPositionenFields(),
                         AuftragsPositionenIndexes());
    CreateTableIfMissing(connection, QString::fromLatin1(SetupTableName), SetupFields(), SetupIndexes());
}

} // namespace prov
