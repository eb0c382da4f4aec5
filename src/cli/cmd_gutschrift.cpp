// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "einvoice/gutschrifteinvoice.h"
#include "settlement/gutschriftissuer.h"
#include "settlement/gutschriftstore.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/numberformat.h"
#include "util/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace prov::cli {

namespace {

// Issues, cancels or lists Gutschriften over paid-out commissions. --list opens the location
// read-only and prints one tab-separated line per stored entry. Otherwise the connection is opened
// read-write, and a GutschriftIssuer is set up to write either the XML alone or the XML and a PDF.
// It then either cancels the numbered Gutschrift or builds a new one from the commissions paid out
// to the selected address for the selected year and period. The resulting files are filtered for
// --xml-only, copied to --out when given, and printed after a summary line.
QString usage()
{
    return QStringLiteral("provisions-cli gutschrift DIR --address ID --year JAHR --period ZEITRAUM [--out ORDNER] [--xml-only]\n"
                          "       provisions-cli gutschrift DIR --storno NUMMER [--out ORDNER] [--xml-only]\n"
                          "       provisions-cli gutschrift DIR --list [--address ID]");
}

// Copies of the archived files for handing out; an existing file there is never replaced. The folder
// passed CheckOutputFolder before the Gutschrift was issued.
QStringList copyOut(const QStringList &files, const QString &folder)
{
    // Without --out nothing is copied, and the archived paths themselves are reported.
    if (folder.isEmpty())
        return files;
    ForceFolders(folder);
    QStringList copies;
    for (const QString &file : files) {
        const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
        CheckOutputPath(target);
        // Refused before copying, since QFile::copy would not overwrite either. The message gives
        // the archive path because the Gutschrift is already issued.
        if (QFileInfo::exists(target))
            throw Error(QStringLiteral("Die Datei %1 gibt es schon; sie wird nicht ersetzt (die Gutschrift ist im Archiv: %2).")
                            .arg(target, file));
        // Copies made before a failure stay in the folder; the first failure ends the loop with an
        // error.
        if (!QFile::copy(file, target))
            throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden (die Gutschrift ist im Archiv: %2).")
                            .arg(target, file));
        copies.append(target);
    }
    return copies;
}

void printIssued(QTextStream &out, const IssuedGutschrift &issued, const QStringList &files)
{
    const Gutschrift &document = issued.document;
    out << document.title() << ' ' << document.Number << " vom " << document.IssueDate.toString(QStringLiteral("dd.MM.yyyy"));
    // A Storno names the number of the Gutschrift it cancels.
    if (document.isStorno())
        out << " zu " << document.OriginalNumber;
    // trimmed drops any surrounding white space from the formatted amounts.
    out << ": " << document.Lines.size() << " Provisionen, netto " << FormatAmountWithCurrency(document.NetTotal).trimmed()
        << ", brutto " << FormatAmountWithCurrency(document.GrossTotal).trimmed() << '\n';
    for (const QString &file : files)
        out << plainLine(file) << '\n';
}

int listGutschriften(const QString &location, int adressId)
{
    const std::unique_ptr<Connection> connection = Connection::openLocation(location, Access::ReadOnly);
    QTextStream out(stdout);
    for (const GutschriftEntry &entry : GutschriftStore(*connection).list(adressId)) {
        out << entry.Number << '\t' << entry.IssueDate.toString(QStringLiteral("dd.MM.yyyy")) << '\t' << entry.AdressID << '\t'
            << plainLine(entry.PeriodText) << '\t' << FloatToText(entry.NetTotal) << '\t' << FloatToText(entry.GrossTotal);
        // A Storno shows what it cancels, and a cancelled original shows the Storno that cancelled
        // it; any other entry ends after the gross total.
        if (entry.DocumentKind == Gutschrift::Kind::Storno)
            out << "\tStorno zu " << entry.OriginalNumber;
        else if (!entry.CancelledBy.isEmpty())
            out << "\tstorniert durch " << entry.CancelledBy;
        out << '\n';
    }
    return 0;
}

int runGutschrift(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const bool list = takeFlag(arguments, QStringLiteral("--list"));
    // For a business that sends the XRechnung alone: no ZUGFeRD PDF, and only the XML is handed out.
    const bool xmlOnly = takeFlag(arguments, QStringLiteral("--xml-only"));
    const std::optional<QString> storno = takeOption(arguments, QStringLiteral("--storno"));
    const QString out = takePathOption(arguments, QStringLiteral("--out")).value_or(QString());
    // Parsed in every mode, so --address filters --list as well as choosing whom a new Gutschrift
    // is for.
    const SettlementSelection selection = takeSelectionOptions(arguments, true);
    const QString location = takeLocation(arguments, usage());
    // Listing returns before the settlement connection is opened, and only reads.
    if (list)
        return listGutschriften(location, selection.adressId);

    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadWrite);
    // Refused before a number is used up: an issued Gutschrift stays issued.
    if (!out.isEmpty())
        CheckOutputFolder(out);
    GutschriftIssuer issuer(*connection);
    einvoice::AddEInvoiceFiles(issuer, xmlOnly ? einvoice::EInvoiceFiles::XmlOnly : einvoice::EInvoiceFiles::XmlAndPdf);
    IssuedGutschrift issued;
    if (storno) {
        // A Storno needs only its number; the selection options are parsed but not used in this
        // branch.
        issued = issuer.cancel(storno->trimmed());
    } else {
        // An address of 0 or below counts as missing, and IgnoreYearText marks a year that was not
        // given.
        if (selection.adressId <= 0 || selection.yearText == IgnoreYearText())
            throw Error(QStringLiteral("Eine Gutschrift braucht --address und --year.\nAufruf: %1").arg(usage()));
        SettlementEngine engine;
        openSettlement(engine, *connection, selection);
        // The lines come from the settlement opened for this selection and are moved into
        // BuildGutschrift.
        QList<GutschriftLine> lines =
            PaidOutCommissions(engine, selection.adressId, selection.yearText, selection.periodIndex);
        issued = issuer.issue(BuildGutschrift(*connection, selection.adressId, selection.yearText,
                                              selection.periodIndex, std::move(lines)));
    }
    QTextStream stream(stdout);
    QStringList handedOut;
    for (const QString &file : issued.files) {
        // With --xml-only only files ending in the XRechnung suffix are handed out; any other file
        // of the issue is not.
        if (!xmlOnly || file.endsWith(einvoice::XRechnungSuffix()))
            handedOut.append(file);
    }
    // copyOut runs after issuing, so a copy failure leaves the Gutschrift issued, with only the
    // hand-out missing.
    printIssued(stream, issued, copyOut(handedOut, out));
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("gutschrift"),
     QStringLiteral("DIR --address ID --year JAHR [--period ZEITRAUM] [--out ORDNER] [--xml-only] | --storno NUMMER [--out ORDNER] [--xml-only] | "
                    "--list [--address ID]   Gutschrift über ausgezahlte Provisionen erstellen, stornieren, auflisten"),
     runGutschrift});

} // namespace

} // namespace prov::cli
