// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/datagrid.h"

#include "ui/style/schemeclass.h"
#include "ui/widgets/finderrunner.h"
#include "ui/widgets/gridbookmarks.h"
#include "ui/widgets/gridheader.h"
#include "ui/widgets/gridfinder.h"
#include "ui/widgets/typedsearch.h"
#include "ui/widgets/widgetnames.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolTip>

namespace prov::ui {

namespace {

// Wait after the last resize or move before writing the layout. Each change restarts the
// single-shot timer, so dragging a column edge ends in one write.
constexpr int kLayoutSaveDelayMs = 300;

// Cell texts come from data: shown as written, never as mark-up.
QString plainToolTip(const QString &text)
{
    // Escaping makes a cell text such as "<b>x" show literally. Newlines become <br> and
    // "white-space:pre" keeps runs of spaces, so "a  b\nc" shows as two lines with both spaces.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))
           + QStringLiteral("</p>");
}

} // namespace

// The GridHeader is installed first, so every horizontalHeader() setting below applies to it.
DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    m_bookmarks = new GridBookmarks(*this);
    SetSchemeClass(this, QStringLiteral("TI_DBGrid"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Rows are the font height plus 6 pixels tall; a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The model's size hints give the columns' widths only: the titles get a line of their own.
    horizontalHeader()->setMinimumHeight(horizontalHeader()->fontMetrics().height() + 8);

    // A title click ends any typed search. The signal carries the model column and its field,
    // which is empty while no model is set.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_typedSearch->end();
        Q_EMIT titleClicked(column, fieldOfColumn(column));
    });
    // Only positive sizes are remembered, because hiding a section reports size 0. m_widths
    // therefore keeps the last real width, which columnLayout stores for hidden columns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0)
            m_widths.insert(column, size);
        saveLayoutSoon();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::saveLayoutSoon);
    m_layoutSaveTimer.setSingleShot(true);
    m_layoutSaveTimer.setInterval(kLayoutSaveDelayMs);
    connect(&m_layoutSaveTimer, &QTimer::timeout, this, &DataGrid::saveLayout);

    m_typedSearch = new TypedSearch(this);
    // Each key the typed search accepts shows the whole text so far and locates it in the current
    // field.
    connect(m_typedSearch, &TypedSearch::searchRequested, this, [this](const QString &text) {
        showSearchText(text);
        search(currentField(), {text});
    });
    connect(m_typedSearch, &TypedSearch::ended, this, [this] { showSearchText(QString()); });
    // The label lives on the viewport so it floats over the cells. Plain text format keeps typed
    // characters from being read as mark-up.
    m_searchLabel = new QLabel(viewport());
    m_searchLabel->setObjectName(QStringLiteral("searchText"));
    m_searchLabel->setAccessibleName(QStringLiteral("Suche"));
    m_searchLabel->setTextFormat(Qt::PlainText);
    m_searchLabel->setAutoFillBackground(true);
    m_searchLabel->setForegroundRole(QPalette::ToolTipText);
    m_searchLabel->setBackgroundRole(QPalette::ToolTipBase);
    m_searchLabel->setFrameShape(QFrame::Box);
    m_searchLabel->setMargin(2);
    m_searchLabel->hide();
}

DataGrid::DataGrid(const QString &objectName, const QString &accessibleName, QWidget *parent) : DataGrid(parent)
{
    NameWidget(this, objectName, accessibleName);
}

DataGrid::~DataGrid()
{
    // A layout write still pending on the timer is done now rather than dropped with the timer.
    if (m_layoutSaveTimer.isActive())
        saveLayout();
    // The view lets go of the model before the model goes.
    setModel(nullptr);
}

