// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/colorwrapper.h"

#include "rules/classregistry.h"
#include "ui/style/schemeclass.h"
#include "ui/style/schemesetter.h"
#include "ui/style/schemetable.h"
#include "util/cp1252.h"
#include "util/folders.h"
#include "util/vclcolor.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPalette>
#include <QSaveFile>
#include <QWidget>

namespace prov::ui {

namespace {

// Larger scheme files are not read at all: readScheme returns an empty scheme, and SetProperties
// then leaves the form as it is.
constexpr qint64 kLargestSchemeFile = 4 * 1024 * 1024;

// The desktop colour numbers as our palette has them.
QColor systemColour(int index)
{
    // The palette is taken anew on each call, so a palette changed after start-up shows in the
    // forms opened later.
    const QPalette palette = QApplication::palette();
    // The table is indexed by the system colour number. Out-of-range numbers are clamped to its 31
    // entries, so -5 takes the first role and 99 the last.
    static const QPalette::ColorRole roles[] = {
        QPalette::Button,    QPalette::Window,   QPalette::Highlight,     QPalette::Mid,          QPalette::Window,
        QPalette::Base,      QPalette::Shadow,   QPalette::WindowText,    QPalette::Text,         QPalette::HighlightedText,
        QPalette::Window,    QPalette::Window,   QPalette::Dark,          QPalette::Highlight,    QPalette::HighlightedText,
        QPalette::Button,    QPalette::Dark,     QPalette::PlaceholderText, QPalette::ButtonText, QPalette::Mid,
        QPalette::Light,     QPalette::Shadow,   QPalette::Midlight,      QPalette::ToolTipText,  QPalette::ToolTipBase,
        QPalette::Window,    QPalette::Link,     QPalette::Highlight,     QPalette::Mid,          QPalette::Highlight,
        QPalette::Window,
    };
    return palette.color(roles[qBound(0, index, int(std::size(roles)) - 1)]);
}

// Turns a scheme value into what SetSchemeProperty takes: a QColor for colour properties, else a
// decimal int. " 12 " gives 12, while "12px", "0x0C" and "-1" give nullopt. The caller treats
// nullopt like a missing key, so after a bad control value the class key is still tried.
std::optional<QVariant> schemeValue(const QString &text, SchemeProperty::Kind kind)
{
    if (kind == SchemeProperty::Kind::Colour) {
        const std::optional<VclColor> colour = ParseVclColor(text);
        if (!colour)
            return std::nullopt;
        return QVariant(ToQColor(*colour));
    }
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int number = trimmed.toInt(&ok, 10);
    if (!ok || number == -1)
        return std::nullopt;
    return QVariant(number);
}

} // namespace

// System colours come from the palette by their index; every other colour is built from its red,
// green and blue fields.
QColor ToQColor(const VclColor &colour)
{
    return colour.kind == VclColor::Kind::System ? systemColour(colour.systemIndex) : QColor(colour.red, colour.green, colour.blue);
}

namespace {

/// The scheme file's lines and its keys (without regard to case; the first line of a key counts).
struct Scheme
{
    QStringList lines;
    QHash<QString, QString> values;

    // The key is lowercased here and was lowercased on insert, so "MAIN|COLOR" and "main|Color"
    // find the same entry. \p found tells an empty value apart from a missing key.
    QString value(const QString &key, bool *found) const
    {
        const auto it = values.constFind(key.toLower());
        *found = it != values.constEnd();
        return *found ? *it : QString();
    }
};

Scheme readScheme(const QString &path)
{
    Scheme scheme;
    QFile file(path);
    // A file that cannot be opened, or is too large, yields no lines, which SetProperties takes as
    // no scheme.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSchemeFile)
        return scheme;
    const QByteArray bytes = file.readAll();
    // A file starting with the UTF-8 byte order mark is decoded as UTF-8 without it; any other
    // file is read as Windows-1252.
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : fromCp1252(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Strips the CR of CRLF line ends so that neither keys nor values end in it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Every line is kept, whether or not it holds a key, so that the first line can be checked
        // for DEBUGOUTPUT.
        scheme.lines.append(line);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without '=' (index -1) or one starting with '=' (index 0) gives no key.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        // Only the first line of a key counts: "Form_Color=A" followed by "form_color=B" keeps A.
        // The value is stored untrimmed.
        if (!scheme.values.contains(key))
            scheme.values.insert(key, line.mid(equals + 1));
    }
    // Trailing blank lines are dropped, so a file of only blank lines counts as empty and applies
    // nothing.
    while (!scheme.lines.isEmpty() && scheme.lines.last().isEmpty())
        scheme.lines.removeLast();
    return scheme;
}

class SchemeWalk
{
public:
    // m_scheme is held by reference, so the Scheme must outlive the walk, as it does in
    // SetProperties. Children's control keys start with the form name and a dot: form "Main" and
    // child "btnOk" give "Main.btnOk|".
    SchemeWalk(const Scheme &scheme, const QString &formName) : m_scheme(scheme), m_prefix(formName + QLatin1Char('.')) {}

    void applyTo(QObject *form)
    {
        // The form itself uses class "Form" and the control key "<form name>|", without the dot
        // that children get.
        apply(form, QStringLiteral("Form"), form->objectName() + QLatin1Char('|'));
        walkChildren(form);
    }

