// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionsadressinfo.h"
#include "store/table.h"
#include "ui/common/zontuchannel.h"

class QComboBox;
class QFrame;
class QLabel;

namespace prov::ui {

class FloatEdit;

/// The commission settings of one entitled address: method, value and the tax under which the
/// commission is paid out. The address screen embeds it as its editor (without title and button
/// bar) and lists the PROVITEMS table it opens.
class TFSimpleAdressProvisionsClass : public TFZontuChannel
{
    Q_OBJECT
public:
    explicit TFSimpleAdressProvisionsClass(QWidget *parent = nullptr);
    ~TFSimpleAdressProvisionsClass() override;

    /// The settings being edited.
    TProvisionsAdressInfo AddressSettings;
    /// PROVITEMS, open after FormShow.
    Table AdsTableProv;

    /// Opens PROVITEMS on the source's connection (creating it when missing) and takes over the
    /// DataObject's settings; false, after the message, when the table cannot be opened. Runs once
    /// when the form is first shown unless called before.
    bool FormShow();
    /// AddressSettings into the controls: the method first, because choosing one resets the value.
    void ShowSettings();

    /// Hides the title and button bars for the embedded use.
    void setBarsVisible(bool visible);

    QComboBox *methodCombo() const { return m_method; }
    FloatEdit *valueEdit() const { return m_value; }
    QComboBox *taxCombo() const { return m_tax; }
    QLabel *nameLabel() const { return m_name; }
    QFrame *innerPanel() const { return m_panel; }

    /// The method combo's effect on the value field and labels.
    void DCComboBoxProvMethodeIndexChange();

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_titleBar;
    QFrame *m_panel;
    QLabel *m_name;
    QComboBox *m_method;
    QLabel *m_valueLabel;
    FloatEdit *m_value;
    QLabel *m_unit;
    QComboBox *m_tax;
    QWidget *m_buttonBar;
    bool m_shown = false;
};

} // namespace prov::ui
