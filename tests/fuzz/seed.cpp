// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a few valid item streams into the corpus folder given as the argument.

#include "rules/itemstream.h"

#include <QFile>
#include <QString>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QList<prov::TAdressExInfoDatas> seeds = {
        {},
        {{QStringLiteral("2"), 100}, {QStringLiteral("2"), 101}, {QStringLiteral("17"), 102}, {QStringLiteral("5"), 103}},
        {{QString(), 101}, {QStringLiteral("Zubehör 12,5 €"), -129}, {QStringLiteral("x"), 140}, {QStringLiteral("y"), 70000}},
        {{QString(300, QLatin1Char('a')), 141}, {QStringLiteral("Zeile 1\r\nZeile 2\r\n"), 7}},
    };
    for (int i = 0; i < seeds.size(); ++i) {
        QFile file(QStringLiteral("%1/seed%2").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(prov::WriteItemStream(seeds.at(i))) < 0)
            return 1;
    }
    return 0;
}
