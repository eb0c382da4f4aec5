// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linkmime.h"

#include <QMimeData>

namespace prov {

QMimeData *LinkFrameMimeData(const LinkFrame &frame, const QString &text)
{
    // Created without a parent; the caller takes ownership of it.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(LinkFrameMimeType), EncodeLinkFrame(frame));
    data->setText(text);
    return data;
}

std::optional<LinkFrame> LinkFrameFromMimeData(const QMimeData *data)
{
    if (!HasLinkFrame(data))
        return std::nullopt;
    // Decoded with the same reader as socket frames, so damaged data, or data with trailing bytes,
    // gives none.
    return DecodeLinkFrame(data->data(QString::fromLatin1(LinkFrameMimeType)));
}

bool HasLinkFrame(const QMimeData *data)
{
    // A null pointer counts as carrying no frame.
    return data && data->hasFormat(QString::fromLatin1(LinkFrameMimeType));
}

} // namespace prov
