// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/plainline.h"

#include <algorithm>

namespace prov::cli {

namespace {

// Escaped are the control characters (category Cc) and the Unicode line and paragraph separators;
// format characters and all other characters pass through unchanged.
bool needsEscape(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

} // namespace

QString plainLine(const QString &text)
{
    // Text with nothing to escape is returned as it is, without building a new string.
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;
    QString line;
    // Eight spare characters leave room for a few escapes; the string still grows if more are
    // needed.
    line.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!needsEscape(c)) {
            line.append(c);
            continue;
        }
        switch (c.unicode()) {
        case '\t': line.append(QLatin1String("\\t")); break;
        case '\n': line.append(QLatin1String("\\n")); break;
        case '\r': line.append(QLatin1String("\\r")); break;
        case 0: line.append(QLatin1String("\\0")); break;
        default:
            line.append(c.unicode() <= 0xFF ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                            : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
    }
    return line;
}

} // namespace prov::cli
