// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/dates.h"

#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QObject;
class QSplitter;
class QWidget;

namespace prov::ui {

class DateEdit;
class FloatEdit;

// The controls the rule screens share, made the same way everywhere.

/// The header of a screen: a label with the program's mark-up.
QLabel *createHeader(const QString &markup, QWidget *parent);
/// The list beside its editor, the border between them movable; the list takes
/// \p listPercent of the width at first.
QSplitter *createListAndEditor(QWidget *list, QWidget *editor, int listPercent, QWidget *parent);
QLabel *createBoldLabel(const char *objectName, const QString &text, QWidget *parent);
/// A currency value: up to 7 digits, right-aligned, "0,00" at first, "Wert oder %" when empty.
FloatEdit *createValueEdit(const char *objectName, const QString &label, QWidget *parent);
/// A drop-down list.
QComboBox *createChoiceCombo(const char *objectName, const QString &label, QWidget *parent);
/// An end date without weekday that shows "immer gültig" when empty.
DateEdit *createEndDateEdit(const char *objectName, const QString &label, QWidget *parent);

/// The value an edit shows, also while it is still being typed; 0 when empty.
double EditedValue(const FloatEdit *edit);
/// The date an edit shows, also while it is still being typed; 0 when empty.
DateTime EditedDate(const DateEdit *edit);
/// Calls \p edited on every change the user makes, from the first key on.
void ConnectEdits(FloatEdit *edit, QObject *receiver, const std::function<void()> &edited);
void ConnectEdits(DateEdit *edit, QObject *receiver, const std::function<void()> &edited);

/// The address method combo's effect on the value field: the value label and the unit of the
/// method, the value editable only for methods 2 to 4, and reset to 0.
void ShowMethodValueField(int method, QLabel *valueLabel, FloatEdit *value, QLabel *unit);
/// The five method texts, index = method.
void FillMethodCombo(QComboBox *combo);
/// The tax choices of the settings, index = tax index.
void FillTaxCombo(QComboBox *combo);

} // namespace prov::ui
