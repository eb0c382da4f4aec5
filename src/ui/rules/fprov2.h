// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/table.h"
#include "ui/rules/entryrulesscreen.h"
#include "ui/suitelink/suitereceivers.h"

class QAbstractButton;

namespace prov::ui {

/// The commission rules per article (PROVITEMSGLOBAL); they take precedence over the group rules.
/// Articles are added through the article finder or dropped from the suite.
class TFProv2 : public EntryRulesScreen, public SuiteArticleReceiver
{
    Q_OBJECT
public:
    explicit TFProv2(QWidget *parent = nullptr);
    ~TFProv2() override;

    /// Gives \p ArticleID (an ArtikelMain.ID) a rule with the defaults. \p TargetWindow is the
    /// handle (WidgetHandle) of the control it was dropped on; only the rule list accepts articles.
    void AddArticleByID(qint32 ArticleID, qint32 TargetWindow) override;

    QAbstractButton *chooseArticleButton() const { return m_chooseArticle; }

protected:
    void showEvent(QShowEvent *event) override;
    QString entryName(DataSet &row) const override;

private:
    void FormShow();
    /// "Artikel auswählen": the article finder below the button; the chosen article is added.
    void f_artsClick();

    Table m_articles;    ///< AdsTableartorg: ArtikelMain by ID
    Table m_finderView;  ///< EditorDataSet: the articles as the finder shows them
    QAbstractButton *m_chooseArticle;
    bool m_set = false;
};

} // namespace prov::ui
