// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/entryeditor.h"

#include "rules/provisionstypes.h"
#include "store/dataset.h"
#include "ui/rules/rulecontrols.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace prov::ui {

// Object names come from the caller, so each screen keeps the names its own controls have always
// had.
EntryEditor::EntryEditor(const EntryEditorNames &names, QWidget *parent) : QFrame(parent)
{
    m_name = createBoldLabel(names.name, QString(), this);
    auto *valueLabel = new QLabel(QStringLiteral("Feste Provision:"), this);
    valueLabel->setObjectName(QLatin1String(names.valueLabel));
    // The value edit's accessible name is the label's text.
    m_value = createValueEdit(names.value, valueLabel->text(), this);
    valueLabel->setBuddy(m_value);
    m_type = createChoiceCombo(names.type, QStringLiteral("Art der Provision"), this);
    // The combo index is the entry type in showEntry and type(), so the item order must follow the
    // type numbering.
    m_type->addItems(ProvisionsItemTypeTexts());
    auto *dateLabel = new QLabel(QStringLiteral("Provision läuft ab:"), this);
    dateLabel->setObjectName(QLatin1String(names.dateLabel));
    m_date = createEndDateEdit(names.date, dateLabel->text(), this);
    dateLabel->setBuddy(m_date);

    auto *layout = new QGridLayout(this);
    layout->setVerticalSpacing(4);
    // The name spans row 0. The value sits in row 1, the type in row 2 under the value, and the
    // date in row 3. Stretching column 2 and row 4 keeps the controls packed top-left.
    layout->addWidget(m_name, 0, 0, 1, 3);
    layout->addWidget(valueLabel, 1, 0);
    layout->addWidget(m_value, 1, 1);
    layout->addWidget(m_type, 2, 1, 1, 2, Qt::AlignLeft);
    layout->addWidget(dateLabel, 3, 0);
    layout->addWidget(m_date, 3, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);

    // Value, date and type changes all funnel into the one edited() signal that the screens
    // connect to.
    ConnectEdits(m_value, this, [this] { Q_EMIT edited(); });
    ConnectEdits(m_date, this, [this] { Q_EMIT edited(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, &EntryEditor::edited);
}

void EntryEditor::setName(const QString &text)
{
    m_name->setText(text);
}

QString EntryEditor::name() const
{
    return m_name->text();
}

void EntryEditor::showEntry(int type, double value, DateTime endDate)
{
    m_value->setValue(value);
    // Any end date of 0 or below is shown as 0, so a negative date also leaves the date edit
    // empty.
    m_date->setValue(endDate > 0 ? endDate : 0);
    m_type->setCurrentIndex(type);
}

void EntryEditor::showRow(DataSet &row)
{
    // The values come from the row's current record, so the caller positions the row first.
    showEntry(row.fieldByName(QStringLiteral("TYPE")).asInteger(), row.fieldByName(QStringLiteral("VALUE")).asFloat(),
              row.fieldByName(QStringLiteral("TODATE")).asDateTime());
}

int EntryEditor::type() const
{
    return m_type->currentIndex();
}

double EntryEditor::value() const
{
    return EditedValue(m_value);
}

DateTime EntryEditor::endDate() const
{
    return EditedDate(m_date);
}

RuleWriter EntryEditor::capture() const
{
    // The writer holds the values read at this call, not live references to the controls.
    return EntryWriter(type(), value(), endDate());
}

} // namespace prov::ui
