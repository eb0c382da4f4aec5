// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace prov::ui {

namespace {
// The busy cursor of the desktop (its theme animates it) with a small badge that tells what runs.
QCursor badgedBusyCursor(const QString &badge, const QColor &colour)
{
    // Draws its own 32×32 pixmap: a black arrow with a white outline in the top left and, over its
    // lower part, a rounded box in the given colour with the badge in 8-pixel bold white letters.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    // The box spans 12..31 across and 17..30 down, so it stays inside the pixmap; it is drawn
    // after the arrow and lies on top of it.
    const QRectF box(12, 17, 19, 13);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(colour);
    painter.drawRoundedRect(box, 2, 2);
    QFont font;
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, badge);
    painter.end();
    // The hot spot (1, 1) is the arrow's tip, the first point of the path.
    return QCursor(pixmap, 1, 1);
}

// Each stroke is drawn twice, wide in white and then narrower in black, so the lens stays visible
// on light and dark backgrounds; the hot spot (11, 11) is the lens centre (3 + 16 / 2).
QCursor magnifierCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QRectF(3, 3, 16, 16));
    painter.drawLine(QPointF(17, 17), QPointF(28, 28));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(3, 3, 16, 16));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(17, 17), QPointF(28, 28));
    painter.end();
    return QCursor(pixmap, 11, 11);
}

// Replaces the top override cursor instead of pushing another, so repeated calls never stack and
// the last call wins.
void setProgramCursor(const QCursor &cursor)
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
}
} // namespace

// A value outside the enumeration falls through to a default QCursor.
QCursor programCursor(ProgramCursor kind)
{
    switch (kind) {
    case ProgramCursor::Hand:
        return QCursor(Qt::PointingHandCursor);
    case ProgramCursor::Magnifier:
        return magnifierCursor();
    case ProgramCursor::Move:
        return QCursor(Qt::SizeAllCursor);
    case ProgramCursor::Wait:
        return QCursor(Qt::WaitCursor);
    case ProgramCursor::Print:
        return badgedBusyCursor(QStringLiteral("\u2399"), QColor(0x30, 0x60, 0xA0));
    case ProgramCursor::Pdf:
        return badgedBusyCursor(QStringLiteral("PDF"), QColor(0xC0, 0x20, 0x20));
    }
    return {};
}

void ShowWaitCursor()
{
    setProgramCursor(programCursor(ProgramCursor::Wait));
}

void ShowPrintCursor()
{
    setProgramCursor(programCursor(ProgramCursor::Print));
}

void ShowPdfCursor()
{
    setProgramCursor(programCursor(ProgramCursor::Pdf));
}

// Pops every override cursor on the application's stack, whoever pushed it, until the desktop's
// normal cursor shows.
void RestoreDefaultCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Shows the cursor in the same way as the Show functions, replacing any override cursor already
// set.
CursorGuard::CursorGuard(ProgramCursor kind)
{
    setProgramCursor(programCursor(kind));
}

// Ends every override cursor, also one that a nested guard or a Show call set while this guard
// lived.
CursorGuard::~CursorGuard()
{
    RestoreDefaultCursor();
}

} // namespace prov::ui
