// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

namespace prov {
class Connection;
}

namespace prov::ui {

/// One address linked to the current one.
struct LinkedAddress
{
    QString name; ///< company, last and first name
    QString knr;
    QString group;
    QString match0;
    int adressId = 0;
};

/// "company last first", trimmed, the suite's separator characters (codes 172 and 182) as blanks:
/// how an address reads when it is dragged or listed as a link.
QString AddressDragText(const QString &company, const QString &last, const QString &first);

/// The identifiers in ADRESSLINK's comma list: whole positive numbers only, at most \p most.
QList<int> ParseLinkedIds(const QString &text, int most);
/// ADRESSLINK (ID, ADRESSID, SELFID, CAT) with its indexes, created when missing; never emptied.
void CreateAdressLinkTable(Connection &connection);

/// Looks up the addresses linked to an address on a worker thread with a connection of its own.
/// A new lookup supersedes the running one, which stops early; rows of a superseded lookup never
/// arrive. Destroying the lookup stops and joins the worker.
class LinkLookup : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMostLinks = 200;

    /// \p location as Connection::openLocation() takes it.
    explicit LinkLookup(const QString &location, QObject *parent = nullptr);
    ~LinkLookup() override;

    /// Starts the lookup for address \p selfId; returns its number.
    int request(int selfId);
    int latest() const { return m_latest.load(); }

Q_SIGNALS:
    /// On the thread of the lookup's owner; \p lookup is the number request() gave.
    void cleared(int lookup);
    void rowFound(int lookup, const prov::ui::LinkedAddress &row);
    void finished(int lookup, int rows);
    void failed(int lookup, const QString &message);

private:
    class Worker;
    std::atomic<int> m_latest{0};
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
};

} // namespace prov::ui

Q_DECLARE_METATYPE(prov::ui::LinkedAddress)
