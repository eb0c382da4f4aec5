// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/table.h"
#include "ui/rules/rulelistscreen.h"
#include "ui/suitelink/suitereceivers.h"

#include <QChar>

class QLabel;

namespace prov::ui {

class ChoiceEdit;
class DataGrid;
class TFSimpleAdressProvisionsClass;
class TaxDataGroup;

/// The entitled addresses ("Provisionsberechtigte") in PROVITEMS, with the commission editor of
/// the selected one beside the list. Addresses are added through the address finder or dropped
/// from the suite.
class TFProv1 : public RuleListScreen, public SuiteAddressReceiver
{
    Q_OBJECT
public:
    explicit TFProv1(QWidget *parent = nullptr);
    ~TFProv1() override;

    /// Makes \p AddressID (an Adressen.ID) an entitled address with the defaults. \p TargetWindow is
    /// the handle (WidgetHandle) of the control it was dropped on; only the list accepts addresses.
    void AddAddressByID(qint32 AddressID, qint32 TargetWindow) override;
    /// Opens the address finder; \p startKey is a character the user already typed (null: none).
    void openAddressFinder(QChar startKey = {});

    QString currentAdressID() const override;
    DataGrid *list() const { return m_list; }
    TFSimpleAdressProvisionsClass *editor() const { return m_editor; }
    ChoiceEdit *lookupEdit() const { return m_lookup; }
    /// "Steuerdaten" of the selected address.
    TaxDataGroup *taxData() const { return m_taxData; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void loadCurrentEntry() override;
    RowWriter captureEditor() override;
    QList<QWidget *> editorControls() const override;
    int representativeOfCurrentRule() const override;
    void storeEntry() override;
    void storeIntoAll() override;

private:
    void FormShow();
    void purgeRowsWithoutAddress();
    bool inactiveChosen() const;

    Table m_addresses; ///< AdsTableadrorg: Adressen by ID, to look addresses up
    TFSimpleAdressProvisionsClass *m_editor = nullptr;
    DataGrid *m_list = nullptr;
    ChoiceEdit *m_lookup = nullptr;
    QWidget *m_panel = nullptr;
    TaxDataGroup *m_taxData = nullptr;
    bool m_set = false;
};

} // namespace prov::ui
