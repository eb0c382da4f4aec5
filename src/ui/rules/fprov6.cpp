// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/fprov6.h"

#include "rules/provdefault.h"
#include "rules/rulejournal.h"
#include "ui/common/markup.h"
#include "ui/rules/datevsettingsgroup.h"
#include "ui/rules/entryeditor.h"
#include "ui/rules/rulecontrols.h"
#include "ui/widgets/flatbutton.h"
#include "ui/widgets/floatedit.h"
#include "util/error.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Shown through createHeader, which turns this markup into rich text.
const QString Header = QStringLiteral("<FONT color=\"#8080FF\" size=\"10\"><B>Vorgaben.</B></FONT><B>");

// The two name sets share no name, so the article and group editors' controls can be told apart by
// object name.
const EntryEditorNames ArticleNames = {"lbnamegrup", "Label4", "DCFloatProvart", "DCComboBoxProvMethodeArt", "Label6",
                                       "DCDateEditArtStopArt"};
const EntryEditorNames GroupNames = {"Label7", "Label3", "DCFloatProvgrup", "DCComboBoxProvMethodegrup", "Label5",
                                     "DCDateEditArtStopgrup"};

} // namespace

// The screen builds four sections: article, group and address defaults, plus DATEV. Nothing is
// loaded until the screen is shown.
TFProv6::TFProv6(QWidget *parent) : WorkScreen(parent)
{
    setObjectName(QStringLiteral("FProv6"));
    m_articles = new EntryEditor(ArticleNames, this);
    m_articles->setName(QStringLiteral("Vorgabe Artikel:"));
    m_groups = new EntryEditor(GroupNames, this);
    m_groups->setName(QStringLiteral("Vorgabe Artikelguppen:"));

    // The address defaults are laid out by hand in a grid. Row 0 holds the title, and rows 1 to 3
    // hold the method, the value with its unit, and the tax. Column 3 stretches so the controls
    // stay to the left.
    auto *addresses = new QFrame(this);
    addresses->setObjectName(QStringLiteral("AddressDefaults"));
    auto *title = createBoldLabel("Label8", QStringLiteral("Vorgabe Adressen:"), addresses);
    auto *methodLabel = new QLabel(QStringLiteral("Methode zur Ermittlung der Provision:"), addresses);
    methodLabel->setObjectName(QStringLiteral("Label1"));
    m_method = createChoiceCombo("DCComboBoxProvMethode", methodLabel->text(), addresses);
    methodLabel->setBuddy(m_method);
    m_valueLabel = new QLabel(QStringLiteral("Feste Provision:"), addresses);
    m_valueLabel->setObjectName(QStringLiteral("lbdirectprov"));
    m_value = createValueEdit("DCFloatProv", QStringLiteral("Provision"), addresses);
    m_valueLabel->setBuddy(m_value);
    m_unit = createBoldLabel("lbC", QStringLiteral("??"), addresses);
    auto *taxLabel = new QLabel(QStringLiteral("Steuer auszahlen:"), addresses);
    taxLabel->setObjectName(QStringLiteral("Label2"));
    m_tax = createChoiceCombo("DCComboBoxSTsatz", taxLabel->text(), addresses);
    taxLabel->setBuddy(m_tax);
    auto *addressLayout = new QGridLayout(addresses);
    addressLayout->setVerticalSpacing(4);
    addressLayout->addWidget(title, 0, 0, 1, 4);
    addressLayout->addWidget(methodLabel, 1, 0);
    addressLayout->addWidget(m_method, 1, 1, 1, 2);
    addressLayout->addWidget(m_valueLabel, 2, 0);
    addressLayout->addWidget(m_value, 2, 1, Qt::AlignLeft);
    addressLayout->addWidget(m_unit, 2, 2);
    addressLayout->addWidget(taxLabel, 3, 0);
    addressLayout->addWidget(m_tax, 3, 1, 1, 2, Qt::AlignLeft);
    addressLayout->setColumnStretch(3, 1);

    m_datev = new DatevSettingsGroup(this);
    // All four sections get the same panel look.
    for (QFrame *section : {static_cast<QFrame *>(m_articles), static_cast<QFrame *>(m_groups), addresses,
                            static_cast<QFrame *>(m_datev)}) {
        section->setFrameShape(QFrame::StyledPanel);
        section->setAutoFillBackground(true);
        section->setBackgroundRole(QPalette::Base);
    }

    m_ok = new FlatButton(QStringLiteral("&Übernehmen"), QStringLiteral("OK"), this);
    m_ok->setToolTip(QStringLiteral("gewählte Daten übernehmen"));
    connect(m_ok, &QAbstractButton::clicked, this, &TFProv6::OKClick);
    // FillMethodCombo blocks signals while filling. So only setCurrentIndex calls and user choices
    // reach this handler.
    connect(m_method, &QComboBox::currentIndexChanged, this, &TFProv6::DCComboBoxProvMethodeIndexChange);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(createHeader(Header, this));
    auto *entrySections = new QHBoxLayout;
    entrySections->addWidget(m_articles);
    entrySections->addWidget(m_groups);
    layout->addLayout(entrySections);
    auto *lowerSections = new QHBoxLayout;
    lowerSections->addWidget(addresses);
    lowerSections->addWidget(m_datev);
    layout->addLayout(lowerSections);
    layout->addStretch(1);
    layout->addLayout(bottom);
}

