// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/articletextsearch.h"

#include "store/dataset.h"

namespace prov::ui {

ArticleTextSearch::Outcome ArticleTextSearch::run(DataSet &dataSet, const QString &text,
                                                  const std::function<bool(int done)> &keepGoing)
{
    Outcome outcome;
    QStringList fields;
    QList<FieldDefinition> searched;
    const FieldList definitions = dataSet.fieldDefinitions();
    // Only fields the set has are searched, in this order; the scan delivers ID first, so searched
    // field i sits at values[i + 1].
    for (const char *name : {"MATCH0", "ARTN", "BSTN", "BZL", "BZK"}) {
        const int field = dataSet.findField(QLatin1String(name));
        if (field >= 0) {
            fields.append(QLatin1String(name));
            searched.append(definitions.at(field));
        }
    }
    ControlsDisabler quiet(dataSet);
    int done = 0;
    int idTextLength = 0;
    dataSet.scanContaining({QStringLiteral("ID")}, fields, {text}, [&](const QVariantList &values) {
        // done counts every candidate handed in, including those that turn out to contain the text
        // in no field.
        if (keepGoing && !keepGoing(++done)) {
            outcome.cancelled = true;
            return false;
        }
        if (outcome.ids.size() >= kMostHits)
            return false;
        // Each candidate is checked again field by field against the field's value text with the
        // same case-insensitive test.
        for (qsizetype i = 0; i < searched.size(); ++i) {
            if (!fieldValueText(searched.at(i), values.at(i + 1)).contains(text, Qt::CaseInsensitive))
                continue;
            const int id = values.at(0).toInt();
            // An ID that hits in several fields is added only once.
            if (outcome.ids.contains(id))
                continue;
            // The length is checked before adding, so it can pass 255 by one ID: with five-digit
            // IDs each adds 6, 42 IDs make 252, a 43rd is still added (258), and the 44th ends the
            // search.
            if (idTextLength >= kLongestIdText || outcome.ids.size() >= kMostHits)
                return false;
            outcome.ids.append(id);
            idTextLength += int(QString::number(id).size()) + 1;
        }
        return true;
    });
    // A cancel heard after the last record counts as well.
    if (!outcome.cancelled && keepGoing && !keepGoing(done))
        outcome.cancelled = true;
    // A cancel returns no IDs at all, not the ones found so far.
    if (outcome.cancelled)
        outcome.ids.clear();
    return outcome;
}

} // namespace prov::ui
