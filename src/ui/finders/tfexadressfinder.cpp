// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/tfexadressfinder.h"

#include "store/adressexobject.h"
#include "store/settings.h"
#include "store/table.h"
#include "ui/common/cursors.h"
#include "ui/common/geometry.h"
#include "ui/common/prepareform.h"
#include "ui/finders/addresstextquery.h"
#include "ui/finders/columnsearch.h"
#include "ui/finders/linkedaddresspanel.h"
#include "ui/finders/linklookup.h"
#include "ui/finders/searchturns.h"
#include "ui/finders/tfgridfinderdate.h"
#include "ui/finders/tfgridfinderlist.h"
#include "ui/widgets/choiceedit.h"
#include "ui/widgets/datagrid.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// The Context value for private addresses: setUp then hides the group column, the group list and
// the link button, and builds no link panel.
const QString kPrivateContext = QStringLiteral("PrivateAdress");
// Key under which the window geometry is restored in the constructor and saved in done.
const QString kGeometryName = QStringLiteral("TFExAdressFinderClass");

// Column 0 is "GR", the one hidden in the private context. Field names are looked up through
// findField in addressTexts.
const QList<DataSetColumn> &addressColumns()
{
    static const QList<DataSetColumn> columns = {
        {QStringLiteral("GR"), QStringLiteral("/bGruppe"), 40},
        {QStringLiteral("VName"), QStringLiteral("Vorname"), 90},
        {QStringLiteral("NName"), QStringLiteral("/bNachname"), 120},
        {QStringLiteral("Abt"), QStringLiteral("Firma"), 170},
        {QStringLiteral("Strasse"), QStringLiteral("Straße"), 130},
        {QStringLiteral("adr_42_"), QStringLiteral("PLZ"), 55},
        {QStringLiteral("Ort"), QStringLiteral("/bOrt"), 110},
        {QStringLiteral("KNR"), QStringLiteral("/bKundennummer"), 115},
        {QStringLiteral("match0"), QStringLiteral("Begriffe"), 110},
        {QStringLiteral("adr_47_"), QStringLiteral("Zeitstempel"), 130, true},
    };
    return columns;
}

// The time stamp column shows a date and time; every other column the field's own text.
DataSetModel::DisplayText addressTexts(const DataSet &addresses)
{
    // Each column's field position is resolved once when the table is set and copied into the
    // lambda; a column whose field the table lacks gives -1 and an empty cell.
    const FieldList fields = addresses.fieldDefinitions();
    QList<int> fieldOfColumn;
    for (const DataSetColumn &column : addressColumns())
        fieldOfColumn.append(addresses.findField(column.field));
    const int timeStamp = addresses.findField(QStringLiteral("adr_47_"));
    return [fields, fieldOfColumn, timeStamp](const QVariantList &record, int column) -> QString {
        const int field = fieldOfColumn.value(column, -1);
        if (field < 0)
            return {};
        // The time stamp is recognised by its field position, so it is formatted wherever its
        // column sits.
        if (field == timeStamp)
            return AddressTimeStampText(record.at(field).toString());
        return fieldValueText(fields.at(field), record.at(field));
    };
}

// Fields the full-text search reads, in this order; runFullTextSearch skips names the table lacks.
const QStringList kTextFields = {
    QStringLiteral("Abt"), QStringLiteral("NName"), QStringLiteral("VName"), QStringLiteral("Ort"), QStringLiteral("Strasse"),
    QStringLiteral("KNR"), QStringLiteral("Match0"), QStringLiteral("ADR_42_"), QStringLiteral("ADR_44_"),
};

// A comma text: items separated by commas, an item in double quotes may hold commas ("" is one quote).
QStringList commaText(const QString &text)
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // Only inside quotes does a doubled quote become one literal quote; any other quote
            // toggles the quoted state without being kept.
            if (quoted && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                item += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            items.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item is always appended, so n separating commas give n + 1 items.
    items.append(item);
    return items;
}

