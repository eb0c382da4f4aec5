// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gridcolumns.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace prov {

/// Asked between rows of a long output; true stops it.
using CancelCheck = std::function<bool()>;

/// The CSV form of a list (TExportCSVTableClassA): a title line of the visible columns, then one line
/// per record of \p dataSet in its current order, each value as the text layout shows it without
/// currency texts and line breaks, each a CsvCell, separated by ";", lines ended by CR LF,
/// Windows-1252. Nothing when \p cancelled asked to stop. The dataset returns to its row.
std::optional<QByteArray> CsvExportBytes(DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                                         const CancelCheck &cancelled = {});

/// Writes the CSV form to \p path ("-": standard output) after the checks of CheckOutputPath; false
/// when cancelled (nothing is written). Raises prov::Error when the file cannot be written.
bool ExportCsvFile(const QString &path, DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                   const CancelCheck &cancelled = {});

} // namespace prov
