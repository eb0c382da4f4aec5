// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/gridfinder.h"

#include "store/textlines.h"

#include <QGuiApplication>
#include <QScreen>

namespace prov::ui {

// Places and fills the finder each time it is shown. A close without OK is marked in TypedKey, so
// the grid reading the fields afterwards can tell a cancelled pick from a chosen one.
TFCustomGridFinder::TFCustomGridFinder(QWidget *parent) : QDialog(parent)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        WorkArea = screen->availableGeometry();
    setWindowTitle(QStringLiteral("Suchen, Selektieren:"));
}

void TFCustomGridFinder::showEvent(QShowEvent *event)
{
    move(ShowLeft, ShowTop);
    // Keys is rebuilt from KeyText on every show, so text the grid sets after construction still
    // counts.
    Keys = SplitTextLines(KeyText);
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void TFCustomGridFinder::done(int result)
{
    // Closed without OK: the grid ends its search.
    if (result != QDialog::Accepted)
        TypedKey = QChar(kCancelKey);
    QDialog::done(result);
}

} // namespace prov::ui