void showError(const QString &heading, const Error &error)
{
    // The heading goes in as markup, the error's message is escaped so characters such as < show
    // as text.
    ShowHtmlMessage(QStringLiteral("<B>%1</B><BR>").arg(heading) + error.message().toHtmlEscaped());
}

} // namespace

// The table is not opened here; that happens in setUp after the first show. Only the geometry and
// the group list are set up now.
TFExAdressFinderClass::TFExAdressFinderClass(QWidget *parent) : TFZontuChannel(parent)
{
    setObjectName(QStringLiteral("FExAdressFinderClass"));
    setWindowTitle(QStringLiteral("Adresse wählen"));
    setMinimumSize(552, 293);
    resize(860, 460);
    buildControls();
    PrepareForm(this, true);
    RestoreFormGeometry(this, {}, kGeometryName);
    fillGroupList();
}

TFExAdressFinderClass::~TFExAdressFinderClass()
{
    // The grid lets go of the table before the table goes.
    m_grid->setDataSet(nullptr, {});
}

void TFExAdressFinderClass::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("-"), this);
    m_title->setObjectName(QStringLiteral("lb2"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: grey;"));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("DFilter_"));
    m_groups->setAccessibleName(QStringLiteral("Gruppe"));
    m_groups->setToolTip(QStringLiteral("Gruppe  wählen [F2]"));
    // Tab does not land on the group list; F2 or a click opens it.
    m_groups->setFocusPolicy(Qt::ClickFocus);
    m_groups->setMinimumWidth(200);
    // Watches the open list's view so eventFilter can make Escape return to the grid.
    m_groups->view()->installEventFilter(this);
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("lbFound"));
    m_found->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_found->hide();
    top->addWidget(m_title, 1);
    top->addWidget(m_found);
    top->addWidget(m_groups);
    layout->addLayout(top);

    m_split = new QSplitter(this);
    m_split->setHandleWidth(5);
    m_grid = new DataGrid(QStringLiteral("DBADREXTFINDERCLASS"), QStringLiteral("Adressen"), m_split);
    m_grid->setIncrementalSearch(true);
    m_grid->setColumnCustomisation(true);
    m_split->addWidget(m_grid);
    layout->addWidget(m_split, 1);

    auto *bar = new QHBoxLayout;
    m_filterOff = new FlatButton(QStringLiteral("&Alle zeigen"), QStringLiteral("FlatButtonFilterOff"), this);
    m_filterOff->setToolTip(QStringLiteral("alles zeigen"));
    m_filterOff->setCheckable(true);
    m_filterOff->setEnabled(false);
    m_links = new FlatButton(QStringLiteral("Adressen"), QStringLiteral("fadresslink"), this);
    m_links->setToolTip(QStringLiteral("Verbundene Adressen"));
    m_find = new ChoiceEdit(QStringLiteral("DFind"), QStringLiteral("Suchen"), this);
    m_find->setButtonVisible(false);
    m_find->setPlaceholderText(QStringLiteral("Suchen F3"));
    m_find->setToolTip(QStringLiteral("Wildcards: * und ?\nF3, Cursor Up/Down scrollt in Artikeln"));
    // Reached by F3 or a click, not by Tab.
    m_find->setFocusPolicy(Qt::ClickFocus);
    m_find->setMinimumWidth(160);
    // eventFilter lets up, down and page keys move the table while the search text is being typed.
    m_find->installEventFilter(this);
    m_ok = new FlatButton(QStringLiteral("Adresse &übernehmen"), QStringLiteral("flOk"), this);
    m_ok->setToolTip(QStringLiteral("F4"));
    m_close = new FlatButton(QStringLiteral("Schliessen"), QStringLiteral("fclose"), this);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_filterOff, m_links, m_find, m_ok})
        bar->addWidget(widget);
    bar->addStretch(1);
    bar->addWidget(m_close);
    layout->addLayout(bar);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFExAdressFinderClass::takeCurrent);
    // A row dragged out of the finder and dropped anywhere outside it is the chosen address.
    auto *dragOut = new SuiteDragOut(m_grid, SuiteRecordKind::Address, {}, [this] { return currentDragText(); });
    connect(dragOut, &SuiteDragOut::dragFinished, this, [this](QPoint releasePoint) {
        // A drop that IsInsideMainWindow does not place inside the main window takes the current
        // address.
        if (!IsInsideMainWindow(releasePoint, this))
            takeCurrent();
    });
    connect(m_grid, &DataGrid::titleClicked, this, [this](int, const QString &field) { onTitleClicked(field); });
    m_grid->setLocateHandler([this](DataGrid &, const QString &field, const ColumnSearchValue &value) { return onLocate(field, value); });
    connect(m_ok, &QPushButton::clicked, this, &TFExAdressFinderClass::takeCurrent);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // ResultID is set to 0 so a caller reading it after a close sees no choice.
        ResultID = 0;
        reject();
    });
    connect(m_filterOff, &QPushButton::toggled, this, [this](bool pressed) {
        if (pressed)
            SetFiltered(false);
    });
    // activated fires only for the user's choice, not for setCurrentIndex, so applyCommand and
    // ChannelEvent call applyGroupEntry themselves.
    connect(m_groups, &QComboBox::activated, this, &TFExAdressFinderClass::applyGroupEntry);
}