// Ends the search, writes any pending layout for the old model, and drops the old dataset's scroll
// connection and bookmarks, all before the new model is set.
DataSetModel *DataGrid::setDataSet(DataSet *dataSet, const QList<DataSetColumn> &columns)
{
    m_typedSearch->end();
    if (m_layoutSaveTimer.isActive())
        saveLayout();
    disconnect(m_scrollConnection);
    m_bookmarks->clear();
    QList<DataSetColumn> shown = columns;
    QList<ColumnTitle> titles;
    // Each title is parsed once: the header receives the parsed titles with their bold positions,
    // while the model's columns keep only the text without marks.
    for (DataSetColumn &column : shown) {
        titles.append(ParseColumnTitle(column.title));
        column.title = titles.last().text;
    }
    m_header->setTitles(titles);
    auto model = std::make_unique<DataSetModel>(dataSet, shown);
    // QAbstractItemView::setModel creates a new selection model without deleting the old one, so
    // the old one is saved here and deleted after the switch.
    QItemSelectionModel *oldSelection = selectionModel();
    {
        // m_restoringLayout is held while the model is switched, so header moves and resizes
        // during the switch schedule no save.
        QScopedValueRollback restoring(m_restoringLayout, true);
        setModel(model.get());
    }
    delete oldSelection;
    // The old model is released only now, after the view already points at the new one.
    m_model = std::move(model);
    // Remembered widths and the current column belong to the old columns, so both are cleared.
    m_widths.clear();
    m_currentColumn = -1;
    // A reset (new filter or order) redraws the sort mark and schedules a follow of the dataset's
    // record.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        updateSortMark();
        scheduleFollow();
    });
    if (dataSet) {
        // Dataset moves are shown lazily. m_movingDataSet skips the afterScroll the grid causes
        // itself in currentChanged.
        m_scrollConnection = connect(dataSet, &DataSet::afterScroll, this, [this] {
            if (!m_movingDataSet)
                scheduleFollow();
        });
    }
    restoreLayout();
    updateSortMark();
    scheduleFollow();
    return m_model.get();
}

DataSet *DataGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

QString DataGrid::fieldOfColumn(int column) const
{
    // A negative column, a column past the end, or no model gives an empty field.
    if (!m_model || column < 0 || column >= m_model->columns().size())
        return {};
    return m_model->columns().at(column).field;
}

QString DataGrid::currentField() const
{
    // Uses the current cell's column, else the remembered one. A hidden or unknown column falls
    // through to the first visible column in visual order: if visual 0 is hidden and visual 1 is
    // model column 3, column 3's field is returned.
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : m_currentColumn;
    if (column >= 0 && !isColumnHidden(column))
        return fieldOfColumn(column);
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return fieldOfColumn(column);
    }
    return {};
}

void DataGrid::scheduleFollow()
{
    // Any number of dataset moves before control returns to the event loop cause one follow.
    // followDataSet clears the flag, so a direct call makes the queued lambda do nothing.
    if (m_followPending)
        return;
    m_followPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_followPending)
                followDataSet();
        },
        Qt::QueuedConnection);
}

void DataGrid::followDataSet()
{
    m_followPending = false;
    DataSet *data = dataSet();
    // Nothing is shown for a missing or inactive dataset or while its controls are disabled. The
    // pending flag is already cleared, so the next move schedules again.
    if (!data || !data->isActive() || data->controlsDisabled())
        return;
    int row = -1;
    try {
        row = data->recordNumber();
    } catch (const Error &) {
        return; // the next move or change of the dataset tries again
    }
    // A record number outside the model's rows leaves the selection unchanged.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The column is the current one, else the remembered one, else the first visual section. qMax
    // turns -1 into 0 when no column can be found.
    const QModelIndex current = currentIndex();
    // A new filter or order resets the model: the column the user was in stays current.
    int column = current.isValid() ? current.column() : m_currentColumn >= 0 ? m_currentColumn : horizontalHeader()->logicalIndex(0);
    const QModelIndex target = m_model->index(row, qMax(column, 0));
    // m_following makes currentChanged skip moving the dataset back to the row it came from.
    QScopedValueRollback following(m_following, true);
    // The selection is reset only when the row differs or is not selected, so following onto the
    // same row leaves the current cell alone. scrollTo still runs either way.
    if (current.row() != row || !selectionModel()->isRowSelected(row))
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The remembered column is updated even while following. Only a row change made by the user
    // moves the dataset; a column change within the row does not.
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_currentColumn = current.column();
    if (m_following || !current.isValid() || current.row() == previous.row())
        return;
    DataSet *data = dataSet();
    if (!data || !data->isActive())
        return;
    // While the dataset moves, its afterScroll schedules no follow, because the grid already shows
    // that row.
    QScopedValueRollback moving(m_movingDataSet, true);
    try {
        data->moveToRecord(current.row());
    } catch (const Error &error) {
        // A failed move is reported to the user and not passed on.
        ShowHtmlMessage(QStringLiteral("<B>Der Datensatz kann nicht gelesen werden:</B><BR>") + error.message().toHtmlEscaped());
    }
}

