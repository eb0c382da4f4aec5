// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/widgethandles.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace prov::ui {

namespace {

// The handle is stored on the widget itself, so repeat calls return the same number without a
// table lookup.
constexpr char kHandleProperty[] = "prov_widgetHandle";
// Starts well above small numbers, which a sender might put in a payload by mistake.
constexpr quint32 kFirstHandle = 0x10000;

// next only grows, so handles are not reused; the guarded pointers read as null once a widget is
// gone.
struct HandleTable
{
    quint32 next = kFirstHandle;
    QHash<quint32, QPointer<QWidget>> widgets;
};

HandleTable &handleTable()
{
    // Function-local static, created on first use.
    static HandleTable table;
    return table;
}

} // namespace

quint32 WidgetHandle(const QWidget *widget)
{
    if (!widget)
        return 0;
    const QVariant stored = widget->property(kHandleProperty);
    if (stored.isValid())
        return stored.toUInt();
    HandleTable &table = handleTable();
    const quint32 handle = table.next++;
    // Storing the property and connecting change the widget object, though handing out a handle
    // counts as a read for callers.
    auto *mutableWidget = const_cast<QWidget *>(widget);
    mutableWidget->setProperty(kHandleProperty, handle);
    table.widgets.insert(handle, mutableWidget);
    // Removing the entry on destruction keeps the table from holding dead widgets.
    QObject::connect(mutableWidget, &QObject::destroyed, [handle] { handleTable().widgets.remove(handle); });
    return handle;
}

QWidget *WidgetFromHandle(quint32 handle)
{
    // An unknown handle, including 0, which is never issued, gives a null pointer.
    return handleTable().widgets.value(handle);
}

} // namespace prov::ui
