// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/dates.h"

#include <QString>
#include <QStringList>

namespace prov {

class DataSet;

/// The 21 additional texts of an address (numbers 0 to 20), as the settlement lists them.
class TAdressExObject
{
public:
    static constexpr int TextCount = 21;
    /// First line of an address memo that carries the texts itself.
    static const QString &MarkerLine();

    TAdressExObject();

    /// Reads the texts of the current record of an address table: from its memo when that begins
    /// with the marker line, else from "1Caption".."10Caption", "Wert1".."Wert10" and "MEMO".
    /// Any failure gives 21 empty texts.
    void read(DataSet &addressTable);
    /// Text \p index (0..20); empty outside that range.
    QString text(int index) const;
    void clear();

private:
    QStringList m_texts;
};

/// An adr_47_ time stamp "YYYYMMDD?HHMMSSZZZ" (read by position, one free separator character);
/// 0 when the text does not form a valid date and time.
DateTime ReadAdr47TimeStamp(const QString &text);

} // namespace prov