void DataGrid::updateSortMark()
{
    QHeaderView *header = horizontalHeader();
    const DataSet *data = dataSet();
    int sorted = -1;
    // The first column whose field matches the index name, ignoring case ("KUNDE" matches
    // "Kunde"), gets an ascending mark. No index name or no matching column hides the mark.
    if (data && !data->indexName().isEmpty()) {
        for (int column = 0; m_model && column < m_model->columns().size(); ++column) {
            if (fieldOfColumn(column).compare(data->indexName(), Qt::CaseInsensitive) == 0) {
                sorted = column;
                break;
            }
        }
    }
    header->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
        header->setSortIndicator(sorted, Qt::AscendingOrder);
}

// --- hints ---

QString DataGrid::cellHint(const QModelIndex &index) const
{
    // A hint handler decides alone. Otherwise the text shows only when it is wider than the column
    // minus both focus-frame margins and 4 pixels: width 100 with margin 2 gives room 92, so a
    // 95-pixel text shows.
    if (m_hintText)
        return m_hintText(index.row(), index.column());
    const QString text = index.data(Qt::DisplayRole).toString();
    const int room = columnWidth(index.column()) - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 4;
    return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString hint = index.isValid() ? cellHint(index) : QString();
        if (!hint.isEmpty()) {
            // Passing the cell's rect makes Qt hide the tip once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), plainToolTip(hint), viewport(), visualRect(index));
            return true;
        }
        // Without a cell hint and without a tool tip on the grid itself, any tip still shown is
        // hidden and the event ends here. Otherwise the base class shows the grid's own tip.
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

// --- column layout ---

void DataGrid::setTitleAlignment(int column, Qt::Alignment alignment)
{
    m_header->setTitleAlignment(column, alignment);
}

void DataGrid::setLayoutKey(const QString &key)
{
    m_layoutKey = key;
    restoreLayout();
}

QList<ColumnState> DataGrid::columnLayout() const
{
    QList<ColumnState> states;
    const QHeaderView *header = horizontalHeader();
    // Lists columns in visual order. A hidden column reports its remembered width, or the default
    // width if it was never shown, because its section size is 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(column);
        states.append({column, hidden ? m_widths.value(column, header->defaultSectionSize()) : header->sectionSize(column), !hidden});
    }
    return states;
}

void DataGrid::setColumnLayout(const QList<ColumnState> &states)
{
    QHeaderView *header = horizontalHeader();
    {
        // The restoring flag keeps the resizes and moves below from each scheduling a save.
        QScopedValueRollback restoring(m_restoringLayout, true);
        for (int visual = 0; visual < states.size(); ++visual) {
            const ColumnState &state = states.at(visual);
            // Entries naming a column the header does not have are skipped.
            if (state.column < 0 || state.column >= header->count())
                continue;
            header->moveSection(header->visualIndex(state.column), visual);
            // The width is set while the section is shown, and the column is hidden only
            // afterwards, so a column that starts hidden still receives its stored width.
            header->setSectionHidden(state.column, false);
            header->resizeSection(state.column, state.width);
            header->setSectionHidden(state.column, !state.visible);
        }
    }
    // A call made during restoreLayout saves nothing because m_restoringLayout is still set.
    // Direct calls, including restoreDefaultLayout, schedule a write.
    saveLayoutSoon();
}

void DataGrid::restoreDefaultLayout()
{
    if (m_model)
        setColumnLayout(ColumnLayout::defaults(m_model->columns(), horizontalHeader()->defaultSectionSize()));
}

void DataGrid::restoreLayout()
{
    if (!m_model)
        return;
    const QList<DataSetColumn> columns = m_model->columns();
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    // With an empty key no stored text is read.
    const QString stored = m_layoutKey.isEmpty() ? QString() : ReadUserModeString(m_layoutKey, QString());
    // Restoring never writes back the layout it has just read.
    QScopedValueRollback restoring(m_restoringLayout, true);
    setColumnLayout(ColumnLayout::decode(stored, columns, defaultWidth));
}

void DataGrid::saveLayoutSoon()
{
    // Saves only with a key and a model, and not while restoring; start() restarts a running
    // timer.
    if (!m_restoringLayout && !m_layoutKey.isEmpty() && m_model)
        m_layoutSaveTimer.start();
}

