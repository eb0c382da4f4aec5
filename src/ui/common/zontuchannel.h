// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/classregistry.h"
#include "rules/simplechannel.h"

#include <QChar>
#include <QDialog>
#include <QString>
#include <functional>

namespace prov {
class Table;
class TPersistent;
} // namespace prov

namespace prov::ui {

/// Base of the forms that are created by their registered class name (the address finder, the
/// address commission editor) and exchange their parameters through the fields below, set before
/// the form is shown and read after it closes.
class TFZontuChannel : public QDialog
{
    Q_OBJECT
public:
    explicit TFZontuChannel(QWidget *parent = nullptr);

    /// A connection, or a table standing for its own connection; SourceComponent.connection()
    /// raises the "Virtual-Data-Access-Error" when it is neither.
    prov::SourceComponent SourceComponent;
    qint32 ResultID = 0;              ///< in: identifier to preselect; out on OK: the chosen one
    Table *ResultTable = nullptr;     ///< out: where ResultID was chosen; nullptr when nothing was
    TPersistent *DataObject = nullptr; ///< the caller's object, copied from at show and back at close
    QString Command;                  ///< a command or preset of the caller
    QChar StartKey;                   ///< a key the user already typed (null: none), replayed into the form
    QString DefaultField;             ///< a field name hint
    QString Context;                  ///< a context word of the caller

    /// The base ignores the title.
    virtual void SetTitle(const QString &text);
    /// The base passes the call to OnChannelEvent when one is set.
    virtual void ChannelEvent(const QString &text, int param1, int param2);
    std::function<void(const QString &text, int param1, int param2)> OnChannelEvent;

    /// Puts the form into \p parent as a borderless child that fills it.
    void embedInto(QWidget *parent);
};

/// The forms looked up by class name ("TFExAdressFinderClass" and the column finder forms). A name
/// that is not registered makes the feature that looks it up do nothing.
using ChannelRegistry = ClassRegistry<TFZontuChannel>;

} // namespace prov::ui
