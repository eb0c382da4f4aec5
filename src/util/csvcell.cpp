// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/csvcell.h"

#include <QRegularExpression>

namespace prov {

namespace {

bool looksLikeFormula(const QString &value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && formulaStarts.contains(value.front());
}

// A signed number as the CSV writes amounts and percentages: digits with "." and "," between them.
bool isNumber(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(?:[.,][0-9]+)*(?: ?%)?$"));
    return number.match(value).hasMatch();
}

} // namespace

QString CsvCell(const QString &value)
{
    QString cell = value;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (looksLikeFormula(value) && !isNumber(value))
        cell.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString CsvLine(const QStringList &values)
{
    QStringList cells;
    cells.reserve(values.size());
    for (const QString &value : values)
        cells.append(CsvCell(value));
    return cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

} // namespace prov
