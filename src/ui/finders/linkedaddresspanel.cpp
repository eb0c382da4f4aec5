// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/linkedaddresspanel.h"

#include "link/linkmime.h"
#include "store/connection.h"
#include "ui/finders/linklookup.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/usermode.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Read once in the constructor and written in the destructor, clamped to the panel's width bounds
// both times.
const QString kWidthKey = QStringLiteral("CreateFastAdressView.Width");

// An address dragged out of a list of this program, or one the suite drags.
bool carriesAddress(const QMimeData *data)
{
    // Anything without a link frame is not an address; with a frame, either the record's outgoing
    // kind is Address or its data starts with the suite's incoming address tag.
    const std::optional<LinkFrame> frame = LinkFrameFromMimeData(data);
    return frame
           && (OutgoingSuiteRecordKind(frame->record) == SuiteRecordKind::Address
               || frame->record.lpData.startsWith(IncomingSuiteTag(SuiteMessage::Address)));
}

} // namespace

LinkedAddressPanel::LinkedAddressPanel(Connection &connection, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LinkPanel"));
    setAccessibleName(QStringLiteral("Verbundene Adressen"));
    try {
        // Any Error while creating ADRESSLINK is replaced by one fixed message; the original
        // message is not passed on.
        CreateAdressLinkTable(connection);
    } catch (const Error &) {
        throw Error(QStringLiteral("Tabelle kann nicht eingerichtet werden."));
    }
    // A stored width outside 162..250 is clamped, so 400 becomes 250; with nothing stored, the
    // minimum is used.
    const int width = qBound(kMinimumWidth, ReadUserModeInteger(kWidthKey, kMinimumWidth), kMaximumWidth);
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    resize(width, height());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Verbundene Adressen"), this);
    layout->addWidget(title);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LinkList"));
    m_list->setAccessibleName(QStringLiteral("Verbundene Adressen"));
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kundennummer"), QStringLiteral("Gruppe"), QStringLiteral("Begriffe")});
    m_list->setRootIsDecorated(false);
    m_list->setAcceptDrops(true);
    // A drop reaches the list or its viewport, depending on which takes drops.
    for (QWidget *target : {static_cast<QWidget *>(m_list), m_list->viewport()}) {
        target->installEventFilter(this);
        TakeOwnRowDrops(target);
    }
    // The first function gives the current row's address id as text, or empty text when no row is
    // current; the second gives that row's name column.
    new SuiteDragOut(
        m_list, SuiteRecordKind::Address,
        [this] {
            const QTreeWidgetItem *item = m_list->currentItem();
            return item ? QString::number(item->data(0, Qt::UserRole).toInt()) : QString();
        },
        [this] { return m_list->currentItem() ? m_list->currentItem()->text(0) : QString(); });
    layout->addWidget(m_list, 1);
    // The label is a child of the viewport, so it sits inside the list area over the empty rows.
    m_empty = new QLabel(QStringLiteral("Keine Adressen."), m_list->viewport());
    m_empty->setObjectName(QStringLiteral("LinkEmpty"));
    m_empty->move(6, 6);
    m_goTo = new FlatButton(QStringLiteral("Gehe zur Adresse"), QStringLiteral("fgoto"), this);
    layout->addWidget(m_goTo);

    // The worker opens its own connection from this path instead of sharing this one.
    m_lookup = new LinkLookup(connection.connectPath(), this);
    connect(m_lookup, &LinkLookup::cleared, this, [this](int lookup) {
        // Only the newest lookup may clear the list; older lookups' signals are dropped here and
        // in addRow.
        if (lookup == m_lookup->latest())
            m_list->clear();
    });
    connect(m_lookup, &LinkLookup::rowFound, this, &LinkedAddressPanel::addRow);
    connect(m_lookup, &LinkLookup::finished, this, [this](int lookup, int) {
        if (lookup != m_lookup->latest())
            return;
        m_running = false;
        // Undoes the update stop that addRow sets for lists longer than ten rows, so the finished
        // list is drawn in one go.
        m_list->setUpdatesEnabled(true);
        showEmptyText();
        Q_EMIT lookupFinished();
    });
    connect(m_lookup, &LinkLookup::failed, this, [this](int lookup, const QString &message) {
        if (lookup != m_lookup->latest())
            return;
        m_running = false;
        m_list->clear();
        // The error text takes the place of "Keine Adressen." until showEmptyText resets it.
        m_empty->setText(message);
        m_empty->adjustSize();
        m_empty->show();
        Q_EMIT lookupFinished();
    });
    auto goTo = [this] {
        // Nothing happens when no row is current.
        if (const QTreeWidgetItem *item = m_list->currentItem())
            Q_EMIT goToAddress(item->data(0, Qt::UserRole).toInt());
    };
    connect(m_goTo, &QPushButton::clicked, this, goTo);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, goTo);
}

