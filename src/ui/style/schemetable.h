// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace prov::ui {

/// One property a scheme can set on a class of controls.
struct SchemeProperty
{
    enum class Kind { Colour, Integer };
    QString key;      ///< as written in the scheme file
    QString property; ///< the property set
    Kind kind = Kind::Colour;
    bool controlKeyOnly = false;
};

/// The properties of one or more control classes and the prefix of their class keys.
struct SchemeRow
{
    QStringList classes;
    QString classKeyPrefix; ///< empty: each class's own name
    QList<SchemeProperty> properties;

    QString classKey(const QString &schemeClass, const SchemeProperty &property) const
    {
        return (classKeyPrefix.isEmpty() ? schemeClass : classKeyPrefix) + QLatin1Char('_') + property.key;
    }
};

/// The row of \p schemeClass (exact name); nullptr for a class the scheme leaves alone.
const SchemeRow *SchemeRowOf(const QString &schemeClass);

} // namespace prov::ui
