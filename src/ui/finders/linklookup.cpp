// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/linklookup.h"

#include "store/connection.h"
#include "store/table.h"
#include "util/error.h"

#include <QThread>

namespace prov::ui {

namespace {

const QString kLinkTable = QStringLiteral("ADRESSLINK");

} // namespace

QString AddressDragText(const QString &company, const QString &last, const QString &first)
{
    // Only the ends are trimmed: ("", "Meier", "Anna") gives "Meier Anna", but ("X", "", "Y")
    // keeps two blanks in "X  Y".
    QString name = (company + QLatin1Char(' ') + last + QLatin1Char(' ') + first).trimmed();
    // The suite's separator characters inside names read as blanks.
    name.replace(QChar(172), QLatin1Char(' ')).replace(QChar(182), QLatin1Char(' '));
    return name;
}

QList<int> ParseLinkedIds(const QString &text, int most)
{
    QList<int> ids;
    // Example: "5, 7,x,5,-2,9" with most 2 gives 5 and 7; non-numbers, duplicates, zero and
    // negatives are skipped, and the loop stops once most ids are kept.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0 || ids.contains(id))
            continue;
        ids.append(id);
        if (ids.size() >= most)
            break;
    }
    return ids;
}

void CreateAdressLinkTable(Connection &connection)
{
    // ADRESSID holds the comma list that ParseLinkedIds reads, and SELFID the address it belongs
    // to, which the worker locates by.
    CreateTableIfMissing(connection, kLinkTable,
                         {{QStringLiteral("ID"), FieldType::AutoInc, 0},
                          {QStringLiteral("ADRESSID"), FieldType::String, 4000},
                          {QStringLiteral("SELFID"), FieldType::Integer, 0},
                          {QStringLiteral("CAT"), FieldType::String, 30}},
                         {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("SELFID"), QStringLiteral("SELFID"), false}});
}

/// Lives on the worker thread; opens its connection there on the first lookup.
class LinkLookup::Worker : public QObject
{
public:
    Worker(LinkLookup &owner, const QString &location) : m_owner(owner), m_location(location) {}

    void lookUp(int lookup, int selfId)
    {
        // Staleness is checked before starting, before each address and before the final signal,
        // so a newer request() cuts the lookup short.
        if (stale(lookup))
            return;
        try {
            // Opened read-only on the worker thread at the first lookup, then reused.
            if (!m_connection)
                m_connection = Connection::openLocation(m_location, Access::ReadOnly);
            // Sent before any row, so the panel empties its list for this lookup.
            Q_EMIT m_owner.cleared(lookup);
            int rows = 0;
            for (const int id : linkedIds(selfId)) {
                if (stale(lookup))
                    return;
                // Ids with no record in Adressen.ADT are skipped and not counted.
                if (!addresses().locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact))
                    continue;
                Table &table = addresses();
                auto text = [&table](const char *field) {
                    // A missing field reads as empty text instead of raising.
                    return table.hasField(QLatin1String(field)) ? table.fieldByName(QLatin1String(field)).asString() : QString();
                };
                // Emitted from the worker thread; to an owner on another thread the signal is
                // queued, which needs LinkedAddress registered as a metatype.
                Q_EMIT m_owner.rowFound(lookup, {AddressDragText(text("Abt"), text("NName"), text("VName")), text("KNR"), text("GR"),
                                                 text("match0"), id});
                ++rows;
            }
            if (!stale(lookup))
                Q_EMIT m_owner.finished(lookup, rows);
        } catch (const Error &error) {
            // Errors from any step, opening the connection included, reach the panel only for the
            // current lookup.
            if (!stale(lookup))
                Q_EMIT m_owner.failed(lookup, error.message());
        }
    }

    ~Worker() override
    {
        // The tables are released before the connection they were opened on.
        m_links.reset();
        m_addresses.reset();
        m_connection.reset();
    }

private:
    // Reads the counter that the owner's thread advances, hence the atomic.
    bool stale(int lookup) const { return lookup != m_owner.m_latest.load(); }

    QList<int> linkedIds(int selfId)
    {
        if (!m_links) {
            m_links = std::make_unique<Table>(m_connection.get());
            m_links->setTableName(kLinkTable);
            m_links->open();
        }
        // The first ADRESSLINK row with this SELFID is used; no row means no links.
        if (!m_links->locate(QStringLiteral("SELFID"), selfId, DataSet::LocateOption::Exact))
            return {};
        // At most kMostLinks (200) ids are taken from the list.
        return ParseLinkedIds(m_links->fieldByName(QStringLiteral("ADRESSID")).asString(), kMostLinks);
    }

    Table &addresses()
    {
        // Opened lazily like the link table, on the worker's own connection.
        if (!m_addresses) {
            m_addresses = std::make_unique<Table>(m_connection.get());
            m_addresses->setTableName(QStringLiteral("Adressen.ADT"));
            m_addresses->open();
        }
        return *m_addresses;
    }

    LinkLookup &m_owner;
    QString m_location;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Table> m_links;
    std::unique_ptr<Table> m_addresses;
};

LinkLookup::LinkLookup(const QString &location, QObject *parent) : QObject(parent)
{
    qRegisterMetaType<LinkedAddress>();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("LinkLookup"));
    // The worker has no parent, so it can be moved to the thread; deleteLater on the thread's
    // finished signal deletes it there.
    m_worker = new Worker(*this, location);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

LinkLookup::~LinkLookup()
{
    ++m_latest; // a running lookup ends at its next row
    // Quits and then waits, so the worker has stopped before this object's members go.
    m_thread->quit();
    m_thread->wait();
}

int LinkLookup::request(int selfId)
{
    // The counter is raised before the call is queued, so any lookup already queued or running is
    // stale from this moment.
    const int lookup = ++m_latest;
    // Queued to the worker, so lookUp runs on the worker thread in request order.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, lookup, selfId] { worker->lookUp(lookup, selfId); }, Qt::QueuedConnection);
    return lookup;
}

} // namespace prov::ui