void DataGrid::saveLayout()
{
    // Stopping the timer keeps a direct call, from the destructor or setDataSet, from being
    // followed by a second write on timeout.
    m_layoutSaveTimer.stop();
    if (!m_layoutKey.isEmpty() && m_model)
        WriteUserModeString(m_layoutKey, ColumnLayout::encode(columnLayout(), m_model->columns()));
}

void DataGrid::setColumnCustomisation(bool enabled)
{
    QHeaderView *header = horizontalHeader();
    // Dropping the earlier handler first keeps repeated enabling from opening two menus per click.
    disconnect(header, &QWidget::customContextMenuRequested, this, nullptr);
    header->setContextMenuPolicy(enabled ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (enabled) {
        connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
            // The menu is deleted as soon as exec returns.
            std::unique_ptr<QMenu> menu(createColumnMenu());
            menu->exec(horizontalHeader()->mapToGlobal(position));
        });
    }
}

QMenu *DataGrid::createColumnMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("columnMenu"));
    const QList<ColumnState> states = columnLayout();
    // Counts visible columns so the last one can be locked below.
    const auto visibleCount = std::count_if(states.cbegin(), states.cend(), [](const ColumnState &state) { return state.visible; });
    for (const ColumnState &state : states) {
        const QString title = m_model->columns().at(state.column).title;
        // A column without a title is listed by its field name.
        QAction *action = menu->addAction(title.isEmpty() ? fieldOfColumn(state.column) : title);
        action->setCheckable(true);
        action->setChecked(state.visible);
        // The last visible column stays: a grid without columns could not be set up again.
        action->setEnabled(!(state.visible && visibleCount == 1));
        // The column is captured by value, so each entry toggles its own column even after the
        // layout changes.
        connect(action, &QAction::toggled, this, [this, column = state.column](bool visible) {
            setColumnHidden(column, !visible);
            saveLayoutSoon();
        });
    }
    menu->addSeparator();
    QAction *defaults = menu->addAction(QStringLiteral("Standardspalten wiederherstellen"));
    connect(defaults, &QAction::triggered, this, &DataGrid::restoreDefaultLayout);
    return menu;
}

// --- incremental search ---

void DataGrid::setIncrementalSearch(bool enabled)
{
    // Switching the search off also ends a search in progress.
    m_incrementalSearch = enabled;
    if (!enabled)
        m_typedSearch->end();
}

void DataGrid::setSearchTimeout(int milliseconds)
{
    m_typedSearch->setTimeout(milliseconds);
}

QString DataGrid::searchText() const
{
    return m_typedSearch->text();
}

void DataGrid::search(const QString &field, const ColumnSearchValue &value)
{
    DataSet *data = dataSet();
    if (!data || !data->isActive() || field.isEmpty())
        return;
    try {
        // A handler returning false, or no handler, falls back to a case-insensitive prefix
        // locate; a failed locate beeps.
        const bool handled = m_locateHandler && m_locateHandler(*this, field, value);
        if (!handled && !data->locate(field, value.text, DataSet::LocateOption::CaseInsensitivePrefix))
            QApplication::beep();
    } catch (const Error &) {
        QApplication::beep(); // a text the column cannot hold finds nothing
    }
    // Follows at once rather than through the event loop, so the found row shows before the next
    // key; this runs after a failed search too.
    followDataSet();
}

void DataGrid::setSearchCaption(const QString &caption)
{
    // The caption replaces the shown text only while a search is running and only when it is not
    // empty.
    if (m_typedSearch->isActive() && !caption.isEmpty())
        showSearchText(caption);
}

void DataGrid::showSearchText(const QString &text)
{
    // An empty text hides the label. Otherwise it is sized to the text and raised 2 pixels inside
    // the viewport's bottom-left corner; the signal is emitted in both cases.
    m_searchLabel->setText(text);
    m_searchLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        m_searchLabel->adjustSize();
        m_searchLabel->move(2, viewport()->height() - m_searchLabel->height() - 2);
        m_searchLabel->raise();
    }
    Q_EMIT searchTextChanged(text);
}

