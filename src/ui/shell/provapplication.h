// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace prov::ui {

/// The window program's application: a prov::Error that escapes the handling of an event (a slot
/// reading a table whose server went away) is shown to the user instead of ending the program.
class ProvApplication : public QApplication
{
    Q_OBJECT
public:
    ProvApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace prov::ui
