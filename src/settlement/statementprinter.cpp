// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/statementprinter.h"

#include "journal/journal.h"
#include "settlement/settlementengine.h"
#include "store/connection.h"
#include "store/settings.h"
#include "util/clock.h"
#include "util/messages.h"

#include <QFileInfo>

namespace prov {

namespace {

// The representative's column is shown for the statements of all addresses and hidden for one list.
GridColumns withVertreterColumn(GridColumns columns, bool visible)
{
    for (GridColumn &column : columns) {
        if (column.field.compare(QLatin1String("Vertreter"), Qt::CaseInsensitive) != 0)
            continue;
        if (!visible)
            column.width = 0;
        else if (column.width <= 0)
            column.width = 93;
    }
    return columns;
}

} // namespace

StatementPrinter::StatementPrinter(SettlementEngine &engine, ListPrintEngine &printEngine, ListOutputUser &user)
    : m_engine(engine), m_printEngine(printEngine), m_user(user), m_columns(SettlementGridColumns())
{
}

GridOutputResult StatementPrinter::printStatement(bool firstStatement, OutputFlags previousFlags,
                                                  const GridColumns &columns, const QString &pdfFile)
{
    const QString header = htmlToPlainText(m_engine.headerText());
    GridOutputRequest request;
    request.job.jobTitle = QStringLiteral("PROVISIONEN");
    request.job.headerText = header;
    request.job.footerText = m_engine.sumLines().join(QLatin1Char('\n'));
    request.job.textFont = ReadStoredTextFont();
    request.job.columns = columns;
    request.job.dataSet = &m_engine.workTable();
    request.job.layout = &m_engine;
    if (m_appendix)
        request.job.appendix = m_appendix();
    request.csvSettingsName = QStringLiteral("CSVPROVISION.INI");
    request.flags = StatementRequestFlags(firstStatement, previousFlags);
    request.pdfName = StatementPdfName(header, Clock::now());
    request.pdfFolder = m_pdfFolder;
    request.pdfFile = pdfFile;
    request.outputWhenEmpty = m_outputWhenEmpty;
    return PrintGridList(request, m_user, m_printEngine);
}

void StatementPrinter::printDocuments(const GridOutputResult &statement, QStringList &files)
{
    if (!m_documents || !statement.flags || !m_engine.connection())
        return;
    TUserPrinterDef &defaults = GlobalSettings().PrinterDefaults;
    for (int &copies : defaults.CopiesPerKind)
        copies = defaults.Copies;
    const PrinterState printer = m_printEngine.currentPrinter();
    defaults.PrinterName = printer.printerName;
    defaults.PaperBin = printer.paperBin;
    defaults.DuplexType = printer.duplexType;
    defaults.AskForPrinter = false;
    OutputFlags flags = statement.flags;
    // A printer question answered with "cancel" prints the documents neither.
    if ((flags & OutputFlag::Print) && statement.code == 0)
        flags &= ~OutputFlag::Print;
    QString folder;
    if (flags & OutputFlag::Pdf)
        folder = !m_pdfFolder.isEmpty() ? m_pdfFolder : EnsurePdfFolder(m_user);
    files = m_documents->PrintOrderDocuments(*m_engine.connection(), m_engine.ListedOrderIDs(), flags,
                                             QStringLiteral("Provisionsnachweis"), folder);
}

void StatementPrinter::print(bool allAddresses)
{
    MemTable &addresses = m_engine.addressList();
    const Bookmark rememberedRow = addresses.bookmark();
    auto restore = [&] {
        if (rememberedRow.isValid())
            addresses.gotoBookmark(rememberedRow);
        if (m_restoreList)
            m_engine.run();
    };
    try {
        if (allAddresses)
            printAllAddresses();
        else
            printCurrentList();
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    restore();
}

// Each statement issued and file written is journalled once it is out; where the data may only
// be read, nothing can be journalled and nothing was changed.
void StatementPrinter::journalStatement(const GridOutputResult &result)
{
    Connection *connection = m_engine.connection();
    if (!connection || connection->access() == Access::ReadOnly)
        return;
    const int adressId = m_engine.selectedAdressID();
    const QString subject = m_engine.selectedAddressInfo();
    QList<JournalChange> changes;
    if ((result.flags & OutputFlag::Print) && result.code > 0) {
        JournalChange printed{JournalAction::StatementIssued, JournalObject::Statement, subject, adressId};
        printed.after = {{QStringLiteral("gedruckt"), result.code}, {QStringLiteral("Kopf"), htmlToPlainText(m_engine.headerText())}};
        changes.append(printed);
    }
    for (const auto &[path, action] : {std::pair{result.pdfFile, JournalAction::StatementIssued}, {result.csvFile, JournalAction::ExportWritten}}) {
        if (path.isEmpty())
            continue;
        changes.append(fileWrittenChange(action, JournalObject::Statement, subject, path));
        changes.last().adressId = adressId;
    }
    Transaction transaction(*connection);
    appendToJournal(*connection, changes);
    transaction.commit();
}

void StatementPrinter::statementDone(const GridOutputResult &result, const QStringList &files)
{
    journalStatement(result);
    if (m_statementDone)
        m_statementDone(m_engine.selectedAddressInfo(), result, files);
}

void StatementPrinter::printCurrentList()
{
    const GridOutputResult result = printStatement(true, 0, withVertreterColumn(m_columns, false), m_pdfFile);
    QStringList files;
    printDocuments(result, files);
    statementDone(result, files);
}

void StatementPrinter::printAllAddresses()
{
    MemTable &addresses = m_engine.addressList();
    GridColumns columns = withVertreterColumn(m_columns, true);
    TUserPrinterDef &defaults = GlobalSettings().PrinterDefaults;
    const int count = std::max(1, addresses.recordCount() - 2);
    ControlsDisabler addressListDisplay(addresses);
    addresses.first();
    addresses.next();
    addresses.next();
    defaults.AskForPrinter = true;
    bool firstStatement = true;
    OutputFlags previousFlags = 0;
    for (int done = 0; !addresses.eof() && !m_engine.cancelRequested(); addresses.next()) {
        m_engine.run();
        const GridOutputResult result = printStatement(firstStatement, previousFlags, columns, QString());
        // Once printed, the same output goes to every further address without the dialog.
        if (result.flags & OutputFlag::Print)
            firstStatement = false;
        if (result.code == GridOutputCancelled)
            break;
        // The printer question answered with "cancel" ends the statements as "Zurück" does: the
        // following ones would otherwise print without asking.
        const bool printCancelled = (result.flags & OutputFlag::Print) && result.code == 0;
        // An address without commissions outputs nothing; it must not clear the choice for the
        // addresses after it.
        if (result.flags)
            previousFlags = result.flags;
        // The layout picked in the dialog stays for the statements that follow without it.
        if (!result.columns.isEmpty())
            columns = result.columns;
        // A printer question answered with "cancel" prints nothing and reports no copies.
        if (result.code > 0)
            defaults.Copies = result.code;
        QStringList files;
        printDocuments(result, files);
        statementDone(result, files);
        if (printCancelled)
            break;
        if (m_progress)
            m_progress(++done, count);
        const PrinterState printer = m_printEngine.currentPrinter();
        defaults.PrinterName = printer.printerName;
        defaults.PaperBin = printer.paperBin;
        defaults.DuplexType = printer.duplexType;
        defaults.AskForPrinter = false;
    }
}

} // namespace prov
