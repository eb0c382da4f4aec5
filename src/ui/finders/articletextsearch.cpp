// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/articletextsearch.h"

#include "store/dataset.h"

namespace prov::ui {

namespace {

int idTextLength(const QList<int> &ids)
{
    int length = 0;
    for (int id : ids)
        length += int(QString::number(id).size()) + 1;
    return length;
}

} // namespace

ArticleTextSearch::Outcome ArticleTextSearch::run(DataSet &dataSet, const QString &text,
                                                  const std::function<bool(int done)> &keepGoing)
{
    Outcome outcome;
    QList<int> fields;
    for (const char *name : {"MATCH0", "ARTN", "BSTN", "BZL", "BZK"}) {
        const int field = dataSet.findField(QLatin1String(name));
        if (field >= 0)
            fields.append(field);
    }
    const int idField = dataSet.fieldIndex(QStringLiteral("ID"));
    const FieldList definitions = dataSet.fieldDefinitions();
    ControlsDisabler quiet(dataSet);
    int done = 0;
    bool full = false;
    for (dataSet.first(); !dataSet.eof() && !full; dataSet.next()) {
        if (keepGoing && !keepGoing(++done)) {
            outcome.ids.clear();
            outcome.cancelled = true;
            break;
        }
        if (outcome.ids.size() >= kMostHits)
            break;
        for (int field : std::as_const(fields)) {
            if (!fieldValueText(definitions.at(field), dataSet.value(field)).contains(text, Qt::CaseInsensitive))
                continue;
            const int id = dataSet.value(idField).toInt();
            if (outcome.ids.contains(id))
                continue;
            if (idTextLength(outcome.ids) >= kLongestIdText || outcome.ids.size() >= kMostHits) {
                full = true;
                break;
            }
            outcome.ids.append(id);
        }
    }
    return outcome;
}

QString ArticleTextSearch::idFilter(const QList<int> &ids)
{
    QStringList terms;
    for (int id : ids)
        terms.append(QStringLiteral("ID=%1").arg(id));
    return terms.join(QLatin1String(" OR "));
}

} // namespace prov::ui
