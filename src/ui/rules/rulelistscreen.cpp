// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/rulelistscreen.h"

#include "rules/rulebook.h"
#include "store/connection.h"
#include "store/readonlydata.h"
#include "store/table.h"
#include "ui/common/markup.h"
#include "ui/common/recomputeoffer.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Creates the button with the bar's parent widget as its parent, gives it its hint and appends it
// to the row. It returns the button so the caller can keep it and connect its click.
QAbstractButton *addButton(QHBoxLayout *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new FlatButton(caption, QLatin1String(name), bar->parentWidget());
    button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

} // namespace

RuleListScreen::RuleListScreen(QWidget *parent) : WorkScreen(parent)
{
}

RuleListScreen::~RuleListScreen() = default;

// The bar is a column with the recompute offer on top and the row of five buttons below it.
// Creating the buttons here is what lets updateControls do anything, because it returns early
// while m_store is still null.
QWidget *RuleListScreen::createButtonBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(createRecomputeOffer(bar));
    auto *layout = new QHBoxLayout;
    // The row goes into the column before any button is made, so that bar->parentWidget() in
    // addButton already yields the bar rather than no widget.
    rows->addLayout(layout);
    const QString storeHint = QStringLiteral("gewählte Daten übernehmen");
    m_delete = addButton(layout, "fdel", QStringLiteral("&Löschen"), QStringLiteral("markierte Daten löschen"));
    m_deleteAll = addButton(layout, "fdelall", QStringLiteral("Alle löschen"), QStringLiteral("alle Daten löschen"));
    // The stretch pushes the two delete buttons to the left and the three store and discard
    // buttons to the right.
    layout->addStretch();
    m_store = addButton(layout, "fok", QStringLiteral("&Übernehmen"), storeHint);
    m_storeAll = addButton(layout, "fallok", QStringLiteral("Für alle übernehmen"), storeHint);
    m_cancel = addButton(layout, "fcancel", QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] { deleteEntry(); });
    connect(m_deleteAll, &QAbstractButton::clicked, this, [this] { deleteAllEntries(); });
    connect(m_store, &QAbstractButton::clicked, this, [this] { storeEntry(); });
    connect(m_storeAll, &QAbstractButton::clicked, this, [this] { storeIntoAll(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { discardEdit(); });
    // Sets the first enabled states for Browsing, and for a screen that lockRules already made
    // read-only.
    updateControls();
    return bar;
}

QWidget *RuleListScreen::createRecomputeOffer(QWidget *parent)
{
    // Shown once rules changed: the row of buttons below has no room for one more at the smallest size.
    m_recomputeOffer = new QWidget(parent);
    m_recomputeOffer->setObjectName(QStringLiteral("RecomputeOffer"));
    auto *note = new QLabel(QStringLiteral("Geänderte Regeln gelten für neue Buchungen; gebuchte, noch nicht ausgezahlte "
                                           "Provisionen bleiben, bis sie neu berechnet werden."),
                            m_recomputeOffer);
    note->setObjectName(QStringLiteral("RecomputeNote"));
    note->setWordWrap(true);
    m_recompute = new FlatButton(RecomputeCaption(), QStringLiteral("fRecompute"), m_recomputeOffer);
    m_recompute->setToolTip(QStringLiteral("die noch nicht ausgezahlten Provisionen nach den geänderten Regeln neu berechnen"));
    connect(m_recompute, &QAbstractButton::clicked, this, [this] { recomputeOpenCommissions(); });
    auto *layout = new QHBoxLayout(m_recomputeOffer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note, 1);
    layout->addWidget(m_recompute);
    // Stays hidden until rulesChanged records a change; from then on updateControls decides its
    // visibility from m_recomputeFor.
    m_recomputeOffer->hide();
    return m_recomputeOffer;
}

// The list and add controls are kept as QPointer, so a control destroyed later is skipped in
// updateControls rather than touched.
void RuleListScreen::attachRules(Table *rules, QWidget *list, const QList<QWidget *> &addControls)
{
    m_rules = rules;
    m_list = list;
    for (QWidget *widget : addControls)
        m_addControls.append(widget);
    // Each move of the rule table reloads the editor, except while m_bulkWrite is set during an
    // insert or storeIntoAll.
    connect(rules, &DataSet::afterScroll, this, [this] {
        if (!m_bulkWrite)
            ShowCurrentEntry();
    });
}

// Every way of failing ends in setReadOnly and false: data that may only be read, a lock held
// elsewhere, or an Error from LockTable. Only the last two show their message at once; all three
// keep it in m_lockMessage for refuseWhenReadOnly.
bool RuleListScreen::lockRules(const QString &tableTitle)
{
    const QString readOnly = readOnlyMessage(*m_rules->connection());
    if (!readOnly.isEmpty()) {
        // The start-up said so once; only a change that is tried says it again.
        m_lockMessage = QStringLiteral("<B>%1 kann nur angesehen werden.</B><BR>").arg(escapeMarkup(tableTitle)) + escapeMarkup(readOnly);
        setReadOnly();
        return false;
    }
    try {
        if (LockTable(*m_rules))
            return true;
        m_lockMessage = QStringLiteral("<B>%1 wird gerade in einem anderen Programm bearbeitet.</B><BR>"
                                       "Die Einträge können hier nur angesehen werden, bis es sie freigibt.")
                            .arg(escapeMarkup(tableTitle));
        ShowHtmlMessage(m_lockMessage);
    } catch (const Error &error) {
        m_lockMessage = QStringLiteral("<B>Fehler: ") + escapeMarkup(error.message());
        ShowHtmlMessage(m_lockMessage);
    }
    setReadOnly();
    return false;
}

// Nothing in this class clears m_readOnly again, so a screen stays read-only once this has run.
void RuleListScreen::setReadOnly()
{
    m_readOnly = true;
    for (QWidget *control : editorControls())
        control->setEnabled(false);
    updateControls();
}

bool RuleListScreen::refuseWhenReadOnly() const
{
    if (m_readOnly)
        ShowHtmlMessage(m_lockMessage);
    return m_readOnly;
}

// A cleared table pointer, an inactive table or a table without rows all count as having no rules.
bool RuleListScreen::hasRules() const
{
    return m_rules && m_rules->isActive() && !m_rules->isEmpty();
}

// For example, while editing on a writable screen the store, store-all, cancel and delete buttons
// are enabled, but the list, the add controls and the recompute button are not. While browsing an
// empty table, both delete buttons are disabled.
void RuleListScreen::updateControls()
{
    if (!m_store)
        return;
    const bool editing = m_editing && !m_readOnly;
    m_store->setEnabled(editing);
    m_storeAll->setEnabled(editing);
    m_cancel->setEnabled(editing);
    // MarkEdited only enters Editing when rules exist, so deleting in practice also needs rows.
    const bool deletable = !m_readOnly && (editing || hasRules());
    m_delete->setEnabled(deletable);
    m_deleteAll->setEnabled(deletable);
    m_recompute->setEnabled(!editing && m_recomputeFor.has_value());
    // The offer stays visible during Editing; only its button is disabled then.
    m_recomputeOffer->setVisible(m_recomputeFor.has_value());
    if (m_list)
        m_list->setEnabled(!editing);
    for (const QPointer<QWidget> &widget : std::as_const(m_addControls)) {
        if (widget)
            widget->setEnabled(!editing && !m_readOnly);
    }
}

void RuleListScreen::setBrowsing()
{
    m_editing = false;
    updateControls();
}

// Leaves Editing before loading. m_loading is raised so that change signals fired while the editor
// is filled reach MarkEdited and are ignored. The rollback lowers it again even when
// loadCurrentEntry throws.
void RuleListScreen::ShowCurrentEntry()
{
    setBrowsing();
    QScopedValueRollback loading(m_loading, true);
    try {
        loadCurrentEntry();
    } catch (const Error &) {
        // A row that cannot be read leaves the editor as it is; the list stays usable.
    }
}

void RuleListScreen::MarkEdited()
{
    if (m_loading || m_readOnly || !hasRules())
        return;
    m_editing = true;
    updateControls();
}

void RuleListScreen::showWriteError(const Error &error)
{
    ShowHtmlMessage(QStringLiteral("<B>Fehler: ") + escapeMarkup(error.message()));
}

// With insert false the flag is set to false for the write and its old value is restored
// afterwards. A failure returns false without touching m_editing, so the editor keeps what the
// user typed.
bool RuleListScreen::writeRow(bool insert, const RowWriter &write)
{
    // A new row's move must not reload the editor before the row is there.
    QScopedValueRollback bulk(m_bulkWrite, insert);
    try {
        RuleBook book(*m_rules);
        if (insert)
            book.insert(write);
        else
            book.store(write);
    } catch (const Error &error) {
        showWriteError(error);
        return false;
    }
    return true;
}

// On a failed write the screen stays in Editing. Only a successful write records the change,
// returns to Browsing and reports it.
void RuleListScreen::storeEntry()
{
    if (refuseWhenReadOnly() || !hasRules())
        return;
    if (!writeRow(false, captureEditor()))
        return;
    rulesChanged(representativeOfCurrentRule());
    setBrowsing();
    Q_EMIT feedback(QStringLiteral("gespeichert"));
}

// Unlike storeEntry, this does not require rows to exist. Declining the question returns to
// Browsing without reloading the editor.
void RuleListScreen::storeIntoAll()
{
    if (refuseWhenReadOnly())
        return;
    if (!AskHtmlQuestion(QStringLiteral("<B>Diese Einstellungen für alle übernehmen?"))) {
        setBrowsing();
        return;
    }
    try {
        // The flag is restored when the try block ends, before rulesChanged runs.
        QScopedValueRollback bulk(m_bulkWrite, true);
        RuleBook(*m_rules).storeIntoAll(captureEditor());
    } catch (const Error &error) {
        showWriteError(error);
        return;
    }
    // Every rule was rewritten, so every representative is affected.
    rulesChanged(0);
    setBrowsing();
    Q_EMIT feedback(QStringLiteral("gespeichert"));
}

void RuleListScreen::discardEdit()
{
    ShowCurrentEntry();
}

void RuleListScreen::deleteEntry()
{
    if (refuseWhenReadOnly() || !hasRules())
        return;
    // Read before the removal, because afterwards the current row is a different rule.
    const int representative = representativeOfCurrentRule();
    try {
        RuleBook(*m_rules).remove(); // its move reloads the editor
    } catch (const Error &error) {
        showWriteError(error);
        return;
    }
    rulesChanged(representative);
}

void RuleListScreen::deleteAllEntries()
{
    if (refuseWhenReadOnly())
        return;
    if (!AskHtmlQuestion(QStringLiteral("<B>Wirklich alles löschen?")))
        return;
    try {
        RuleBook(*m_rules).removeAll(); // its move reloads the editor
    } catch (const Error &error) {
        showWriteError(error);
        return;
    }
    rulesChanged(0);
}

// Besides the two listed refusals, an Error is shown and false returned. Any result the switch
// does not list also ends in false.
bool RuleListScreen::canAddEntry(const QString &keyField, qint32 id, Table &source)
{
    if (!m_rules || !m_rules->isActive() || refuseWhenReadOnly())
        return false;
    try {
        switch (RuleBook(*m_rules).canAdd(keyField, id, source)) {
        case RuleAddCheck::Allowed:
            return true;
        case RuleAddCheck::AlreadyThere:
            ShowHtmlMessage(QStringLiteral("<B>Schon enthalten."));
            return false;
        case RuleAddCheck::SourceMissing:
            return false;
        }
    } catch (const Error &error) {
        showWriteError(error);
    }
    return false;
}

// The insert suppressed the table's own reload, so the editor is reloaded here once the row
// exists. The change is recorded after that.
bool RuleListScreen::insertEntry(const RowWriter &fill)
{
    if (!writeRow(true, fill))
        return false;
    ShowCurrentEntry();
    rulesChanged(representativeOfCurrentRule());
    return true;
}

// Worked example: nothing recorded, then a change for 12 gives 12. Another change for 12 keeps 12,
// and a change for 7 then gives 0. Once the value is 0 it stays 0 until a recompute clears it.
void RuleListScreen::rulesChanged(int representative)
{
    // Changes of two representatives' rules touch both: every representative is recomputed.
    m_recomputeFor = !m_recomputeFor || *m_recomputeFor == representative ? representative : 0;
    updateControls();
}

// Does nothing while no change is recorded or there is no connection. If OfferRecompute returns no
// summary, the record is kept and the offer stays visible. Only a finished recompute clears it and
// hides the offer.
void RuleListScreen::recomputeOpenCommissions()
{
    if (!m_recomputeFor || !connection())
        return;
    RebookSelection selection;
    // A recorded 0 is passed as is and selects every representative.
    selection.adressId = *m_recomputeFor;
    if (const std::optional<RebookSummary> done = OfferRecompute(*connection(), selection)) {
        m_recomputeFor.reset();
        updateControls();
        Q_EMIT feedback(RecomputedFeedback(*done));
    }
}

} // namespace prov::ui
