// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suitewindow/suiterecordlists.h"

#include <QWidget>

namespace prov {
class Connection;
}

namespace prov::suitewindow {

/// A small window with the fields of one address, article or order, as the suite opens a record
/// it is given. A record that is not there says so.
class RecordDetailView : public QWidget
{
    Q_OBJECT
public:
    RecordDetailView(const SuiteRecordList &list, qint32 id, Connection &connection, QWidget *parent = nullptr);
};

} // namespace prov::suitewindow
