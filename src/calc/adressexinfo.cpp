// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"

#include "calc/extracalcprovider.h"
#include "store/blob.h"
#include "store/blobpacker.h"
#include "store/dataset.h"
#include "util/amounts.h"
#include "util/moneysettings.h"
#include "util/numberformat.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace prov {

namespace {

// Separator that ends each line of the delivery address and joins the four lines of the
// expression; ItemTextToLines splits the text again when it is read.
const QString LineBreak = QStringLiteral("\r\n");

// Tags of the stored record.
enum Tag {
    // The tag numbers are what the stored stream holds for each item, so they must not change.
    // Numbers missing from this list, such as 7, 11 or 13, are never applied here, but keptAsRead
    // still writes them back as they were read.
    TagLieferanschrift = 1,
    TagSkontoProz = 2,
    TagZZDays = 3,
    TagSkontoDay = 4,
    TagDefaultWorker = 5,
    TagVertreter = 6,
    TagArtikelRabatt = 8,
    TagCurrentGewinn = 9,
    TagDetailGewinn = 10,
    TagVertreterID = 12,
    TagDirectProvsion = 14,
    TagVertreterPrint = 15,
    TagProvision = 16,
    TagProvisionIsClose = 17,
    TagCareOfName = 18,
    TagCareOfID = 19,
    TagProvisionsInfo = 20,
    TagProvisionsPayInfo = 21,
    TagZConditionIndex = 24,
    TagForeDoc = 27,
    TagExpression = 28,
    TagSuperLayoutname = 30,
    TagMoreData = 100,
    TagCurrencyInfo = 110,
    TagExtraCalcProvider = 120,
    TagWarnings = 140,
    TagCryptedData = 141,
};

// Falls back to the given value when TextToInteger cannot read the text, e.g. integerOr("x", 0)
// gives 0.
int integerOr(const QString &text, int defaultValue)
{
    return TextToInteger(text).value_or(defaultValue);
}

// Only 0 to 3 and 7 to 11 are accepted, so 5 or 12 is rejected and applyItem stores -1 in their
// place.
bool isValidConditionIndex(int index)
{
    return (index >= 0 && index <= 3) || (index >= 7 && index <= 11);
}

/// The current second-currency rate when settings exist.
bool currentRate(double &rate)
{
    // Without money settings the rate is left as it was, so callers keep their previous value.
    if (const MoneySettings *settings = currentMoneySettings()) {
        rate = settings->AlternateCurrency.Rate;
        return true;
    }
    return false;
}

void appendItem(TAdressExInfoDatas &items, int tag, const QString &text)
{
    // Items are appended in call order, and that order is the order in which a fresh stream lists
    // them.
    items.append(TAdressExInfoData{text, tag});
}

QString boolText(bool value)
{
    // Flags are written as "1" or "0"; applyItem reads them back as integers compared with zero.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// --- delivery address --------------------------------------------------------------------------

void TLieferAnschrift::Clear()
{
    // Always eight empty address lines, so ToText and Lines.value() never run short.
    Lines = QStringList(8, QString());
    Country.clear();
    Flag = false;
}

// Writes eleven lines: the eight address lines, an empty line in the slot FromText checks for a
// country code, the country name, and then "1" or an empty line for the flag.
QString TLieferAnschrift::ToText() const
{
    QString text;
    for (int i = 0; i < 8; ++i)
        text += Lines.value(i) + LineBreak;
    text += LineBreak;
    text += Country + LineBreak;
    text += (Flag ? QStringLiteral("1") : QString()) + LineBreak;
    return text;
}

void TLieferAnschrift::FromText(const QString &text)
{
    // Padding to eleven lines lets the at() calls below read indexes 8 to 10 even from short or
    // empty text.
    QStringList lines = ItemTextToLines(text);
    while (lines.size() < 11)
        lines.append(QString());
    Lines = lines.mid(0, 8);
    Country = lines.at(8).isEmpty() ? lines.at(9) : CountryNameOfCode(lines.at(8));
    Flag = !lines.at(10).isEmpty();
}

QString CountryNameOfCode(const QString &code)
{
    struct CountryCodes
    {
        const char *country;
        std::initializer_list<const char *> codes;
    };
    // Matching is exact and case-sensitive, and the first match wins. Any code not in the table,
    // "de" among them, is returned unchanged.
    static const CountryCodes table[] = {
        {"DEUTSCHLAND", {"DE", "DE-", "D", "D-"}},
        {"\u00D6STERREICH", {"AT", "AT-", "A-", "A"}},
        {"SCHWEIZ", {"CH", "CH-"}},
        {"ITALIEN", {"IT-", "IT", "I-", "I"}},
        {"LUXEMBURG", {"LU", "LU-"}},
        {"LIECHTENSTEIN", {"LI", "LI-"}},
    };
    for (const CountryCodes &entry : table) {
        for (const char *candidate : entry.codes) {
            if (code == QLatin1String(candidate))
                return QString::fromUtf8(entry.country);
        }
    }
    return code;
}

// --- expression --------------------------------------------------------------------------------

void TMathExpression::Clear()
{
    *this = TMathExpression();
}

QString TMathExpression::ToText() const
{
    // Each part is trimmed when written, so surrounding whitespace read by FromText is lost when
    // the record is saved again.
    return QStringList{Source.trimmed(), Dest.trimmed(), DestFormatA.trimmed(), DestFormatB.trimmed()}
        .join(LineBreak);
}

void TMathExpression::FromText(const QString &text)
{
    const QStringList lines = ItemTextToLines(text);
    // value() gives empty strings for lines that are missing from short text.
    Source = lines.value(0);
    Dest = lines.value(1);
    DestFormatA = lines.value(2);
    DestFormatB = lines.value(3);
}

// --- record ------------------------------------------------------------------------------------

TAdressExInfo::TAdressExInfo()
    : m_extraCalcProvider(CreateExtraCalcProvider())
{
    // The second-currency rate starts from the current settings when they exist.
    currentRate(CurrencyInfo_2EURO);
}

TAdressExInfo::TAdressExInfo(const TAdressExInfo &source)
    : TAdressExInfo()
{
    // Delegating to the default constructor creates the extra-calculation provider before Assign
    // copies into it.
    TAdressExInfo::Assign(source);
}

TAdressExInfo &TAdressExInfo::operator=(const TAdressExInfo &source)
{
    // Guards self-assignment, so Assign never reads a source it is overwriting.
    if (this != &source)
        Assign(source);
    return *this;
}

TAdressExInfo::~TAdressExInfo() = default;

// Restores the defaults of every property: the representative print flag is true and the condition
// index is -1. The currency rate and the provider are not touched here; Clear resets both.
void TAdressExInfo::resetProperties()
{
    CurrentGewinn = 0;
    DetailGewinn.clear();
    Lieferanschrift.Clear();
    SkontoProz = 0;
    SkontoDay = 0;
    ZZDays = 0;
    Default_Worker.clear();
    SuperLayoutname.clear();
    Vertreter.clear();
    VertreterID = 0;
    ArtikelRabatt.clear();
    Vertreter_DirectProvsion = 0;
    Vertreter_Print = true;
    Vertreter_Provision = 0;
    Vertreter_Provision_IsClose = false;
    ProvisionsInfo.clear();
    ProvisionsPayInfo.clear();
    AdressExInfoCareOfAdress = TAdressExInfoCareOfAdress();
    ZConditionIndex = -1;
    ForeDoc.clear();
    Expression.Clear();
    Warnings.clear();
    CryptedData.clear();
}

void TAdressExInfo::Clear()
{
    // Dropping the read items and the read stream makes the next SaveToStream write a fresh item
    // list instead of merging with an earlier read.
    m_items.clear();
    m_readItems.clear();
    m_readStream.clear();
    resetProperties();
    currentRate(CurrencyInfo_2EURO);
    m_extraCalcProvider->Reset();
}

void TAdressExInfo::Assign(const TAdressExInfo &source)
{
    // Fields are copied in this order, so when the provider throws, everything listed above it is
    // already copied.
    try {
        CurrencyInfo_2EURO = source.CurrencyInfo_2EURO;
        CurrentGewinn = source.CurrentGewinn;
        DetailGewinn = source.DetailGewinn;
        Lieferanschrift = source.Lieferanschrift;
        SkontoProz = source.SkontoProz;
        SkontoDay = source.SkontoDay;
        ZZDays = source.ZZDays;
        Default_Worker = source.Default_Worker;
        SuperLayoutname = source.SuperLayoutname;
        Vertreter = source.Vertreter;
        VertreterID = source.VertreterID;
        ArtikelRabatt = source.ArtikelRabatt;
        Vertreter_DirectProvsion = source.Vertreter_DirectProvsion;
        Vertreter_Print = source.Vertreter_Print;
        Vertreter_Provision = source.Vertreter_Provision;
        Vertreter_Provision_IsClose = source.Vertreter_Provision_IsClose;
        ProvisionsInfo = source.ProvisionsInfo;
        ProvisionsPayInfo = source.ProvisionsPayInfo;
        AdressExInfoCareOfAdress = source.AdressExInfoCareOfAdress;
        ZConditionIndex = source.ZConditionIndex;
        ForeDoc = source.ForeDoc;
        Expression.Assign(source.Expression);
        Warnings = source.Warnings;
        CryptedData = source.CryptedData;
        // Copying the read items and stream lets the copy save with the same preservation of
        // unread or unchanged items as the source.
        m_readItems = source.m_readItems;
        m_readStream = source.m_readStream;
        m_extraCalcProvider->Assign(source.ExtraCalcProvider());
    } catch (...) {
        // A provider that cannot copy itself keeps its own state; the rest is copied.
    }
}

// Resets only the per-order values and keeps the address, payment terms, representative, care-of
// address and payment info. ForeDoc is cleared only when asked, and the rate is re-read from the
// current settings.
void TAdressExInfo::ClearOrderpart(bool clearForeDoc)
{
    CurrentGewinn = 0;
    DetailGewinn.clear();
    Vertreter_DirectProvsion = 0;
    Vertreter_Print = true;
    Vertreter_Provision = 0;
    Vertreter_Provision_IsClose = false;
    ProvisionsInfo.clear();
    if (clearForeDoc)
        ForeDoc.clear();
    Expression.Clear();
    currentRate(CurrencyInfo_2EURO);
}

QByteArray TAdressExInfo::SaveToStream(bool clearFirst) const
{
    try {
        // Without clearFirst the new items are appended after whatever m_items already holds.
        if (clearFirst)
            m_items.clear();
        appendItems(m_items);
        // A record that was read is merged through keptAsRead; otherwise the items just built are
        // written as they are. Any exception yields an empty byte array.
        return WriteItemStream(m_readStream.isEmpty() ? m_items : keptAsRead(m_items));
    } catch (...) {
        return {};
    }
}

void TAdressExInfo::appendItems(TAdressExInfoDatas &items) const
{
    // Every known tag is written, even with a default value. keptAsRead relies on this to compare
    // texts tag by tag.
    appendItem(items, TagLieferanschrift, Lieferanschrift.ToText());
    appendItem(items, TagSkontoProz, FloatToText(SkontoProz));
    appendItem(items, TagSkontoDay, QString::number(SkontoDay));
    appendItem(items, TagZZDays, QString::number(ZZDays));
    appendItem(items, TagDefaultWorker, Default_Worker);
    appendItem(items, TagVertreter, Vertreter);
    appendItem(items, TagVertreterID, QString::number(VertreterID));
    appendItem(items, TagArtikelRabatt, LinesToItemText(ArtikelRabatt));
    appendItem(items, TagProvisionsInfo, LinesToItemText(ProvisionsInfo));
    appendItem(items, TagForeDoc, ForeDoc);
    appendItem(items, TagCurrentGewinn, FloatToText(CurrentGewinn));
    appendItem(items, TagDetailGewinn, LinesToItemText(DetailGewinn));
    appendItem(items, TagDirectProvsion, FloatToText(Vertreter_DirectProvsion));
    appendItem(items, TagProvision, FloatToText(Vertreter_Provision));
    appendItem(items, TagVertreterPrint, boolText(Vertreter_Print));
    appendItem(items, TagProvisionIsClose, boolText(Vertreter_Provision_IsClose));
    appendItem(items, TagCareOfName, AdressExInfoCareOfAdress.Name);
    appendItem(items, TagCareOfID, QString::number(AdressExInfoCareOfAdress.ID));
    appendItem(items, TagProvisionsPayInfo, ProvisionsPayInfo);
    appendItem(items, TagZConditionIndex, QString::number(ZConditionIndex));
    appendItem(items, TagExpression, Expression.ToText());
    appendItem(items, TagSuperLayoutname, SuperLayoutname);
    appendItem(items, TagCurrencyInfo, FloatToText(CurrencyInfo_2EURO));
    appendItem(items, TagExtraCalcProvider, m_extraCalcProvider->Text());
    appendItem(items, TagWarnings, Warnings);
    appendItem(items, TagCryptedData, CryptedData);
}

// What was read stays as it was read, in its place: items of tags this module does not know (the
// order module's own, newer versions') and items whose value did not change, even when their text
// could not be read (a number with the other decimal separator). A changed item takes the place of
// its tag's first occurrence; changed items of tags that were not there follow at the end.
TAdressExInfoDatas TAdressExInfo::keptAsRead(const TAdressExInfoDatas &current) const
{
    // When a tag occurs more than once, the last item's text is the one kept.
    QHash<int, QString> currentText;
    for (const TAdressExInfoData &item : current)
        currentText.insert(item.DataType, item.SimpleData);
    // The values as read, written anew, tell which values changed since.
    TAdressExInfo2 asRead;
    // Re-reading the stored stream and writing it through the same formatting gives the text each
    // value would have had unchanged. A read value such as "1.5" is then compared by its formatted
    // form, not by its raw text.
    asRead.LoadFromStream(m_readStream);
    TAdressExInfoDatas readItems;
    // The cast reaches the member through the base type on an object that also holds MoreData.
    static_cast<const TAdressExInfo &>(asRead).appendItems(readItems);
    QHash<int, QString> readText;
    for (const TAdressExInfoData &item : std::as_const(readItems))
        readText.insert(item.DataType, item.SimpleData);

    TAdressExInfoDatas kept;
    QSet<int> placed;
    // Walks the items in stored order. Example with read tags 6, 6, 99 and a changed
    // representative: the first 6 gets the current text, the second 6 is dropped, and 99, which
    // has no current text, is kept. When tag 6 is unchanged, both of its items stay.
    for (const TAdressExInfoData &item : std::as_const(m_readItems)) {
        const auto now = currentText.constFind(item.DataType);
        if (now == currentText.constEnd() || *now == readText.value(item.DataType)) {
            kept.append(item);
        } else if (!placed.contains(item.DataType)) {
            kept.append({*now, item.DataType});
        }
        placed.insert(item.DataType);
    }
    // Known tags that were not in the stream are added only when their text differs from the
    // default formatting, e.g. empty Warnings stay unwritten.
    for (const TAdressExInfoData &item : current) {
        if (!placed.contains(item.DataType) && item.SimpleData != readText.value(item.DataType)) {
            kept.append(item);
            placed.insert(item.DataType);
        }
    }
    return kept;
}

void TAdressExInfo::applyItem(const TAdressExInfoData &item)
{
    const QString &text = item.SimpleData;
    switch (item.DataType) {
    case TagLieferanschrift: Lieferanschrift.FromText(text); break;
    case TagSkontoProz: SkontoProz = StoredTextToAmount(text); break;
    case TagSkontoDay: SkontoDay = integerOr(text, 0); break;
    case TagZZDays: ZZDays = integerOr(text, 0); break;
    case TagDefaultWorker: Default_Worker = text; break;
    case TagVertreter: Vertreter = text; break;
    case TagVertreterID: VertreterID = integerOr(text, 0); break;
    case TagArtikelRabatt: ArtikelRabatt = ItemTextToLines(text); break;
    case TagProvisionsInfo: ProvisionsInfo = ItemTextToLines(text); break;
    case TagForeDoc: ForeDoc = text; break;
    case TagCurrentGewinn: CurrentGewinn = StoredTextToAmount(text); break;
    case TagDetailGewinn: DetailGewinn = ItemTextToLines(text); break;
    case TagDirectProvsion: Vertreter_DirectProvsion = StoredTextToAmount(text); break;
    case TagProvision: Vertreter_Provision = StoredTextToAmount(text); break;
    // An unreadable print flag means true, matching the default in resetProperties.
    case TagVertreterPrint: Vertreter_Print = integerOr(text, 1) != 0; break;
    case TagProvisionIsClose: Vertreter_Provision_IsClose = integerOr(text, 0) != 0; break;
    case TagCareOfName: AdressExInfoCareOfAdress.Name = text; break;
    case TagCareOfID: AdressExInfoCareOfAdress.ID = integerOr(text, 0); break;
    case TagProvisionsPayInfo: ProvisionsPayInfo = text; break;
    case TagZConditionIndex: {
        const int index = integerOr(text, -1);
        // Out-of-range indexes fall back to -1, the same value resetProperties sets.
        ZConditionIndex = isValidConditionIndex(index) ? index : -1;
        break;
    }
    case TagExpression: Expression.FromText(text); break;
    case TagSuperLayoutname: SuperLayoutname = text; break;
    case TagCurrencyInfo: CurrencyInfo_2EURO = StoredTextToAmount(text); break;
    case TagExtraCalcProvider: m_extraCalcProvider->SetText(text); break;
    case TagWarnings: Warnings = text; break;
    case TagCryptedData: CryptedData = text; break;
    // Tag 100 also ends up here; TAdressExInfo2::LoadFromStream reads it separately.
    default: break; // written by other versions of the order module
    }
}

bool TAdressExInfo::LoadFromStream(const QByteArray &stream)
{
    Clear();
    // An empty stream leaves the cleared defaults and no read stream, so the next save writes
    // every item afresh.
    if (stream.isEmpty())
        return true;
    try {
        std::optional<TAdressExInfoDatas> items = ParseItemStream(stream);
        // Unparsable bytes return false with the record already cleared.
        if (!items)
            return false;
        m_items = std::move(*items);
        m_readItems = m_items;
        m_readStream = stream;
        bool amountsReadable = true;
        for (const TAdressExInfoData &item : std::as_const(m_items)) {
            applyItem(item);
            // A commission no amount can hold is no number to sum or to pay.
            if ((item.DataType == TagProvision || item.DataType == TagDirectProvsion) && !StoredAmountInRange(item.SimpleData))
                amountsReadable = false;
        }
        // False when a commission amount is out of range, although every value has still been
        // applied.
        return amountsReadable;
    } catch (...) {
        // What was applied so far stays.
    }
    // An exception during applying returns true, keeping the values applied before it.
    return true;
}

// --- record with additional lines ---------------------------------------------------------------

void TAdressExInfo2::Clear()
{
    // Also clears the read state and the provider through the base Clear.
    TAdressExInfo::Clear();
    MoreData.clear();
}

void TAdressExInfo2::Assign(const TAdressExInfo &source)
{
    TAdressExInfo::Assign(source);
    // MoreData is copied only from another TAdressExInfo2; any other source leaves the current
    // lines.
    if (const auto *other = dynamic_cast<const TAdressExInfo2 *>(&source))
        MoreData = other->MoreData;
}

QByteArray TAdressExInfo2::SaveToStream(bool) const
{
    // The flag is ignored and the items are always rebuilt from scratch, so repeated saves never
    // pile up items.
    m_items.clear();
    return TAdressExInfo::SaveToStream(false);
}

void TAdressExInfo2::appendItems(TAdressExInfoDatas &items) const
{
    // MoreData comes first in a freshly written stream.
    appendItem(items, TagMoreData, LinesToItemText(MoreData));
    TAdressExInfo::appendItems(items);
}

bool TAdressExInfo2::LoadFromStream(const QByteArray &stream)
{
    const bool readable = TAdressExInfo::LoadFromStream(stream);
    MoreData.clear();
    for (const TAdressExInfoData &item : std::as_const(m_items)) {
        // Only the first MoreData item is used; later ones are ignored here, but keptAsRead still
        // writes them back when saving.
        if (item.DataType == TagMoreData) {
            MoreData = ItemTextToLines(item.SimpleData);
            break;
        }
    }
    return readable;
}

// --- order table ---------------------------------------------------------------------------------

namespace {

bool loadOrderExInfo(const QByteArray &contents, TAdressExInfo &exInfo)
{
    // Clearing before loading means a thrown exception leaves the cleared record, reported as
    // false.
    exInfo.Clear();
    try {
        return exInfo.LoadFromStream(contents);
    } catch (...) {
        // A damaged or missing record reads as the cleared one.
        return false;
    }
}

} // namespace

bool ReadOrderExInfo(DataSet &table, TAdressExInfo &exInfo)
{
    // The record is read from the table's "EXTB" field through the compressed-blob reader.
    return loadOrderExInfo(ReadCompressedBlob(table, QStringLiteral("EXTB")), exInfo);
}

bool ReadStoredOrderExInfo(const QByteArray &stored, TAdressExInfo &exInfo)
{
    // Same as ReadOrderExInfo, but for bytes already fetched from storage, inflated before
    // parsing.
    return loadOrderExInfo(inflateStoredBytes(stored), exInfo);
}

std::optional<QByteArray> PackOrderExInfo(const TAdressExInfo &exInfo, BlobPacker &packer)
{
    try {
        // Clears and rebuilds the items before packing. An exception from packing yields no value
        // instead of propagating.
        return packer.pack(exInfo.SaveToStream(true));
    } catch (...) {
        return std::nullopt;
    }
}

void WriteOrderExInfo(DataSet &table, const TAdressExInfo &exInfo)
{
    BlobPacker packer;
    const std::optional<QByteArray> packed = PackOrderExInfo(exInfo, packer);
    // A failed pack leaves the field unchanged.
    if (!packed)
        return; // the caller posts the row with the old record
    try {
        table.fieldByName(QStringLiteral("EXTB")).setBytes(*packed);
    } catch (...) {
        // A table without the field keeps nothing to write.
    }
}

} // namespace prov
