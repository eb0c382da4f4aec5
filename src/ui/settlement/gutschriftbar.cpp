// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/settlement/gutschriftbar.h"

#include "einvoice/gutschrifteinvoice.h"
#include "settlement/gutschriftissuer.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "ui/common/cursors.h"
#include "ui/common/shellopen.h"
#include "ui/settlement/gutschriftlistdialog.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/numberformat.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace prov::ui {

namespace {

// The accessible name is the button's visible text.
QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    result->setAccessibleName(text);
    return result;
}

} // namespace

// Opens a new connection with the same path and server type. The caller owns it, and it goes away
// with the returned pointer.
std::unique_ptr<Connection> OwnConnection(const Connection &connection)
{
    auto own = std::make_unique<Connection>();
    own->setConnectPath(connection.connectPath());
    own->setServerType(connection.serverType());
    own->connect();
    return own;
}

void AnnounceGutschrift(const IssuedGutschrift &issued)
{
    const Gutschrift &document = issued.document;
    QString text = QStringLiteral("<B>%1 %2 erstellt.</B><BR>").arg(document.title(), document.Number);
    // For a Storno, the text also names the Gutschrift it cancels.
    if (document.isStorno())
        text += QStringLiteral("Sie storniert die Gutschrift %1; deren Provisionen sind wieder frei.<BR>").arg(document.OriginalNumber);
    // The amount is formatted, trimmed and escaped. If no file was archived, the archive path
    // shows as an empty string.
    text += QStringLiteral("%1 Provisionen, Betrag %2<BR>Archiv: %3")
                .arg(document.Lines.size())
                .arg(FormatAmountWithCurrency(document.GrossTotal).trimmed().toHtmlEscaped(),
                     issued.files.value(0).toHtmlEscaped());
    ShowHtmlMessage(text);
    // Only the first file is opened.
    if (!issued.files.isEmpty())
        OpenWithShell(issued.files.first());
}

GutschriftBar::GutschriftBar(SettlementEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("GutschriftBar"));
    m_issue = button(QStringLiteral("Gutschrift erstellen"), QStringLiteral("FPGutschrift"), this);
    m_issue->setToolTip(QStringLiteral("Gutschrift (§ 14 Abs. 2 Satz 2 UStG) über die ausgezahlten Provisionen des Zeitraums"));
    m_list = button(QStringLiteral("Gutschriften"), QStringLiteral("FPGutschriften"), this);
    m_list->setToolTip(QStringLiteral("Gutschriften des Vertreters öffnen oder stornieren"));
    connect(m_issue, &QPushButton::clicked, this, &GutschriftBar::issueGutschrift);
    connect(m_list, &QPushButton::clicked, this, &GutschriftBar::showGutschriften);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A stretch factor of 1 gives the issue button all the spare width of the bar.
    layout->addWidget(m_issue, 1);
    layout->addWidget(m_list);
}

void GutschriftBar::issueGutschrift()
{
    Connection *connection = m_engine.connection();
    // Without a connection the ID is 0, so the same message asks for a choice.
    const int adressId = connection ? m_engine.selectedAdressID() : 0;
    if (adressId <= 0) {
        ShowHtmlMessage(QStringLiteral("<B>Gutschrift</B><BR>Bitte links einen Provisionsberechtigten wählen."));
        return;
    }
    const QString yearText = m_engine.yearText();
    const int periodIndex = m_engine.periodIndex();
    const SettlementPeriod period = SettlementPeriodBounds(yearText, periodIndex);
    if (period.ignored) {
        ShowHtmlMessage(QStringLiteral("<B>Gutschrift</B><BR>Eine Gutschrift gilt für einen Zeitraum: bitte ein Jahr wählen."));
        return;
    }
    const QString name = m_engine.selectedAddressInfo();
    // If the period index is outside the list, value() yields an empty text in the question.
    if (!AskHtmlQuestion(QStringLiteral("Gutschrift für <B>%1</B> über die ausgezahlten Provisionen von %2 %3 erstellen?<BR><BR>"
                                        "Eine Gutschrift wird nie geändert oder gelöscht, nur storniert.")
                             .arg(name.toHtmlEscaped(), SettlementPeriodTexts().value(periodIndex), yearText)))
        return;
    IssuedGutschrift result;
    try {
        // The wait cursor is restored when this scope ends, also on a throw, so it is gone before
        // any message appears.
        const CursorGuard cursor;
        const std::unique_ptr<Connection> own = OwnConnection(*connection);
        SettlementEngine engine;
        // A separate engine is opened on the separate connection. A working-table error is thrown
        // again as an Error, so the catch below reports it like any other failure.
        engine.open(*own);
        if (const std::optional<Error> &error = engine.workTableError())
            throw *error;
        QList<GutschriftLine> lines = PaidOutCommissions(engine, adressId, yearText, periodIndex);
        GutschriftIssuer issuer(*own);
        // The e-invoice files are registered before issue, so they are written together with the
        // Gutschrift.
        einvoice::AddEInvoiceFiles(issuer);
        // The lines are moved into the document, and issue() returns the document with its
        // archived files.
        result = issuer.issue(BuildGutschrift(*own, adressId, yearText, periodIndex, std::move(lines)));
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Gutschrift nicht erstellt.</B><BR>") + error.message());
        return;
    }
    // The announcement runs outside the try, only after a successful issue.
    AnnounceGutschrift(result);
    Q_EMIT issued(result.document.Number);
}

void GutschriftBar::showGutschriften()
{
    Connection *connection = m_engine.connection();
    if (!connection)
        return;
    // The dialog is modal. Its issued signal is forwarded, so a Storno made in the list reaches
    // the same listeners as a new Gutschrift.
    GutschriftListDialog dialog(*connection, m_engine.selectedAdressID(), this);
    connect(&dialog, &GutschriftListDialog::issued, this, &GutschriftBar::issued);
    dialog.exec();
}

} // namespace prov::ui
