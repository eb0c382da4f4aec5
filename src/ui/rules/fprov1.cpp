// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/fprov1.h"

#include "rules/provdefault.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "rules/rulebook.h"
#include "rules/rulenames.h"
#include "store/connection.h"
#include "ui/common/markup.h"
#include "ui/common/screenslots.h"
#include "ui/journal/historylauncher.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/rules/rulecontrols.h"
#include "ui/rules/ruletexts.h"
#include "ui/rules/taxdatagroup.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/choiceedit.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/floatedit.h"
#include "util/cp1252.h"
#include "util/error.h"
#include "util/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

const QString Header = QStringLiteral(
    "<FONT color=\"#8080FF\"><B><FONT size=\"10\">Provsionsberechtigte: </FONT></B></FONT><IND x=\"300\"> "
    "<FONT color=\"#808080\">oder durch  Drag and Drop aus Hauptprogramm  hinzufügen.</FONT>");

// Characters that open the finder with themselves as the start of the search (Windows-1252 codes).
bool opensFinder(const QString &text)
{
    // Only key text of exactly one character counts; keys with empty text, such as function keys,
    // return false.
    if (text.size() != 1)
        return false;
    // Casting to quint8 keeps byte values above 127 from becoming negative before the range test.
    const int code = quint8(toCp1252(text).at(0));
    // The range is inclusive: codes 33 and 150 both open the finder.
    return code >= 33 && code <= 150;
}

} // namespace

TFProv1::TFProv1(QWidget *parent) : RuleListScreen(parent)
{
    setObjectName(QStringLiteral("FProv1"));

    // The edit is read-only, so typing never changes its text. Key presses reach eventFilter,
    // installed below, which turns them into finder openings.
    m_lookup = new ChoiceEdit(QStringLiteral("SLookupEditNamex"), QStringLiteral("Provisionsberechtigten suchen"), this);
    m_lookup->setReadOnly(true);
    m_lookup->setPlaceholderText(QStringLiteral("F2 oder Suchbegriff"));
    m_lookup->setToolTip(QStringLiteral("suchen nach Adressen in der Datenbank"));
    m_lookup->installEventFilter(this);
    connect(m_lookup, &ChoiceEdit::buttonClicked, this, [this] { openAddressFinder(); });

    m_list = new DataGrid(QStringLiteral("I_DBPROVITEMS"), QStringLiteral("Provisionsberechtigte"), this);
    m_list->setIncrementalSearch(true);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // A row dragged out of the list carries the current Adress_ID.
    new SuiteDragOut(m_list, SuiteRecordKind::Address, [this] { return currentAdressID(); });
    // Only the INFO title reorders the rules. rules() is null until FormShow has attached the
    // list.
    connect(m_list, &DataGrid::titleClicked, this, [this](int, const QString &field) {
        if (field.toUpper() == QLatin1String("INFO") && rules())
            rules()->setIndexName(QStringLiteral("INFO"));
    });

    // The commission editor above the representative's tax data.
    auto *editorSide = new QWidget(this);
    // The panel stays empty until FormShow embeds the commission editor into it.
    m_panel = new QWidget(editorSide);
    m_panel->setObjectName(QStringLiteral("PanelX"));
    m_taxData = new TaxDataGroup(editorSide);
    auto *editorLayout = new QVBoxLayout(editorSide);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(m_panel, 1);
    editorLayout->addWidget(m_taxData);

    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(createHeader(Header, this), 1);
    headerRow->addWidget(m_lookup);
    // "Verlauf" of the current representative.
    auto *history = new HistoryLauncher(this, m_list, [this] { return connection(); }, [this]() -> std::optional<HistorySubject> {
        const int adressId = currentAdressID().toInt();
        if (adressId <= 0)
            return std::nullopt;
        JournalFilter filter;
        filter.adressId = adressId;
        return HistorySubject{rules()->fieldByName(QStringLiteral("INFO")).asString(), filter};
    });
    headerRow->addWidget(history->button());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(headerRow);
    // On a small screen the editor and the tax data scroll instead of being squeezed over each other.
    auto *editorArea = new QScrollArea(this);
    editorArea->setObjectName(QStringLiteral("EditorArea"));
    editorArea->setAccessibleName(QStringLiteral("Provision und Steuerdaten"));
    editorArea->setFrameShape(QFrame::NoFrame);
    editorArea->setWidgetResizable(true);
    editorArea->setWidget(editorSide);
    layout->addWidget(createListAndEditor(m_list, editorArea, 40, this), 1);
    layout->addWidget(createButtonBar());
}

