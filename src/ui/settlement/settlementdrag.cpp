// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementdrag.h"

#include "settlement/settlementengine.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/widgets/datagrid.h"

namespace prov::ui {

namespace {

// The field of the current record of \p dataSet as text; empty without one.
QString currentText(DataSet &dataSet, const QString &field)
{
    // An inactive or empty set, or one past its last row, has no current record, so no field is
    // read and the empty text means there is nothing to drag.
    if (!dataSet.isActive() || dataSet.isEmpty() || dataSet.eof())
        return {};
    return dataSet.fieldByName(field).asString();
}

} // namespace

QString AddressDragIdentifier(int adressId)
{
    // Only positive IDs give an identifier: 42 gives "42", while 0 and -1 give empty text.
    return adressId > 0 ? QString::number(adressId) : QString();
}

QString AddressDragText(int adressId, const QString &info)
{
    // The same test as the identifier, so a row that carries nothing always shows the refusal
    // text.
    return adressId > 0 ? info : QStringLiteral("Hier nicht möglich");
}

QString OrderDragIdentifier(SettlementEngine &engine)
{
    return currentText(engine.workTable(), QStringLiteral("ORGID"));
}

QString OrderDragText(SettlementEngine &engine)
{
    return currentText(engine.workTable(), QStringLiteral("ID_ORDER"));
}

void EnableSettlementDragOut(DataGrid &addressGrid, DataGrid &commissionGrid, SettlementEngine &engine)
{
    SettlementEngine *settlement = &engine;
    // The lambdas hold a plain pointer to the engine, so the engine must outlive both grids. They
    // ask it for the selection each time a drag starts, so they follow the current row rather than
    // the row at setup.
    new SuiteDragOut(
        &addressGrid, SuiteRecordKind::Address,
        [settlement] { return AddressDragIdentifier(settlement->selectedAdressID()); },
        [settlement] { return AddressDragText(settlement->selectedAdressID(), settlement->selectedAddressInfo()); });
    new SuiteDragOut(
        &commissionGrid, SuiteRecordKind::Order,
        [settlement] { return OrderDragIdentifier(*settlement); }, [settlement] { return OrderDragText(*settlement); });
}

} // namespace prov::ui
