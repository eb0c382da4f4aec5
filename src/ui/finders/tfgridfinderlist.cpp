// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/tfgridfinderlist.h"

#include "store/textlines.h"
#include "ui/common/prepareform.h"
#include "ui/widgets/flatbutton.h"
#include "util/usermode.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace prov::ui {

namespace {

// Pixel bounds used by fitToEntries: the width is kept between 287 and 500, and the height is
// capped at 400.
constexpr int kNarrowest = 287;
constexpr int kWidest = 500;
constexpr int kHighest = 400;

} // namespace

TFGridFinderListClass::TFGridFinderListClass(QWidget *parent) : TFCustomGridFinder(parent)
{
    setObjectName(QStringLiteral("FGridFinderListClass"));
    setMinimumSize(280, 100);
    setMaximumSize(1000, 1000);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox"));
    m_list->setAccessibleName(QStringLiteral("Auswahl"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    m_list->setFont(font);
    // The row height comes from kItemHeight, so the count × kItemHeight arithmetic in fitToEntries
    // matches the rows as drawn.
    m_list->setStyleSheet(QStringLiteral("QListWidget { color: navy; } QListWidget::item { height: %1px; }").arg(kItemHeight));
    m_list->setUniformItemSizes(true);
    // Wheel events arrive at the viewport, not at the list widget itself, so the filter has to sit
    // on the viewport.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_cancel = new FlatButton(QStringLiteral("Abbrechen"), QStringLiteral("fcancel"), m_buttons);
    m_search = new FlatButton(QStringLiteral("&Suchen"), QStringLiteral("fsearch"), m_buttons);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_search);
    buttons->addWidget(new QSizeGrip(m_buttons), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addWidget(m_buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, &TFGridFinderListClass::choose);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFGridFinderListClass::choose);
    PrepareForm(this, false);
}

QString TFGridFinderListClass::sizeKey() const
{
    // Each key field keeps its own size. For example, FieldName "ORT" stores under
    // "TFGridFinderListClass.ORT.Width" and ".Height".
    return QStringLiteral("TFGridFinderListClass.") + FieldName;
}

void TFGridFinderListClass::showEvent(QShowEvent *event)
{
    TFCustomGridFinder::showEvent(event);
    // The entries are rebuilt from EntryText on every show. Row i of the list pairs with Keys[i]
    // in choose.
    m_list->clear();
    m_list->addItems(SplitTextLines(EntryText));
    fitToEntries();
    // With no entries, no row is current, so Return and the search button do nothing.
    if (m_list->count() == 0)
        return;
    m_list->setCurrentRow(0);
    // Matching compares first letters in upper case, and the first match wins. For example, typed
    // 'm' over "Berlin", "München", "Mainz" selects row 1; with no match row 0 stays current.
    const QChar typed = TypedKey.toUpper();
    for (int row = 0; row < m_list->count(); ++row) {
        const QString entry = m_list->item(row)->text();
        if (!entry.isEmpty() && entry.at(0).toUpper() == typed) {
            m_list->setCurrentRow(row);
            break;
        }
    }
    m_list->setFocus();
}

void TFGridFinderListClass::fitToEntries()
{
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (int row = 0; row < m_list->count(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(m_list->item(row)->text()));
    // Example: a widest entry of 150 px gives 250, which is raised to 287; one of 450 px gives
    // 550, which is cut to 500.
    int width = qBound(kNarrowest, widest + 100, kWidest);
    // Example: 10 rows with a button row hint of 30 give 150 + 30 + 50 = 230; 30 rows would give
    // 530, which is capped at 400.
    int height = qMin(kHighest, int(m_list->count()) * kItemHeight + m_buttons->sizeHint().height() + 50);
    const QString key = sizeKey();
    // The fitted size is passed as the fallback, so a size that done stored for this field takes
    // its place.
    width = ReadUserModeInteger(key + QStringLiteral(".Width"), width);
    height = ReadUserModeInteger(key + QStringLiteral(".Height"), height);
    resize(width, height);
    // A list that would reach below the work area opens further up.
    const int bottom = y() + frameGeometry().height();
    // QRect::bottom() is top + height − 1, hence the +1. Example: a work area ending at bottom
    // 1039, y 900 and frame height 300 give bottom 1200 > 1040, so the list moves to max(top,
    // 740).
    if (WorkArea.isValid() && bottom > WorkArea.bottom() + 1)
        move(x(), qMax(WorkArea.top(), WorkArea.bottom() + 1 - frameGeometry().height()));
}

void TFGridFinderListClass::choose()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // QList::value returns an empty key when Keys has fewer items than the list has rows.
    ResultKey = Keys.value(row);
    ResultText = m_list->item(row)->text();
    accept();
}

void TFGridFinderListClass::done(int result)
{
    // The size is stored on every close, whether accepted or rejected.
    const QString key = sizeKey();
    WriteUserModeInteger(key + QStringLiteral(".Width"), width());
    WriteUserModeInteger(key + QStringLiteral(".Height"), height());
    TFCustomGridFinder::done(result);
}

void TFGridFinderListClass::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    TFCustomGridFinder::keyPressEvent(event);
}

bool TFGridFinderListClass::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        // One notch moves the choice by one entry.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // Each wheel event moves exactly one row, however large its delta; a negative delta (down)
        // moves to the next row. The row is clamped at both ends, and the event is consumed, so
        // the list never scrolls by itself.
        if (delta != 0 && m_list->count() > 0)
            m_list->setCurrentRow(qBound(0, m_list->currentRow() + (delta < 0 ? 1 : -1), m_list->count() - 1));
        return true;
    }
    return TFCustomGridFinder::eventFilter(watched, event);
}

} // namespace prov::ui
