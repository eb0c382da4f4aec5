// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/linkframe.h"

#include <QString>

#include <optional>

class QMimeData;

namespace prov {

/// The drag-and-drop type of our own that carries one link frame, so that a record dragged
/// between the suite and the module reads exactly like one sent over the socket.
inline constexpr char LinkFrameMimeType[] = "application/x-zontu-copydata";

/// Drag data for \p frame; \p text (the identifier) goes along as plain text for programs that
/// only take text.
QMimeData *LinkFrameMimeData(const LinkFrame &frame, const QString &text);
/// The frame a drag carries; none when it carries none or a damaged one.
std::optional<LinkFrame> LinkFrameFromMimeData(const QMimeData *data);
bool HasLinkFrame(const QMimeData *data);

} // namespace prov
