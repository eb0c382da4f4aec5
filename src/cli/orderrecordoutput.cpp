// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/orderrecordoutput.h"

#include "calc/adressexinfo.h"
#include "cli/plainline.h"
#include "util/numberformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace prov::cli {

namespace {
// Amounts with their two decimals, as the window shows them ("438,10", not "438,1").
const QString kAmount = QStringLiteral("0.00");
} // namespace

// Both forms carry the same field names; the JSON form keeps amounts as plain numbers and the flag
// as a boolean, while the text form formats them for reading.
void printOrderCommission(QTextStream &out, const TAdressExInfo &info, bool json)
{
    // The strings are not passed through plainLine here, because the JSON writer escapes control
    // characters inside string values itself.
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("Vertreter"), info.Vertreter);
        object.insert(QStringLiteral("VertreterID"), info.VertreterID);
        object.insert(QStringLiteral("Vertreter_DirectProvsion"), info.Vertreter_DirectProvsion);
        object.insert(QStringLiteral("Vertreter_Provision"), info.Vertreter_Provision);
        object.insert(QStringLiteral("Vertreter_Provision_IsClose"), info.Vertreter_Provision_IsClose);
        object.insert(QStringLiteral("ProvisionsPayInfo"), info.ProvisionsPayInfo);
        object.insert(QStringLiteral("ProvisionsInfo"), QJsonArray::fromStringList(info.ProvisionsInfo));
        out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        // Returning here keeps the text form from following the JSON object.
        return;
    }
    // Free-text fields go through plainLine so a stored line break cannot start a line of its own;
    // the whole-number VertreterID needs no escaping, and the flag prints as "ja" or "nein".
    out << "Vertreter: " << plainLine(info.Vertreter) << '\n'
        << "VertreterID: " << info.VertreterID << '\n'
        << "Vertreter_DirectProvsion: " << FormatFloat(kAmount, info.Vertreter_DirectProvsion) << '\n'
        << "Vertreter_Provision: " << FormatFloat(kAmount, info.Vertreter_Provision) << '\n'
        << "Vertreter_Provision_IsClose: " << (info.Vertreter_Provision_IsClose ? "ja" : "nein") << '\n'
        << "ProvisionsPayInfo: " << plainLine(info.ProvisionsPayInfo) << '\n'
        << "ProvisionsInfo:\n";
    // Each entry is indented two spaces under the "ProvisionsInfo:" heading; an empty list leaves
    // the heading alone.
    for (const QString &line : info.ProvisionsInfo)
        out << "  " << plainLine(line) << '\n';
}

} // namespace prov::cli
