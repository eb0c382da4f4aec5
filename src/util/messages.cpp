// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/messages.h"

#include <QHash>
#include <QRegularExpression>
#include <cstdio>

namespace prov {

namespace {
MessageHandler *g_handler = nullptr;

MessageHandler &standardHandler()
{
    static StandardErrorMessageHandler handler;
    return handler;
}

QString decodeEntity(const QString &name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},      {QStringLiteral("euro"), QStringLiteral("\u20AC")},
        {QStringLiteral("copy"), QStringLiteral("\u00A9")}, {QStringLiteral("reg"), QStringLiteral("\u00AE")},
        {QStringLiteral("trade"), QStringLiteral("\u2122")}, {QStringLiteral("sect"), QStringLiteral("\u00A7")},
        {QStringLiteral("para"), QStringLiteral("\u00B6")}, {QStringLiteral("permil"), QStringLiteral("\u2030")},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                       : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }
    return named.value(name.toLower());
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stderr);
    std::fflush(stderr);
}
} // namespace

void setMessageHandler(MessageHandler *handler)
{
    g_handler = handler;
}

MessageHandler &messageHandler()
{
    return g_handler ? *g_handler : standardHandler();
}

void ShowHtmlMessage(const QString &text, const QString &helpText, const QString &caption)
{
    messageHandler().showHtmlMessage(text, helpText, caption);
}

bool AskHtmlQuestion(const QString &text, const QString &helpText, const QString &caption)
{
    return messageHandler().askHtmlQuestion(text, helpText, caption);
}

QString InputHtmlValue(const QString &value, const QString &text, const QString &helpText, const QStringList &items,
                       bool pickFromList, bool noCancel)
{
    return messageHandler().inputHtmlValue(value, text, helpText, items, pickFromList, noCancel);
}

QString PossibleErrorPrefix()
{
    return QStringLiteral("<B>M\u00F6glicher Fehler:</B><BR>");
}

QString htmlToPlainText(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral("#13#10|<\\s*(br|hr)\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#?\\w+);"));

    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tag);

    // One pass, so that "&amp;lt;" stays "&lt;".
    QString plain;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString decoded = decodeEntity(match.captured(1));
        plain += QStringView(text).mid(last, match.capturedStart() - last);
        plain += decoded.isEmpty() ? match.captured() : decoded;
        last = match.capturedEnd();
    }
    plain += QStringView(text).mid(last);
    return plain;
}

void StandardErrorMessageHandler::showHtmlMessage(const QString &text, const QString &, const QString &)
{
    printToStandardError(htmlToPlainText(text));
}

bool StandardErrorMessageHandler::askHtmlQuestion(const QString &text, const QString &, const QString &)
{
    printToStandardError(htmlToPlainText(text) + (m_answer ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return m_answer;
}

QString StandardErrorMessageHandler::inputHtmlValue(const QString &value, const QString &text, const QString &,
                                                    const QStringList &items, bool pickFromList, bool)
{
    printToStandardError(htmlToPlainText(text));
    // Nobody can pick from a list here: the pick list counts as cancelled.
    if (pickFromList && !items.isEmpty())
        return QStringLiteral("-1");
    return value.trimmed();
}

} // namespace prov
