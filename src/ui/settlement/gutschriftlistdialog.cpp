// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/settlement/gutschriftlistdialog.h"

#include "settlement/gutschriftarchive.h"
#include "einvoice/gutschrifteinvoice.h"
#include "settlement/gutschriftissuer.h"
#include "store/connection.h"
#include "ui/common/cursors.h"
#include "ui/common/prepareform.h"
#include "ui/common/shellopen.h"
#include "ui/settlement/gutschriftbar.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/numberformat.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Text for the "Stand" column. A Storno names the Gutschrift it cancels; a Gutschrift is valid
// until a Storno number fills CancelledBy.
QString stateText(const GutschriftEntry &entry)
{
    if (entry.DocumentKind == Gutschrift::Kind::Storno)
        return QStringLiteral("Storno zu ") + entry.OriginalNumber;
    return entry.CancelledBy.isEmpty() ? QStringLiteral("gültig") : QStringLiteral("storniert durch ") + entry.CancelledBy;
}

} // namespace

GutschriftListDialog::GutschriftListDialog(Connection &connection, int adressId, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_adressId(adressId)
{
    setObjectName(QStringLiteral("FGutschriften"));
    setWindowTitle(QStringLiteral("Gutschriften"));
    // The six columns must match the six texts that reload() builds for each row, in the same
    // order.
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("GridGutschriften"));
    m_table->setAccessibleName(QStringLiteral("Gutschriften"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Datum"), QStringLiteral("Zeitraum"),
                                        QStringLiteral("Netto"), QStringLiteral("Brutto"), QStringLiteral("Stand")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // Every change of the current row updates which buttons can be used.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    // A double click does the same as "Öffnen".
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openCurrent(); });

    auto *buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(QStringLiteral("Öffnen"), QDialogButtonBox::ActionRole);
    m_open->setObjectName(QStringLiteral("ButtonOpenGutschrift"));
    m_open->setAccessibleName(m_open->text());
    m_cancel = buttons->addButton(QStringLiteral("Stornieren"), QDialogButtonBox::ActionRole);
    m_cancel->setObjectName(QStringLiteral("ButtonStornoGutschrift"));
    m_cancel->setAccessibleName(m_cancel->text());
    // "Schließen" has the reject role, so it closes the dialog through rejected().
    QPushButton *close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(close->text());
    connect(m_open, &QPushButton::clicked, this, &GutschriftListDialog::openCurrent);
    connect(m_cancel, &QPushButton::clicked, this, &GutschriftListDialog::cancelCurrent);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(640, 320);
    PrepareForm(this, false);
    // The list is filled at construction, so the dialog shows its entries at once.
    reload();
}

void GutschriftListDialog::reload()
{
    try {
        // If reading fails, the list is emptied, so the table shows no rows rather than stale
        // ones.
        m_entries = GutschriftStore(m_connection).list(m_adressId);
    } catch (const Error &error) {
        m_entries.clear();
        ShowHtmlMessage(QStringLiteral("<B>Gutschriften können nicht gelesen werden.</B><BR>") + error.message());
    }
    // Setting the row count removes surplus rows from an earlier fill; each remaining cell gets a
    // new item below.
    m_table->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const GutschriftEntry &entry = m_entries.at(row);
        const QStringList texts = {entry.Number, entry.IssueDate.toString(QStringLiteral("dd.MM.yyyy")), entry.PeriodText,
                                   FormatAmountWithCurrency(entry.NetTotal).trimmed(),
                                   FormatAmountWithCurrency(entry.GrossTotal).trimmed(), stateText(entry)};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // Columns 3 and 4 are the net and gross amounts, so they are right-aligned.
            if (column == 3 || column == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    // The first row is made current, so the buttons can be used right away.
    if (!m_entries.isEmpty())
        m_table->setCurrentCell(0, 0);
    // Called for an empty list too, where it disables both buttons.
    updateButtons();
}

const GutschriftEntry *GutschriftListDialog::currentEntry() const
{
    const int row = m_table->currentRow();
    // currentRow() is -1 when no row is current; that case and any row beyond the entries give
    // nullptr.
    return row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
}

void GutschriftListDialog::updateButtons()
{
    const GutschriftEntry *entry = currentEntry();
    m_open->setEnabled(entry);
    // Only an original Gutschrift that no Storno has cancelled yet can be cancelled. A Storno row,
    // or an already cancelled one, keeps the button disabled.
    m_cancel->setEnabled(entry && entry->DocumentKind == Gutschrift::Kind::Gutschrift && entry->CancelledBy.isEmpty());
}

void GutschriftListDialog::openCurrent()
{
    const GutschriftEntry *entry = currentEntry();
    if (!entry)
        return;
    try {
        // The files are looked up by document number, and the first one is opened from the archive
        // folder.
        const QList<GutschriftFile> files = GutschriftStore(m_connection).files(entry->Number);
        if (files.isEmpty())
            throw Error(QStringLiteral("Zur Gutschrift %1 ist keine Datei verzeichnet.").arg(entry->Number));
        OpenWithShell(QDir(GutschriftArchiveFolder(m_connection)).filePath(files.first().FileName));
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Gutschrift kann nicht geöffnet werden.</B><BR>") + error.message());
    }
}

void GutschriftListDialog::cancelCurrent()
{
    const GutschriftEntry *entry = currentEntry();
    // Checking the button repeats the rule of updateButtons for calls that do not come from the
    // button.
    if (!entry || !m_cancel->isEnabled())
        return;
    // The number is copied because reload() later replaces m_entries, which leaves the entry
    // pointer dangling.
    const QString number = entry->Number;
    if (!AskHtmlQuestion(QStringLiteral("Gutschrift <B>%1</B> stornieren?<BR><BR>Es wird eine Storno-Gutschrift mit eigener "
                                        "Nummer erstellt; die Provisionen können danach in eine neue Gutschrift.")
                             .arg(number)))
        return;
    IssuedGutschrift result;
    try {
        const CursorGuard cursor;
        // The Storno is issued on a connection of its own, as a new Gutschrift is.
        const std::unique_ptr<Connection> own = OwnConnection(m_connection);
        GutschriftIssuer issuer(*own);
        einvoice::AddEInvoiceFiles(issuer);
        // cancel() creates the Storno document under its own number.
        result = issuer.cancel(number);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Nicht storniert.</B><BR>") + error.message());
        return;
    }
    // Reloading first makes the new Storno row and the "storniert durch" state of the original
    // visible behind the announcement.
    reload();
    AnnounceGutschrift(result);
    // The Storno number goes out through the same signal as a newly issued Gutschrift.
    Q_EMIT issued(result.document.Number);
}

} // namespace prov::ui
