// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/serveraddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace prov {

namespace {

bool isUri(const QString &location)
{
    // Both URI schemes that libpq accepts, in any letter case.
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString quotedOption(const QString &key, const QString &value)
{
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash added for a quote. "it's" becomes 'it\'s', "a\b" becomes 'a\\b'.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return key + QLatin1String("='") + escaped + QLatin1Char('\'');
}

// key=value pairs; values may be single-quoted with backslash escapes, as libpq reads them.
std::optional<QList<QPair<QString, QString>>> splitKeyValues(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString key;
        // A key ends at '=' or at a space, so both "port = 5433" and "port=5433" are read.
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            key += text.at(i++);
        while (i < n && text.at(i).isSpace())
            ++i;
        // A word with no '=' after it, or an '=' without a key, means the text is not a key=value
        // string at all.
        if (key.isEmpty() || i >= n || text.at(i) != QLatin1Char('='))
            return std::nullopt;
        ++i;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        // Inside quotes a backslash takes the next character as it is; reaching the end without
        // the closing quote rejects the whole text.
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            // An unquoted value runs to the next space and may contain quotes or '='.
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        // Keys are lower-cased and values kept as written: "Host='my db' port=5433" gives (host,
        // my db) and (port, 5433).
        pairs.append({key.toLower(), value});
    }
    // Empty or all-blank text is no key=value string.
    if (pairs.isEmpty())
        return std::nullopt;
    return pairs;
}

void assign(ServerAddress &address, const QString &key, const QString &value)
{
    // host and hostaddr both fill host; a later pair overwrites an earlier one.
    if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
        address.host = value;
    else if (key == QLatin1String("port"))
        address.port = value.toInt();
    else if (key == QLatin1String("dbname"))
        address.database = value;
    else if (key == QLatin1String("user"))
        address.user = value;
    else if (key == QLatin1String("password"))
        address.password = value;
    else
        address.options.append(quotedOption(key, value));
}

} // namespace

bool looksLikeServerAddress(const QString &location)
{
    const QString text = location.trimmed();
    if (isUri(text))
        return true;
    // A URI needs no further check; text without '=' cannot be a key=value string.
    if (!text.contains(QLatin1Char('=')))
        return false;
    // A key=value string names no path; a directory name may well contain '='. A server's socket
    // folder ("host=/run/postgresql") has a path, but then every key is one of the client's.
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')))
        return true;
    static const QStringList clientKeys = {
        QStringLiteral("host"), QStringLiteral("hostaddr"), QStringLiteral("port"), QStringLiteral("dbname"),
        QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("passfile"), QStringLiteral("connect_timeout"),
        QStringLiteral("sslmode"), QStringLiteral("sslcert"), QStringLiteral("sslkey"), QStringLiteral("sslrootcert"),
        QStringLiteral("sslcrl"), QStringLiteral("application_name"), QStringLiteral("options"), QStringLiteral("service"),
        QStringLiteral("target_session_attrs"), QStringLiteral("client_encoding"), QStringLiteral("gssencmode")};
    // With a path in it, the text is a server only when it splits and all keys are the client's:
    // "host=/run/postgresql dbname=prov" is a server, while "/data/a=b" splits into the key
    // "/data/a" and is not.
    const auto pairs = splitKeyValues(text);
    return pairs && std::all_of(pairs->cbegin(), pairs->cend(), [](const auto &pair) { return clientKeys.contains(pair.first); });
}

