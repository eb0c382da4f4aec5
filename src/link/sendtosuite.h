// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

class LinkSender;

/// Hands the identifier \p IDText (decimal text) to the suite's main window that works on the
/// same database (kind 0 address, 1 article, 2 order), with \p SenderHandle naming the sending
/// main window. Returns at once; no suite, another kind or no database identity sends nothing
/// and reports nothing. The returned sender (null when nothing is sent) reports the outcome.
LinkSender *SendToSuite(const QString &IDText, int Kind, quint32 SenderHandle = 0);

} // namespace prov
