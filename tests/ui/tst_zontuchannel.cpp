// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/zontuchannel.h"
#include "util/error.h"

#include <QApplication>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

// Smallest concrete subclass the registry can create. SetTitle writes the window title so the test
// can read it back.
class TitledChannel : public TFZontuChannel
{
public:
    void SetTitle(const QString &text) override { setWindowTitle(text); }
};

} // namespace

class TestZontuChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registeredNameCreatesTheForm()
    {
        ChannelRegistry::registerClass<TitledChannel>(QStringLiteral("TTitledChannel"));
        // The class is registered under mixed case and created under lower case, so lookup by name
        // must ignore case.
        std::unique_ptr<TFZontuChannel> form = ChannelRegistry::create(QStringLiteral("ttitledchannel"));
        QVERIFY(form);
        form->SetTitle(QStringLiteral("Auswählen:"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Auswählen:"));
        ChannelRegistry::unregisterClass(QStringLiteral("TTitledChannel"));
        // After unregistering, create returns an empty pointer rather than raising an error.
        QVERIFY(!ChannelRegistry::create(QStringLiteral("TTitledChannel")));
    }

    void channelEventReachesTheCallback()
    {
        TFZontuChannel form;
        // With no callback set, the event has to pass without effect or crash.
        form.ChannelEvent(QStringLiteral("ohne Empfänger"), 1, 2); // no callback: nothing happens
        QStringList received;
        form.OnChannelEvent = [&](const QString &text, int a, int b) { received << QStringLiteral("%1/%2/%3").arg(text).arg(a).arg(b); };
        form.ChannelEvent(QStringLiteral("Gruppe"), 3, 4);
        QCOMPARE(received, QStringList{QStringLiteral("Gruppe/3/4")});
    }

    void sourceWithoutConnectionRaisesTheAccessError()
    {
        TFZontuChannel form;
        try {
            form.SourceComponent.connection();
            QFAIL("no error raised");
        } catch (const Error &error) {
            // The message is compared word for word, including the embedded CR LF.
            QCOMPARE(error.message(), QStringLiteral("Virtual-Data-Access-Error, Source-ClassType not contains \r\n TAdsConnection"));
        }
    }

    void embeddedFormIsAChildThatFillsItsPanel()
    {
        QWidget panel;
        panel.resize(300, 200);
        auto *form = new TFZontuChannel;
        // embedInto makes the form a child of the panel. Its size is compared with QTRY because it
        // only matches after the panel has been shown and laid out.
        form->embedInto(&panel);
        panel.show();
        QVERIFY(!form->isWindow());
        QCOMPARE(form->parentWidget(), &panel);
        QTRY_COMPARE(form->size(), panel.size());
    }
};

QTEST_MAIN(TestZontuChannel)
#include "tst_zontuchannel.moc"
