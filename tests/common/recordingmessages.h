// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/messages.h"

#include <QList>
#include <QStringList>

namespace prov::test {

/// Records every message, question and input request, and answers from queues. Installs itself as the
/// process-wide handler while it lives and puts the previous one back when it is destroyed.
class RecordingMessageHandler : public MessageHandler
{
public:
    RecordingMessageHandler();
    ~RecordingMessageHandler() override;
    RecordingMessageHandler(const RecordingMessageHandler &) = delete;
    RecordingMessageHandler &operator=(const RecordingMessageHandler &) = delete;

    void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) override;
    bool askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption) override;
    QString inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                           const QStringList &items, bool pickFromList, bool noCancel) override;

    /// Forgets what was recorded; the answer queues stay.
    void clear();

    QStringList shown;     ///< texts of ShowHtmlMessage, in order
    QStringList questions; ///< texts of AskHtmlQuestion, in order
    QStringList inputs;    ///< texts of InputHtmlValue, in order
    QStringList helpTexts; ///< help texts of all three kinds, in order

    QList<bool> questionAnswers; ///< taken from the front; false when empty
    QStringList inputAnswers;    ///< taken from the front; the offered value when empty

private:
    MessageHandler *m_previous;
};

} // namespace prov::test
