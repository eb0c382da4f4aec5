// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/datevsettingsgroup.h"

#include "ui/rules/rulecontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace prov::ui {

namespace {

// Each setting's name is compared with these two names. The first picks the one setting edited by
// a combo box. The second finds the line edit whose text the chart switch may replace.
const QString ChartName = QStringLiteral("kontenrahmen");
const QString CommissionAccountName = QStringLiteral("provisionskonto");
// Settings per column pair of the grid. With 5, setting index 7 lands in row 1 + 7 % 5 = 3, with
// its label in column 2 * (7 / 5) = 2 and its editor in column 3.
constexpr int Rows = 5;

} // namespace

DatevSettingsGroup::DatevSettingsGroup(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("DatevSettings"));
    auto *layout = new QGridLayout(this);
    layout->setVerticalSpacing(2);
    // The title fills row 0 across four columns, which is two label/editor pairs, so the settings
    // start at row 1.
    layout->addWidget(createBoldLabel("LabelDatev", QStringLiteral("DATEV"), this), 0, 0, 1, 4);
    int index = 0;
    // The index counts every setting, combo and line edit alike, so the grid stays filled in the
    // order of DatevSettingFields().
    for (const datev::DatevSettingField &field : datev::DatevSettingFields()) {
        auto *label = new QLabel(field.label + QLatin1Char(':'), this);
        label->setToolTip(field.caption);
        QWidget *editor = nullptr;
        if (field.name == ChartName) {
            // The item order fixes the index mapping used by the chart lambda and by showSettings:
            // index 1 is the second chart, and any other index is the first.
            m_chart = createChoiceCombo("DATEV_kontenrahmen", field.caption, this);
            m_chart->addItems({QStringLiteral("SKR03"), QStringLiteral("SKR04")});
            editor = m_chart;
        } else {
            auto *line = new QLineEdit(this);
            line->setObjectName(QStringLiteral("DATEV_") + field.name);
            line->setAccessibleName(field.caption);
            line->setMaxLength(9);
            // Room for a Beraternummer; the screen is narrow.
            line->setFixedWidth(line->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 10);
            // Only line edits are keyed here, by setting name; the chart lives in m_chart.
            // showSettings, editedSettings and edit() all look settings up by that key.
            m_edits.insert(field.name, line);
            editor = line;
        }
        editor->setToolTip(field.caption);
        // The buddy lets the label's mnemonic move focus to the editor.
        label->setBuddy(editor);
        const int row = 1 + index % Rows;
        const int column = 2 * (index / Rows);
        layout->addWidget(label, row, column);
        layout->addWidget(editor, row, column + 1);
        ++index;
    }
    // Another chart brings its own commission account, unless the user chose one of their own.
    connect(m_chart, &QComboBox::currentIndexChanged, this, [this](int index) {
        const datev::Chart chosen = index == 1 ? datev::Chart::SKR04 : datev::Chart::SKR03;
        const datev::Chart other = index == 1 ? datev::Chart::SKR03 : datev::Chart::SKR04;
        QLineEdit *account = m_edits.value(CommissionAccountName);
        // The account is replaced only while it still shows the other chart's default. For
        // example, switching to index 1 while the account shows the default of the first chart
        // puts in the default of the second. Any other text, even an empty one, stays as the user
        // left it.
        if (account->text().trimmed() == QString::number(datev::DefaultCommissionAccount(other)))
            account->setText(QString::number(datev::DefaultCommissionAccount(chosen)));
    });
}

void DatevSettingsGroup::showSettings(const datev::DatevSettings &settings)
{
    // The blocker keeps the chart lambda from running while stored values are shown; otherwise it
    // could overwrite the stored commission account with a default.
    const QSignalBlocker blocker(m_chart);
    m_chart->setCurrentIndex(settings.chart == datev::Chart::SKR04 ? 1 : 0);
    for (auto edit = m_edits.cbegin(); edit != m_edits.cend(); ++edit)
        edit.value()->setText(datev::DatevSettingValue(settings, edit.key()));
}

datev::DatevSettings DatevSettingsGroup::editedSettings() const
{
    datev::DatevSettings settings;
    for (const datev::DatevSettingField &field : datev::DatevSettingFields()) {
        // The chart is passed as the combo's visible text, not its index. Fields are set in
        // DatevSettingFields() order, so an unparsable value is reported in that order.
        const QString text = field.name == ChartName ? m_chart->currentText() : m_edits.value(field.name)->text();
        datev::SetDatevSettingValue(settings, field.name, text);
    }
    return settings;
}

void DatevSettingsGroup::load(Connection &connection)
{
    showSettings(datev::LoadDatevSettings(connection));
}

void DatevSettingsGroup::store(Connection &connection)
{
    // editedSettings() is built completely before saving, so a value it refuses raises before
    // anything reaches the connection.
    datev::SaveDatevSettings(connection, editedSettings());
}

} // namespace prov::ui
