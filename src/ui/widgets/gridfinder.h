// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/classregistry.h"

#include <QChar>
#include <QDialog>
#include <QRect>
#include <QStringList>

namespace prov::ui {

/// Base of the column finders: small modal windows a grid opens for a column instead of collecting
/// typed text (a list of choices, a date). The grid sets the fields before showing one and reads
/// the results after it closed.
class TFCustomGridFinder : public QDialog
{
    Q_OBJECT
public:
    static constexpr char16_t kCancelKey = 27;

    explicit TFCustomGridFinder(QWidget *parent = nullptr);

    QRect WorkArea;    ///< the desktop work area when the finder was made
    QStringList Keys;  ///< the key texts, one per entry (from KeyText at show)
    QChar TypedKey;    ///< the key that opened the finder; 27 once it closed without OK
    QString FieldName; ///< the key field
    int ShowLeft = 0;  ///< screen position of the top-left corner
    int ShowTop = 0;
    QString KeyText;    ///< key lines, one per entry
    QString EntryText;  ///< entry lines
    QString ResultKey;  ///< out: the chosen key text
    QString ResultText; ///< out: the chosen entry

    /// The typed key, cleared.
    QChar TakeTypedKey() { return std::exchange(TypedKey, QChar()); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

/// The column finders by class name ("TFGridFinderListClass", "TFGridFinderDateClass").
using GridFinderRegistry = ClassRegistry<TFCustomGridFinder>;

} // namespace prov::ui
