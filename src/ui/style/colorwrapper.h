// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/vclcolor.h"

#include <QColor>
#include <QString>

class QWidget;

namespace prov::ui {

/// Base of the classes that form preparation looks up by name in the class registry and hands
/// every new form to.
class FormPropertySetter
{
public:
    virtual ~FormPropertySetter() = default;
    virtual void SetProperties(QWidget *form) = 0;
};

/// The colour scheme: a text file beside the program ("<program file>.SKM") of lines Key=Value
/// that recolours the forms. A control key "<form>.<control>|<property>" (for the form itself
/// "<form>|Color") wins over a class key "<class>_<property>" ("TFlatButton_Color", "Form_Color").
/// Values are colours (names or "$BBGGRR" numbers) or integers; anything else, and -1, counts as
/// missing. The file is read anew for every form; every failure leaves the form as it is.
/// A first line "DEBUGOUTPUT" lists the form's control names in DEBUGSKIN\<form>-DEBUG.DAT.
class TColorWrapper : public FormPropertySetter
{
public:
    TColorWrapper();
    /// Reads \p schemeFile instead of the one beside the program; debug lists go below \p folder.
    TColorWrapper(const QString &schemeFile, const QString &folder);

    void SetProperties(QWidget *form) override;

    /// The scheme file of this program: the program file's name with ".SKM" appended, in the
    /// program folder.
    static QString defaultSchemeFile();

private:
    QString m_schemeFile;
    QString m_folder;
};

/// \p colour as it shows on this desktop (a system colour from the application's palette).
QColor ToQColor(const VclColor &colour);

/// Registers TColorWrapper under the name "TColorWrapper" (at program start; again changes nothing).
void RegisterColorWrapper();
/// What form preparation does with the scheme: when a class "TColorWrapper" is registered, one is
/// created, applies the scheme to \p form and is released; otherwise nothing happens.
void ApplyColorScheme(QWidget *form);

} // namespace prov::ui
