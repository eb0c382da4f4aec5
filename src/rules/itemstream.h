// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace prov {

/// One (text value, tag) item of the tagged stream in which address settings and order records live.
struct TAdressExInfoData
{
    QString SimpleData;
    int DataType = 0;
};

using TAdressExInfoDatas = QList<TAdressExInfoData>;

/// The "TPF0" bytes of the item list (texts as Windows-1252).
QByteArray WriteItemStream(const TAdressExInfoDatas &items);
/// The items of a stream; nothing for anything that does not parse. Never trusts a length or a count
/// from the bytes.
std::optional<TAdressExInfoDatas> ParseItemStream(const QByteArray &bytes);
/// ParseItemStream(), an empty list for anything that does not parse.
TAdressExInfoDatas ReadItemStream(const QByteArray &bytes);

/// A string list as an item text: every line followed by CR LF.
QString LinesToItemText(const QStringList &lines);
/// An item text split into lines at CR LF, CR or LF (no trailing empty line for the final break).
QStringList ItemTextToLines(const QString &text);

} // namespace prov
