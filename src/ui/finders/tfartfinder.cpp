// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/tfartfinder.h"

#include "store/dataset.h"
#include "store/filterterm.h"
#include "store/settings.h"
#include "ui/common/cursors.h"
#include "ui/common/prepareform.h"
#include "ui/finders/articlerowcolours.h"
#include "ui/finders/articletextsearch.h"
#include "ui/widgets/finderrunner.h"
#include "ui/finders/searchhistory.h"
#include "ui/finders/searchturns.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/flatbutton.h"
#include "util/country.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/numberformat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// The grid's columns in display order as field, title and width. A column's index here is the
// number the display-text lambda receives, so reordering this list also changes which field each
// grid column formats.
const QList<DataSetColumn> &articleColumns()
{
    // A function-local static, built on the first call and then shared by every finder and by
    // every display-text lambda.
    static const QList<DataSetColumn> columns = {
        {QStringLiteral("BST"), QStringLiteral("Bestand"), 60},
        {QStringLiteral("LAART"), QStringLiteral("Lager ?"), 50},
        {QStringLiteral("GRUP"), QStringLiteral("Gruppe"), 110},
        {QStringLiteral("BZK"), QStringLiteral("Bezeichnung 1"), 170},
        {QStringLiteral("BZL"), QStringLiteral("Bezeichnung 2"), 140},
        {QStringLiteral("EKEU"), QStringLiteral("Einkauf /bnetto"), 95},
        {QStringLiteral("VKEU"), QStringLiteral("Verkauf /bnetto"), 95},
        {QStringLiteral("DEZ"), QStringLiteral("Verkauf /bbrutto"), 110},
        {QStringLiteral("ARTN"), QStringLiteral("Artikelnummer"), 100},
        {QStringLiteral("MATCH0"), QStringLiteral("Suchbegriffe"), 120},
        {QStringLiteral("GR"), QStringLiteral("Info"), 100},
    };
    return columns;
}

// Index into articleColumns(): entry 2 is "GRUP", so inserting or moving a column before it needs
// this number changed too.
constexpr int kGroupColumn = 2; // its title is centred

QString amountText(double value)
{
    // Puts "," in front of the wide amount pattern for FormatFloat and appends the country's
    // currency text to the result.
    return FormatFloat(QStringLiteral(",") + AmountFormatWide(), value) + countrySettings().CurrencyText;
}

// Linear search over the configured article groups. If a number appears twice, the first group
// wins; an unknown number gives an empty cell.
QString groupName(int number)
{
    for (const TPartGroup &group : GlobalSettings().ArticleGroups) {
        if (group.Number == number)
            return group.Name;
    }
    return {};
}

// The cell texts of the article grid: names for numbers, stock marks, amounts with currency.
DataSetModel::DisplayText articleTexts(const DataSet &articles)
{
    // The field list and the name-to-position index are copied into the lambda, so it keeps the
    // table's field layout as it was when the table was set.
    const FieldList fields = articles.fieldDefinitions();
    QHash<QString, int> index;
    for (int i = 0; i < fields.size(); ++i)
        index.insert(fields.at(i).name.toUpper(), i);
    return [fields, index](const QVariantList &record, int column) -> QString {
        const QString name = articleColumns().at(column).field;
        // Reads another field of the same record by name. An absent field gives index -1, and
        // QList::value(-1) returns an empty QVariant, so for example a missing MWST counts as 0.
        auto value = [&](const char *field) { return record.value(index.value(QLatin1String(field), -1)); };
        // A column whose field the table lacks shows an empty cell instead of failing.
        const int field = index.value(name, -1);
        if (field < 0)
            return {};
        if (name == QLatin1String("GRUP"))
            return groupName(record.at(field).toInt());
        if (name == QLatin1String("LAART"))
            return record.at(field).toBool() ? QStringLiteral("JA") : QStringLiteral("NEIN");
        // Stock marks: an article with LAART false shows "|---|", a stock of exactly 0 shows "--",
        // and a negative stock gets " !!" appended, so -3 reads as the field's text for -3
        // followed by " !!".
        if (name == QLatin1String("BST")) {
            if (!value("LAART").toBool())
                return QStringLiteral("|---|");
            const double stock = record.at(field).toDouble();
            if (stock == 0)
                return QStringLiteral("--");
            const QString text = fieldValueText(fields.at(field), record.at(field));
            return stock < 0 ? text + QStringLiteral(" !!") : text;
        }
        if (name == QLatin1String("EKEU") || name == QLatin1String("VKEU"))
            return amountText(record.at(field).toDouble());
        // The gross price is derived from net price and VAT percent: VKEU 100 with MWST 19 gives
        // 100 * (1 + 19/100) = 119, shown with currency.
        if (name == QLatin1String("DEZ"))
            return amountText(value("VKEU").toDouble() * (1 + value("MWST").toDouble() / 100));
        return fieldValueText(fields.at(field), record.at(field));
    };
}

} // namespace

