// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/datevsettings.h"

#include <QFrame>
#include <QHash>

class QComboBox;
class QLineEdit;

namespace prov {
class Connection;
}

namespace prov::ui {

/// The group "DATEV" of the defaults screen: the company's accounting settings, kept in the
/// database. One edit per setting, named "DATEV_" and the setting's command-line name.
class DatevSettingsGroup : public QFrame
{
    Q_OBJECT
public:
    explicit DatevSettingsGroup(QWidget *parent = nullptr);

    void showSettings(const datev::DatevSettings &settings);
    /// The settings as edited; raises prov::Error naming the first value that is not understood.
    datev::DatevSettings editedSettings() const;

    /// Reads the stored settings into the edits.
    void load(Connection &connection);
    /// Stores the edited settings; raises prov::Error and stores nothing when one is refused.
    void store(Connection &connection);

    QLineEdit *edit(const QString &name) const { return m_edits.value(name); }
    QComboBox *chartCombo() const { return m_chart; }

private:
    QHash<QString, QLineEdit *> m_edits;
    QComboBox *m_chart;
};

} // namespace prov::ui
