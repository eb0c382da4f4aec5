// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "util/messages.h"

#include <QTest>

using namespace prov;

// Tests the message layer. htmlToPlainText turns the small HTML subset used in messages into plain
// text. The global ShowHtmlMessage, AskHtmlQuestion and InputHtmlValue go through whatever handler
// messageHandler() returns. A test::RecordingMessageHandler is that handler while it exists: it
// hands out queued answers and logs each text it receives, and the previous handler is back once
// it is destroyed. StandardErrorMessageHandler answers without a user, giving the question answer
// fixed at construction.
class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        // "<BR>" and the "#13#10" code each become one newline, in any letter case. <B> and <FONT>
        // tags vanish while their text stays, and <HR> also becomes a newline.
        QTest::newRow("bold and break") << "<B>Fehler</B><BR>Text" << "Fehler\nText";
        QTest::newRow("line break code any case") << "a#13#10b#13#10c" << "a\nb\nc";
        QTest::newRow("tags any case") << "<b>a</b><br>b<Br/>c<hr>d" << "a\nb\nc\nd";
        QTest::newRow("font") << "<FONT  size=\"24\" color=\"#8080FF\">Titel</FONT>" << "Titel";
        QTest::newRow("entities") << "a &amp; b &lt;c&gt; &quot;d&quot; 5&nbsp;&euro; &copy;&reg;&trade;&sect;&para;&permil;"
                                  << "a & b <c> \"d\" 5 \u20AC \u00A9\u00AE\u2122\u00A7\u00B6\u2030";
        // Entities are decoded in one pass, so "&amp;lt;" yields "&lt;" and not "<".
        QTest::newRow("decoded once") << "&amp;lt;" << "&lt;";
        QTest::newRow("numeric") << "&#228;&#xE4;" << "\u00E4\u00E4";
        // An unknown named entity or a lone ampersand is left as written.
        QTest::newRow("unknown entity kept") << "&foo; &" << "&foo; &";
        // The prefix ends in a break, which becomes the newline after the colon.
        QTest::newRow("error prefix") << PossibleErrorPrefix() + "Datei fehlt" << "M\u00F6glicher Fehler:\nDatei fehlt";
    }

    void plainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(htmlToPlainText(html), plain);
    }

    void handlerIsInstalledAndRestored()
    {
        MessageHandler *standard = &messageHandler();
        {
            test::RecordingMessageHandler recorder;
            QCOMPARE(&messageHandler(), &recorder);
            // Answers are used in order. Once a queue is empty, a question answers false and an
            // input returns its default, as the second calls show.
            recorder.questionAnswers = {true};
            recorder.inputAnswers = {QStringLiteral("42")};
            // The recorder logs the raw HTML text, not its plain conversion.
            ShowHtmlMessage(QStringLiteral("<B>Hinweis"), QStringLiteral("Hilfe"));
            QCOMPARE(AskHtmlQuestion(QStringLiteral("Frage 1")), true);
            QCOMPARE(AskHtmlQuestion(QStringLiteral("Frage 2")), false);
            QCOMPARE(InputHtmlValue(QStringLiteral("1"), QStringLiteral("Wert?")), QStringLiteral("42"));
            QCOMPARE(InputHtmlValue(QStringLiteral("1"), QStringLiteral("Noch einmal?")), QStringLiteral("1"));
            QCOMPARE(recorder.shown, QStringList{QStringLiteral("<B>Hinweis")});
            QCOMPARE(recorder.questions, QStringList({QStringLiteral("Frage 1"), QStringLiteral("Frage 2")}));
            QCOMPARE(recorder.inputs, QStringList({QStringLiteral("Wert?"), QStringLiteral("Noch einmal?")}));
        }
        // Leaving the block destroyed the recorder, which must have put the previous handler back.
        QCOMPARE(&messageHandler(), standard);
    }

    void standardErrorHandlerAnswers()
    {
        // Default construction answers questions with false; passing true makes it answer true.
        StandardErrorMessageHandler no;
        StandardErrorMessageHandler yes(true);
        QCOMPARE(no.askHtmlQuestion(QStringLiteral("Weiter?"), {}, {}), false);
        QCOMPARE(yes.askHtmlQuestion(QStringLiteral("Weiter?"), {}, {}), true);
        // A plain input returns its default trimmed of blanks.
        QCOMPARE(no.inputHtmlValue(QStringLiteral(" 5 "), QStringLiteral("Wert?"), {}, {}, false, false), QStringLiteral("5"));
        // With the fifth argument true and a choice list, the answer is "-1", even though the
        // default "b" is in the list.
        QCOMPARE(no.inputHtmlValue(QStringLiteral("b"), QStringLiteral("Wahl?"), {}, {QStringLiteral("a"), QStringLiteral("b")}, true,
                                   false),
                 QStringLiteral("-1"));
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