void TFProv6::showEvent(QShowEvent *event)
{
    WorkScreen::showEvent(event);
    // Spontaneous shows, which come from the window system, skip the reload and keep unsaved
    // edits. Only shows the application causes reload the defaults.
    if (!event->spontaneous())
        ShowDefaults();
}

void TFProv6::ShowDefaults()
{
    TProvDefault defaults;
    defaults.Load();
    // Each combo is refilled before its index is set, because the fill clears the items.
    FillTaxCombo(m_tax);
    m_tax->setCurrentIndex(defaults.SteuerAdress);
    FillMethodCombo(m_method);
    // The prompt item stays visible but is disabled, so it cannot be picked from the list. The
    // handler also moves away from it if it becomes current.
    m_method->setItemText(prvm_inactiv, QStringLiteral(" Wählen Sie eine Standardmethode"));
    if (auto *items = qobject_cast<QStandardItemModel *>(m_method->model()))
        items->item(prvm_inactiv)->setEnabled(false);
    // If the index changes, the handler runs here and zeroes the value field.
    m_method->setCurrentIndex(defaults.MethodeAdress);
    // Values after the combos: choosing an address method resets the address value.
    m_articles->showEntry(defaults.MethodeParts, defaults.ValueParts, defaults.EndDateParts);
    m_groups->showEntry(defaults.MethodeGrupps, defaults.ValueGrupps, defaults.EndDateGrupps);
    m_value->setValue(defaults.ValueAdress);
    // The company's DATEV settings live in the database: without one they cannot be edited.
    m_datev->setEnabled(hasOpenConnection());
    if (hasOpenConnection()) {
        try {
            // A read error is reported, but the rest of the screen stays usable.
            m_datev->load(*connection());
        } catch (const Error &error) {
            ShowHtmlMessage(QStringLiteral("<B>Die DATEV-Einstellungen können nicht gelesen werden:<BR></B>")
                            + escapeMarkup(error.message()));
        }
    }
}

void TFProv6::OKClick()
{
    // The record is built from the controls alone, without Load. Any field not set below keeps
    // TProvDefault's initial value.
    TProvDefault defaults;
    defaults.MethodeAdress = ProvisionsMethodeFromOrdinal(m_method->currentIndex());
    defaults.MethodeParts = TProvisionsItemType(m_articles->type());
    defaults.MethodeGrupps = TProvisionsItemType(m_groups->type());
    // The typed text is used if it parses and is not refused. Otherwise the edit's last value is
    // used (see EditedValue).
    defaults.ValueAdress = EditedValue(m_value);
    defaults.ValueParts = m_articles->value();
    defaults.ValueGrupps = m_groups->value();
    defaults.SteuerAdress = SteuerIndexFromOrdinal(m_tax->currentIndex());
    defaults.EndDateParts = m_articles->endDate();
    defaults.EndDateGrupps = m_groups->endDate();
    try {
        // Without a connection the journal cannot be written, so nothing is saved. The throw lets
        // one handler report both cases.
        if (!hasOpenConnection())
            throw Error(QStringLiteral("Keine Verbindung zur Datenbank: die Änderung kann nicht ins Journal geschrieben werden."));
        // The defaults are saved before DATEV. If the DATEV store then fails, the defaults stay
        // saved. The early return skips the reload, so the controls keep the user's input.
        SaveDefaultsJournalled(*connection(), defaults);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Die Vorgaben können nicht gespeichert werden:<BR></B>") + escapeMarkup(error.message()));
        return;
    }
    if (hasOpenConnection()) {
        try {
            m_datev->store(*connection());
        } catch (const Error &error) {
            ShowHtmlMessage(QStringLiteral("<B>Die DATEV-Einstellungen können nicht gespeichert werden:<BR></B>")
                            + escapeMarkup(error.message()));
            return;
        }
    }
    // The controls are reloaded from storage, so the screen shows what was stored.
    ShowDefaults();
    Q_EMIT feedback(QStringLiteral("gespeichert"));
}

void TFProv6::DCComboBoxProvMethodeIndexChange()
{
    // The prompt item is disabled in the list. If it becomes current anyway, prvm_no replaces it,
    // and the second run of the handler then sets the value field.
    if (m_method->currentIndex() == prvm_inactiv) {
        m_method->setCurrentIndex(prvm_no); // runs this handler again
        return;
    }
    // This sets the label and unit, enables the value only for valued methods, and always zeroes
    // the value.
    ShowMethodValueField(m_method->currentIndex(), m_valueLabel, m_value, m_unit);
}

} // namespace prov::ui
