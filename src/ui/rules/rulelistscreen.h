// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/rulebook.h"
#include "ui/common/workscreen.h"

#include <QList>
#include <QPointer>
#include <optional>

class QAbstractButton;
class QWidget;

namespace prov {
class Error;
class Table;
} // namespace prov

namespace prov::ui {

/// The common behaviour of the rule screens (addresses, articles, article groups): a list of rules
/// with an editor beside it and the five buttons "&Löschen", "Alle löschen", "&Übernehmen",
/// "Für alle übernehmen" and "&Abbrechen".
///
/// Browsing: the list and the browse-only controls are usable, the three store/discard buttons are
/// not. A change in the editor enters Editing, which keeps the selection where it is until the
/// edit is stored or discarded. A write that fails shows "<B>Fehler: " and the error and stays in
/// Editing with the user's values. When another program holds the rule table's lock, the screen
/// only shows the rules.
class RuleListScreen : public WorkScreen
{
    Q_OBJECT
public:
    explicit RuleListScreen(QWidget *parent = nullptr);
    ~RuleListScreen() override;

    bool isEditing() const { return m_editing; }
    /// True when the rule table could not be locked for this screen: nothing can be changed.
    bool isReadOnly() const { return m_readOnly; }

    /// Leaves Editing and loads the current rule into the editor.
    void ShowCurrentEntry();
    /// Enters Editing; ignored while a rule is being loaded, when the list is empty or read-only.
    void MarkEdited();

    /// "Offene Provisionen neu berechnen": shown above the buttons once a rule was stored, added or
    /// deleted here; recomputes the open commissions of the representatives those changes touch, in
    /// every year.
    QAbstractButton *recomputeButton() const { return m_recompute; }
    void recomputeOpenCommissions();

protected:
    /// Writes what the editor shows into the current row, which is in edit state.
    using RowWriter = RuleWriter;

    /// The five buttons, named and captioned: the two that delete on the left, under the list,
    /// the three that store or discard the editor's values on the right. The screen places the bar.
    QWidget *createButtonBar();
    QAbstractButton *deleteButton() const { return m_delete; }
    QAbstractButton *deleteAllButton() const { return m_deleteAll; }
    QAbstractButton *storeButton() const { return m_store; }
    QAbstractButton *storeAllButton() const { return m_storeAll; }
    QAbstractButton *cancelButton() const { return m_cancel; }

    /// The rule table behind the \p list grid, and the controls that add rules; both only work
    /// while browsing, and adding not on a read-only screen. Follows the table's moves with
    /// ShowCurrentEntry from now on.
    void attachRules(Table *rules, QWidget *list, const QList<QWidget *> &addControls);
    Table *rules() const { return m_rules; }
    /// Takes the whole-table lock. When another program holds it, tells the user and makes the
    /// screen read-only; returns whether the lock is held. Data that may only be read make the
    /// screen read-only without a word: each change that is tried is refused with the reason.
    bool lockRules(const QString &tableTitle);

    /// Loads the current row into the editor (the list may be empty).
    virtual void loadCurrentEntry() = 0;
    /// What the editor shows now, to be written into one or more rows.
    virtual RowWriter captureEditor() = 0;
    /// The editor and the controls that lead to changes, disabled while the screen is read-only.
    virtual QList<QWidget *> editorControls() const = 0;

    /// The representative (address ID) whose commissions the current rule decides; 0 when it
    /// decides those of every representative (an article or group entry).
    virtual int representativeOfCurrentRule() const { return 0; }

    /// "&Übernehmen": the editor into the current rule.
    virtual void storeEntry();
    /// "Für alle übernehmen": the editor into every rule, after the question.
    virtual void storeIntoAll();
    /// "&Abbrechen".
    void discardEdit();
    /// "&Löschen": the current rule, without asking.
    void deleteEntry();
    /// "Alle löschen": every rule, after the question.
    void deleteAllEntries();

    /// Whether the record \p id of \p source (addresses, articles) may become a rule: not on a
    /// read-only screen, not when a rule has it already ("<B>Schon enthalten."; the list is then
    /// ordered by \p keyField), not when \p source lacks it (silently). When it may, \p source is
    /// on that record.
    bool canAddEntry(const QString &keyField, qint32 id, Table &source);
    /// Inserts a row filled by \p fill and shows it; a failure is shown and nothing is added.
    bool insertEntry(const RowWriter &fill);
    /// Back to Browsing without reloading the editor.
    void setBrowsing();
    /// Shows "<B>Fehler: " and the error's text.
    static void showWriteError(const Error &error);
    /// Refuses a change of a read-only screen with the lock message; true when refused.
    bool refuseWhenReadOnly() const;
    void setReadOnly();

private:
    /// Stores the current row (\p insert: a new one) through the rule book; a failure is shown and the
    /// row stays as it was.
    bool writeRow(bool insert, const RowWriter &write);
    QWidget *createRecomputeOffer(QWidget *parent);
    void updateControls();
    bool hasRules() const;
    /// A change of the rules of \p representative (0: of every one) was written.
    void rulesChanged(int representative);

    QPointer<Table> m_rules;
    QPointer<QWidget> m_list;
    QList<QPointer<QWidget>> m_addControls;
    QAbstractButton *m_delete = nullptr;
    QAbstractButton *m_deleteAll = nullptr;
    QAbstractButton *m_store = nullptr;
    QAbstractButton *m_storeAll = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QWidget *m_recomputeOffer = nullptr;
    QAbstractButton *m_recompute = nullptr;
    std::optional<int> m_recomputeFor; ///< nothing changed yet; 0: every representative
    QString m_lockMessage;
    bool m_loading = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_bulkWrite = false; ///< rows are being walked: their moves must not reload the editor
};

} // namespace prov::ui
