// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/statementoutput.h"

#include <functional>

namespace prov {

class SettlementEngine;

/// "Drucken/PDF" of the settlement without its window: the commission statement of the current list
/// ("Provisionsnachweis"), or with allAddresses one statement per entitled address, each optionally
/// followed by the documents of its listed orders.
class StatementPrinter
{
public:
    StatementPrinter(SettlementEngine &engine, ListPrintEngine &printEngine, ListOutputUser &user);

    /// The grid's columns (the settlement grid's by default).
    void setColumns(const GridColumns &columns) { m_columns = columns; }
    /// The order documents after each statement ("Originalrechnung dazu"); nullptr: none.
    void setOrderDocuments(OrderDocumentOutput *documents) { m_documents = documents; }
    /// The folder of the PDF files instead of the PDF folder of the printer defaults.
    void setPdfFolder(const QString &folder) { m_pdfFolder = folder; }
    /// The PDF file of the statement of the current list, instead of a name made from the header
    /// (the statements of all addresses are always named after their headers).
    void setPdfFile(const QString &path) { m_pdfFile = path; }
    /// Whether the statement of an empty list is output too (header, no rows, sums of 0,00); by
    /// default an empty list outputs nothing.
    void setOutputWhenEmpty(bool output) { m_outputWhenEmpty = output; }
    /// Whether the list of the address selected before is run again at the end (the screen's
    /// list must show it again; a caller that ends afterwards can skip it).
    void setRestoreList(bool restore) { m_restoreList = restore; }
    /// Draws the last page of each statement from the list it shows (the chart of its commissions per
    /// month); none by default.
    void setAppendix(std::function<QImage()> appendix) { m_appendix = std::move(appendix); }
    /// Called after each statement with the address's name, its result and the documents written.
    void setStatementDone(std::function<void(const QString &, const GridOutputResult &, const QStringList &)> done)
    {
        m_statementDone = std::move(done);
    }
    /// Called after each address of the all-addresses mode: (done, count).
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    /// Outputs the statement(s). Raises prov::Error when a run fails; errors of an output are in
    /// the results handed to the statement callback. The statements of all addresses end early at
    /// "Zurück" in the dialog and at a close request of the settlement.
    void print(bool allAddresses);

private:
    void printCurrentList();
    void printAllAddresses();
    void statementDone(const GridOutputResult &result, const QStringList &files);
    void journalStatement(const GridOutputResult &result);
    GridOutputResult printStatement(bool firstStatement, OutputFlags previousFlags, const GridColumns &columns,
                                    const QString &pdfFile);
    void printDocuments(const GridOutputResult &statement, QStringList &files);

    SettlementEngine &m_engine;
    ListPrintEngine &m_printEngine;
    ListOutputUser &m_user;
    OrderDocumentOutput *m_documents = nullptr;
    GridColumns m_columns;
    QString m_pdfFolder;
    QString m_pdfFile;
    bool m_restoreList = true;
    bool m_outputWhenEmpty = false;
    std::function<void(const QString &, const GridOutputResult &, const QStringList &)> m_statementDone;
    std::function<void(int, int)> m_progress;
    std::function<QImage()> m_appendix;
};

} // namespace prov
