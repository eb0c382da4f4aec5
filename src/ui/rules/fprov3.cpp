// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/fprov3.h"

#include "rules/provdefault.h"
#include "rules/rulenames.h"
#include "store/settings.h"
#include "store/table.h"
#include "ui/common/screenslots.h"
#include "ui/rules/rulecontrols.h"
#include "ui/rules/ruletexts.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/messages.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

const QString Header = QStringLiteral(
    "<FONT color=\"#8080FF\" size=\"10\"><B>Artikelgruppen mit festen Provisionen. Einzelartikel mit Provision haben "
    "Vorrang.</B></FONT><B>");

const EntryEditorNames EditorNames = {"lbnamegrup", "Label4", "DCFloatProvgrup", "DCComboBoxProvMethodegrup", "Label6",
                                      "DCDateEditArtStopgrup"};

EntryRulesKind groupKind()
{
    return {false, "GRUP", &LastGroupNo(), QStringLiteral("Die Liste der Gruppenprovisionen"),
            QStringLiteral("{F705840B-2CEF-4DA3-BD96-719E3CDB2F56}")};
}

const FieldList GroupListFields = {{QStringLiteral("GRUP"), FieldType::Integer, 0}};

} // namespace

// The rule grid is created here and handed to the base, which gives it back as ruleGrid(). KMGRD
// gets its one field now, but it gets rows only in FormShow, on the first show with an open
// connection.
TFProv3::TFProv3(QWidget *parent)
    : EntryRulesScreen(groupKind(), EditorNames,
                       new DataGrid(QStringLiteral("I_DBGLOBALPROVITEMSGRUPPS"), QStringLiteral("Gruppenprovisionen")), parent),
      KMGRD(GroupListFields)
{
    setObjectName(QStringLiteral("FProv3"));
    KMGRD.setObjectName(QStringLiteral("KMGRD"));
    // Opened empty. FormShow appends the groups later.
    KMGRD.open();

    m_groupList = new DataGrid(QStringLiteral("DBGRD"), QStringLiteral("Artikelgruppen"), this);
    m_groupList->setDataSet(&KMGRD, {{QStringLiteral("GRUP"), QStringLiteral("Gruppe"), 273}});
    // The grid shows names, not numbers. Column 0 holds the group number, and the callback maps it
    // through ArticleGroupName. The number stays in KMGRD for FlatSpeedButtonaddgrupClick and
    // startGroupDrag to read.
    m_groupList->dataSetModel()->setDisplayText([](const QVariantList &record, int) { return ArticleGroupName(record.value(0).toInt()); });
    m_groupList->horizontalHeader()->setStretchLastSection(true);
    // Presses and moves on the group list reach eventFilter, which starts a drag from them.
    m_groupList->viewport()->installEventFilter(this);

    m_addGroup = new FlatButton(QStringLiteral("Gruppe hinzufügen"), QStringLiteral("FlatSpeedButtonaddgrup"), this,
                                FlatButton::Kind::SpeedButton);
    connect(m_addGroup, &QAbstractButton::clicked, this, &TFProv3::FlatSpeedButtonaddgrupClick);

    ruleGrid()->setColumnCustomisation(true);
    // The rule grid takes drops, and its viewport is filtered so that only group drops are
    // accepted there.
    ruleGrid()->viewport()->setAcceptDrops(true);
    ruleGrid()->viewport()->installEventFilter(this);

    auto *groupPane = new QWidget(this);
    auto *groupLayout = new QVBoxLayout(groupPane);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(m_groupList, 1);
    groupLayout->addWidget(m_addGroup, 0, Qt::AlignLeft);
    // Groups sit above the rules. createListAndEditor then puts this splitter beside the entry
    // editor at 50 percent.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(groupPane);
    splitter->addWidget(ruleGrid());
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createHeader(Header, this));
    layout->addWidget(createListAndEditor(splitter, entryEditor(), 50, this), 1);
    layout->addWidget(createButtonBar());
}

TFProv3::~TFProv3()
{
    // The group list reads KMGRD, which goes before the child widgets do.
    delete m_groupList;
}

void TFProv3::showEvent(QShowEvent *event)
{
    EntryRulesScreen::showEvent(event);
    FormShow();
}