TFProv1::~TFProv1()
{
    // The remembered id is what FormShow later locates when the screen opens again.
    LastAdressID() = currentAdressID();
}

void TFProv1::showEvent(QShowEvent *event)
{
    RuleListScreen::showEvent(event);
    // FormShow runs on every show, but its guard limits setup to the first show that has an open
    // connection.
    FormShow();
}

void TFProv1::FormShow()
{
    if (m_set || !hasOpenConnection())
        return;
    // The flag is set before setup, so a failure below is not retried on a later show.
    m_set = true;
    Connection &database = *connection();
    m_taxData->setConnection(&database);
    try {
        // A failure here is only reported and setup continues. m_addresses then stays inactive,
        // and openAddressFinder returns without doing anything.
        m_addresses.setConnection(&database);
        m_addresses.setTableName(QStringLiteral("Adressen.ADT"));
        m_addresses.open();
        m_addresses.setIndexName(QStringLiteral("ID"));
    } catch (const Error &error) {
        showWriteError(error);
    }

    m_editor = new TFSimpleAdressProvisionsClass;
    m_editor->SourceComponent = prov::SourceComponent(&database);
    m_editor->Command.clear();
    m_editor->setBarsVisible(false);
    m_editor->embedInto(m_panel);
    // If the editor cannot be shown, setup stops before the list is attached, so the screen has no
    // rules.
    if (!m_editor->FormShow())
        return;
    m_editor->show();
    // Changes to method, tax or value mark the current rule as edited, like the other rule
    // screens.
    connect(m_editor->methodCombo(), &QComboBox::currentIndexChanged, this, [this] { MarkEdited(); });
    connect(m_editor->taxCombo(), &QComboBox::currentIndexChanged, this, [this] { MarkEdited(); });
    ConnectEdits(m_editor->valueEdit(), this, [this] { MarkEdited(); });

    // The screen and the embedded editor share one table: the editor's AdsTableProv is the rule
    // list.
    Table *list = &m_editor->AdsTableProv;
    attachRules(list, m_list, {});
    const bool locked = lockRules(QStringLiteral("Die Liste der Provisionsberechtigten"));
    m_list->setDataSet(list, {{QStringLiteral("INFO"), QStringLiteral("Name"), 258}});
    // Rows are purged only under a successful lock, since purging writes to the table.
    if (locked)
        purgeRowsWithoutAddress();
    try {
        // The INFO index is set before the first entry is shown and the last address is located,
        // so the list comes up ordered by name.
        list->setIndexName(QStringLiteral("INFO"));
        ShowCurrentEntry();
        bool isNumber = false;
        const int lastID = LastAdressID().toInt(&isNumber);
        // An empty or non-numeric remembered id skips the locate, and the list stays on its first
        // row.
        if (isNumber)
            list->locate(QStringLiteral("Adress_ID"), lastID, DataSet::LocateOption::Exact);
    } catch (const Error &error) {
        showWriteError(error);
    }
}

void TFProv1::purgeRowsWithoutAddress()
{
    try {
        // Failures are shown to the user and go no further.
        RuleBook(*rules()).purgeRowsWithoutAddress();
    } catch (const Error &error) {
        showWriteError(error);
    }
}

void TFProv1::loadCurrentEntry()
{
    // Before FormShow has built the editor there is nothing to fill.
    if (!m_editor)
        return;
    TProvisionsAdressInfo &settings = m_editor->AddressSettings;
    // A row without stored settings shows the defaults, not the settings of the row before.
    settings.Clear();
    // Stored settings are read only when the table has a current row.
    if (rules() && rules()->isActive() && !rules()->isEmpty())
        ReadProvItemsRow(*rules(), settings);
    m_editor->ShowSettings();
    m_editor->nameLabel()->setText(settings.Info);
    settings.Info = m_editor->nameLabel()->text();
    // The tax data follows the current address; with no address it is asked for id 0.
    m_taxData->showAddress(currentAdressID().toInt());
}

RuleListScreen::RowWriter TFProv1::captureEditor()
{
    // Combo indices become enum values through the ordinal helpers, so each combo's item order
    // must follow its enum.
    const TProvisionsMethode method = ProvisionsMethodeFromOrdinal(m_editor->methodCombo()->currentIndex());
    const double value = EditedValue(m_editor->valueEdit());
    const TSteuerIndex tax = SteuerIndexFromOrdinal(m_editor->taxCombo()->currentIndex());
    return RepresentativeWriter(method, value, tax);
}