TFArtFinder::TFArtFinder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FArtFinder"));
    setWindowTitle(QStringLiteral("Artikelauswahl"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(552, 300);
    resize(820, 440);
    // Controls come first because loadHistory fills the combo that buildControls creates.
    buildControls();
    loadHistory();
    PrepareForm(this, true);
}

TFArtFinder::~TFArtFinder() = default;

void TFArtFinder::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_grid = new DataGrid(QStringLiteral("DBARTMAINEXARTFCALC002H2131"), QStringLiteral("Artikel"), this);
    m_grid->setIncrementalSearch(true);
    m_grid->setColumnCustomisation(true);
    m_grid->setTabKeyNavigation(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Row colours come from the stored settings once, when the finder is built.
    m_grid->setItemDelegate(new ArticleRowDelegate(ArticleRowColours::fromSettings(), m_grid));
    layout->addWidget(m_grid, 1);

    auto *bar = new QHBoxLayout;
    m_filterOff = new FlatButton(QStringLiteral("&Alle zeigen"), QStringLiteral("FlatButtonFilterOff"), this);
    m_filterOff->setToolTip(QStringLiteral("alles zeigen"));
    m_filterOff->setCheckable(true);
    // Starts disabled; SetFiltered enables it whenever a filter is on.
    m_filterOff->setEnabled(false);
    m_ok = new FlatButton(QStringLiteral("Artikel &übernehmen"), QStringLiteral("flOk"), this);
    m_ok->setToolTip(QStringLiteral("gewählten Artikel übernehmen"));
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("DCCfullS"));
    m_search->setAccessibleName(QStringLiteral("Suchbegriff"));
    m_search->setEditable(true);
    m_search->lineEdit()->setAccessibleName(m_search->accessibleName());
    // Return in the editable combo never adds its text as an item: the list only ever holds what
    // SearchHistory returns.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->lineEdit()->setPlaceholderText(QStringLiteral("Suchbegriff eingeben/wählen"));
    m_search->setMinimumWidth(170);
    // Lets eventFilter catch Ctrl+Alt+Space before the line edit turns it into text.
    m_search->lineEdit()->installEventFilter(this);
    m_find = new FlatButton(QStringLiteral("&Volltextsuche"), QStringLiteral("flfinder"), this);
    // Stays disabled until updateSearchButton sees non-blank text.
    m_find->setEnabled(false);
    m_cancel = new FlatButton(QStringLiteral("Abbrechen"), QStringLiteral("fca"), this);
    m_cancel->setEnabled(false);
    // Hidden until setSearchState(true) swaps it in place of "&Volltextsuche".
    m_cancel->hide();
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lbinfo"));
    m_info->setAccessibleName(QStringLiteral("Ergebnis"));
    m_info->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgfulls"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    m_progress->setMaximumWidth(120);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_close = new FlatButton(QStringLiteral("Schliessen"), QStringLiteral("fclose"), this);
    m_close->setToolTip(QStringLiteral("schliessen, ohne zu übernehmen"));
    for (QWidget *widget : std::initializer_list<QWidget *>{m_filterOff, m_ok, m_search, m_find, m_cancel, m_info, m_progress})
        bar->addWidget(widget);
    bar->addStretch(1);
    bar->addWidget(m_close);
    layout->addLayout(bar);

    // A double-click accepts; the table's current record is then the chosen article.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_grid, &DataGrid::titleClicked, this, [this](int, const QString &field) { onTitleClicked(field); });
    m_grid->setLocateHandler([this](DataGrid &, const QString &field, const ColumnSearchValue &value) { return onLocate(field, value); });
    m_grid->setColumnChoices(&ArticleColumnChoices);
    m_grid->setBookmarkCaption(&ArticleBookmarkCaption);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_find, &QPushButton::clicked, this, &TFArtFinder::runFullTextSearch);
    connect(m_cancel, &QPushButton::clicked, this, &TFArtFinder::cancelSearch);
    // Only pressing the button acts. Releasing does nothing, and SetFiltered changes the check
    // state under a signal blocker, so this lambda never fires from there.
    connect(m_filterOff, &QPushButton::toggled, this, [this](bool pressed) {
        if (pressed)
            SetFiltered(false);
    });
    connect(m_search, &QComboBox::editTextChanged, this, &TFArtFinder::updateSearchButton);
    // Return in the combo runs the search here; keyPressEvent skips accept() while focus is in the
    // combo. Focus goes back to the combo afterwards, since setSearchState disabled it for the
    // search.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_search->currentText().trimmed().isEmpty())
            return;
        runFullTextSearch();
        m_search->setFocus();
    });
}

