// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace prov {

/// The process-wide class registry for classes derived from \p Base: names (without regard to
/// case) to factories. A name that is not registered creates nothing, so the feature that looks it
/// up does nothing. One registry exists per base class, which is how "derives from" is checked.
/// Register at start-up, before any worker thread looks up.
template <typename Base>
class ClassRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    /// Registers or replaces \p name.
    static void registerClass(const QString &name, Factory factory)
    {
        factories().insert(name.toLower(), std::move(factory));
    }

    template <typename Derived>
    static void registerClass(const QString &name)
    {
        registerClass(name, [] { return std::unique_ptr<Base>(std::make_unique<Derived>()); });
    }

    static void unregisterClass(const QString &name) { factories().remove(name.toLower()); }

    static bool isRegistered(const QString &name) { return factories().contains(name.toLower()); }

    /// A new instance of the class registered as \p name; nullptr when there is none.
    static std::unique_ptr<Base> create(const QString &name)
    {
        const auto it = factories().constFind(name.toLower());
        return it == factories().constEnd() ? nullptr : (*it)();
    }

private:
    // A function-local table: usable from any static initialiser, whatever the link order.
    static QHash<QString, Factory> &factories()
    {
        static QHash<QString, Factory> table;
        return table;
    }
};

} // namespace prov
