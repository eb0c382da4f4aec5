// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/recomputeoffer.h"

#include "store/readonlydata.h"
#include "suite/rebooksums.h"
#include "ui/common/cursors.h"
#include "ui/common/eventturns.h"
#include "ui/common/markup.h"
#include "util/error.h"
#include "util/messages.h"

namespace prov::ui {

namespace {

// Serves as the question's heading, the caption returned by RecomputeCaption, and the prefix of
// error messages.
const QString Heading = QStringLiteral("Offene Provisionen neu berechnen");

// The selection is taken by value, so dryRun is set only on this copy. The wait cursor stays for
// the whole run, and the progress callback ignores its two counts and only lets the window
// repaint.
RebookSummary rebook(Connection &connection, RebookSelection selection, bool dryRun)
{
    CursorGuard wait;
    selection.dryRun = dryRun;
    // The window repaints meanwhile; input waits until the re-booking has ended.
    EventTurns repaints(EventTurns::Input::Held);
    return RebookPeriod(connection, selection, [&repaints](int, int) { repaints.turn(); });
}

QString periodText(const SettlementPeriod &period)
{
    // An ignored period means the re-booking covers every year.
    return period.ignored ? QStringLiteral("alle Jahre") : escapeMarkup(SettlementPeriodText(period));
}

QString question(const RebookSummary &preview, const RebookSelection &selection)
{
    QStringList sums;
    for (const QString &line : RebookSumLines(preview))
        sums.append(escapeMarkup(line));
    // The first arg fills %1 and %2, the counts fill %3 to %5, and the escaped sum lines fill %6.
    return QStringLiteral("<B>%1?</B><BR>%2: %3 offene Belege, davon %4 mit neuer Provision; %5 ausgezahlte bleiben, "
                          "wie sie sind.<BR><BR>%6")
        .arg(Heading, periodText(selection.period))
        .arg(preview.recomputed)
        .arg(preview.changed)
        .arg(preview.skippedPaidOut)
        .arg(sums.join(QStringLiteral("<BR>")));
}

} // namespace

QString RecomputeCaption()
{
    return Heading;
}

// First a dry run; if no commission would change, the user is told and nothing is written.
// Otherwise the user is asked, and only a "yes" triggers the real run. Declining, a read-only
// connection, or any Error at any step yields nullopt; an Error is shown escaped under the
// heading.
std::optional<RebookSummary> OfferRecompute(Connection &connection, const RebookSelection &selection)
{
    try {
        refuseWhenReadOnly(connection);
        const RebookSummary preview = rebook(connection, selection, true);
        if (preview.changed == 0) {
            ShowHtmlMessage(QStringLiteral("<B>%1</B><BR>Keine offene Provision ändert sich (%2 offene Belege, %3 ausgezahlte).")
                                .arg(Heading)
                                .arg(preview.recomputed)
                                .arg(preview.skippedPaidOut));
            return std::nullopt;
        }
        if (!AskHtmlQuestion(question(preview, selection)))
            return std::nullopt;
        RebookSummary summary = rebook(connection, selection, false);
        // Each problem is shown in its own box before the summary is returned.
        for (const QString &problem : std::as_const(summary.problems))
            ShowHtmlMessage(problem);
        return summary;
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>%1:</B><BR>%2").arg(Heading, escapeMarkup(error.message())));
        return std::nullopt;
    }
}

QString RecomputedFeedback(const RebookSummary &summary)
{
    // Only exactly one change uses the singular; zero reads "0 Provisionen neu berechnet".
    return summary.changed == 1 ? QStringLiteral("1 Provision neu berechnet")
                                : QStringLiteral("%1 Provisionen neu berechnet").arg(summary.changed);
}

} // namespace prov::ui
