// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/zontuchannel.h"

#include <QLayout>
#include <QVBoxLayout>

namespace prov::ui {

TFZontuChannel::TFZontuChannel(QWidget *parent) : QDialog(parent)
{
}

void TFZontuChannel::SetTitle(const QString &)
{
}

void TFZontuChannel::ChannelEvent(const QString &text, int param1, int param2)
{
    // Without a handler the event is dropped.
    if (OnChannelEvent)
        OnChannelEvent(text, param1, param2);
}

void TFZontuChannel::embedInto(QWidget *parent)
{
    // Qt::Widget drops the dialog's window flags, so the form becomes a borderless child of parent
    // instead of a separate window.
    setParent(parent, Qt::Widget);
    // A parent without a layout gets a vertical one with zero margins, so the form fills it; an
    // existing layout is reused with its own margins.
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(this);
}

} // namespace prov::ui
