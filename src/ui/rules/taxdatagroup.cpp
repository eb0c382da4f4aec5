// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/taxdatagroup.h"

#include "rules/taxdata.h"
#include "ui/widgets/dateedit.h"
#include "util/error.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace prov::ui {

namespace {

// Builds a line edit whose accessible name is also the text of its grid label, since addPair reads
// that name back, and whose input is capped at maxLength characters.
QLineEdit *lineEdit(const QString &objectName, const QString &label, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(label);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// The group starts disabled; only showAddress with a connection and a positive address ID enables
// it.
TaxDataGroup::TaxDataGroup(QWidget *parent) : QGroupBox(QStringLiteral("Steuerdaten"), parent)
{
    setObjectName(QStringLiteral("GroupTaxData"));
    setAccessibleName(title());
    m_steuernummer = lineEdit(QStringLiteral("EditSteuernummer"), QStringLiteral("Steuernummer"), 30, this);
    m_vatId = lineEdit(QStringLiteral("EditUStIdNr"), QStringLiteral("USt-IdNr."), 20, this);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("ComboTaxStatus"));
    m_status->setAccessibleName(QStringLiteral("Steuerstatus"));
    // showAddress casts TaxStatus to a combo index and store casts the index back, so the items
    // must stay in the order of the enum values that TaxStatusTexts lists.
    m_status->addItems(TaxStatusTexts());
    m_agreement = new DateEdit(QStringLiteral("EditGutschriftAgreement"), QStringLiteral("Vereinbarung vom"), this);
    m_creditor = lineEdit(QStringLiteral("EditCreditor"), QStringLiteral("Kreditor"), 9, this);
    m_store = new QPushButton(QStringLiteral("Steuerdaten speichern"), this);
    m_store->setObjectName(QStringLiteral("ButtonStoreTaxData"));
    m_store->setAccessibleName(m_store->text());
    connect(m_store, &QPushButton::clicked, this, [this] { store(); });

    // Two pairs a row: the group stays low enough for the editor above it in the smallest window.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    // Each pair takes two grid columns: the label at column*2 and the field at column*2+1. For
    // example, addPair(1, 1, m_agreement) puts its label in column 2 and the date edit in column
    // 3.
    const auto addPair = [this, grid](int row, int column, QWidget *field) {
        auto *label = new QLabel(field->accessibleName(), this);
        label->setBuddy(field);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    addPair(0, 0, m_steuernummer);
    addPair(0, 1, m_vatId);
    addPair(1, 0, m_status);
    addPair(1, 1, m_agreement);
    addPair(2, 0, m_creditor);
    // The store button fills the empty pair slot beside the creditor, spanning grid columns 2 and
    // 3 of row 2.
    grid->addWidget(m_store, 2, 2, 1, 2);
    // Only the two field columns stretch, so the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The four text and date fields are at least as wide as this sample text in the current font.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("ATU12345678XX"));
    for (QWidget *field : {static_cast<QWidget *>(m_steuernummer), static_cast<QWidget *>(m_vatId),
                           static_cast<QWidget *>(m_agreement), static_cast<QWidget *>(m_creditor)})
        field->setMinimumWidth(numberWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setEnabled(false);
}

void TaxDataGroup::showAddress(int adressId)
{
    // The ID is kept even when it is 0, so that store() refuses to write when no address is shown.
    m_adressId = adressId;
    RepresentativeTaxData data;
    if (m_connection && adressId > 0) {
        try {
            // If there is no stored record, the fields get the defaults of an empty
            // RepresentativeTaxData.
            data = TaxDataStore(*m_connection).read(adressId).value_or(RepresentativeTaxData());
        } catch (const Error &error) {
            // After a read error, data keeps its defaults, so the fields below are cleared and not
            // left from the previous address.
            ShowHtmlMessage(QStringLiteral("<B>Steuerdaten können nicht gelesen werden.</B><BR>") + error.message());
        }
    }
    m_steuernummer->setText(data.Steuernummer);
    m_vatId->setText(data.UStIdNr);
    m_status->setCurrentIndex(int(data.Status));
    // An invalid stored date shows as an empty date edit.
    m_agreement->setDate(data.AgreementDate.isValid() ? std::optional<QDate>(data.AgreementDate) : std::nullopt);
    m_creditor->setText(data.CreditorAccount);
    setEnabled(m_connection && adressId > 0);
}

bool TaxDataGroup::store()
{
    // This is the same condition that enables the group in showAddress.
    if (!m_connection || m_adressId <= 0)
        return false;
    // The date as it stands in the edit, also when it was typed and not yet left.
    bool dateRead = true;
    // A nullopt with dateRead still true is stored as an invalid QDate, which showAddress then
    // shows as an empty edit.
    const std::optional<QDate> agreement = DateEdit::parse(m_agreement->text(), &dateRead, QDate::currentDate().year());
    if (!dateRead) {
        ShowHtmlMessage(QStringLiteral("<B>Steuerdaten nicht gespeichert.</B><BR>\"%1\" ist kein Datum (TT.MM.JJJJ).")
                            .arg(m_agreement->text().toHtmlEscaped()));
        return false;
    }
    RepresentativeTaxData data;
    data.AdressID = m_adressId;
    data.Steuernummer = m_steuernummer->text();
    data.UStIdNr = m_vatId->text();
    data.Status = TaxStatus(m_status->currentIndex());
    data.AgreementDate = agreement.value_or(QDate());
    data.CreditorAccount = m_creditor->text();
    try {
        // If write throws, the fields keep what the user typed, so the input can be corrected and
        // stored again.
        TaxDataStore(*m_connection).write(data);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Steuerdaten nicht gespeichert.</B><BR>") + error.message());
        return false;
    }
    // Reading back shows exactly what the store now holds for the address.
    showAddress(m_adressId);
    return true;
}

} // namespace prov::ui
