// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/fprov2.h"

#include "rules/provdefault.h"
#include "store/connection.h"
#include "ui/common/screenslots.h"
#include "ui/rules/rulecontrols.h"
#include "ui/finders/tfartfinder.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/suitelink/widgethandles.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

const QString Header = QStringLiteral(
    "<FONT color=\"#8080FF\" size=\"10\"><B>Artikel mit festen Provisionen. Diese haben Vorrang vor Provisionen für "
    "Gruppen.</B></FONT><B> </FONT></B></FONT><BR><BR><BR>");

// Object names for the editor's controls, in EntryEditorNames field order.
const EntryEditorNames EditorNames = {"lbname", "lbdirectprov", "DCFloatProv", "DCComboBoxProvMethode", "Label1",
                                      "DCDateEditArtStop"};

EntryRulesKind articleKind()
{
    // Article rules are keyed by ART_ID, and the selection is remembered in LastArticleID(). The
    // last string is the key under which the grid keeps the column layout.
    return {true, "ART_ID", &LastArticleID(), QStringLiteral("Die Liste der Artikelprovisionen"),
            QStringLiteral("{C7A48886-F390-4838-B87E-39234D4A9CF4}")};
}

} // namespace

// The grid is created without a parent. EntryRulesScreen adopts it and deletes it in its
// destructor, before the rule table goes.
TFProv2::TFProv2(QWidget *parent)
    : EntryRulesScreen(articleKind(), EditorNames, new DataGrid(QStringLiteral("I_DBGLOBALPROVITEMS"), QStringLiteral("Artikelprovisionen")),
                       parent)
{
    setObjectName(QStringLiteral("FProv2"));
    m_chooseArticle = new FlatButton(QStringLiteral("Artikel auswählen"), QStringLiteral("f_arts"), this, FlatButton::Kind::SpeedButton);
    connect(m_chooseArticle, &QAbstractButton::clicked, this, &TFProv2::f_artsClick);
    ruleGrid()->setIncrementalSearch(true);
    // A row dragged out carries the current rule's ART_ID as text.
    new SuiteDragOut(ruleGrid(), SuiteRecordKind::Article, [this] { return currentKeyText(); });
    ruleGrid()->setColumnCustomisation(true);

    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(createHeader(Header, this), 1);
    headerRow->addWidget(m_chooseArticle, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(headerRow);
    layout->addWidget(createListAndEditor(ruleGrid(), entryEditor(), 55, this), 1);
    layout->addWidget(createButtonBar());
}

TFProv2::~TFProv2() = default;

void TFProv2::showEvent(QShowEvent *event)
{
    EntryRulesScreen::showEvent(event);
    // FormShow runs its setup only once, on the first show with an open connection.
    FormShow();
}

void TFProv2::FormShow()
{
    if (m_set || !hasOpenConnection())
        return;
    m_set = true;
    try {
        // Both tables open the same article file. m_articles, indexed by ID, serves
        // AddArticleByID; m_finderView is the one handed to the article picker.
        for (Table *articles : {&m_articles, &m_finderView}) {
            articles->setConnection(connection());
            articles->setTableName(QStringLiteral("ArtikelMain.ADT"));
            articles->open();
        }
        m_articles.setIndexName(QStringLiteral("ID"));
    } catch (const Error &error) {
        showWriteError(error);
    }
    // The rules open even when the article tables failed; adding articles is then unavailable,
    // because f_artsClick returns early. ReadableColumns widens these widths so each column fits
    // its title, and the Ablauf column fits a date.
    openRules({{QStringLiteral("BZ"), QStringLiteral("Bezeichnung"), 73},
               {QStringLiteral("ARTN"), QStringLiteral("Artikelnummer"), 77},
               {QStringLiteral("TODATE"), QStringLiteral("Ablauf"), 68},
               {QStringLiteral("VALUE"), QStringLiteral("Provision"), 79}},
              {m_chooseArticle});
}

void TFProv2::f_artsClick()
{
    if (!m_finderView.isActive())
        return;
    // Nothing is added when the picker returns no article. A picked ID is added as if it had been
    // dropped on the grid.
    if (const std::optional<int> picked = PickArticle(m_chooseArticle->mapToGlobal(QPoint(0, 0)), &m_finderView))
        AddArticleByID(*picked, qint32(WidgetHandle(ruleGrid())));
}

QString TFProv2::entryName(DataSet &row) const
{
    // For example, a rule with BZ "Schraube" and ARTN "A1" is named "Schraube A1".
    return row.fieldByName(QStringLiteral("BZ")).asString() + QLatin1Char(' ') + row.fieldByName(QStringLiteral("ARTN")).asString();
}

void TFProv2::AddArticleByID(qint32 ArticleID, qint32 TargetWindow)
{
    // Only a drop on the rule grid is accepted; any other target gets the message.
    if (quint32(TargetWindow) != WidgetHandle(ruleGrid())) {
        ShowHtmlMessage(QStringLiteral("<B>Artikeldaten müssen in der Tabelle Artikel abgelegt werden."));
        return;
    }
    // When canAddEntry refuses the article, nothing is inserted.
    if (!canAddEntry(QStringLiteral("ART_ID"), ArticleID, m_articles))
        return;
    TProvDefault defaults;
    // Defaults are loaded again for each new article, so the new rule starts from the current
    // defaults.
    defaults.Load();
    insertEntry(NewArticleEntryWriter(m_articles, defaults));
}

} // namespace prov::ui
