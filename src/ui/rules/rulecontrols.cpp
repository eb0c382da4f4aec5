// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/rulecontrols.h"

#include "rules/provisionstypes.h"
#include "rules/rulebook.h"
#include "ui/common/markup.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>

namespace prov::ui {

// Trailing <BR> tags are removed in any letter case, with whitespace between them. "Text<BR> <br>"
// becomes "Text".
QLabel *createHeader(const QString &markup, QWidget *parent)
{
    // Line breaks at the end only push the screen down.
    static const QRegularExpression trailingBreaks(QStringLiteral("(<BR>\\s*)+$"), QRegularExpression::CaseInsensitiveOption);
    // The markup is copied, because remove changes the string it works on.
    auto *header = new QLabel(markupToRichText(QString(markup).remove(trailingBreaks)), parent);
    header->setObjectName(QStringLiteral("HTMLabel1"));
    header->setTextFormat(Qt::RichText);
    header->setWordWrap(true);
    header->setMargin(6);
    return header;
}

// The two stretch factors add up to 100. A listPercent of 50 splits the space evenly; 30 gives the
// list 30 parts and the editor 70.
QSplitter *createListAndEditor(QWidget *list, QWidget *editor, int listPercent, QWidget *parent)
{
    auto *splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("ListEditorSplitter"));
    splitter->addWidget(list);
    splitter->addWidget(editor);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, listPercent);
    splitter->setStretchFactor(1, 100 - listPercent);
    return splitter;
}

QLabel *createBoldLabel(const char *objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

FloatEdit *createValueEdit(const char *objectName, const QString &label, QWidget *parent)
{
    auto *edit = new FloatEdit(QLatin1String(objectName), label, parent);
    // As many digits as a rule takes.
    edit->setMaximumIntegerDigits(MaxRuleValueDigits);
    edit->setPlaceholderText(QStringLiteral("Wert oder %"));
    // The minimum width fits the sample text plus 16 pixels. The edit starts at 0.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-9.999.999,00")) + 16);
    edit->setValue(0.0);
    return edit;
}

QComboBox *createChoiceCombo(const char *objectName, const QString &label, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->setAccessibleName(label);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

DateEdit *createEndDateEdit(const char *objectName, const QString &label, QWidget *parent)
{
    auto *edit = new DateEdit(QLatin1String(objectName), label, parent);
    edit->setPlaceholderText(QStringLiteral("immer gültig"));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("immer gültig")) + 40);
    // A value of 0 leaves the field empty, showing the placeholder. EditedDate returns 0 for an
    // empty field too.
    edit->setValue(0);
    return edit;
}

void ShowMethodValueField(int method, QLabel *valueLabel, FloatEdit *value, QLabel *unit)
{
    // value() on the label list gives an empty text for an index outside it. The value is enabled
    // only for methods from prvm_fromSales through prvm_fix, and it is always reset to 0.
    valueLabel->setText(ProvisionsValueLabels().value(method));
    value->setEnabled(method >= prvm_fromSales && method <= prvm_fix);
    value->setValue(0.0);
    unit->setText(ProvisionsUnitLabel(method));
}

double EditedValue(const FloatEdit *edit)
{
    bool ok = false;
    const std::optional<double> typed = FloatEdit::parse(edit->text(), &ok);
    // Text that parses and is not refused wins. Parsed but refused text falls back to the edit's
    // value. An empty optional becomes 0.
    return (ok && edit->refusal(edit->text()).isEmpty() ? typed : edit->value()).value_or(0);
}

DateTime EditedDate(const DateEdit *edit)
{
    bool ok = false;
    const std::optional<QDate> typed = DateEdit::parse(edit->text(), &ok, CurrentYear());
    // Text that parses as empty gives 0. Text that does not parse falls back to the edit's value.
    return ok ? (typed ? toDateTime(*typed) : 0) : edit->value();
}

void ConnectEdits(FloatEdit *edit, QObject *receiver, const std::function<void()> &edited)
{
    // A change can reach edited through either signal.
    QObject::connect(edit, &QLineEdit::textEdited, receiver, edited);
    QObject::connect(edit, &FloatEdit::valueEdited, receiver, edited);
}

void ConnectEdits(DateEdit *edit, QObject *receiver, const std::function<void()> &edited)
{
    QObject::connect(edit, &QLineEdit::textEdited, receiver, edited);
    QObject::connect(edit, &DateEdit::dateEdited, receiver, edited);
}

void FillMethodCombo(QComboBox *combo)
{
    QStringList texts;
    FillProvisionsMethodeList(texts);
    // Signals are blocked, so clear and addItems run no currentIndexChanged handlers. The caller
    // sets the index afterwards.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(texts);
}

void FillTaxCombo(QComboBox *combo)
{
    QStringList texts;
    FillSteuerIndexList(texts);
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(texts);
}

} // namespace prov::ui
