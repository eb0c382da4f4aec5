// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/extracalcprovider.h"

#include "rules/classregistry.h"

namespace prov {

std::unique_ptr<TCustomExtraCalcProvider> CreateExtraCalcProvider()
{
    std::unique_ptr<TCustomExtraCalcProvider> provider =
        ClassRegistry<TCustomExtraCalcProvider>::create(QStringLiteral("TExtraCalcProvider"));
    // Nothing registered under that name gives a null pointer; the base then serves, so the caller
    // always gets a provider.
    if (!provider)
        provider = std::make_unique<TCustomExtraCalcProvider>();
    return provider;
}

} // namespace prov