void TFExAdressFinderClass::fillGroupList()
{
    // m_entries runs parallel to the combo's items: item i applies entry i. With the two kinds
    // "Kunde" and "Lieferant" the list holds four entries.
    m_entries.clear();
    m_entries.append({QStringLiteral("Geschäftsadressen"), QLatin1String(kBaseFilter)});
    for (const QString &kind : GlobalSettings().AddressKinds)
        m_entries.append({QStringLiteral("Gruppe: ") + kind, QStringLiteral("GR=") + FilterTextLiteral(kind)});
    // The last entry's empty expression means no filter at all; ChannelEvent looks for it by that
    // empty expression.
    m_entries.append({QStringLiteral("Gruppe: Alle"), QString()});
    const QSignalBlocker quiet(m_groups);
    m_groups->clear();
    for (const TDFilter &entry : std::as_const(m_entries))
        m_groups->addItem(entry.Caption);
}

void TFExAdressFinderClass::SetTitle(const QString &text)
{
    m_title->setText(text);
}

void TFExAdressFinderClass::showEvent(QShowEvent *event)
{
    // Callers put the finder under their search field: near a screen edge it moves inside.
    FitFormToMonitor(this);
    // The fit to the monitor comes before the base's showEvent, on each show.
    TFZontuChannel::showEvent(event);
    if (!m_setUpDone)
        QTimer::singleShot(0, this, &TFExAdressFinderClass::setUp);
    raise();
    activateWindow();
}