LinkedAddressPanel::~LinkedAddressPanel()
{
    // The width is saved clamped the same way it is read.
    WriteUserModeInteger(kWidthKey, qBound(kMinimumWidth, width(), kMaximumWidth));
}

void LinkedAddressPanel::showLinksOf(int adressId)
{
    m_running = true;
    // The list is cleared at once so the old links vanish before the worker's cleared signal
    // arrives; a lookup still running becomes stale through request().
    m_list->clear();
    m_empty->hide();
    m_lookup->request(adressId);
}

void LinkedAddressPanel::addRow(int lookup, const LinkedAddress &row)
{
    if (lookup != m_lookup->latest())
        return; // a superseded lookup
    auto *item = new QTreeWidgetItem(m_list, {row.name, row.knr, row.group, row.match0});
    // The address id is kept in column 0's UserRole, where goTo, drops, dragging and shownIds read
    // it.
    item->setData(0, Qt::UserRole, row.adressId);
    // "Gehe zur Adresse" works at once, on the first linked address.
    if (!m_list->currentItem())
        m_list->setCurrentItem(item);
    // Long lists are drawn once, at the end.
    if (m_list->topLevelItemCount() > 10)
        m_list->setUpdatesEnabled(false);
}

void LinkedAddressPanel::showEmptyText()
{
    m_empty->setText(QStringLiteral("Keine Adressen."));
    m_empty->adjustSize();
    // The label shows only over an empty list.
    m_empty->setVisible(m_list->topLevelItemCount() == 0);
}

bool LinkedAddressPanel::takesDrop(const QMimeData *data, const QObject *source) const
{
    // The finder's grid drags its rows without data: what it drags is its current address.
    const auto *list = qobject_cast<const QAbstractItemView *>(source);
    // Any item view in the same window counts, which covers the finder's grid and this list
    // itself.
    return (list && list->window() == window()) || carriesAddress(data);
}

bool LinkedAddressPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Other widgets and other events are handled the usual way.
    if ((watched != m_list && watched != m_list->viewport()) || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QWidget::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    const bool address = takesDrop(drop->mimeData(), drop->source());
    // itemAt takes viewport coordinates, so a position reported by the list widget itself is
    // mapped first.
    const QPoint point = m_list->viewport()->mapFrom(static_cast<QWidget *>(watched), drop->position().toPoint());
    // A drag that carries no address never finds a row, so it is ignored below.
    const QTreeWidgetItem *row = address ? m_list->itemAt(point) : nullptr;
    // Entering is taken for any address, so that the moves over the rows are heard.
    if (row || (address && type == QEvent::DragEnter))
        drop->acceptProposedAction();
    else
        drop->ignore();
    if (row && type == QEvent::Drop) {
        // After the drop has ended, so that what the finder shows does not hold up the drag's source.
        const int id = row->data(0, Qt::UserRole).toInt();
        QMetaObject::invokeMethod(this, [this, id] { Q_EMIT goToAddress(id); }, Qt::QueuedConnection);
    }
    // Every drag event on the list or its viewport is consumed, so the tree's own drop handling
    // never runs.
    return true;
}

QList<int> LinkedAddressPanel::shownIds() const
{
    QList<int> ids;
    // Ids come in list order, which is the order the rows arrived.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        ids.append(m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids;
}

} // namespace prov::ui
