// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov::ui {

/// The URL of the file at \p path, as the clipboard and links carry it.
QString FileUrl(const QString &path);

/// Puts the URL of the PDF file \p fileName on the clipboard and, unless \p quiet, tells the user
/// where it is, with links that open its folder and the file. The file is written before this is
/// called; one that is missing is reported as not made in time.
void AnnouncePdf(const QString &fileName, bool quiet);

} // namespace prov::ui
