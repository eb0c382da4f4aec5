// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov::ui {

/// Translates the program's label mark-up into Qt rich text (for QLabel and QTextDocument).
/// Understood, in any letter case: "#13#10" and "\n" as line breaks, <B>, <I>, <U>, <BR>, <HR>,
/// <SUB>, <SUP>, <FONT size=… color=… face=… bgcolor=…> (size in points), <IND x=…> (the rest of
/// the line starts x pixels from the left), <A href=…> links and the entities of HTML. Other tags
/// vanish; a "<" that opens no tag is shown as written. Unclosed tags are closed at the end.
QString markupToRichText(const QString &markup);

/// A text that comes from data (a name, a note, an engine's error), made safe to put into
/// mark-up: it shows exactly as written, "Müller & Söhne <GmbH>" included.
QString escapeMarkup(const QString &text);

} // namespace prov::ui