    QStringList names() const { return m_names; }

private:
    // Walks depth first over every descendant, not just the direct children, so controls inside
    // panels still get their keys. Only the form name goes into a child's key, never the names of
    // the controls between.
    void walkChildren(QObject *owner)
    {
        const QObjectList children = owner->children();
        for (QObject *child : children) {
            // Qt's own inner widgets ("qt_scrollarea_viewport") are nothing a scheme author names.
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
                m_names.append(child->objectName());
            // Children with no scheme class are still walked, so their own children get theirs.
            const QString schemeClass = SchemeClassOf(child);
            if (!schemeClass.isEmpty())
                apply(child, schemeClass, child->objectName().isEmpty() ? QString() : m_prefix + child->objectName() + QLatin1Char('|'));
            walkChildren(child);
        }
    }

    void apply(QObject *object, const QString &schemeClass, const QString &controlKeyStart)
    {
        // Classes without a table row get nothing set.
        const SchemeRow *row = SchemeRowOf(schemeClass);
        if (!row)
            return;
        // Properties are set in the row's order, which matters where one builds on another: a
        // menu's FirstColor gradient ends in the Color set just before it.
        for (const SchemeProperty &property : row->properties) {
            std::optional<QVariant> value;
            bool found = false;
            // The control key is tried first, e.g. "Main.btnOk|Color". If it is missing or
            // unparseable, the class key is tried, unless the property is control-key-only like
            // Visible.
            if (!controlKeyStart.isEmpty()) {
                const QString text = m_scheme.value(controlKeyStart + property.key, &found);
                if (found)
                    value = schemeValue(text, property.kind);
            }
            if (!value && !property.controlKeyOnly) {
                const QString text = m_scheme.value(row->classKey(schemeClass, property), &found);
                if (found)
                    value = schemeValue(text, property.kind);
            }
            // A property that SetSchemeProperty cannot place is ignored, because its result is not
            // checked.
            if (value)
                SetSchemeProperty(object, property.property, *value);
        }
    }

    const Scheme &m_scheme;
    QString m_prefix;
    QStringList m_names;
};

// A form name that could leave the debug folder writes no list.
bool isPlainFileName(const QString &name)
{
    // Rejects separators, ".." and ':', so the list always lands inside DEBUGSKIN; an empty name
    // is rejected too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':'));
}

void writeDebugList(const QString &folder, const QString &formName, const QStringList &names)
{
    if (!isPlainFileName(formName))
        return;
    // mkpath also succeeds when the folder already exists.
    const QString debugFolder = IncludeTrailingSeparator(folder) + QStringLiteral("DEBUGSKIN");
    if (!QDir().mkpath(debugFolder))
        return;
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed write
    // leaves the previous list in place.
    QSaveFile file(debugFolder + QLatin1Char('/') + formName + QStringLiteral("-DEBUG.DAT"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The first line is the form name with a dot, the prefix of its controls' keys. One name per
    // line follows, CRLF-separated with a final CRLF, in Windows-1252.
    QStringList lines{formName + QLatin1Char('.')};
    lines.append(names);
    file.write(toCp1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
    file.commit();
}

} // namespace

// Delegates with the scheme file beside the running program, and the program folder for debug
// lists.
TColorWrapper::TColorWrapper() : TColorWrapper(defaultSchemeFile(), ProgramFolder()) {}

TColorWrapper::TColorWrapper(const QString &schemeFile, const QString &folder) : m_schemeFile(schemeFile), m_folder(folder) {}

QString TColorWrapper::defaultSchemeFile()
{
    // For example, a program file "prov.exe" gives "prov.exe.SKM" in the program folder.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return FileInFolder(ProgramFolder(), program + QStringLiteral(".SKM"));
}

void TColorWrapper::SetProperties(QWidget *form)
{
    if (!form)
        return;
    // The scheme is read anew for each form, so an edited scheme file takes effect on the next
    // form opened.
    const Scheme scheme = readScheme(m_schemeFile);
    if (scheme.lines.isEmpty())
        return;
    SchemeWalk walk(scheme, form->objectName());
    // Exceptions from the walk are caught so that a scheme never blocks opening. Properties
    // already set stay, and the debug check below still runs.
    try {
        walk.applyTo(form);
    } catch (...) {
        // What was set stays; a scheme never stops a form from opening.
    }
    // This is an exact, case-sensitive match against the first line with its CR removed. The line
    // has no '=', so it is never a key.
    if (scheme.lines.first() == QLatin1String("DEBUGOUTPUT"))
        writeDebugList(m_folder, form->objectName(), walk.names());
}

void RegisterColorWrapper()
{
    ClassRegistry<FormPropertySetter>::registerClass<TColorWrapper>(QStringLiteral("TColorWrapper"));
}

void ApplyColorScheme(QWidget *form)
{
    // create yields an empty pointer when no class is registered under the name. The setter lives
    // only for this one call.
    if (const std::unique_ptr<FormPropertySetter> setter = ClassRegistry<FormPropertySetter>::create(QStringLiteral("TColorWrapper")))
        setter->SetProperties(form);
}

} // namespace prov::ui
