// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"

namespace prov::test {

// Installs itself as the message handler while it lives and records each message, question and
// input prompt, with its help text, instead of showing them. The destructor restores the handler
// that was active before. Answers to questions and inputs come from queues that the test fills in
// advance.
RecordingMessageHandler::RecordingMessageHandler() : m_previous(&messageHandler())
{
    setMessageHandler(this);
}

RecordingMessageHandler::~RecordingMessageHandler()
{
    setMessageHandler(m_previous);
}

void RecordingMessageHandler::showHtmlMessage(const QString &text, const QString &helpText, const QString &)
{
    shown.append(text);
    helpTexts.append(helpText);
}

bool RecordingMessageHandler::askHtmlQuestion(const QString &text, const QString &helpText, const QString &)
{
    questions.append(text);
    helpTexts.append(helpText);
    // Queued answers are used in order; once the queue is empty, every further question is
    // answered false.
    return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
}

QString RecordingMessageHandler::inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                                                const QStringList &, bool, bool)
{
    inputs.append(text);
    helpTexts.append(helpText);
    // An input with no queued answer returns the offered value unchanged.
    return inputAnswers.isEmpty() ? value : inputAnswers.takeFirst();
}

// clear empties the records but keeps any queued answers.
void RecordingMessageHandler::clear()
{
    shown.clear();
    questions.clear();
    inputs.clear();
    helpTexts.clear();
}

} // namespace prov::test
