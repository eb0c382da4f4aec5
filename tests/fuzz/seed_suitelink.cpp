// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a few valid link frames and payloads into the corpus folder given as the argument.

#include "link/linkframe.h"
#include "link/suitemessage.h"

#include <QFile>
#include <QString>

// Exits with 2 unless exactly one folder is given, and with 1 as soon as a seed file cannot be
// opened or written. Once every seed is written as seed0, seed1 and so on, it exits with 0.
int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // This is the same identity fuzz_suitelink passes to ParseSuiteMessage, so these payloads
    // reach the checks there that depend on a matching identity.
    const QString identity = QStringLiteral("DB-4711");
    const prov::CopyDataRecord address = prov::IncomingSuiteRecord(prov::SuiteMessage::Address, 815, identity);
    const prov::CopyDataRecord article = prov::IncomingSuiteRecord(prov::SuiteMessage::Article, 77, identity);
    // The fourth seed is bare payload bytes ended by a zero byte, not a frame, so the fuzz
    // target's direct parse also starts from a real payload.
    const QList<QByteArray> seeds = {
        prov::EncodeLinkFrame({0, address}),
        prov::EncodeLinkFrame({65537, prov::WithTargetWindow(article, 65540)}),
        prov::EncodeLinkFrame({1, *prov::OutgoingSuiteRecord(QStringLiteral("900001"), 2)}),
        prov::WithTargetWindow(address, 65541).lpData + '\0',
        prov::LinkAcknowledgement(),
    };
    for (int i = 0; i < seeds.size(); ++i) {
        QFile file(QStringLiteral("%1/seed%2").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds.at(i)) < 0)
            return 1;
    }
    return 0;
}