void TFExAdressFinderClass::setUp()
{
    if (m_setUpDone)
        return;
    // Set before anything can fail, so a table that failed to open is not tried again on the next
    // show.
    m_setUpDone = true;
    CursorGuard wait;
    try {
        m_table = std::make_unique<Table>(&SourceComponent.connection());
        m_table->setTableName(QStringLiteral("Adressen.ADT"));
        m_table->open();
        m_table->setIndexName(QStringLiteral("ID"));
    } catch (const Error &error) {
        // With m_table reset the grid stays empty; every later method checks m_table before using
        // it.
        m_table.reset();
        showError(QStringLiteral("Die Adressen können nicht geöffnet werden:"), error);
        return;
    }
    m_grid->setDataSet(m_table.get(), addressColumns())->setDisplayText(addressTexts(*m_table));
    // During the full-text search the scan moves through records, so links are refreshed once at
    // the end of it instead of on every scroll.
    connect(m_table.get(), &DataSet::afterScroll, this, [this] {
        if (!m_searching)
            refreshLinks();
    });
    try {
        applyCommand();
        // A ResultID set by the caller before showing is looked up in the ID index set above.
        if (ResultID > 0 && !SeekKey(*m_table, QString::number(ResultID), true))
            ShowHtmlMessage(QStringLiteral("<B>Die Adresse wurde nicht gefunden."));
    } catch (const Error &error) {
        showError(QStringLiteral("Der Filter kann nicht gesetzt werden:"), error);
    }
    if (Context == kPrivateContext) {
        m_grid->setColumnHidden(0, true);
        m_groups->hide();
        m_links->hide();
    } else {
        createLinkPanel();
    }
    m_grid->setLayoutKey(QStringLiteral("DBADREXTFINDERCLASS"));
    // Hidden a second time after the layout key is set, so the group column stays hidden whatever
    // that step changed.
    if (Context == kPrivateContext)
        m_grid->setColumnHidden(0, true);
    // The column the user last stood in for this Context, "Abt" by default; done writes it back.
    DefaultField = ReadUserModeString(QStringLiteral("TFExAdressFinderClass.DefaultFieldName.") + Context, QStringLiteral("Abt"));
    m_grid->followDataSet();
    // Moves the current cell to the default field's column in the current row, row 0 if none,
    // without selecting; a hidden default column is skipped and the cell stays where it was.
    for (int column = 0; column < addressColumns().size(); ++column) {
        if (addressColumns().at(column).field.compare(DefaultField, Qt::CaseInsensitive) == 0 && !m_grid->isColumnHidden(column)) {
            const int row = qMax(0, m_grid->currentIndex().row());
            m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(row, column), QItemSelectionModel::NoUpdate);
            break;
        }
    }
    m_grid->setFocus();
    // A character the caller already received is replayed to the grid as a key press with key code
    // 0, so the grid's incremental search starts with it.
    if (!StartKey.isNull()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(StartKey));
        QCoreApplication::sendEvent(m_grid, &press);
    }
    refreshLinks();
}

void TFExAdressFinderClass::applyCommand()
{
    bool selected = false;
    // "EFILTER" commands bring their own entry: "EFILTER","Auswahl","ID=5" gives the caption
    // Auswahl and the expression ID=5, placed first in both lists so their indices stay in step,
    // and applied.
    if (Command.startsWith(QLatin1String("\"EFILTER\","))) {
        const QStringList items = commaText(Command);
        m_entries.prepend({items.value(1), items.value(2)});
        m_groups->insertItem(0, items.value(1));
        Command.clear();
        m_groups->setCurrentIndex(0);
        applyGroupEntry(0);
        selected = true;
    }
    // Any other command names an existing caption, and that entry is applied.
    if (!Command.isEmpty()) {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).Caption == Command) {
                m_groups->setCurrentIndex(i);
                applyGroupEntry(i);
                selected = true;
                break;
            }
        }
    }
    // When nothing was chosen, a base filter already set is applied and the first entry shown.
    if (!selected && !m_baseFilter.isEmpty()) {
        m_table->setFilter(m_baseFilter);
        m_table->setFiltered(true);
        m_groups->setCurrentIndex(0);
    }
}

void TFExAdressFinderClass::applyGroupEntry(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_table)
        return;
    CursorGuard wait;
    // The base filter is replaced and the full-text filter dropped; SetFiltered(false) then
    // applies the new base filter, or none for "Gruppe: Alle".
    m_baseFilter = m_entries.at(index).Expression;
    m_fullTextFilter.clear();
    try {
        SetFiltered(false);
    } catch (const Error &error) {
        showError(QStringLiteral("Der Filter kann nicht gesetzt werden:"), error);
    }
}

// On applies the full-text filter if there is one, off returns to the group's base filter or to
// none. Unlike the article finder, table errors reach the caller.
void TFExAdressFinderClass::SetFiltered(bool on)
{
    if (m_table && m_table->isActive()) {
        if (on) {
            // With no full-text filter, turning filtering on keeps whatever filter the table
            // already has.
            if (!m_fullTextFilter.isEmpty())
                m_table->setFilter(m_fullTextFilter);
            m_table->setFiltered(true);
        } else if (!m_baseFilter.isEmpty()) {
            m_table->setFilter(m_baseFilter);
            m_table->setFiltered(true);
        } else {
            m_table->setFiltered(false);
            m_table->setFilter(QString());
        }
    }
    const QSignalBlocker quiet(m_filterOff);
    m_filterOff->setChecked(!on);
    m_filterOff->setEnabled(on);
}

