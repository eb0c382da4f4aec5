// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov {

/// A memo text as a list of lines: breaks are CR LF, CR or LF; a final break adds no empty line,
/// an empty text has no lines.
QStringList SplitTextLines(const QString &text);

} // namespace prov