void TFArtFinder::setArticleTable(DataSet *articles)
{
    m_articles = articles;
    // setDataSet returns the model; display texts are only set when there is a table, a null table
    // leaves the grid empty.
    DataSetModel *model = m_grid->setDataSet(articles, articleColumns());
    if (articles)
        model->setDisplayText(articleTexts(*articles));
    m_grid->setTitleAlignment(kGroupColumn, Qt::AlignCenter);
    m_grid->setLayoutKey(QStringLiteral("TFArtFinder.Columns"));
    // The button starts out matching whatever filter state the caller's table already has.
    SetFiltered(articles && articles->filtered());
}

void TFArtFinder::placeAt(const QPoint &point)
{
    // screenAt gives null for a point outside every screen; then the primary screen is used, and
    // with no screen at all the point is taken as it is.
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint topLeft = point;
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = frameGeometry().size();
        // Clamps the corner so the frame fits: with an area from x 0 to 1919 and a frame 820 wide,
        // x 1500 becomes min(1500, 1920 - 820) = 1100. A frame wider than the area keeps its left
        // edge at the area's left.
        topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    move(topLeft);
}

void TFArtFinder::SetFiltered(bool on)
{
    if (m_articles && m_articles->isActive()) {
        // A failing table shows a message, but the button below still follows on, so the button
        // can then disagree with the table.
        try {
            m_articles->setFiltered(on);
        } catch (const Error &error) {
            ShowHtmlMessage(QStringLiteral("<B>Der Filter kann nicht gesetzt werden:</B><BR>") + error.message().toHtmlEscaped());
        }
    }
    // Without the blocker, setChecked(true) would emit toggled and call SetFiltered(false) again.
    const QSignalBlocker quiet(m_filterOff);
    m_filterOff->setChecked(!on);
    m_filterOff->setEnabled(on);
}

void TFArtFinder::updateSearchButton()
{
    // Runs on every edit and after each state change, so the button is never enabled while a
    // search runs or the text is blank.
    m_find->setEnabled(!m_searching && !m_search->currentText().trimmed().isEmpty());
}

void TFArtFinder::setSearchState(bool searching)
{
    m_searching = searching;
    m_search->setEnabled(!searching);
    m_grid->setEnabled(!searching);
    m_ok->setEnabled(!searching);
    m_find->setVisible(!searching);
    m_cancel->setVisible(searching);
    m_cancel->setEnabled(searching);
    m_progress->setVisible(searching);
    // The filter button stays disabled after the search too; runFullTextSearch re-enables it
    // through SetFiltered when a filter is set.
    if (searching)
        m_filterOff->setEnabled(false);
    updateSearchButton();
}

