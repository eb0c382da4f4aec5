// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionsglobalinfo.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace prov {

class Connection;
class TProvisionsAdressInfo;

/// Where the commission calculator finds its rules: a representative's settings and the article and
/// group entries of the order lines.
class ProvisionsRuleSource
{
public:
    virtual ~ProvisionsRuleSource() = default;

    /// \p settings cleared, then the settings of the entitled address \p adressID (unchanged when it
    /// has none). Never raises.
    virtual void LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID) = 0;
    /// Makes the entries available to FindLineProvision; true when there is a lookup at all.
    virtual bool openLineEntries() = 0;
    /// As TProvisionsGlobalInfo::FindLineProvision.
    virtual bool FindLineProvision(const QString &articleIDText, int groupNo, double quantity,
                                   long double netUnitPrice, long double unitProfit,
                                   TProvisionsGlobalInfoResult &result) = 0;
    /// The messages of rule tables that could not be read so far (what needed them earned
    /// nothing), oldest first, for the caller to show.
    virtual QStringList problems() const { return {}; }
};

/// The rules as they stand in the database: the settings through the registered command object
/// "TProvisionsGet", the entries through a TProvisionsGlobalInfo opened on the connection.
class DatabaseRuleSource : public ProvisionsRuleSource
{
public:
    explicit DatabaseRuleSource(Connection &connection);
    ~DatabaseRuleSource() override;

    void LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID) override;
    bool openLineEntries() override;
    bool FindLineProvision(const QString &articleIDText, int groupNo, double quantity, long double netUnitPrice,
                           long double unitProfit, TProvisionsGlobalInfoResult &result) override;

    QStringList problems() const override { return m_problems; }

    /// The open entry tables; nullptr before openLineEntries.
    TProvisionsGlobalInfo *GlobalInfo() const { return m_globalInfo.get(); }

private:
    Connection &m_connection;
    std::unique_ptr<TProvisionsGlobalInfo> m_globalInfo;
    QStringList m_problems;
};

} // namespace prov