// Tells a group filter from a search filter, for Escape and onLocate; an empty filter matches
// "Gruppe: Alle".
bool TFExAdressFinderClass::isEntryExpression(const QString &filter) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&filter](const TDFilter &entry) { return entry.Expression == filter; });
}

void TFExAdressFinderClass::runFullTextSearch()
{
    const QString text = m_find->text().trimmed();
    // Texts shorter than two characters after trimming do not start a search.
    if (text.size() < 2 || !m_table || m_searching)
        return;
    const AddressTextQuery query(text);
    if (query.isEmpty())
        return;
    m_fullTextFilter.clear();
    // The search starts from the group's base filter, with any earlier hits dropped.
    SetFiltered(false);
    QStringList fields;
    QList<FieldDefinition> searched;
    const FieldList definitions = m_table->fieldDefinitions();
    // fields and searched stay parallel: in each scanned row values[0] is the ID and values[i + 1]
    // belongs to searched[i].
    for (const QString &name : kTextFields) {
        const int field = m_table->findField(name);
        if (field >= 0) {
            fields.append(name);
            searched.append(definitions.at(field));
        }
    }
    QStringList hits;
    {
        CursorGuard wait;
        m_searching = true;
        ControlsDisabler quiet(*m_table);
        try {
            SearchTurns turns(*m_table);
            turns.take(true);
            // The necessary texts go to the engine's scan; each row it returns is checked again
            // with query.matches on every field's text, and returning false stops the scan.
            m_table->scanContaining({QStringLiteral("ID")}, fields, query.necessaryTexts(), [&](const QVariantList &values) {
                turns.take();
                // Checked before a row is added, and a row matching in several fields adds its ID
                // term once per field, so hits can pass kMostTextHits by a few; repeated ID terms
                // joined with OR select the same rows.
                if (hits.size() > kMostTextHits || m_cancelRequested)
                    return false;
                for (qsizetype i = 0; i < searched.size(); ++i) {
                    if (query.matches(fieldValueText(searched.at(i), values.at(i + 1))))
                        hits.append(QStringLiteral("ID=") + QString::number(values.at(0).toInt()));
                }
                return true;
            });
            // A cancel heard during the engine's last stretch counts as well.
            turns.take(true);
        } catch (const Error &error) {
            // A failed search leaves no hits.
            hits.clear();
            showError(QStringLiteral("Die Suche ist fehlgeschlagen:"), error);
        }
        m_searching = false;
    }
    // The flag is reset for the next search; a cancelled search shows neither hits nor "Nichts
    // gefunden.".
    const bool cancelled = std::exchange(m_cancelRequested, false);
    if (cancelled)
        hits.clear();
    showFound(hits.isEmpty() && !cancelled);
    // Joins the terms into one filter: ID=3 and ID=9 give "ID=3 OR ID=9".
    m_fullTextFilter = hits.join(QLatin1String(" OR "));
    if (!m_fullTextFilter.isEmpty())
        SetFiltered(true);
    if (m_table->isActive())
        m_table->first();
    refreshLinks();
    // A close asked for during the search happens now, after the filter and links are updated.
    if (const std::optional<int> result = std::exchange(m_resultAfterSearch, std::nullopt))
        TFZontuChannel::done(*result);
}

bool TFExAdressFinderClass::onLocate(const QString &field, const ColumnSearchValue &value)
{
    if (!m_table)
        return true;
    // Read before the grid search, which may change the table's filter, so a full-text filter that
    // was on still keeps "&Alle zeigen" enabled.
    const bool searchFilterActive = m_table->filtered() && !isEntryExpression(m_table->filter());
    const TLocateResult result = AddressGridSearch(*m_table, field, value.caption, value);
    m_grid->setSearchCaption(result.Caption);
    {
        const QSignalBlocker quiet(m_filterOff);
        m_filterOff->setChecked(false);
        m_filterOff->setEnabled(searchFilterActive || result.has(TLocateResult::FilterActive));
    }
    // A grid search that found nothing turns the search filter off and shows the notice.
    if (result.has(TLocateResult::Empty))
        SetFiltered(false);
    showFound(result.has(TLocateResult::Empty));
    refreshLinks();
    return true;
}