void TFArtFinder::runFullTextSearch()
{
    // Event turns during a search can deliver another click or Return, so a running search refuses
    // to start a second one.
    if (m_searching || !m_articles || !m_articles->isActive())
        return;
    const QString text = m_search->currentText().trimmed();
    // Writes the trimmed text back so the combo shows exactly what was searched.
    m_search->setEditText(text);
    if (text.isEmpty())
        return;
    // Reset here so a cancel from an earlier search does not stop this one at once.
    m_cancelRequested = false;
    setSearchState(true);
    ArticleTextSearch::Outcome outcome;
    {
        CursorGuard wait;
        // The search covers the whole table: any earlier filter is dropped before the engine runs.
        SetFiltered(false);
        // The engine looks through the articles itself: the bar shows that the search runs.
        m_progress->setRange(0, 0);
        try {
            // Built inside the try so the turns end with the search; after a failure the engine no
            // longer lets events in.
            SearchTurns turns(*m_articles);
            // A click that waits is heard before the search starts.
            turns.take(true);
            // The step number is ignored; the callback lets events run and returns false once
            // cancelSearch, Escape or a deferred close has set the flag.
            outcome = ArticleTextSearch::run(*m_articles, text, [this, &turns](int) {
                turns.take();
                return !m_cancelRequested;
            });
        } catch (const Error &error) {
            ShowHtmlMessage(QStringLiteral("<B>Die Suche ist fehlgeschlagen:</B><BR>") + error.message().toHtmlEscaped());
        }
    }
    // After a failure the outcome stays default-constructed, so no filter is set.
    if (outcome.ids.isEmpty()) {
        m_info->setText(outcome.cancelled ? QStringLiteral("Suche abgebrochen.") : QStringLiteral("Nichts gefunden."));
    } else {
        m_info->setText(QString::number(outcome.ids.size()) + QStringLiteral(" Einträge gefunden."));
        try {
            // Limits the table to the found IDs; SetFiltered(true) then switches the filter on and
            // releases "&Alle zeigen".
            m_articles->setFilter(FilterTerm::anyOf(QStringLiteral("ID"), outcome.ids));
            SetFiltered(true);
            // If the ID filter leaves no rows, filtering is turned off again so the grid is not
            // empty.
            if (m_articles->isEmpty())
                SetFiltered(false);
            m_articles->first();
        } catch (const Error &error) {
            ShowHtmlMessage(QStringLiteral("<B>Der Filter kann nicht gesetzt werden:</B><BR>") + error.message().toHtmlEscaped());
        }
        // The history only grows after a search that found something. The combo is rebuilt under a
        // blocker so clear() and addItems() do not re-run updateSearchButton midway, and the
        // searched text is put back.
        const QStringList history = SearchHistory().add(text);
        const QSignalBlocker quiet(m_search);
        m_search->clear();
        m_search->addItems(history);
        m_search->setEditText(text);
    }
    setSearchState(false);
    m_grid->viewport()->update();
    // A close asked for during the search is carried out now that the state is reset; exchange
    // empties it so a later search does not close the window again.
    if (const std::optional<int> result = std::exchange(m_resultAfterSearch, std::nullopt))
        QDialog::done(*result);
}

void TFArtFinder::cancelSearch()
{
    // Only sets a flag: the search stops when its callback next reads it.
    if (m_searching)
        m_cancelRequested = true;
}

void TFArtFinder::done(int result)
{
    // Closing while the search walks the table ends the search first; the window goes after it.
    if (m_searching) {
        m_cancelRequested = true;
        m_resultAfterSearch = result;
        return;
    }
    QDialog::done(result);
}

void TFArtFinder::closeEvent(QCloseEvent *event)
{
    if (m_searching) {
        // The close box is ignored during a search and turned into a deferred reject.
        event->ignore();
        done(QDialog::Rejected);
        return;
    }
    QDialog::closeEvent(event);
}

