// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/rulebook.h"
#include "util/dates.h"

#include <QFrame>

class QComboBox;
class QLabel;

namespace prov {
class DataSet;
}

namespace prov::ui {

class DateEdit;
class FloatEdit;

/// The object names an entry editor gives its controls (each screen keeps its designer names).
struct EntryEditorNames
{
    const char *name;       ///< bold label above: the rule's name or the section title
    const char *valueLabel; ///< "Feste Provision:"
    const char *value;
    const char *type;
    const char *dateLabel;  ///< "Provision läuft ab:"
    const char *date;
};

/// Type, value and end date of an article or article-group entry: the editor of the article and
/// group screens and of both entry sections of the defaults screen. An empty date is "immer gültig".
class EntryEditor : public QFrame
{
    Q_OBJECT
public:
    EntryEditor(const EntryEditorNames &names, QWidget *parent = nullptr);

    void setName(const QString &text);
    QString name() const;
    /// Shows an entry; an end date of 0 empties the date edit.
    void showEntry(int type, double value, DateTime endDate);
    /// Shows the current row's TYPE, VALUE and TODATE.
    void showRow(DataSet &row);

    int type() const;
    double value() const;
    DateTime endDate() const; ///< 0 when the date edit is empty

    /// What the editor shows now, written as TODATE, VALUE and TYPE into a row in edit state.
    RuleWriter capture() const;

    QComboBox *typeCombo() const { return m_type; }
    FloatEdit *valueEdit() const { return m_value; }
    DateEdit *dateEdit() const { return m_date; }

Q_SIGNALS:
    /// The user changed the type, the value or the date.
    void edited();

private:
    QLabel *m_name;
    FloatEdit *m_value;
    QComboBox *m_type;
    DateEdit *m_date;
};

} // namespace prov::ui
