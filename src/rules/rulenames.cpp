// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulenames.h"

#include "store/dataset.h"
#include "store/settings.h"

namespace prov {

namespace {

// Returns a pointer into the settings' own ArticleGroups list, so it stays valid only as long as
// those settings do. The first group with a matching number wins, and missing settings count as no
// group.
const TPartGroup *findArticleGroup(int number)
{
    const TSettings *settings = GlobalSettingsIfCreated();
    if (!settings)
        return nullptr;
    for (const TPartGroup &group : settings->ArticleGroups) {
        if (group.Number == number)
            return &group;
    }
    return nullptr;
}

} // namespace

QString AddressDisplayName(const QString &abt, const QString &vname, const QString &nname)
{
    // Joining first and trimming afterwards drops the blanks that empty outer parts leave behind:
    // only a surname "Müller" gives "Müller". An empty middle part keeps two blanks between the
    // others.
    return (abt + QLatin1Char(' ') + vname + QLatin1Char(' ') + nname).trimmed();
}

QString AddressDisplayName(DataSet &address)
{
    return AddressDisplayName(address.fieldByName(QStringLiteral("Abt")).asString(),
                              address.fieldByName(QStringLiteral("VName")).asString(),
                              address.fieldByName(QStringLiteral("NName")).asString());
}

bool IsArticleGroup(int number)
{
    return findArticleGroup(number) != nullptr;
}

QString ArticleGroupName(int number)
{
    const TPartGroup *group = findArticleGroup(number);
    return group ? group->Name : QString();
}

} // namespace prov
