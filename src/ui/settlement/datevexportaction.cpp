// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/settlement/datevexportaction.h"

#include "datev/datevexport.h"
#include "datev/exportsummary.h"
#include "settlement/settlementperiod.h"
#include "ui/common/cursors.h"
#include "ui/common/markup.h"
#include "ui/output/outputdialogs.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QDir>
#include <QFileInfo>

namespace prov::ui {

namespace {

// User-mode key that remembers the folder of the last export as the start folder for the next one.
const QString FolderKey = QStringLiteral("TFProv4.DatevFolder");

QString summaryMarkup(const datev::DatevExportResult &result)
{
    QStringList lines;
    // Each summary line is escaped on its own before the lines are joined with line breaks.
    for (const QString &line : datev::ExportSummaryLines(result))
        lines << escapeMarkup(line);
    return QStringLiteral("<B>DATEV-Export</B><BR>") + lines.join(QStringLiteral("<BR>"));
}

} // namespace

void RunDatevExport(QWidget *parent, Connection &connection, const QString &yearText, int periodIndex, int adressId)
{
    const SettlementPeriod period = SettlementPeriodBounds(yearText, periodIndex);
    if (period.ignored) {
        ShowHtmlMessage(QStringLiteral("<B>DATEV-Export nicht möglich:<BR></B>Bitte zuerst ein Jahr wählen."));
        return;
    }
    // The home folder is used until a first export has stored a folder.
    const QString folder = ReadUserModeString(FolderKey, QDir::homePath());
    const QString suggested = QDir(folder).filePath(datev::ExtfFileName(toQDate(period.lower), toQDate(period.upper)));
    const QString path = outputDialogs().askSaveFileName(QStringLiteral("DATEV-Buchungsstapel speichern"), suggested,
                                                         QStringLiteral("DATEV-Buchungsstapel (*.csv)"), parent);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a path is chosen, even if the export then fails.
    WriteUserModeString(FolderKey, QFileInfo(path).absolutePath());

    datev::DatevExportRequest request;
    request.year = yearText.trimmed().toInt();
    request.periodIndex = periodIndex;
    // Any value of 0 or less is sent as 0, which means all representatives.
    request.vertreterId = adressId > 0 ? adressId : 0;
    request.target = path;
    request.exportedBy = QStringLiteral("Provisionen");
    try {
        // The loop runs at most twice. A pass with bookings, or a second pass with again set,
        // shows the summary and ends. A first pass without bookings asks, and a no ends the loop.
        for (;;) {
            // The time is taken fresh on each pass, so a repeat carries its own timestamp.
            request.now = Clock::now();
            datev::DatevExportResult result;
            {
                // The wait cursor lasts only for the export itself, not for the messages that
                // follow.
                const CursorGuard wait;
                result = datev::ExportDatevBatch(connection, request);
            }
            if (result.bookings > 0 || request.again) {
                ShowHtmlMessage(summaryMarkup(result));
                return;
            }
            if (!AskHtmlQuestion(summaryMarkup(result) + QStringLiteral("<BR><BR>Die bereits exportierten Buchungen des "
                                                                         "Zeitraums noch einmal ausgeben?")))
                return;
            request.again = true;
        }
    } catch (const Error &error) {
        // Errors thrown by the period setup are not inside this try; only errors from the export
        // passes are caught here.
        ShowHtmlMessage(QStringLiteral("<B>DATEV-Export nicht möglich:<BR></B>") + escapeMarkup(error.message()));
    }
}

} // namespace prov::ui
