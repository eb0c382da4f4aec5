// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QProgressBar;
class QTableView;
class QWidget;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

/// What "Drucken/PDF" of the settlement screen takes from the screen.
struct StatementOutputScreen
{
    SettlementEngine *engine = nullptr;   ///< the settlement with its working table and address list
    QTableView *commissionGrid = nullptr; ///< the grid over the working table (a DataSetModel)
    QString layoutKey;                    ///< the commission grid's layout key
    QProgressBar *progressBar = nullptr;  ///< advanced per address of "Kontoauszug für alle Adressen"
    bool allAddresses = false;            ///< "Kontoauszug für alle Adressen"
    bool withInvoices = false;            ///< "Originalrechnung dazu"
    QWidget *parent = nullptr;            ///< owns the dialogs
    std::function<QImage()> appendix;     ///< the last page of each statement; none when empty
};

/// The commission statement ("Provisionsnachweis") of the current list, or one per entitled address,
/// each optionally followed by the documents of its listed orders: printed, saved as PDF or exported
/// as CSV as the user chooses in the list output dialog. Afterwards the list of the address selected
/// before is shown again, with the commission grid's columns as they were and its current row on the
/// order it stood on (when still listed). Errors are shown.
void PrintSettlementStatements(const StatementOutputScreen &screen);

} // namespace prov::ui