bool DataGrid::openColumnFinder(const QKeyEvent &event)
{
    const QString typed = event.text();
    // Only the first printable key of a new search, typed without Ctrl, Alt or Meta and with a
    // choices function set, can open a finder. Keys of a search already running go to the typed
    // search.
    if (!m_columnChoices || m_typedSearch->isActive() || typed.isEmpty() || !typed.at(0).isPrint()
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString field = currentField();
    const ColumnChoices choices = m_columnChoices(field);
    // The first show value names the finder; the remaining show and key values become its entry
    // and key lists, one per line.
    if (choices.showValues.isEmpty())
        return false;
    std::unique_ptr<TFCustomGridFinder> finder = GridFinderRegistry::create(choices.showValues.first());
    if (!finder)
        return false;
    // Searches the first key value when it is given and not empty, otherwise the current field.
    const QString keyField = choices.keyValues.isEmpty() || choices.keyValues.first().isEmpty() ? field : choices.keyValues.first();
    QModelIndex cell = currentIndex();
    // Without a current cell the finder opens at the first cell. An empty model places it at the
    // viewport's top-left corner.
    if (!cell.isValid() && m_model && m_model->rowCount() > 0)
        cell = m_model->index(0, 0);
    const QPoint corner = viewport()->mapToGlobal(cell.isValid() ? visualRect(cell).topLeft() : QPoint(0, 0));
    finder->ShowLeft = corner.x();
    finder->ShowTop = corner.y();
    finder->EntryText = choices.showValues.mid(1).join(QLatin1String("\r\n"));
    finder->KeyText = choices.keyValues.mid(1).join(QLatin1String("\r\n"));
    finder->FieldName = keyField;
    finder->TypedKey = typed.at(0);
    RunFinder(*finder);
    // A cancel or an empty result still counts as taken, so the key never reaches the typed
    // search.
    if (finder->TakeTypedKey() == QChar(TFCustomGridFinder::kCancelKey) || finder->ResultKey.isEmpty())
        return true;
    search(keyField, {finder->ResultKey, true, finder->ResultText});
    return true;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Bookmark keys come first, then the column finder, then the typed search. A key none of them
    // takes ends the search before the table's own navigation gets it.
    if (m_bookmarks->handleKey(*event)) {
        m_typedSearch->end();
        event->accept();
        return;
    }
    if (m_incrementalSearch && openColumnFinder(*event)) {
        event->accept();
        return;
    }
    if (m_incrementalSearch && m_typedSearch->handleKey(*event)) {
        event->accept();
        return;
    }
    m_typedSearch->end();
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // A click ends the typed search before the table moves the current cell.
    m_typedSearch->end();
    QTableView::mousePressEvent(event);
}

void DataGrid::focusOutEvent(QFocusEvent *event)
{
    // Leaving the grid ends the typed search.
    m_typedSearch->end();
    QTableView::focusOutEvent(event);
}

// --- bookmarks ---

void DataGrid::setBookmarkCaption(std::function<QString(DataSet &dataSet)> captionOf)
{
    m_bookmarks->setCaptionOf(std::move(captionOf));
}

QMenu *DataGrid::createRowMenu()
{
    // Bookmark entries come first; the grid's own actions follow after a separator only when there
    // are any.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    m_bookmarks->addActions(menu);
    // What a screen added to the grid (QWidget::addAction) concerns the current row too.
    if (const QList<QAction *> own = actions(); !own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    return menu;
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu ends the typed search. A mouse request opens it at the pointer.
    m_typedSearch->end();
    QPoint position = event->globalPos();
    // From the keyboard the menu opens at the current row, not in the middle of the grid.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        position = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    // The menu is deleted as soon as exec returns.
    std::unique_ptr<QMenu> menu(createRowMenu());
    menu->exec(position);
}

// --- scheme properties ---

QColor DataGrid::color() const
{
    return palette().color(QPalette::Base);
}

void DataGrid::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

QColor DataGrid::fixedColor() const
{
    return horizontalHeader()->palette().color(QPalette::Button);
}

void DataGrid::setFixedColor(const QColor &color)
{
    // Both Button and Window are set, so the title background changes whichever of the two roles
    // the style paints with.
    QPalette colours = horizontalHeader()->palette();
    colours.setColor(QPalette::Button, color);
    colours.setColor(QPalette::Window, color);
    horizontalHeader()->setPalette(colours);
}

int DataGrid::borderStyle() const
{
    // Any frame shape other than NoFrame reads as 1.
    return frameShape() == QFrame::NoFrame ? 0 : 1;
}

void DataGrid::setBorderStyle(int style)
{
    // Any nonzero style gives a styled panel frame; only 0 removes the frame.
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

} // namespace prov::ui
