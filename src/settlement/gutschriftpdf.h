// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace prov {

struct Gutschrift;

/// The document's page as HTML: both parties with their tax numbers, number and date of issue, the
/// service and its period, the list of commissions, net and tax per rate or the note on the tax
/// case, and the totals.
QString GutschriftHtml(const Gutschrift &document);
/// The document as a PDF (A4 portrait), drawn from GutschriftHtml. Needs a GUI application (fonts).
QByteArray GutschriftPdf(const Gutschrift &document);

} // namespace prov