void TFArtFinder::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Escape works in steps: first it cancels a search, then it drops a filter, and only then
    // closes.
    case Qt::Key_Escape:
        if (m_searching)
            cancelSearch();
        else if (m_articles && m_articles->isActive() && m_articles->filtered())
            SetFiltered(false);
        else
            reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return accepts only when focus is outside the search combo and no search runs; inside
        // the combo returnPressed starts the search instead.
        if (!m_search->isAncestorOf(focusWidget()) && focusWidget() != m_search && !m_searching)
            accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFArtFinder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Alt+Space flips the stored completion switch and rebuilds the combo; returning true
        // keeps the space out of the text.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier) && (key->modifiers() & Qt::AltModifier)) {
            SearchHistory history;
            history.setCompletionEnabled(!history.completionEnabled());
            loadHistory();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFArtFinder::loadHistory()
{
    SearchHistory history;
    const QString text = m_search->currentText();
    // Blocking signals keeps clear() and addItems() from reaching updateSearchButton while the
    // current text is restored.
    const QSignalBlocker quiet(m_search);
    m_search->clear();
    m_search->addItems(history.entries());
    m_search->setEditText(text);
    if (history.completionEnabled()) {
        // A new completer over the stored entries, parented to the combo, completes
        // case-insensitively in place: typing "sch" fills in the rest of an entry such as
        // "Schraube".
        auto *completer = new QCompleter(history.entries(), m_search);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        m_search->setCompleter(completer);
    } else {
        m_search->setCompleter(nullptr);
    }
}

void TFArtFinder::onTitleClicked(const QString &field)
{
    // Only these columns sort; a click sets the table's index to the upper-cased field name, and
    // an index the table refuses gives a beep.
    static const QStringList ordered = {QStringLiteral("BZK"), QStringLiteral("BZL"), QStringLiteral("ARTN"),
                                        QStringLiteral("LAART"), QStringLiteral("GRUP")};
    if (!m_articles || !ordered.contains(field, Qt::CaseInsensitive))
        return;
    try {
        m_articles->setIndexName(field.toUpper());
    } catch (const Error &) {
        QApplication::beep();
    }
}

bool TFArtFinder::onLocate(const QString &field, const ColumnSearchValue &value)
{
    if (!m_articles)
        return true;
    // The gross price column shows no field of its own: it searches the gross price.
    const QString keyField = field.compare(QLatin1String("DEZ"), Qt::CaseInsensitive) == 0 ? QString() : field;
    const TLocateResult result = ArticleGridSearch(*m_articles, keyField, value.caption, value);
    m_grid->setSearchCaption(result.Caption);
    // The button is released and enabled only when the grid search left a filter active.
    const QSignalBlocker quiet(m_filterOff);
    m_filterOff->setChecked(false);
    m_filterOff->setEnabled(result.has(TLocateResult::FilterActive));
    // A search that found nothing turns filtering off so the rows show again.
    if (result.has(TLocateResult::Empty))
        SetFiltered(false);
    // Always reports the search as handled to the grid.
    return true;
}

QString ArticleBookmarkCaption(DataSet &articles)
{
    // A closed table gives an empty caption.
    if (!articles.isActive())
        return {};
    // Trimming drops the space when one part is empty: an empty BZK with ARTN "4711" gives "4711".
    return (articles.fieldByName(QStringLiteral("BZK")).asString() + QLatin1Char(' ') + articles.fieldByName(QStringLiteral("ARTN")).asString())
        .trimmed();
}

// A null table gives nothing. The finder lives on the stack for the call; the ID is read from the
// table's current record after the dialog has ended with Accepted, and only when that table is
// still open and has rows.
std::optional<int> PickArticle(const QPoint &screenPoint, DataSet *articles)
{
    if (!articles)
        return std::nullopt;
    std::optional<int> picked;
    try {
        TFArtFinder finder;
        finder.setArticleTable(articles);
        finder.placeAt(screenPoint);
        if (RunFinder(finder) == QDialog::Accepted && articles->isActive() && !articles->isEmpty())
            picked = articles->fieldByName(QStringLiteral("ID")).asInteger();
    } catch (const Error &) {
        // Any Error while building, showing or reading gives no result.
        picked.reset();
    }
    // The table's filter is turned off whatever the outcome; an Error from that is swallowed.
    try {
        if (articles->isActive())
            articles->setFiltered(false);
    } catch (const Error &) {
        // The caller's table is left as the finder had it.
    }
    return picked;
}

} // namespace prov::ui