std::optional<ServerAddress> parseServerAddress(const QString &location)
{
    const QString text = location.trimmed();
    ServerAddress address;
    if (isUri(text)) {
        // Strict parsing rejects malformed URIs; a URI without a host part, such as one naming its
        // socket folder only in its query, gives std::nullopt.
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        address.host = url.host();
        // Without a port in the URI this gives -1, the struct's default.
        address.port = url.port(-1);
        address.user = url.userName(QUrl::FullyDecoded);
        address.password = url.password(QUrl::FullyDecoded);
        // The path "/prov" gives the database "prov"; mid(1) drops the leading slash.
        address.database = url.path(QUrl::FullyDecoded).mid(1);
        const QUrlQuery query(url);
        // Query items go through the same assign() as key=value pairs: "?sslmode=require" ends up
        // in options, and "?host=" overrides the URI's host.
        for (const auto &item : query.queryItems(QUrl::FullyDecoded))
            assign(address, item.first.toLower(), item.second);
        return address;
    }
    if (!looksLikeServerAddress(text))
        return std::nullopt;
    const auto pairs = splitKeyValues(text);
    // Still possible here: without a slash, looksLikeServerAddress accepts any text with '=', e.g.
    // "a b=c", which does not split.
    if (!pairs)
        return std::nullopt;
    for (const auto &pair : *pairs)
        assign(address, pair.first, pair.second);
    return address;
}

QString locationWithoutPassword(const QString &location)
{
    const QString text = location.trimmed();
    if (isUri(text)) {
        // Parsed leniently here, unlike parseServerAddress, so a URI it refuses can still be shown
        // without its password.
        QUrl url(text);
        if (!url.isValid())
            return QStringLiteral("postgresql://…");
        url.setPassword(QString());
        QUrlQuery query(url);
        // A password can also be given as a query item; that one is dropped too.
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
        return url.toString();
    }
    // Text that is no server address comes back untouched, not trimmed.
    if (!looksLikeServerAddress(text))
        return location;
    QString shown = text;
    // A value is either quoted, with backslash escapes, or a run of non-spaces: "host=db
    // password='a b' user=x" becomes "host=db password=*** user=x", and "PASSWORD=x" becomes
    // "password=***".
    static const QRegularExpression password(QStringLiteral("password\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    shown.replace(password, QStringLiteral("password=***"));
    return shown;
}

QString serverConnectFailure(const QString &engineText)
{
    struct Known
    {
        const char *pattern;
        const char *text;
    };
    // The driver's texts; each names its cause in a line of its own among the hints around it.
    static const Known known[] = {
        {R"x(Connection refused|No such file or directory|timeout expired|Connection timed out|No route to host)x",
         "Der Server läuft nicht oder nimmt keine Verbindungen an."},
        {R"x(could not translate host name)x", "Der Rechnername des Servers ist unbekannt."},
        {R"x(password authentication failed|role ".*" does not exist|no password supplied|no pg_hba.conf entry)x",
         "Der Server hat die Anmeldung abgelehnt (Benutzer oder Passwort)."},
        {R"x(database "(.*)" does not exist)x", "Die Datenbank \"%1\" gibt es auf dem Server nicht."},
        {R"x(the database system is (starting up|shutting down))x", "Der Server startet gerade oder fährt herunter."},
    };
    for (const Known &entry : known) {
        // The entries are tried in table order and the first match wins.
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(entry.pattern)).match(engineText);
        if (match.hasMatch()) {
            const QString text = QString::fromUtf8(entry.text);
            // Only the database entry fills %1: 'database "prov" does not exist' gives 'Die
            // Datenbank "prov" gibt es auf dem Server nicht.'; the starting-up entry captures too
            // but has no %1, so its text stays as it is.
            return match.lastCapturedIndex() >= 1 && text.contains(QLatin1String("%1")) ? text.arg(match.captured(1)) : text;
        }
    }
    // Otherwise the driver's own cause, without the attempt's prefix and the hints after it.
    QString cause = engineText.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Only the first line is kept and its prefix dropped: 'connection to server at "db", port 5432
    // failed: FATAL:  too many clients' becomes 'too many clients'.
    cause.remove(QRegularExpression(QStringLiteral(R"(^connection to server .*? failed:\s*)")));
    cause.remove(QRegularExpression(QStringLiteral(R"(^(FATAL|ERROR):\s*)")));
    // An empty first line falls back to the general sentence.
    return cause.isEmpty() ? QStringLiteral("Der Server antwortet nicht.") : cause;
}

} // namespace prov
