// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/statementoutput.h"

#include "store/dataset.h"
#include "store/settings.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/textcut.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace prov {

QString EnsurePdfFolder(ListOutputUser &user)
{
    // A reference, so storing the answer below changes the shared printer defaults that later
    // calls read.
    TUserPrinterDef &defaults = GlobalSettings().PrinterDefaults;
    if (FolderExists(defaults.PdfFolder))
        return IncludeTrailingSeparator(defaults.PdfFolder);
    bool remember = false;
    const QString answer = user.askPdfFolder(remember);
    // An empty answer means the question was cancelled: nothing is created or stored, and callers
    // then skip the PDF.
    if (answer.isEmpty())
        return {};
    const QString folder = IncludeTrailingSeparator(answer);
    ForceFolders(folder);
    if (remember) {
        defaults.PdfFolder = folder;
        defaults.saveFolders();
    }
    return folder;
}

QString StatementPdfName(const QString &plainHeaderText, const QDateTime &moment)
{
    // A long header is shortened, never the time that tells the files apart.
    return SafeFileName(plainHeaderText, 96) + QLatin1Char('-') + moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString SafeFileName(const QString &name, int maxLength)
{
    // Static, so each pattern is compiled once and reused by every call.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QString safe = name;
    // Line breaks become blanks before the character loop, which would otherwise turn each CR and
    // LF into '_': "A\r\nB" gives "A B", not "A__B".
    safe.replace(lineBreaks, QStringLiteral(" "));
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // Runs after the break replacement because a break next to a blank leaves two blanks: "A \nB"
    // becomes "A  B", then "A B".
    safe.replace(blanks, QStringLiteral(" "));
    auto trimEnds = [](QString text) {
        while (!text.isEmpty() && (text.front() == QLatin1Char(' ') || text.front() == QLatin1Char('.')))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('.')))
            text.chop(1);
        return text;
    };
    safe = trimEnds(safe);
    if (safe.size() > maxLength)
        safe = trimEnds(LeftWholeCharacters(safe, maxLength));
    // Input of only blanks, dots or nothing at all trims to empty and falls back to the fixed
    // name.
    return safe.isEmpty() ? QStringLiteral("Liste") : safe;
}

QString UniqueFilePath(const QString &folder, const QString &baseName, const QString &extension)
{
    const QString prefix = IncludeTrailingSeparator(folder) + baseName;
    QString path = prefix + extension;
    // Numbering starts at 2: when "Liste.pdf" exists, "Liste (2).pdf" is tried next, then "Liste
    // (3).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = prefix + QStringLiteral(" (%1)").arg(n) + extension;
    return path;
}

GridOutputResult PrintGridList(const GridOutputRequest &request, ListOutputUser &user, ListPrintEngine &engine)
{
    GridOutputResult result;
    DataSet *dataSet = request.job.dataSet;
    // The result keeps GridOutputNothing and no flags, and outputEnded is not called for it.
    if (!dataSet || !request.job.layout || !dataSet->isActive() || (dataSet->isEmpty() && !request.outputWhenEmpty))
        return result;

    // A copy, so the dialog can change the columns and header without touching the request.
    ListPrintJob job = request.job;
    const bool dialogShown = request.flags & OutputFlag::ShowDialog;
    if (dialogShown) {
        const std::optional<OutputOptions> ticked = user.chooseOptions(request.flags, job);
        if (!ticked) {
            result.code = GridOutputCancelled;
            return result;
        }
        result.flags = ChooseOutputFlags(request.flags, *ticked, OutputVisibilityFromFlags(request.flags));
    } else {
        result.flags = request.flags;
    }
    // Captures by reference; the job is only used by calls made before this function returns.
    job.cancelled = [&request, &user] {
        return (request.job.cancelled && request.job.cancelled()) || user.outputCancelled();
    };
    // Read after the dialog, so the result carries the columns the user picked.
    result.columns = job.columns;

    // Stays the code when printing is not chosen.
    result.code = GridOutputNoPrintout;
    try {
        if (result.flags & OutputFlag::Print) {
            TUserPrinterDef &defaults = GlobalSettings().PrinterDefaults;
            const bool askBefore = defaults.AskForPrinter;
            // The global setting is changed only for this print and is restored on both the normal
            // and the failing path.
            defaults.AskForPrinter = result.flags & OutputFlag::AskPrinter;
            try {
                result.code = engine.printList(job, defaults.AskForPrinter);
            } catch (...) {
                defaults.AskForPrinter = askBefore;
                throw;
            }
            defaults.AskForPrinter = askBefore;
        }
        if (result.flags & OutputFlag::Pdf) {
            QString path = request.pdfFile;
            if (path.isEmpty()) {
                // The user is asked for a folder only when the request names neither a file nor a
                // folder.
                const QString folder = request.pdfFolder.isEmpty() ? EnsurePdfFolder(user) : request.pdfFolder;
                if (!folder.isEmpty()) {
                    ForceFolders(folder);
                    path = UniqueFilePath(folder, SafeFileName(request.pdfName), QStringLiteral(".pdf"));
                }
            }
            if (!path.isEmpty()) {
                engine.saveListAsPdf(job, path);
                result.pdfFile = path;
                user.pdfWritten(path, result.flags & OutputFlag::OpenPdf, !(result.flags & OutputFlag::WaitForPdf));
            }
        }
        if (result.flags & OutputFlag::Csv) {
            const QString path = user.csvFileName(SafeFileName(request.pdfName) + QStringLiteral(".csv"));
            // When the export fails or the user gives no name, csvFile stays empty and nothing is
            // announced.
            if (!path.isEmpty() && ExportCsvFile(path, *dataSet, job.columns, *job.layout, job.cancelled)) {
                result.csvFile = path;
                user.csvWritten(path, result.flags & OutputFlag::OpenCsv);
            }
        }
    } catch (const Error &error) {
        // Only prov::Error is caught; the code and files reached before it stay in the result.
        result.error = error.message();
    }
    // Runs after a caught error too, so the dialog always learns the outcome.
    if (dialogShown)
        user.outputEnded(result);
    return result;
}

} // namespace prov
