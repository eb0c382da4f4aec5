// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/inifile.h"

#include "util/atomicfile.h"
#include "util/cp1252.h"
#include "util/error.h"
#include "util/numberformat.h"

#include <QFile>
#include <QFileInfo>

// Texts are converted by hand (Windows-1252 <-> UTF-8), so the parser sees plain bytes.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace prov {

struct IniFile::Private
{
    QString path;
    // The constructor arguments turn off UTF-8 mode, several values per key and multi-line values.
    CSimpleIniA ini{false, false, false};
    // Set when the read file used CR LF, so that save() writes CR LF back.
    bool crlf = false;
    // A file that exists but could not be read is never overwritten by what little we know of it.
    bool unreadable = false;

    const char *value(const QString &section, const QString &key) const
    {
        // Section and key go to the parser as UTF-8, the same encoding the loaded text was
        // converted to, so non-ASCII names match.
        return ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    }
};

namespace {
QStringList namesInFileOrder(CSimpleIniA::TNamesDepend names)
{
    // Sorted by load order so that callers see sections and keys in the file's order, with newly
    // written ones after them.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList list;
    for (const CSimpleIniA::Entry &entry : names)
        list.append(QString::fromUtf8(entry.pItem));
    return list;
}

// An INI value is one line; a line break inside would split the file's structure.
QByteArray oneLine(const QString &text)
{
    QString line = text;
    // CR LF is replaced first, so the pair becomes one blank instead of two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toUtf8();
}
} // namespace

IniFile::IniFile(const QString &path) : d(std::make_unique<Private>())
{
    d->path = path;
    // Makes the parser write "key=value" without blanks around "=".
    d->ini.SetSpaces(false);
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        d->unreadable = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        d->unreadable = true;
        return;
    }
    // A single CR LF anywhere decides it; a file with mixed line endings is saved entirely with CR
    // LF.
    d->crlf = bytes.contains("\r\n");
    // Each byte is decoded as Windows-1252 and handed to the parser as UTF-8; save() reverses both
    // steps.
    const QByteArray utf8 = fromCp1252(bytes).toUtf8();
    if (d->ini.LoadData(utf8.constData(), size_t(utf8.size())) < 0) {
        // A parse failure discards the partly loaded data, so reads fall back to their defaults
        // and save() refuses.
        d->ini.Reset();
        d->unreadable = true;
    }
}

IniFile::~IniFile() = default;

QString IniFile::path() const
{
    return d->path;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return d->value(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *value = d->value(section, key);
    return value ? QString::fromUtf8(value) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const char *value = d->value(section, key);
    if (!value)
        return defaultValue;
    // A text that is not an integer also falls back to the default.
    return TextToInteger(QString::fromUtf8(value)).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any non-zero integer is true; a non-numeric value such as "yes" reads as the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    return namesInFileOrder(names);
}

QStringList IniFile::keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(section.toUtf8().constData(), names);
    return namesInFileOrder(names);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(oneLine(section).constData(), oneLine(key).constData(), oneLine(value).constData());
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save()
{
    const QString failure = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(d->path);
    // Refusing here keeps a file that exists but could not be read from being replaced by only the
    // values written since.
    if (d->unreadable)
        throw Error(failure);
    std::string utf8;
    if (d->ini.Save(utf8, false) < 0)
        throw Error(failure);
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (d->crlf) {
        // Normalised to LF first, so existing CR LF pairs do not turn into CR CR LF.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    // The text goes back to Windows-1252, where a character outside that set becomes "?", and then
    // to WriteFileAtomically.
    WriteFileAtomically(d->path, toCp1252(text));
}

} // namespace prov
