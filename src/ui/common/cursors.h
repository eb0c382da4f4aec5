// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>

namespace prov::ui {

/// The program's own cursors, numbered as in its table of screen cursors.
enum class ProgramCursor { Hand = 17779, Magnifier = 17780, Move = 17782, Wait = 17786, Print = 17787, Pdf = 17788 };

QCursor programCursor(ProgramCursor kind);

/// The cursor of the whole program during a long action. There is no nesting: the last call wins,
/// and RestoreDefaultCursor() ends any of them. Call it in the action's clean-up (see CursorGuard).
void ShowWaitCursor();
void ShowPrintCursor();
void ShowPdfCursor();
void RestoreDefaultCursor();

/// Shows a cursor for its lifetime and restores the default one when it ends, also on an exception.
class CursorGuard
{
public:
    explicit CursorGuard(ProgramCursor kind = ProgramCursor::Wait);
    ~CursorGuard();
    CursorGuard(const CursorGuard &) = delete;
    CursorGuard &operator=(const CursorGuard &) = delete;
};

} // namespace prov::ui