void TFProv3::FormShow()
{
    // The fill happens once. Without a connection, m_set stays false and a later show tries again.
    if (m_set || !hasOpenConnection())
        return;
    m_set = true;
    {
        // The appends run under a ControlsDisabler for KMGRD, scoped to this block so it ends
        // before openRules.
        ControlsDisabler quiet(KMGRD);
        // Each group in the settings becomes one row, in the settings' order. An empty list leaves
        // KMGRD empty. The add button and a drag then do nothing, because both check isEmpty.
        for (const TPartGroup &group : GlobalSettings().ArticleGroups) {
            KMGRD.append();
            KMGRD.fieldByName(QStringLiteral("GRUP")).setInteger(group.Number);
            KMGRD.post();
        }
        // The first group becomes current, because FlatSpeedButtonaddgrupClick always reads the
        // current row.
        KMGRD.first();
    }
    // The rule grid's columns and widths. The add button is passed along with them.
    openRules({{QStringLiteral("GRUP"), QStringLiteral("Gruppe"), 118},
               {QStringLiteral("TODATE"), QStringLiteral("Ablauf"), 67},
               {QStringLiteral("VALUE"), QStringLiteral("Provision"), 116}},
              {m_addGroup});
}

QString TFProv3::entryName(DataSet &row) const
{
    // A rule row is named by its BZ field.
    return row.fieldByName(QStringLiteral("BZ")).asString();
}

void TFProv3::FlatSpeedButtonaddgrupClick()
{
    // Nothing happens without an active rule table, with an empty group list, or when
    // refuseWhenReadOnly refuses. A drop reaches here only after locate has made the dropped group
    // current.
    if (!rules() || !rules()->isActive() || KMGRD.isEmpty() || refuseWhenReadOnly())
        return;
    const int number = KMGRD.fieldByName(QStringLiteral("GRUP")).asInteger();
    try {
        // A group gets at most one rule, so an existing GRUP entry is reported and nothing is
        // inserted. An Error while looking is shown as a write error, and nothing is inserted then
        // either.
        if (RuleBook(*rules()).contains(QStringLiteral("GRUP"), number)) {
            ShowHtmlMessage(QStringLiteral("<B>Gruppe schon enthalten."));
            return;
        }
    } catch (const Error &error) {
        showWriteError(error);
        return;
    }
    // The defaults are loaded again for each new rule, not once per screen.
    TProvDefault defaults;
    defaults.Load();
    insertEntry(NewGroupEntryWriter(number, defaults));
}

// The payload is the group number as decimal text under GroupMimeType, plus the group name as
// plain text. Group 12, for example, sends the bytes "12". exec runs until the drop is finished
// and offers only a copy.
void TFProv3::startGroupDrag()
{
    if (KMGRD.isEmpty())
        return;
    const int number = KMGRD.fieldByName(QStringLiteral("GRUP")).asInteger();
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(GroupMimeType), QByteArray::number(number));
    mime->setText(ArticleGroupName(number));
    auto *drag = new QDrag(m_groupList);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

bool TFProv3::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse and drops matter. Other events also come while the lists are being destroyed,
    // when they may no longer be asked for their viewports.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return EntryRulesScreen::eventFilter(watched, event);
    }
    // A press only records its position. A move with the left button held starts a drag once the
    // Manhattan distance reaches startDragDistance. With a distance of 4, moving from (10,10) to
    // (13,12) gives 3+2=5, so the drag starts.
    if (watched == m_groupList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons().testFlag(Qt::LeftButton)
                && (mouse->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
                startGroupDrag();
                // The move is consumed, so the group list does not also act on it.
                return true;
            }
        }
    } else if (watched == ruleGrid()->viewport()) {
        // Only a group from the group list may be dropped here.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Enter and move are accepted only for the group format. True is returned in both
            // cases, so the rule grid's own drag handling never sees them.
            if (drag->mimeData()->hasFormat(QLatin1String(GroupMimeType)))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // A foreign drop is consumed without any effect.
            if (!drop->mimeData()->hasFormat(QLatin1String(GroupMimeType)))
                return true;
            drop->acceptProposedAction();
            bool isNumber = false;
            // The payload is parsed back into a number. Text that is not a number, or a group no
            // longer in KMGRD, ends the drop quietly. A successful locate changes the current row
            // of the group list and then takes the button's path with all its checks.
            const int number = drop->mimeData()->data(QLatin1String(GroupMimeType)).toInt(&isNumber);
            if (isNumber && KMGRD.locate(QStringLiteral("GRUP"), number, DataSet::LocateOption::Exact))
                FlatSpeedButtonaddgrupClick();
            return true;
        }
        default:
            break;
        }
    }
    // Other watched objects, and events not handled above, go to the base filter.
    return EntryRulesScreen::eventFilter(watched, event);
}

} // namespace prov::ui
