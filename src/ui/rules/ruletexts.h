// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>

namespace prov {
class DataSet;
}

namespace prov::ui {

/// The text a rule grid shows for \p field of \p record (all fields of \p rules in field order):
/// TODATE 0 is "kein"; VALUE of a percent entry has two decimals and " %", of a fixed entry two
/// decimals and the currency; GRUP shows the group's name; anything else the field's own text.
QString EntryCellText(const DataSet &rules, const QString &field, const QVariantList &record);

} // namespace prov::ui
