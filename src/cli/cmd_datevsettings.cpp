// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "datev/datevsettings.h"
#include "store/connection.h"
#include "util/error.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Shows the company's DATEV settings and, when options are given, changes them first. Every field
// from DatevSettingFields becomes an option named after it, both in the usage text and in parsing,
// so the accepted options and the printed list follow the same field list. The run collects the
// changes, opens the location read-only or read-write depending on whether there are any, applies
// them in memory, saves once, and then prints every field.
QString usage()
{
    QString options;
    for (const datev::DatevSettingField &field : datev::DatevSettingFields())
        options += QStringLiteral(" [--%1 WERT]").arg(field.name);
    return QStringLiteral("provisions-cli datev-settings DIR") + options;
}

int runDatevSettings(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    QList<QPair<QString, QString>> changes;
    for (const datev::DatevSettingField &field : datev::DatevSettingFields()) {
        // Each option is removed from the argument list here, so that takeLocation later reads
        // only what is left.
        if (const std::optional<QString> value = takeOption(arguments, QStringLiteral("--") + field.name))
            changes.append({field.name, *value});
    }
    const QString location = takeLocation(arguments, usage());
    const std::unique_ptr<Connection> connection =
        Connection::openLocation(location, changes.isEmpty() ? Access::ReadOnly : Access::ReadWrite);
    datev::DatevSettings settings = datev::LoadDatevSettings(*connection);
    if (!changes.isEmpty()) {
        for (const auto &[name, value] : changes)
            datev::SetDatevSettingValue(settings, name, value);
        // Saved once after all values are set, so several options in one call lead to a single
        // write.
        datev::SaveDatevSettings(*connection, settings);
    }
    QTextStream out(stdout);
    for (const datev::DatevSettingField &field : datev::DatevSettingFields())
        out << field.caption << " (--" << field.name << "): " << plainLine(datev::DatevSettingValue(settings, field.name)) << '\n';
    return 0;
}

const bool registered = registerCommand({QStringLiteral("datev-settings"),
                                         QStringLiteral("DIR [--beraternummer N] [--mandantennummer N] ...   zeigt oder setzt "
                                                        "die DATEV-Einstellungen der Firma"),
                                         runDatevSettings});

} // namespace

} // namespace prov::cli
