// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace prov {
class Connection;
}

namespace prov::ui {

class DateEdit;

/// The group "Steuerdaten" of the address screen: the selected representative's tax number, VAT
/// ID, tax status, date of the Gutschrift agreement and creditor account, stored with its own
/// button "Steuerdaten speichern" (TaxDataStore). Refused values are shown and nothing is stored.
class TaxDataGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TaxDataGroup(QWidget *parent = nullptr);

    void setConnection(Connection *connection) { m_connection = connection; }
    /// Shows the stored data of \p adressId (empty fields when none); 0 disables the group.
    void showAddress(int adressId);
    int adressId() const { return m_adressId; }
    /// Stores the fields for the shown address; false (with a message) when they are refused.
    bool store();

    QLineEdit *steuernummerEdit() const { return m_steuernummer; }
    QLineEdit *vatIdEdit() const { return m_vatId; }
    QComboBox *statusCombo() const { return m_status; }
    DateEdit *agreementEdit() const { return m_agreement; }
    QLineEdit *creditorEdit() const { return m_creditor; }
    QPushButton *storeButton() const { return m_store; }

private:
    Connection *m_connection = nullptr;
    int m_adressId = 0;
    QLineEdit *m_steuernummer = nullptr;
    QLineEdit *m_vatId = nullptr;
    QComboBox *m_status = nullptr;
    DateEdit *m_agreement = nullptr;
    QLineEdit *m_creditor = nullptr;
    QPushButton *m_store = nullptr;
};

} // namespace prov::ui
