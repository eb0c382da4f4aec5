// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/commissionchart.h"

#include <QImage>
#include <QSize>

namespace prov {

/// The chart of a settlement list drawn into an image of \p size (the PNG file and the
/// statement's last page): a stacked bar per month under the title, the amount axis on the left,
/// the months below, the legend at the bottom. Needs a QGuiApplication for its fonts.
QImage renderCommissionChart(const CommissionChartData &data, const QSize &size = QSize(1200, 700));

/// Writes the chart as a PNG file (an OutputFile: checked, "-" standard output), replacing
/// \p fileName only when the whole image was written; raises prov::Error naming the file and the reason otherwise.
void saveCommissionChart(const CommissionChartData &data, const QString &fileName);

} // namespace prov