void TFExAdressFinderClass::showFound(bool nothing)
{
    m_found->setText(nothing ? QStringLiteral("Nichts gefunden.") : QString());
    m_found->setVisible(nothing);
}

void TFExAdressFinderClass::onTitleClicked(const QString &field)
{
    // Columns whose own name is an index name; the time stamp column sorts by ID and the PLZ
    // column by "PLZ". Any other title click does nothing.
    static const QStringList sameName = {QStringLiteral("GR"),  QStringLiteral("NName"),   QStringLiteral("KNR"),
                                         QStringLiteral("GSCH"), QStringLiteral("MATCH0"), QStringLiteral("Anrede2"),
                                         QStringLiteral("Abt"),  QStringLiteral("Ort")};
    if (!m_table)
        return;
    QString index;
    if (sameName.contains(field, Qt::CaseInsensitive))
        index = field;
    else if (field.compare(QLatin1String("adr_47_"), Qt::CaseInsensitive) == 0)
        index = QStringLiteral("ID");
    else if (field.compare(QLatin1String("ADR_42_"), Qt::CaseInsensitive) == 0)
        index = QStringLiteral("PLZ");
    if (index.isEmpty())
        return;
    try {
        m_table->setIndexName(index);
    } catch (const Error &) {
        QApplication::beep();
    }
}

QString TFExAdressFinderClass::currentDragText() const
{
    // An empty text when there is no open, non-empty table.
    if (!m_table || !m_table->isActive() || m_table->isEmpty())
        return {};
    auto text = [this](const char *field) { return m_table->fieldByName(QLatin1String(field)).asString(); };
    return AddressDragText(text("Abt"), text("NName"), text("VName"));
}

void TFExAdressFinderClass::takeCurrent()
{
    // ResultID is 0 when there is no current row; ResultTable points at the finder's own table,
    // which lives only as long as the finder.
    ResultID = m_table && m_table->isActive() && !m_table->isEmpty() ? m_table->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    ResultTable = m_table.get();
    accept();
}

bool TFExAdressFinderClass::locateId(int id)
{
    return m_table && m_table->locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact);
}

// param2 is an address ID, tried under the current filter, then under the group's base filter, and
// last under the entry with no filter; only then is the event passed on to the base class.
void TFExAdressFinderClass::ChannelEvent(const QString &text, int param1, int param2)
{
    try {
        if (locateId(param2))
            return;
        SetFiltered(false);
        if (locateId(param2))
            return;
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).Expression.isEmpty()) {
                m_groups->setCurrentIndex(i);
                applyGroupEntry(i);
                break;
            }
        }
        locateId(param2);
    } catch (const Error &error) {
        showError(QStringLiteral("Die Adresse kann nicht gezeigt werden:"), error);
    }
    TFZontuChannel::ChannelEvent(text, param1, param2);
}

void TFExAdressFinderClass::createLinkPanel()
{
    // The panel exists only when this user mode switch is on; it then takes the place of the
    // "Adressen" button.
    if (!ReadUserModeBool(QStringLiteral("CreateFastAdressView.Enabled"), false))
        return;
    try {
        m_linkPanel = new LinkedAddressPanel(SourceComponent.connection(), m_split);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>ADRESSLINK kann nicht geöffnet werden:<BR></B>") + error.message().toHtmlEscaped());
        return;
    }
    m_split->addWidget(m_linkPanel);
    m_split->setStretchFactor(0, 1);
    m_links->hide();
    // A linked address chosen in the panel is shown through ChannelEvent with its ID as param2.
    connect(m_linkPanel, &LinkedAddressPanel::goToAddress, this, [this](int id) { ChannelEvent(QString(), 0, id); });
}

