// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provisionsadressinfo.h"

#include "rules/itemstream.h"
#include "util/amounts.h"
#include "util/numberformat.h"

namespace prov {

namespace {

// The text is trimmed before parsing. For example, " 3 " gives 3, while "", "x" or "3,5" give the
// fallback.
int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

void TProvisionsAdressInfo::Clear()
{
    *this = TProvisionsAdressInfo();
}

void TProvisionsAdressInfo::Assign(const TProvisionsAdressInfo &source)
{
    // All six own fields are copied one by one, and the TPersistent base is left alone.
    ProvisionsMethode = source.ProvisionsMethode;
    VorsteuerIndex = source.VorsteuerIndex;
    Adress_ID = source.Adress_ID;
    ItemID = source.ItemID;
    Provision = source.Provision;
    Info = source.Info;
}

QByteArray TProvisionsAdressInfo::SaveToStream() const
{
    // Only four tags are written. ItemID and Info are not part of the stream, because they belong
    // to the PROVITEMS row itself.
    const TAdressExInfoDatas items = {
        {QString::number(int(ProvisionsMethode)), TagMethode},
        {QString::number(int(VorsteuerIndex)), TagSteuer},
        {QString::number(Adress_ID), TagAdressID},
        {FloatToText(Provision), TagProvision},
    };
    return WriteItemStream(items);
}

void TProvisionsAdressInfo::LoadFromStream(const QByteArray &bytes)
{
    // Clear also resets ItemID and Info, so a caller that needs them must set them after loading.
    Clear();
    const TAdressExInfoDatas items = ReadItemStream(bytes);
    for (const TAdressExInfoData &item : items) {
        switch (item.DataType) {
        case TagMethode:
            // Both a non-numeric text and an out-of-range ordinal end up as prvm_inactiv.
            ProvisionsMethode = ProvisionsMethodeFromOrdinal(integerOr(item.SimpleData, prvm_inactiv));
            break;
        case TagSteuer:
            // A bad text or ordinal gives st_none, as SteuerIndexFromOrdinal does for anything out
            // of range.
            VorsteuerIndex = SteuerIndexFromOrdinal(integerOr(item.SimpleData, st_none));
            break;
        case TagAdressID:
            Adress_ID = integerOr(item.SimpleData, 0);
            break;
        case TagProvision:
            // StoredTextToAmount reads the number text that SaveToStream wrote with FloatToText.
            Provision = StoredTextToAmount(item.SimpleData);
            break;
        default:
            break;
        }
    }
}

} // namespace prov