QList<QWidget *> TFProv1::editorControls() const
{
    // Until the editor exists, only the lookup edit is an editor control.
    if (!m_editor)
        return {m_lookup};
    return {m_lookup, m_editor};
}

bool TFProv1::inactiveChosen() const
{
    // A missing editor counts as not inactive.
    return m_editor && m_editor->methodCombo()->currentIndex() == prvm_inactiv;
}

void TFProv1::storeEntry()
{
    // "Inaktiv." is the absence of the row.
    if (!inactiveChosen())
        RuleListScreen::storeEntry();
    else if (AskHtmlQuestion(QStringLiteral("Status \"Inaktiv\" führt zum Löschen des Provisionsberechtigten!<BR><B><BR>Wirklich fortsetzen?")))
        deleteEntry();
}

void TFProv1::storeIntoAll()
{
    // Storing "Inaktiv" into all rules deletes every row, but only after the user confirms.
    if (!inactiveChosen())
        RuleListScreen::storeIntoAll();
    else if (AskHtmlQuestion(QStringLiteral("Status \"Inaktiv\" führt zum Löschen aller Provisionsberechtigten!<BR><B><BR>Wirklich fortsetzen?")))
        deleteAllEntries();
}

void TFProv1::AddAddressByID(qint32 AddressID, qint32 TargetWindow)
{
    // Only a drop on the list itself is accepted. Anything else, the lookup edit included, gets
    // the message and adds nothing.
    if (quint32(TargetWindow) != WidgetHandle(m_list)) {
        ShowHtmlMessage(QStringLiteral("<B>Adressdaten müssen in der Tabelle Adressen abgelegt werden."));
        return;
    }
    // When canAddEntry refuses the address, nothing is inserted.
    if (!canAddEntry(QStringLiteral("ADRESS_ID"), AddressID, m_addresses))
        return;
    // Defaults are loaded again for each addition, so a new row gets the defaults as stored at
    // that moment.
    TProvDefault defaults;
    defaults.Load();
    insertEntry(NewRepresentativeWriter(AddressID, AddressDisplayName(m_addresses), defaults));
}

void TFProv1::openAddressFinder(QChar startKey)
{
    // Without a registered finder or an open address table, the call does nothing.
    std::unique_ptr<TFZontuChannel> finder = ChannelRegistry::create(QStringLiteral("TFExAdressFinderClass"));
    if (!finder || !m_addresses.isActive())
        return;
    // ResultID is reset so that a stale value cannot be taken as this search's result.
    finder->ResultID = 0;
    // The finder opens just below the lookup edit.
    finder->move(m_lookup->mapToGlobal(QPoint(0, m_lookup->height())));
    finder->SourceComponent = prov::SourceComponent(&m_addresses);
    finder->SetTitle(QStringLiteral("Auswählen eines Provisionsberechtigten:"));
    finder->Command = QStringLiteral("Gruppe: Alle");
    // StartKey is null when the finder was opened by F2 or by the button.
    finder->StartKey = startKey;
    finder->DefaultField = QStringLiteral("Abt");
    try {
        if (finder->exec() != QDialog::Accepted)
            return;
        if (finder->ResultTable && finder->ResultID > 0)
            AddAddressByID(finder->ResultID, qint32(WidgetHandle(m_list)));
        else
            ShowHtmlMessage(QStringLiteral("<B>Adresse nicht gefunden."));
    } catch (const Error &) {
        // The finder reports its own failures.
    }
}

bool TFProv1::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the lookup edit are handled here; everything else goes to the base
    // class.
    if (watched != m_lookup || event->type() != QEvent::KeyPress)
        return RuleListScreen::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_F2) {
        openAddressFinder();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Return moves focus forward and Shift+Return moves it back, the way Tab and Shift+Tab do.
        focusNextPrevChild(!key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    // Shift is allowed, so capital letters also start a search; with Ctrl or Alt held the key goes
    // to the base class.
    if (!key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier) && opensFinder(key->text())) {
        openAddressFinder(key->text().at(0));
        return true;
    }
    return RuleListScreen::eventFilter(watched, event);
}

int TFProv1::representativeOfCurrentRule() const
{
    // 0 when there is no current address or its id is not a number.
    return currentAdressID().toInt();
}

QString TFProv1::currentAdressID() const
{
    Table *list = rules();
    if (!list || !list->isActive() || list->isEmpty())
        return {};
    const QVariant id = list->fieldByName(QStringLiteral("Adress_ID")).value();
    // A null field gives an empty string rather than the text of a converted null.
    return id.isNull() ? QString() : id.toString();
}

} // namespace prov::ui
