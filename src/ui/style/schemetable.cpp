// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/schemetable.h"

#include <QHash>

namespace prov::ui {

namespace {

using Kind = SchemeProperty::Kind;

// Without \p property, the scheme key and the property name are the same. colour("ReadOnlyColor",
// "ReadOnlyColor_") reads the key ReadOnlyColor and writes the property ReadOnlyColor_.
SchemeProperty colour(const char *key, const char *property = nullptr)
{
    return {QLatin1String(key), QLatin1String(property ? property : key), Kind::Colour, false};
}

SchemeProperty integer(const char *key, const char *property = nullptr)
{
    return {QLatin1String(key), QLatin1String(property ? property : key), Kind::Integer, false};
}

// Visible is control-key-only, so a class key can never hide every control of a class; only a key
// naming one control can.
SchemeProperty visibleByControlKey()
{
    return {QStringLiteral("Visible"), QStringLiteral("Visible"), Kind::Integer, true};
}

QList<SchemeRow> rows()
{
    // These edit classes share one row and so take the same three properties.
    const QStringList editClasses = {
        QStringLiteral("TI_CustomChoiceEdit"), QStringLiteral("TI_CFloatEdit"),       QStringLiteral("TI_FloatEdit"),
        QStringLiteral("TDCCustomFormEdit"),   QStringLiteral("TDCCustomTreeEdit"),   QStringLiteral("TDCCustomGridEdit"),
        QStringLiteral("TDCCustomComboBox"),   QStringLiteral("TDCComboBox"),         QStringLiteral("TDCCustomFloatEdit"),
        QStringLiteral("TDCFloatEdit"),        QStringLiteral("TDCCustomDateEdit"),   QStringLiteral("TDCDateEdit"),
        QStringLiteral("TDCChoiceEdit"),       QStringLiteral("TDCCustomChoiceEdit"), QStringLiteral("TDCCustomListComboBox"),
    };
    // Shared by both flat button classes; integer("ROUND", "Round") reads the key ROUND and sets
    // the property Round.
    const QList<SchemeProperty> buttonProperties = {
        visibleByControlKey(),       colour("Color"),          colour("ColorDown"),   colour("ColorFocused"),
        colour("ColorBorder"),       colour("ColorHighLight"), colour("ColorShadow"), integer("ROUND", "Round"),
        integer("Margin"),           integer("Spacing"),
    };
    // Each row lists the classes it serves, a name passed with it to classKey (empty in most
    // rows), and its properties in the order apply sets them. Every class that SchemeClassOf
    // derives from a Qt type has a row here. MENUPOP and ToxMenu list Color before FirstColor, so
    // the gradient ends in the scheme's Color.
    return {
        {{QStringLiteral("Form")}, QStringLiteral("Form"), {colour("Color")}},
        {{QStringLiteral("TsCheckBox")}, {}, {colour("Color")}},
        {{QStringLiteral("TFlatMemo")}, {}, {colour("ColorFocused"), colour("ColorFlat"), colour("ColorBorder")}},
        {{QStringLiteral("TListBox")}, {}, {colour("Color")}},
        {{QStringLiteral("TWizardNotebook")}, {}, {colour("Color")}},
        {{QStringLiteral("TAdressBrowser")}, {}, {colour("Color"), colour("ChoiseEnterColor"), colour("ChoiseExitColor")}},
        {{QStringLiteral("TCPrivateBrowser"), QStringLiteral("TCBrowser"), QStringLiteral("TOrderBrowser")},
         {},
         {colour("Color"), colour("ReadOnlyColor", "ReadOnlyColor_"), colour("EmptyColor", "RichEmptyEditColor_")}},
        {editClasses, QStringLiteral("TDCCustomChoiceEdit"), {integer("DrawStyle"), visibleByControlKey(), colour("Color")}},
        {{QStringLiteral("TPageControl")}, {}, {visibleByControlKey()}},
        {{QStringLiteral("TFlatSpinEditInteger")}, {}, {colour("Color", "ColorFlat")}},
        {{QStringLiteral("TStringGrid")}, {}, {colour("Color")}},
        {{QStringLiteral("TScrollBox")}, {}, {colour("Color")}},
        {{QStringLiteral("TRichEditWithLinks")}, {}, {colour("Color")}},
        {{QStringLiteral("TPanel")}, {}, {integer("BevelInner"), integer("BevelOuter"), visibleByControlKey(), colour("Color")}},
        {{QStringLiteral("TFlatCheckBox")}, {}, {visibleByControlKey(), colour("Color")}},
        {{QStringLiteral("THTMLabel")}, {}, {colour("Color")}},
        {{QStringLiteral("TI_DBGrid"), QStringLiteral("TAdvStringGrid")},
         QStringLiteral("TI_DBGrid"),
         {colour("Color"), colour("FixedColor"), integer("BorderStyle")}},
        {{QStringLiteral("TTabSet")},
         {},
         {visibleByControlKey(), colour("BackgroundColor"), colour("SelectedColor"), colour("UnselectedColor")}},
        {{QStringLiteral("TFlatPanel")}, {}, {visibleByControlKey(), colour("Color"), colour("ColorHighLight"), colour("ColorShadow")}},
        {{QStringLiteral("TFlatSpeedButton"), QStringLiteral("TFlatButton")}, {}, buttonProperties},
        {{QStringLiteral("MENUPOP")}, QStringLiteral("MENUPOP"), {colour("Color"), colour("FirstColor")}},
        {{QStringLiteral("ToxMenu")}, QStringLiteral("MENU"), {colour("Color"), colour("FirstColor")}},
        {{QStringLiteral("TFlatGroupBox")}, {}, {colour("Color"), colour("ColorBorder")}},
    };
}

} // namespace

const SchemeRow *SchemeRowOf(const QString &schemeClass)
{
    // Built once, on the first call; C++11 initialises function-local statics thread-safely.
    static const QList<SchemeRow> table = rows();
    // Maps each class name to its row. The pointers stay valid because the static table is never
    // changed after it is built.
    static const QHash<QString, const SchemeRow *> byClass = [] {
        QHash<QString, const SchemeRow *> index;
        for (const SchemeRow &row : table) {
            for (const QString &name : row.classes)
                index.insert(name, &row);
        }
        return index;
    }();
    // The lookup is exact and case-sensitive. An unknown class yields nullptr, and the walk then
    // sets nothing on that object.
    return byClass.value(schemeClass, nullptr);
}

} // namespace prov::ui
