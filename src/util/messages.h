// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov {

/// How core code shows messages and asks questions without touching a widget.
/// The window program shows the HTML box, the command-line tool prints to standard error,
/// tests record and answer.
class MessageHandler
{
public:
    virtual ~MessageHandler() = default;
    virtual void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) = 0;
    virtual bool askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption) = 0;
    virtual QString inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                                   const QStringList &items, bool pickFromList, bool noCancel) = 0;
};

/// Installs the process-wide handler (not owned); nullptr restores the standard-error handler.
void setMessageHandler(MessageHandler *handler);
MessageHandler &messageHandler();

void ShowHtmlMessage(const QString &text, const QString &helpText = {}, const QString &caption = {});
bool AskHtmlQuestion(const QString &text, const QString &helpText = {}, const QString &caption = {});
QString InputHtmlValue(const QString &value, const QString &text, const QString &helpText = {},
                       const QStringList &items = {}, bool pickFromList = false, bool noCancel = false);
QString PossibleErrorPrefix();

/// The text of an HTML message as plain text: "#13#10" and <BR>/<HR> become line breaks, other tags vanish.
QString htmlToPlainText(const QString &html);

/// The handler of the command-line tool: plain text to standard error; questions are answered with
/// the configured answer (the tool never waits for input).
class StandardErrorMessageHandler : public MessageHandler
{
public:
    explicit StandardErrorMessageHandler(bool answer = false) : m_answer(answer) {}
    void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) override;
    bool askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption) override;
    QString inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                           const QStringList &items, bool pickFromList, bool noCancel) override;

private:
    bool m_answer;
};

} // namespace prov
