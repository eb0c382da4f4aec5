// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementperiodpage.h"

#include "settlement/settlementperiod.h"
#include "ui/common/htmllabel.h"
#include "util/clock.h"
#include "util/usermode.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace prov::ui {

namespace {

// User-mode keys: the year is stored as its list text and the period as its list index, so both
// survive between sessions.
const QString YearKey = QStringLiteral("FProv4.Year");
const QString PeriodKey = QStringLiteral("FProv4.Period");

} // namespace

SettlementPeriodPage::SettlementPeriodPage(QWidget *parent)
    : QWidget(parent), m_yearList(new QComboBox(this)), m_periodList(new QComboBox(this))
{
    setObjectName(QStringLiteral("Page0"));
    auto *heading = new HtmlLabel(
        QStringLiteral("<IND x=\"30\"><FONT color=\"#8080FF\"><B><FONT size=\"10\">Bereich wählen</FONT></B></FONT>"), this);
    heading->setObjectName(QStringLiteral("HTMLabel1"));

    auto *group = new QGroupBox(QStringLiteral("Jahr:                          Monat/Quartal:      "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setAccessibleName(QStringLiteral("Jahr und Monat/Quartal"));

    m_yearList->setObjectName(QStringLiteral("ComboBoxYear"));
    m_yearList->setAccessibleName(QStringLiteral("Jahr"));
    // At this point there is no first order year (nullopt); fillYears can be called again later to
    // refill the list from a known year.
    fillYears(std::nullopt);

    m_periodList->setObjectName(QStringLiteral("ComboBoxPeriod"));
    m_periodList->setAccessibleName(QStringLiteral("Monat/Quartal"));
    m_periodList->addItems(SettlementPeriodTexts());
    m_periodList->setMaxVisibleItems(SettlementPeriodCount);
    // A stored index outside the list is clamped. For example, with SettlementPeriodCount 17, a
    // stored 20 becomes 16 and a stored -3 becomes 0.
    m_periodList->setCurrentIndex(std::clamp(ReadUserModeInteger(PeriodKey, 0), 0, SettlementPeriodCount - 1));
    // The choice is the user's start next time.
    connect(m_yearList, &QComboBox::activated, this, [this] { WriteUserModeString(YearKey, yearText()); });
    // activated fires only on a user choice, not on setCurrentIndex, so restoring the stored
    // choice never writes it back.
    connect(m_periodList, &QComboBox::activated, this, [this] { WriteUserModeInteger(PeriodKey, periodIndex()); });

    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(m_yearList, 0, 0);
    groupLayout->addWidget(m_periodList, 0, 1);
    // The empty third column takes the spare width, keeping both lists at their natural size on
    // the left.
    groupLayout->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addWidget(group);
    layout->addStretch(1);
}

void SettlementPeriodPage::fillYears(std::optional<int> firstYear)
{
    const QString currentYear = QString::number(Clock::now().date().year());
    const QString chosen = ReadUserModeString(YearKey, currentYear);
    m_yearList->clear();
    m_yearList->addItems(SettlementYearTexts(firstYear, Clock::now().date().year()));
    const int index = m_yearList->findText(chosen);
    // If the stored year is not in the new range, the current year is chosen instead. If neither
    // is listed, findText returns -1 and the list ends with no selection.
    m_yearList->setCurrentIndex(index >= 0 ? index : m_yearList->findText(currentYear));
}

QString SettlementPeriodPage::yearText() const
{
    // The text is returned rather than the index, because refilling from another first year shifts
    // the indexes.
    return m_yearList->currentText();
}

int SettlementPeriodPage::periodIndex() const
{
    return m_periodList->currentIndex();
}

} // namespace prov::ui
