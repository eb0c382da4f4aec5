// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/workscreen.h"

class QAbstractButton;
class QComboBox;
class QLabel;

namespace prov::ui {

class DatevSettingsGroup;
class EntryEditor;
class FloatEdit;

/// The defaults a new article rule, article-group rule and entitled address get, kept in
/// TESSARU.INI, and the company's DATEV settings, kept in the database. Nothing is stored until
/// "&Übernehmen".
class TFProv6 : public WorkScreen
{
    Q_OBJECT
public:
    explicit TFProv6(QWidget *parent = nullptr);

    /// Loads the defaults into the controls.
    void ShowDefaults();
    /// "&Übernehmen": stores the controls as the defaults and shows what was stored. A file that
    /// cannot be written is reported and the controls keep the user's values.
    void OKClick();
    /// The first method item can be seen but not chosen.
    void DCComboBoxProvMethodeIndexChange();

    EntryEditor *articleDefaults() const { return m_articles; }
    EntryEditor *groupDefaults() const { return m_groups; }
    QComboBox *methodCombo() const { return m_method; }
    FloatEdit *valueEdit() const { return m_value; }
    QComboBox *taxCombo() const { return m_tax; }
    QAbstractButton *okButton() const { return m_ok; }
    DatevSettingsGroup *datevSettings() const { return m_datev; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    EntryEditor *m_articles;
    EntryEditor *m_groups;
    QComboBox *m_method;
    QLabel *m_valueLabel;
    FloatEdit *m_value;
    QLabel *m_unit;
    QComboBox *m_tax;
    QAbstractButton *m_ok;
    DatevSettingsGroup *m_datev;
};

} // namespace prov::ui
