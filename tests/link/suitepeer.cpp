// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helper process of the suite link tests: the suite's end of the link without its window. Listens
// as the suite's main window, sends an address (KIND 2) or article (KIND 3) with the target window
// TARGET to the module of the same database, reports "acknowledged" or "not acknowledged", then
// waits for one record from the module and reports it as "received KIND ID" (KIND of SendToSuite).
// Usage: prov-suitepeer IDENTITY KIND ID TARGET

#include "link/linkfolder.h"
#include "link/linksender.h"
#include "link/linkserver.h"
#include "link/suitemessage.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: prov-suitepeer IDENTITY KIND ID TARGET\n");
        return 2;
    }
    const QString identity = arguments.at(1);

    prov::LinkServer suite;
    if (!suite.listen(QString::fromLatin1(prov::SuiteWindowClass), identity)) {
        say(QStringLiteral("cannot listen"));
        return 1;
    }
    QObject::connect(&suite, &prov::LinkServer::recordReceived, &app, [](const prov::LinkFrame &frame) {
        const std::optional<prov::SuiteRecordKind> kind = prov::OutgoingSuiteRecordKind(frame.record);
        say(QStringLiteral("received %1 %2").arg(kind ? int(*kind) : -1).arg(qint32(frame.record.dwData)));
        QCoreApplication::exit(0);
    });

    const prov::CopyDataRecord record = prov::WithTargetWindow(
        prov::IncomingSuiteRecord(quint8(arguments.at(2).toUInt()), arguments.at(3).toInt(), identity), arguments.at(4).toUInt());
    prov::LinkSender *sender = prov::LinkSender::send(prov::LinkSocketPath(QString::fromLatin1(prov::ModuleWindowClass), identity),
                                                      prov::LinkFrame{0, record});
    QObject::connect(sender, &prov::LinkSender::finished, &app,
                     [](bool acknowledged) { say(acknowledged ? QStringLiteral("acknowledged") : QStringLiteral("not acknowledged")); });
    QTimer::singleShot(15000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
