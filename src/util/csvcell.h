// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov {

/// One cell of every CSV file the programs write: in double quotes, inner double quotes doubled.
/// A text that a spreadsheet would run as a formula (it begins with "=", "+", "-", "@", a tab or a
/// carriage return) gets a leading apostrophe inside the quotes, so that it shows as the text it
/// is; a number such as "-7,62", "+3" or "1.234,56 %" stays a number.
QString CsvCell(const QString &value);

/// A CSV line: the cells of \p values (each by CsvCell) separated by ";", ended by CR LF.
QString CsvLine(const QStringList &values);

} // namespace prov
