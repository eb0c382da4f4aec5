// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace prov {

class Connection;

/// The journal of every change to commissions (PROVJOURNAL): rows are only ever added, the engine
/// refuses to change or delete one, and each carries a SHA-256 over its content and the previous
/// row's hash, so that an altered, removed or inserted row shows when the chain is verified.
///
/// A change and its entry are written in one transaction on shared tables, the entry last (it
/// holds the journal's append lock until the transaction ends):
///
///     Transaction transaction(connection);
///     ... write the change ...
///     JournalChange change{JournalAction::PayoutMarked, JournalObject::Order, QString::number(idOrder)};
///     change.adressId = representative;
///     change.orderNumber = idOrder;
///     change.before = {{"ausgezahlt", false}};
///     change.after = {{"ausgezahlt", true}, {"Notiz", note}};
///     appendToJournal(connection, change);   // or a list of changes at once
///     transaction.commit();
///
/// Time (UTC and the workstation's offset), login, host and program are filled in by the journal;
/// the program is named once at start with setJournalProgram().
struct JournalChange
{
    QString action;     ///< one of JournalAction
    QString objectKind; ///< one of JournalObject
    QString objectKey;  ///< the object's number or name ("4711", "TESSARU.INI")
    int adressId = 0;    ///< the representative concerned, 0 for none
    int orderNumber = 0; ///< the order's number (ID_ORDER), 0 for none
    QJsonObject before;  ///< the fields that changed, as they were
    QJsonObject after;   ///< the same fields as they are now
};

/// Sets \p change's before and after to the fields of \p before and \p after whose values differ,
/// and to those named in \p kept whatever they are (what an entry needs to be understood alone).
void setChangedFields(JournalChange &change, const QJsonObject &before, const QJsonObject &after,
                      const QStringList &kept = {});

/// One field of a record, as it was and as it is; undefined where the record had or has none.
struct FieldChange
{
    QString name;
    QJsonValue before;
    QJsonValue after;
};

/// The same for fields listed one by one, which spares building two objects only to compare them.
void setChangedFields(JournalChange &change, const QList<FieldChange> &fields, const QStringList &kept = {});

/// The entry of a file written (a statement, an export): \p after holds its path, size and SHA-256,
/// so that the file can later be shown to be the one issued. Raises prov::Error when the file
/// cannot be read. A file is no part of a transaction: journal it once it is complete.
JournalChange fileWrittenChange(const QString &action, const QString &objectKind, const QString &objectKey,
                                const QString &path);

/// Actions as the journal stores and shows them.
namespace JournalAction {
inline const QString RuleChanged = QStringLiteral("Regel geändert");
inline const QString RuleAdded = QStringLiteral("Regel angelegt");
inline const QString RuleRemoved = QStringLiteral("Regel gelöscht");
inline const QString DefaultsChanged = QStringLiteral("Vorgaben geändert");
inline const QString OrderBooked = QStringLiteral("Auftrag neu gebucht");
inline const QString Rebooked = QStringLiteral("Provision neu berechnet");
inline const QString PayoutMarked = QStringLiteral("Ausgezahlt");
inline const QString PayoutTakenBack = QStringLiteral("Auszahlung zurückgenommen");
inline const QString StatementIssued = QStringLiteral("Nachweis ausgestellt");
inline const QString ExportWritten = QStringLiteral("Export geschrieben");
inline const QString GutschriftIssued = QStringLiteral("Gutschrift ausgestellt");
inline const QString GutschriftCancelled = QStringLiteral("Gutschrift storniert");
} // namespace JournalAction

/// Kinds of objects.
namespace JournalObject {
inline const QString Representative = QStringLiteral("Vertreter");
inline const QString Article = QStringLiteral("Artikel");
inline const QString Group = QStringLiteral("Warengruppe");
inline const QString Defaults = QStringLiteral("Vorgaben");
inline const QString Order = QStringLiteral("Auftrag");
inline const QString Statement = QStringLiteral("Nachweis");
inline const QString ExportFile = QStringLiteral("Datei");
inline const QString Gutschrift = QStringLiteral("Gutschrift");
} // namespace JournalObject

/// One stored entry.
struct JournalEntry
{
    qint64 number = 0;  ///< 1, 2, ... in the order of the chain
    QString utcTime;    ///< "YYYY-MM-DDTHH:MM:SS.zzzZ"
    int offsetMinutes = 0; ///< the workstation's offset from UTC at that time
    QString login;
    QString host;
    QString program;
    JournalChange change;
    QString beforeText; ///< change.before as stored (compact JSON)
    QString afterText;
    QString previousHash; ///< empty for the first entry
    QString hash;
};

/// The entry's time as the workstation saw it: "14.12.2026 19:24:17 +01:00".
QString journalTimeText(const JournalEntry &entry);

/// The program that writes the entries of this process ("provisions", "provisions-cli payout").
void setJournalProgram(const QString &program);

/// Appends \p changes to the journal, in the caller's transaction on shared tables; creates the
/// journal when it is missing. Raises prov::Error outside such a transaction or when the engine
/// refuses, so that the caller's change rolls back with it.
void appendToJournal(Connection &connection, const QList<JournalChange> &changes);
void appendToJournal(Connection &connection, const JournalChange &change);

/// Creates the journal table with its guards when it is missing.
void createJournalIfMissing(Connection &connection);

/// Which entries to list; empty or 0 fields select everything.
struct JournalFilter
{
    QDate from; ///< local days, both included
    QDate to;
    int adressId = 0;
    int orderNumber = 0;
};

/// The entries that match, in the order of the chain; empty when there is no journal yet.
QList<JournalEntry> readJournal(Connection &connection, const JournalFilter &filter = {});

/// The result of checking the chain.
struct JournalCheck
{
    qint64 entries = 0;               ///< entries read
    std::optional<qint64> brokenAt;   ///< number of the first entry that does not fit
    QString reason;                   ///< why it does not fit
    bool intact() const { return !brokenAt; }
};

/// Recomputes every hash and follows the chain from the first entry.
JournalCheck verifyJournal(Connection &connection);

} // namespace prov
