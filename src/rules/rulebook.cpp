// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulebook.h"

#include "rules/provdefault.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "rules/rulejournal.h"
#include "rules/rulenames.h"
#include "store/connection.h"
#include "store/filterterm.h"
#include "store/table.h"
#include "util/error.h"

#include <cmath>

namespace prov {

void CheckRuleValue(double value)
{
    // NaN and infinities are rejected before the size test, because every comparison with NaN is
    // false and a NaN would pass that test.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Der Wert der Provision ist keine Zahl."));
    // With MaxRuleValueDigits 7 the limit is 10^7: 9999999.99 passes, while 10000000 and -10000000
    // both fail, since the absolute value is tested.
    if (std::abs(value) >= std::pow(10.0, MaxRuleValueDigits))
        throw Error(QStringLiteral("Höchstens %1 Stellen vor dem Komma.").arg(MaxRuleValueDigits));
}

RuleWriter RepresentativeWriter(TProvisionsMethode method, double value, TSteuerIndex tax)
{
    // The arguments are captured by value and checked only when the writer runs inside writeRow,
    // so a bad value ends in cancel and a rethrown error.
    return [method, value, tax](DataSet &row) {
        CheckRuleValue(value);
        // Each row keeps its own other settings.
        TProvisionsAdressInfo settings;
        // The stored COND is read first so that settings this writer does not touch keep their
        // values; a fresh object alone would overwrite them.
        ReadProvItemsRow(row, settings);
        settings.ProvisionsMethode = method;
        settings.Provision = value;
        settings.VorsteuerIndex = tax;
        WriteProvItemsRow(row, settings);
    };
}

// The settings are built once here and copied into the lambda, so every call writes the same INFO,
// ADRESS_ID and COND; ID is not set by the writer.
RuleWriter NewRepresentativeWriter(int adressId, const QString &info, const TProvDefault &defaults)
{
    TProvisionsAdressInfo settings;
    settings.Info = info;
    settings.ProvisionsMethode = defaults.MethodeAdress;
    settings.Provision = defaults.ValueAdress;
    settings.VorsteuerIndex = defaults.SteuerAdress;
    settings.Adress_ID = adressId;
    return [settings](DataSet &row) {
        row.fieldByName(QStringLiteral("INFO")).setString(settings.Info);
        row.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(settings.Adress_ID);
        WriteProvItemsRow(row, settings);
    };
}

RuleWriter EntryWriter(int type, double value, DateTime endDate)
{
    return [type, value, endDate](DataSet &row) {
        // Valid types are 0..2 (ProvisionsItemTypeCount 3), so type 3 or -1 throws before any
        // field is written.
        if (type < 0 || type >= ProvisionsItemTypeCount)
            throw Error(QStringLiteral("Unbekannte Art der Provision %1.").arg(type));
        CheckRuleValue(value);
        row.fieldByName(QStringLiteral("TODATE")).setDateTime(endDate);
        row.fieldByName(QStringLiteral("VALUE")).setFloat(value);
        row.fieldByName(QStringLiteral("TYPE")).setInteger(type);
    };
}

namespace {

// \p fill names the entry; the rest comes from the defaults of its kind.
RuleWriter newEntryWriter(const RuleWriter &fill, bool article, const TProvDefault &defaults)
{
    // \p article true takes the Parts defaults and false takes the Grupps defaults, for value, end
    // date and type alike.
    const double value = article ? defaults.ValueParts : defaults.ValueGrupps;
    const DateTime endDate = article ? defaults.EndDateParts : defaults.EndDateGrupps;
    const int type = article ? defaults.MethodeParts : defaults.MethodeGrupps;
    return [fill, value, endDate, type](DataSet &row) {
        // \p fill runs first and sets only the naming fields; the defaults then fill VALUE, TODATE
        // and TYPE.
        fill(row);
        row.fieldByName(QStringLiteral("VALUE")).setFloat(value);
        row.fieldByName(QStringLiteral("TODATE")).setDateTime(endDate);
        row.fieldByName(QStringLiteral("TYPE")).setInteger(type);
    };
}

} // namespace

RuleWriter NewArticleEntryWriter(DataSet &article, const TProvDefault &defaults)
{
    // The article's fields are read now, when the writer is made, so the article table may move
    // before the writer is applied.
    const QString bzk = article.fieldByName(QStringLiteral("BZK")).asString();
    const QString artn = article.fieldByName(QStringLiteral("ARTN")).asString();
    const int id = article.fieldByName(QStringLiteral("ID")).asInteger();
    return newEntryWriter(
        [bzk, artn, id](DataSet &row) {
            row.fieldByName(QStringLiteral("BZ")).setString(bzk);
            row.fieldByName(QStringLiteral("ARTN")).setString(artn);
            row.fieldByName(QStringLiteral("ART_ID")).setInteger(id);
        },
        true, defaults);
}

RuleWriter NewGroupEntryWriter(int group, const TProvDefault &defaults)
{
    // The group name is looked up once, when the writer is made, not when the row is written.
    const QString name = ArticleGroupName(group);
    return newEntryWriter(
        [group, name](DataSet &row) {
            row.fieldByName(QStringLiteral("GRUP")).setInteger(group);
            row.fieldByName(QStringLiteral("BZ")).setString(name);
        },
        false, defaults);
}

RuleBook::RuleBook(Table &rules) : m_rules(rules)
{
}

namespace {

// The rule and its journal entry are written together; a failure leaves the row as it was.
void writeRow(Table &rules, bool insert, const RuleWriter &write)
{
    try {
        Transaction transaction(*rules.connection());
        // For an insert there is no row yet, so the before state has exists false, which
        // journalRuleChange records as an added rule.
        const RuleRowState before = insert ? missingRuleRow() : ruleRowState(rules);
        if (insert)
            rules.append();
        else
            rules.edit();
        write(rules);
        rules.post();
        // The journal entry is built after post, so the after state holds the stored values; it is
        // written in the same transaction, so both commit together.
        journalRuleChange(*rules.connection(), before, ruleRowState(rules));
        transaction.commit();
    } catch (const Error &) {
        // cancel returns the table to browse state; the transaction leaves scope without commit.
        rules.cancel();
        throw;
    }
}

} // namespace

void RuleBook::store(const RuleWriter &write)
{
    writeRow(m_rules, false, write);
}

void RuleBook::insert(const RuleWriter &fill)
{
    writeRow(m_rules, true, fill);
}

void RuleBook::storeIntoAll(const RuleWriter &write)
{
    // The bookmark is taken before the walk moves the cursor, so the user's row can be restored
    // afterwards.
    const Bookmark current = m_rules.bookmark();
    // Without a current row (an empty table) the walk ends on the first row.
    const auto returnToCurrent = [this, &current] {
        if (current.isValid())
            m_rules.gotoBookmark(current);
        else
            m_rules.first();
    };
    try {
        ControlsDisabler quiet(m_rules);
        // All rules or none: a failure in the middle leaves every rule as it was.
        Transaction transaction(*m_rules.connection());
        // Each row goes through the same steps as writeRow: before state, edit, write, post and
        // journal entry, all inside the one transaction.
        for (m_rules.first(); !m_rules.eof(); m_rules.next()) {
            const RuleRowState before = ruleRowState(m_rules);
            m_rules.edit();
            write(m_rules);
            m_rules.post();
            journalRuleChange(*m_rules.connection(), before, ruleRowState(m_rules));
        }
        transaction.commit();
        returnToCurrent();
    } catch (const Error &) {
        m_rules.cancel();
        // When returning to the row fails, the table falls back to the first row; the inner catch
        // makes sure the original error is the one rethrown.
        try {
            returnToCurrent();
        } catch (const Error &) {
            m_rules.first();
        }
        throw;
    }
}

void RuleBook::remove()
{
    Transaction transaction(*m_rules.connection());
    // The journal entry comes before the removal, because ruleRowState reads the current row and
    // nothing would be left to read afterwards.
    journalRuleChange(*m_rules.connection(), ruleRowState(m_rules), missingRuleRow());
    m_rules.remove();
    transaction.commit();
}

void RuleBook::removeAll()
{
    Transaction transaction(*m_rules.connection());
    {
        // The journal walk reads every row before emptyTable removes them all; the inner block
        // ends the ControlsDisabler before the table is emptied.
        ControlsDisabler quiet(m_rules);
        for (m_rules.first(); !m_rules.eof(); m_rules.next())
            journalRuleChange(*m_rules.connection(), ruleRowState(m_rules), missingRuleRow());
    }
    m_rules.emptyTable();
    transaction.commit();
}

int RuleBook::purgeRowsWithoutAddress()
{
    const auto showAllRows = [this] {
        m_rules.setFiltered(false);
        m_rules.setFilter(QString());
    };
    int removed = 0;
    try {
        Transaction transaction(*m_rules.connection());
        // Only rows with a NULL Adress_ID stay visible; each remove drops the current row from the
        // filtered view, so with 3 such rows the loop runs three times and returns 3.
        m_rules.setFilter(FilterTerm::isNull(QStringLiteral("Adress_ID")));
        m_rules.setFiltered(true);
        for (; !m_rules.isEmpty(); ++removed)
            m_rules.remove();
        transaction.commit();
    } catch (const Error &) {
        try {
            // The filter is cleared even on failure; an error from clearing it is swallowed so
            // that the original error is rethrown.
            showAllRows();
        } catch (const Error &) {
            // The first failure is the one to tell.
        }
        throw;
    }
    // Clearing the filter after the commit shows every row again, which the caller sees from then
    // on.
    showAllRows();
    return removed;
}

bool RuleBook::contains(const QString &keyField, qint32 id)
{
    // The index switch stays in place after the call, which is how the rules remain ordered by \p
    // keyField.
    m_rules.setIndexName(keyField);
    return SeekKey(m_rules, QString::number(id), true);
}

RuleAddCheck RuleBook::canAdd(const QString &keyField, qint32 id, Table &source)
{
    if (contains(keyField, id))
        return RuleAddCheck::AlreadyThere;
    // isActive is tested first, and && skips SeekKey on a closed source, which then reports
    // SourceMissing.
    return source.isActive() && SeekKey(source, QString::number(id), true) ? RuleAddCheck::Allowed
                                                                            : RuleAddCheck::SourceMissing;
}

} // namespace prov
