// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/extracalcprovider.h"
#include "rules/itemstream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace prov {

class BlobPacker;

class DataSet;

/// The delivery address of an order: eight lines, a country and a flag.
struct TLieferAnschrift
{
    QStringList Lines = QStringList(8, QString()); ///< always eight lines
    QString Country;
    bool Flag = false;

    void Clear();
    /// Eleven lines, each ended by CR LF: the eight address lines, an empty line, the country, "1" or "".
    QString ToText() const;
    /// Reads the text form; a country code in line 9 is replaced by its country name.
    void FromText(const QString &text);
};

/// The country name of a delivery address country code ("D-" gives "DEUTSCHLAND"); an unknown code as it is.
QString CountryNameOfCode(const QString &code);

/// The calculation expression of an order: four texts.
struct TMathExpression
{
    QString Source;
    QString Dest;
    QString DestFormatA;
    QString DestFormatB;

    void Clear();
    void Assign(const TMathExpression &source) { *this = source; }
    /// The four texts trimmed and joined by CR LF.
    QString ToText() const;
    void FromText(const QString &text);
};

/// The care-of address of an order.
struct TAdressExInfoCareOfAdress
{
    QString Name;
    int ID = 0;
};

/// The extended information record of an order, stored in the order's blob "EXTB". Most of it belongs
/// to the order module; the commission record is Vertreter ... ProvisionsPayInfo.
class TAdressExInfo
{
public:
    TAdressExInfo();
    TAdressExInfo(const TAdressExInfo &source);
    TAdressExInfo &operator=(const TAdressExInfo &source);
    virtual ~TAdressExInfo();

    double CurrencyInfo_2EURO = 0;
    double CurrentGewinn = 0;
    QStringList DetailGewinn;
    TLieferAnschrift Lieferanschrift;
    double SkontoProz = 0;
    int SkontoDay = 0;
    int ZZDays = 0;
    QString Default_Worker;
    QString SuperLayoutname;
    QString Vertreter;
    int VertreterID = 0;
    QStringList ArtikelRabatt;
    double Vertreter_DirectProvsion = 0;
    bool Vertreter_Print = true;
    double Vertreter_Provision = 0;
    bool Vertreter_Provision_IsClose = false;
    QStringList ProvisionsInfo;
    QString ProvisionsPayInfo;
    TAdressExInfoCareOfAdress AdressExInfoCareOfAdress;
    int ZConditionIndex = -1;
    QString ForeDoc;
    TMathExpression Expression;
    QString Warnings;
    QString CryptedData;

    TCustomExtraCalcProvider &ExtraCalcProvider() const { return *m_extraCalcProvider; }

    /// Every property back to its value after creation; the rate follows the current settings.
    virtual void Clear();
    /// Copies every property of \p source; failures are swallowed.
    virtual void Assign(const TAdressExInfo &source);
    /// The item stream of the record; with \p clearFirst false the items are appended to the item list.
    /// A record that was read keeps what it read: unknown items and unchanged values are written as
    /// they were read, in their places.
    virtual QByteArray SaveToStream(bool clearFirst) const;
    /// Clear(), then the items of \p stream by their tags; never raises. False when \p stream is
    /// not empty and not an item stream (the record then holds its cleared values), or when its
    /// commission amounts lie beyond AmountLimit or are not finite.
    virtual bool LoadFromStream(const QByteArray &stream);

    /// Prepares a record copied into a new document: the calculated commission part is reset,
    /// representative and payout note stay.
    void ClearOrderpart(bool clearForeDoc);

protected:
    /// Appends one item per stored property, in the stored order.
    virtual void appendItems(TAdressExInfoDatas &items) const;

    /// Scratch list of the streaming operations.
    mutable TAdressExInfoDatas m_items;

private:
    TAdressExInfoDatas keptAsRead(const TAdressExInfoDatas &current) const;
    void resetProperties();
    void applyItem(const TAdressExInfoData &item);
    std::unique_ptr<TCustomExtraCalcProvider> m_extraCalcProvider;
    TAdressExInfoDatas m_readItems; ///< as LoadFromStream read them
    QByteArray m_readStream;
};

/// The record with additional lines, stored as tag 100 in front of all other items.
class TAdressExInfo2 : public TAdressExInfo
{
public:
    QStringList MoreData;

    void Clear() override;
    void Assign(const TAdressExInfo &source) override;
    QByteArray SaveToStream(bool clearFirst) const override;
    bool LoadFromStream(const QByteArray &stream) override;

protected:
    void appendItems(TAdressExInfoDatas &items) const override;
};

/// Reads the current order row's "EXTB" into \p exInfo; on any failure the record holds its cleared
/// values or what was read so far. False when a stored record is there but cannot be read (damaged,
/// or unpacking past the size limit): then it must not be written back.
bool ReadOrderExInfo(DataSet &table, TAdressExInfo &exInfo);
/// As ReadOrderExInfo, from the stored (packed) contents of an order row's "EXTB".
bool ReadStoredOrderExInfo(const QByteArray &stored, TAdressExInfo &exInfo);
/// Writes \p exInfo packed into "EXTB" of the current order row (insert or edit state; the caller
/// posts). Failures are swallowed.
void WriteOrderExInfo(DataSet &table, const TAdressExInfo &exInfo);
/// \p exInfo packed by \p packer as "EXTB" stores it; std::nullopt when it cannot be written (the
/// row then keeps its record, as with WriteOrderExInfo).
std::optional<QByteArray> PackOrderExInfo(const TAdressExInfo &exInfo, BlobPacker &packer);

} // namespace prov