void TFExAdressFinderClass::refreshLinks()
{
    if (m_linkPanel && m_table && m_table->isActive() && !m_table->isEmpty())
        m_linkPanel->showLinksOf(m_table->fieldByName(QStringLiteral("ID")).asInteger());
}

void TFExAdressFinderClass::keyPressEvent(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return searches from the search field, goes from the group list back to the grid, and
        // takes the current address anywhere else.
        if (focus == m_find)
            runFullTextSearch();
        else if (focus == m_groups)
            m_grid->setFocus();
        else
            takeCurrent();
        return;
    case Qt::Key_Escape:
        // Escape first drops a search filter, one that is no group entry's; otherwise it clicks
        // "Schliessen", which sets ResultID to 0.
        if (m_table && m_table->isActive() && m_table->filtered() && !isEntryExpression(m_table->filter()))
            SetFiltered(false);
        else
            m_close->click();
        return;
    case Qt::Key_F2:
        // F2 opens the group list only while it is shown, so never in the private context.
        if (m_groups->isVisible() && focus != m_groups) {
            m_groups->setFocus();
            m_groups->showPopup();
        }
        return;
    case Qt::Key_F3:
        m_find->setFocus();
        return;
    case Qt::Key_F4:
        takeCurrent();
        return;
    default:
        TFZontuChannel::keyPressEvent(event);
    }
}

bool TFExAdressFinderClass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TFZontuChannel::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_groups->view() && key->key() == Qt::Key_Escape) {
        // With the list open, Escape only goes back to the grid.
        m_groups->hidePopup();
        m_grid->setFocus();
        return true;
    }
    if (watched == m_find) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Other keys return false and reach the search field as typing.
        if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // With Shift held the key is still consumed, but the table does not move. Page keys step
        // by the rows that fit: a 400-pixel viewport with 20-pixel rows moves 20 records.
        if (m_table && m_table->isActive() && !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ShiftModifier)) {
            const int rowHeight = qMax(1, m_grid->verticalHeader()->defaultSectionSize());
            const int steps = key == Qt::Key_PageUp || key == Qt::Key_PageDown ? qMax(1, m_grid->viewport()->height() / rowHeight) : 1;
            const bool forward = key == Qt::Key_PageDown || key == Qt::Key_Down;
            for (int i = 0; i < steps; ++i)
                forward ? m_table->next() : m_table->prior();
        }
        return true;
    }
    return TFZontuChannel::eventFilter(watched, event);
}

// Geometry and the default column are saved only when the window really closes, not while a search
// defers it.
void TFExAdressFinderClass::done(int result)
{
    // Closing while the full-text search walks the table ends the search first.
    if (m_searching) {
        m_cancelRequested = true;
        m_resultAfterSearch = result;
        return;
    }
    SaveFormGeometry(this, {}, kGeometryName);
    // The current column's field becomes the default field for this Context next time.
    const QString field = m_grid->currentIndex().isValid() ? m_grid->fieldOfColumn(m_grid->currentIndex().column()) : QString();
    if (!field.isEmpty())
        WriteUserModeString(QStringLiteral("TFExAdressFinderClass.DefaultFieldName.") + Context, field);
    TFZontuChannel::done(result);
}

QString AddressTimeStampText(const QString &stored)
{
    const QDateTime moment = toQDateTime(ReadAdr47TimeStamp(stored));
    // An invalid or unreadable stamp shows "Unbekannt"; otherwise day.month.year and
    // hours:minutes:seconds.
    return moment.isValid() ? moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QStringLiteral("Unbekannt");
}

void RegisterFinders()
{
    // Registers the finder classes under their class names so the registries can create them by
    // name.
    ChannelRegistry::registerClass<TFExAdressFinderClass>(QStringLiteral("TFExAdressFinderClass"));
    GridFinderRegistry::registerClass<TFGridFinderListClass>(QStringLiteral("TFGridFinderListClass"));
    GridFinderRegistry::registerClass<TFGridFinderDateClass>(QStringLiteral("TFGridFinderDateClass"));
}

} // namespace prov::ui
