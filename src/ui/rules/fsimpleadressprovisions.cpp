// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/fsimpleadressprovisions.h"

#include "rules/provitems.h"
#include "ui/common/prepareform.h"
#include "ui/rules/rulecontrols.h"
#include "ui/widgets/flatbutton.h"
#include "ui/widgets/floatedit.h"
#include "util/error.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace prov::ui {

// Each combo is filled and given a starting index before the method handler is connected, so those
// settings fire nothing. The handler is called once by hand instead.
TFSimpleAdressProvisionsClass::TFSimpleAdressProvisionsClass(QWidget *parent) : TFZontuChannel(parent)
{
    setObjectName(QStringLiteral("FSimpleAdressProvisionsClass"));
    setWindowTitle(QStringLiteral("Provisionsvereinbarungen"));

    m_titleBar = createBoldLabel("FlatTitlebar1", QStringLiteral("Provisionsvereinbarungen      "), this);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("FlatPanel1"));
    m_panel->setAutoFillBackground(true);
    m_panel->setBackgroundRole(QPalette::Base);

    m_name = createBoldLabel("lbname", QStringLiteral("------------------------------"), m_panel);
    auto *methodLabel = createBoldLabel("Label4", QStringLiteral("Methode zur Ermittlung der Provision:"), m_panel);
    m_method = createChoiceCombo("DCComboBoxProvMethode", methodLabel->text(), m_panel);
    methodLabel->setBuddy(m_method);
    m_valueLabel = createBoldLabel("lbdirectprov", QStringLiteral("Feste Provision:"), m_panel);
    m_value = createValueEdit("DCFloatProv", QStringLiteral("Provision"), m_panel);
    m_valueLabel->setBuddy(m_value);
    m_unit = createBoldLabel("lbC", QStringLiteral("??"), m_panel);
    auto *taxLabel = new QLabel(QStringLiteral("Steuer auszahlen:"), m_panel);
    taxLabel->setObjectName(QStringLiteral("Label1"));
    m_tax = createChoiceCombo("DCComboBoxSTsatz", taxLabel->text(), m_panel);
    taxLabel->setBuddy(m_tax);
    auto *note = new QLabel(QStringLiteral("Veränderungen am Steuersatz wirken sich auf alle nicht abgerechneten Provisonen aus."), m_panel);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);
    // The note is drawn in the placeholder colour, set apart from the editable fields.
    note->setForegroundRole(QPalette::PlaceholderText);

    // The grid has one control per row. Only the value and its unit share row 4. Column 2 and row
    // 8 take the spare space.
    auto *panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(m_name, 0, 0, 1, 3);
    panelLayout->addWidget(methodLabel, 1, 0, 1, 3);
    panelLayout->addWidget(m_method, 2, 0, 1, 3);
    panelLayout->addWidget(m_valueLabel, 3, 0, 1, 3);
    panelLayout->addWidget(m_value, 4, 0);
    panelLayout->addWidget(m_unit, 4, 1);
    panelLayout->addWidget(taxLabel, 5, 0, 1, 3);
    panelLayout->addWidget(m_tax, 6, 0, 1, 2);
    panelLayout->addWidget(note, 7, 0, 1, 3);
    panelLayout->setColumnStretch(2, 1);
    panelLayout->setRowStretch(8, 1);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("FP190nB"));
    auto *ok = new FlatButton(QStringLiteral("&Übernehmen"), QStringLiteral("flOk"), m_buttonBar);
    auto *close = new FlatButton(QStringLiteral("&Abbrechen"), QStringLiteral("fclose"), m_buttonBar);
    auto *barLayout = new QHBoxLayout(m_buttonBar);
    barLayout->addStretch();
    barLayout->addWidget(ok);
    barLayout->addWidget(close);
    // OK copies the controls into AddressSettings before accept. accept goes to done, which copies
    // AddressSettings into the DataObject, so this order is needed.
    connect(ok, &QAbstractButton::clicked, this, [this] {
        AddressSettings.ProvisionsMethode = ProvisionsMethodeFromOrdinal(m_method->currentIndex());
        AddressSettings.Provision = EditedValue(m_value);
        AddressSettings.VorsteuerIndex = SteuerIndexFromOrdinal(m_tax->currentIndex());
        accept();
    });
    // Abbrechen goes to the reject override, which closes only when the form is its own window.
    connect(close, &QAbstractButton::clicked, this, &TFSimpleAdressProvisionsClass::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_buttonBar);

    FillTaxCombo(m_tax);
    m_tax->setCurrentIndex(st_none);
    FillMethodCombo(m_method);
    m_method->setCurrentIndex(prvm_inactiv);
    // The direct call sets the label and unit for prvm_inactiv and zeroes the value, because the
    // connection is made only on the next line.
    DCComboBoxProvMethodeIndexChange();
    connect(m_method, &QComboBox::currentIndexChanged, this, &TFSimpleAdressProvisionsClass::DCComboBoxProvMethodeIndexChange);
    // Made later than the screen that embeds it: it takes the colour scheme under its own name.
    PrepareForm(this, false);
}

TFSimpleAdressProvisionsClass::~TFSimpleAdressProvisionsClass() = default;

bool TFSimpleAdressProvisionsClass::FormShow()
{
    // m_shown is set first, so a failed open is not tried again on a later show.
    m_shown = true;
    try {
        OpenProvItems(AdsTableProv, SourceComponent.connection());
    } catch (const Error &error) {
        ShowHtmlMessage(error.message());
        return false;
    }
    // Settings are taken only from a DataObject that is a TProvisionsAdressInfo. Otherwise
    // AddressSettings keep their values. The controls are not touched here; ShowSettings does
    // that.
    if (const auto *settings = dynamic_cast<const TProvisionsAdressInfo *>(DataObject))
        AddressSettings.Assign(*settings);
    return true;
}

void TFSimpleAdressProvisionsClass::showEvent(QShowEvent *event)
{
    TFZontuChannel::showEvent(event);
    // This runs only if FormShow has not been called before.
    if (!m_shown)
        FormShow();
}

void TFSimpleAdressProvisionsClass::ShowSettings()
{
    // If the method index is already current, no signal fires and the value is not zeroed.
    m_method->setCurrentIndex(AddressSettings.ProvisionsMethode);
    m_value->setValue(AddressSettings.Provision);
    m_tax->setCurrentIndex(AddressSettings.VorsteuerIndex);
}

void TFSimpleAdressProvisionsClass::setBarsVisible(bool visible)
{
    m_titleBar->setVisible(visible);
    m_buttonBar->setVisible(visible);
}

void TFSimpleAdressProvisionsClass::DCComboBoxProvMethodeIndexChange()
{
    ShowMethodValueField(m_method->currentIndex(), m_valueLabel, m_value, m_unit);
}

void TFSimpleAdressProvisionsClass::done(int result)
{
    // The write-back happens for any result, accept or reject. After a reject, AddressSettings
    // still hold what FormShow took over or what the last OK copied, not the unconfirmed control
    // values.
    if (auto *settings = dynamic_cast<TProvisionsAdressInfo *>(DataObject))
        settings->Assign(AddressSettings);
    TFZontuChannel::done(result);
}

void TFSimpleAdressProvisionsClass::reject()
{
    // Embedded in a screen, Escape must not hide the editor.
    if (isWindow())
        TFZontuChannel::reject();
}

} // namespace prov::ui
