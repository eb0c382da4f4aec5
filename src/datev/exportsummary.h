// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/datevexport.h"

#include <QStringList>

namespace prov::datev {

/// What an export did, in German lines for the window and the command line: file, number of
/// bookings and their sum, or that there was nothing new; orders passed over.
QStringList ExportSummaryLines(const DatevExportResult &result);

} // namespace prov::datev
