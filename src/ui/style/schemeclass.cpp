// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/schemeclass.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVariant>

namespace prov::ui {

namespace {

// The dynamic property name under which SetSchemeClass stores the class. QObject::setProperty with
// a name the class does not declare creates it at run time.
constexpr char kProperty[] = "prov_schemeClass";

} // namespace

void SetSchemeClass(QObject *object, const QString &className)
{
    if (object)
        object->setProperty(kProperty, className);
}

QString SchemeClassOf(const QObject *object)
{
    if (!object)
        return {};
    const QVariant set = object->property(kProperty);
    // A class set explicitly wins over any fitting Qt type. This holds even for an empty string,
    // which then gives no scheme class.
    if (set.isValid())
        return set.toString();
    // Qt's own widgets stand in for the controls of the same kind.
    if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow()
        && !qobject_cast<const QMenu *>(object))
        return QStringLiteral("Form");
    // Menus are windows too; the window test above skips them so that they reach MENUPOP here.
    if (qobject_cast<const QMenu *>(object))
        return QStringLiteral("MENUPOP");
    if (qobject_cast<const QMenuBar *>(object))
        return QStringLiteral("ToxMenu");
    if (qobject_cast<const QCheckBox *>(object))
        return QStringLiteral("TsCheckBox");
    if (qobject_cast<const QListWidget *>(object))
        return QStringLiteral("TListBox");
    if (qobject_cast<const QTableWidget *>(object))
        return QStringLiteral("TStringGrid");
    if (qobject_cast<const QTextBrowser *>(object))
        return QStringLiteral("TRichEditWithLinks");
    if (qobject_cast<const QScrollArea *>(object))
        return QStringLiteral("TScrollBox");
    if (qobject_cast<const QTabWidget *>(object))
        return QStringLiteral("TPageControl");
    // A page control's own tab bar belongs to the page control.
    if (qobject_cast<const QTabBar *>(object) && !qobject_cast<const QTabWidget *>(object->parent()))
        return QStringLiteral("TTabSet");
    if (qobject_cast<const QGroupBox *>(object))
        return QStringLiteral("TFlatGroupBox");
    // Anything not matched, such as a plain QPushButton, gets no class and so no class keys,
    // though the walk still visits its children.
    return {};
}

} // namespace prov::ui
