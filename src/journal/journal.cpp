// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journal.h"
#include "journal/journalrow.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "store/tableappender.h"
#include "util/clock.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimeZone>
#include <pwd.h>
#include <unistd.h>

namespace prov {

namespace {

const QString TriggerName = QStringLiteral("provjournal_append_only");

QMutex programMutex;
QString &programName()
{
    static QString name;
    return name;
}

QString currentProgram()
{
    QMutexLocker locker(&programMutex);
    if (!programName().isEmpty())
        return programName();
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

QString loginName()
{
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The workstation's part of every entry of this process, read once.
struct Workstation
{
    QString login = loginName();
    QString host = QSysInfo::machineHostName();
};

const Workstation &workstation()
{
    static const Workstation station;
    return station;
}

struct ChainEnd
{
    qint64 number = 0;
    QString hash;
};

ChainEnd chainEnd(Connection &connection, const QString &storedTable)
{
    const Dialect &dialect = connection.dialect();
    QSqlQuery last = connection.execute(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 DESC LIMIT 1")
                                            .arg(dialect.quoteName(dialect.storedName(QStringLiteral("NR"))),
                                                 dialect.quoteName(dialect.storedName(QStringLiteral("HASH"))),
                                                 dialect.quoteName(storedTable)));
    ChainEnd end;
    if (last.next())
        end = {last.value(0).toLongLong(), last.value(1).toString()};
    last.finish();
    return end;
}

} // namespace

void setJournalProgram(const QString &program)
{
    QMutexLocker locker(&programMutex);
    programName() = program;
}

void createJournalIfMissing(Connection &connection)
{
    const QString table = QString::fromLatin1(journalrow::TableName);
    if (connection.schema(table))
        return;
    Transaction transaction(connection);
    CreateTableIfMissing(connection, table, journalrow::fields(), journalrow::indexes());
    const Dialect &dialect = connection.dialect();
    const TableSchema *schema = connection.schema(table);
    if (!schema)
        throw Error(QStringLiteral("Das Journal kann nicht angelegt werden."));
    for (const QString &statement : dialect.appendOnlyTriggerStatements(
             schema->name, TriggerName, QStringLiteral("Das Journal nimmt nur neue Einträge an; vorhandene bleiben unverändert.")))
        connection.execute(statement);
    transaction.commit();
}

void setChangedFields(JournalChange &change, const QJsonObject &before, const QJsonObject &after, const QStringList &kept)
{
    change.before = {};
    change.after = {};
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        if (before.value(key) == after.value(key) && !kept.contains(key))
            continue;
        if (before.contains(key))
            change.before.insert(key, before.value(key));
        if (after.contains(key))
            change.after.insert(key, after.value(key));
    }
}

JournalChange fileWrittenChange(const QString &action, const QString &objectKind, const QString &objectKey,
                                const QString &path)
{
    QFile file(path);
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !sha.addData(&file))
        throw Error(QStringLiteral("Die Datei %1 kann für das Journal nicht gelesen werden: %2").arg(path, file.errorString()));
    JournalChange change{action, objectKind, objectKey};
    change.after = {{QStringLiteral("Datei"), QFileInfo(path).absoluteFilePath()},
                    {QStringLiteral("Bytes"), double(file.size())},
                    {QStringLiteral("SHA256"), QString::fromLatin1(sha.result().toHex())}};
    return change;
}

void appendToJournal(Connection &connection, const JournalChange &change)
{
    appendToJournal(connection, QList<JournalChange>{change});
}

void appendToJournal(Connection &connection, const QList<JournalChange> &changes)
{
    if (changes.isEmpty())
        return;
    if (!connection.inSharedTransaction())
        throw Error(QStringLiteral("Ein Journaleintrag wird nur zusammen mit seiner Änderung geschrieben."));
    const QString table = QString::fromLatin1(journalrow::TableName);
    // Made in the caller's transaction, the table goes again should that roll back: its schema is
    // then read anew by the next entry.
    const bool created = !connection.schema(table);
    if (created)
        createJournalIfMissing(connection);
    const QString storedTable = connection.schema(table)->name;
    const QString serialise = connection.dialect().serializeAppendsStatement(storedTable);
    if (!serialise.isEmpty())
        connection.execute(serialise);
    ChainEnd end = chainEnd(connection, storedTable);

    const QDateTime now = Clock::now();
    const QString utcTime = now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const Workstation &station = workstation();
    const QString program = currentProgram();

    TableAppender appender(connection, table);
    QList<int> columns;
    for (const FieldDefinition &field : journalrow::fields())
        columns.append(appender.fieldIndex(field.name));
    for (const JournalChange &change : changes) {
        JournalEntry entry;
        entry.number = end.number + 1;
        entry.utcTime = utcTime;
        entry.offsetMinutes = offsetMinutes;
        entry.login = station.login;
        entry.host = station.host;
        entry.program = program;
        entry.change = change;
        entry.beforeText = journalrow::jsonText(change.before);
        entry.afterText = journalrow::jsonText(change.after);
        entry.previousHash = end.hash;
        journalrow::fitToFields(entry);
        entry.hash = journalrow::hashOf(entry);
        const QVariantList values = journalrow::values(entry);
        for (qsizetype i = 0; i < columns.size(); ++i)
            appender.setValue(columns.at(i), values.at(i));
        appender.append();
        end = {entry.number, entry.hash};
    }
    appender.finish();
    if (created)
        connection.forgetSchema(table);
}

} // namespace prov
