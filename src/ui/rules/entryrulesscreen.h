// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionsglobalinfo.h"
#include "store/datasetmodel.h"
#include "ui/rules/entryeditor.h"
#include "ui/rules/rulelistscreen.h"

namespace prov::ui {

class DataGrid;

/// What distinguishes the article rules from the group rules on their screens.
struct EntryRulesKind
{
    bool articles;          ///< PROVITEMSGLOBAL, else PROVITEMSGLOBAL2
    const char *keyField;   ///< ART_ID or GRUP: the remembered selection
    QString *lastKey;       ///< LastArticleID() or LastGroupNo()
    QString tableTitle;     ///< names the table in the lock message
    QString layoutKey;      ///< where the grid keeps the user's column layout
};

/// The article and article-group screens: a grid of PROVITEMSGLOBAL or PROVITEMSGLOBAL2 rules
/// with the type, value and end date of the selected rule beside it.
class EntryRulesScreen : public RuleListScreen
{
    Q_OBJECT
public:
    ~EntryRulesScreen() override;

    TProvisionsGlobalInfo &GlobalInfo() { return m_globalInfo; }
    DataGrid *ruleGrid() const { return m_grid; }
    EntryEditor *entryEditor() const { return m_editor; }
    /// ART_ID or GRUP of the current rule as text; empty when there is none.
    QString currentKeyText();

protected:
    EntryRulesScreen(const EntryRulesKind &kind, const EntryEditorNames &editorNames, DataGrid *grid,
                     QWidget *parent = nullptr);

    /// Opens the rule table (created when missing), locks it and shows it in the grid with
    /// \p columns; \p addControls add rules (see attachRules). False when the tables cannot be
    /// set up.
    bool openRules(const QList<DataSetColumn> &columns, const QList<QWidget *> &addControls);
    /// The name the editor shows for the current rule.
    virtual QString entryName(DataSet &row) const = 0;

    void loadCurrentEntry() override;
    RowWriter captureEditor() override;
    QList<QWidget *> editorControls() const override;

private:
    EntryRulesKind m_kind;
    TProvisionsGlobalInfo m_globalInfo;
    DataGrid *m_grid;
    EntryEditor *m_editor;
};

} // namespace prov::ui
