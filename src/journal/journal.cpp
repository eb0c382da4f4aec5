// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journal.h"
#include "journal/journalrow.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/preparedstatement.h"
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

// The append-only statements that createJournalIfMissing obtains from the dialect are created
// under this name.
const QString TriggerName = QStringLiteral("provjournal_append_only");

// Guards programName(), which setJournalProgram writes and currentProgram reads, possibly from
// different threads.
QMutex programMutex;
// A function-local static is constructed on first use, so the name exists before anyone reads it,
// whatever the order of static initialisation.
QString &programName()
{
    static QString name;
    return name;
}

// The name given to setJournalProgram wins; otherwise it is the application's name, or empty when
// no QCoreApplication exists yet.
QString currentProgram()
{
    QMutexLocker locker(&programMutex);
    if (!programName().isEmpty())
        return programName();
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

// Looks up the real user id in the password database and falls back to the USER environment
// variable when there is no entry or no name.
QString loginName()
{
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The workstation's part of every entry of this process, read once.
struct Workstation
{
    // These initialisers run once, for the single static in workstation(), so a later change of
    // login or host name is not seen by this process.
    QString login = loginName();
    QString host = QSysInfo::machineHostName();
};

const Workstation &workstation()
{
    // A local static is initialised exactly once, even when first called from several threads at
    // the same time.
    static const Workstation station;
    return station;
}

// The number and hash of the last entry; the default of 0 and an empty hash stands for an empty
// journal, so the first entry gets number 1 and an empty previous hash.
struct ChainEnd
{
    qint64 number = 0;
    QString hash;
};

// The statements a connection appends with, prepared once per session: a booking journals one
// entry, and preparing them anew would cost more than writing it.
class JournalWriter : public SessionObject
{
public:
    // Throws Error when the table or any field of journalrow::fields() is missing, so a writer
    // exists only for a complete table.
    explicit JournalWriter(Connection &connection) : m_connection(connection)
    {
        const Dialect &dialect = connection.dialect();
        const TableSchema *schema = connection.schema(QString::fromLatin1(journalrow::TableName));
        if (!schema)
            throw Error(QStringLiteral("Das Journal fehlt."));
        m_storedTable = schema->name;
        QStringList columns;
        // The columns follow journalrow::fields(), so columns.first() is NR and columns.last() is
        // HASH; m_fields matches them one to one for the conversions in insert and lockedChainEnd.
        for (const FieldDefinition &wanted : journalrow::fields()) {
            const int index = schema->fieldIndex(wanted.name);
            if (index < 0)
                throw Error(QStringLiteral("Dem Journal fehlt das Feld %1.").arg(wanted.name));
            m_fields.append(schema->fields.at(index));
            columns.append(dialect.quoteName(m_fields.last().name));
        }
        // An empty statement means the engine needs no extra step to serialise appends, and
        // m_serialise then stays null.
        if (const QString serialise = dialect.serializeAppendsStatement(m_storedTable); !serialise.isEmpty())
            m_serialise = PreparedStatement::prepare(connection, serialise);
        // Ordered as the unique index on the number runs, so that the end is one index lookup.
        m_chainEnd = PreparedStatement::prepare(connection, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 LIMIT 1")
                                                                .arg(columns.first(), columns.last(), dialect.quoteName(m_storedTable),
                                                                     dialect.orderTerm(columns.first(), true)));
        // One placeholder per column: the fifteen journal fields give fifteen "?".
        QStringList parameters(columns.size(), QStringLiteral("?"));
        m_insert = PreparedStatement::prepare(connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                              .arg(dialect.quoteName(m_storedTable), columns.join(QLatin1String(", ")),
                                                                   parameters.join(QLatin1String(", "))));
    }

    /// The session's writer; null before the first entry of the session.
    static JournalWriter *existing(Connection &connection) { return connection.existingSessionObject<JournalWriter>(); }
    // Created on first use and kept for the session; existing() only looks and never creates.
    static JournalWriter &of(Connection &connection) { return connection.sessionObject<JournalWriter>(); }
    // Drops the session's writer, so the next append reads the schema and prepares its statements
    // anew.
    static void forget(Connection &connection) { connection.forgetSessionObject<JournalWriter>(); }

    /// Waits for the appends of other transactions, then reads where the chain ends.
    ChainEnd lockedChainEnd()
    {
        // The serialising statement runs before the end is read; where the engine has none, the
        // unique index on NR still keeps two appends from taking the same number.
        if (m_serialise) {
            const FinishedAfterUse finished(*m_serialise);
            m_serialise->run({});
        }
        const FinishedAfterUse finished(*m_chainEnd);
        m_chainEnd->run({});
        // No row means an empty journal, and the default ChainEnd starts the chain at 1.
        if (!m_chainEnd->next())
            return {};
        // Value 0 is NR and value 1 is HASH, in the order of the SELECT; the hash is converted
        // through the HASH field's stored definition.
        return {m_chainEnd->value(0).toLongLong(), m_connection.dialect().fromEngineValue(m_fields.last(), m_chainEnd->value(1)).toString()};
    }

    // The values must be in the order of journalrow::fields(); each is converted to the engine's
    // form for its field before being bound.
    void insert(const QVariantList &values)
    {
        QVariantList bound;
        for (qsizetype i = 0; i < values.size(); ++i)
            bound.append(m_connection.dialect().toEngineValue(m_fields.at(i), values.at(i)));
        const FinishedAfterUse finished(*m_insert);
        m_insert->run(bound);
    }

private:
    // The connection the statements were prepared on; every conversion goes through its dialect.
    Connection &m_connection;
    QString m_storedTable;
    FieldList m_fields; ///< as stored, in the order of journalrow::fields()
    // Null when the dialect has no serialising statement.
    std::unique_ptr<PreparedStatement> m_serialise;
    std::unique_ptr<PreparedStatement> m_chainEnd;
    std::unique_ptr<PreparedStatement> m_insert;
};

} // namespace

// An empty name brings back the fallback to the application's name in currentProgram.
void setJournalProgram(const QString &program)
{
    QMutexLocker locker(&programMutex);
    programName() = program;
}

// Returns at once when the schema is known; otherwise the table, its indexes and the append-only
// statements are committed together, and the commit happens only after every statement has run.
void createJournalIfMissing(Connection &connection)
{
    const QString table = QString::fromLatin1(journalrow::TableName);
    if (connection.schema(table))
        return;
    Transaction transaction(connection);
    CreateTableIfMissing(connection, table, journalrow::fields(), journalrow::indexes());
    const Dialect &dialect = connection.dialect();
    // The schema is read again for the name the engine stored the table under, which the trigger
    // statements need.
    const TableSchema *schema = connection.schema(table);
    if (!schema)
        throw Error(QStringLiteral("Das Journal kann nicht angelegt werden."));
    for (const QString &statement : dialect.appendOnlyTriggerStatements(
             schema->name, TriggerName, QStringLiteral("Das Journal nimmt nur neue Einträge an; vorhandene bleiben unverändert.")))
        connection.execute(statement);
    transaction.commit();
}

// Pairs every key of before with its value in after (undefined when after lacks it), then adds the
// keys found only in after with an undefined before. Example: before {a:1,b:2} and after {a:1,c:3}
// give (a,1,1), (b,2,undefined) and (c,undefined,3).
void setChangedFields(JournalChange &change, const QJsonObject &before, const QJsonObject &after, const QStringList &kept)
{
    QList<FieldChange> fields;
    for (auto field = before.begin(); field != before.end(); ++field)
        fields.append({field.key(), field.value(), after.value(field.key())});
    for (auto field = after.begin(); field != after.end(); ++field) {
        if (!before.contains(field.key()))
            fields.append({field.key(), QJsonValue::Undefined, field.value()});
    }
    setChangedFields(change, fields, kept);
}

// Both objects are cleared first. An unchanged field is dropped unless it is kept, and an
// undefined side is left out. Example: with the list above and nothing kept, before becomes {b:2}
// and after {c:3}; keeping "a" adds a:1 to both.
void setChangedFields(JournalChange &change, const QList<FieldChange> &fields, const QStringList &kept)
{
    change.before = {};
    change.after = {};
    for (const FieldChange &field : fields) {
        if (field.before == field.after && !kept.contains(field.name))
            continue;
        if (!field.before.isUndefined())
            change.before.insert(field.name, field.before);
        if (!field.after.isUndefined())
            change.after.insert(field.name, field.after);
    }
}

// The file is hashed by streaming it through addData; a failure to open or read throws Error. The
// size is stored as a double because QJsonValue holds numbers as doubles.
JournalChange fileWrittenChange(const QString &action, const QString &objectKind, const QString &objectKey,
                                const QString &path)
{
    QFile file(path);
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !sha.addData(&file))
        throw Error(QStringLiteral("Die Datei %1 kann für das Journal nicht gelesen werden: %2").arg(path, file.errorString()));
    // Brace initialisation fills action, objectKind and objectKey in declaration order; adressId
    // and orderNumber stay 0.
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

// An empty list returns before any check, so it writes nothing and needs no transaction.
void appendToJournal(Connection &connection, const QList<JournalChange> &changes)
{
    if (changes.isEmpty())
        return;
    // Refusing outside a shared transaction keeps an entry from committing without its change, or
    // the change without its entry.
    if (!connection.inSharedTransaction())
        throw Error(QStringLiteral("Ein Journaleintrag wird nur zusammen mit seiner Änderung geschrieben."));
    const QString table = QString::fromLatin1(journalrow::TableName);
    // Made in the caller's transaction, the table goes again should that roll back: its schema is
    // then read anew by the next entry. A session that has its writer has the table.
    const bool created = !JournalWriter::existing(connection) && !connection.schema(table);
    if (created)
        createJournalIfMissing(connection);
    // The writer is taken only after the table exists, because its constructor reads the schema.
    JournalWriter &writer = JournalWriter::of(connection);
    ChainEnd end = writer.lockedChainEnd();

    // One timestamp for every entry of this call, so a payout's entries share their time.
    const QDateTime now = Clock::now();
    // Formatted by hand: Qt's pattern parsing costs a booking more than the entry's hash.
    const QDateTime utc = now.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    const QString utcTime = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", day.year(), day.month(), day.day(),
                                              time.hour(), time.minute(), time.second(), time.msec());
    // offsetFromUtc is in seconds: +3600 becomes 60 minutes.
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const Workstation &station = workstation();
    const QString program = currentProgram();
    QList<QVariantList> rows;
    // Each entry continues the one before it. Example: with the end at 41, three changes get 42,
    // 43 and 44, and entry 43 names the hash of entry 42 as its previous hash.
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
        // Cutting to the field sizes before hashing makes the hash cover the text the engine will
        // keep; otherwise the engine's truncation would make verifyJournal fail.
        journalrow::fitToFields(entry);
        entry.hash = journalrow::hashOf(entry);
        rows.append(journalrow::values(entry));
        end = {entry.number, entry.hash};
    }
    // One row goes through the prepared insert; several rows go through the engine's bulk
    // appender.
    if (rows.size() == 1) {
        writer.insert(rows.first());
    } else {
        // Many entries at once (a payout) go through the engine's bulk interface.
        TableAppender appender(connection, table);
        // Maps the order of journalrow::fields(), in which the values are built, onto the
        // appender's own column indexes.
        QList<int> columns;
        for (const FieldDefinition &field : journalrow::fields())
            columns.append(appender.fieldIndex(field.name));
        for (const QVariantList &values : std::as_const(rows)) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                appender.setValue(columns.at(i), values.at(i));
            appender.append();
        }
        appender.finish();
    }
    // If this call created the table, a rollback of the caller's transaction removes it. The
    // cached schema and the writer are therefore dropped, so the next append reads the schema
    // again and creates the table when it is missing.
    if (created) {
        connection.forgetSchema(table);
        JournalWriter::forget(connection);
    }
}

} // namespace prov
