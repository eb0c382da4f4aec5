// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace prov {

/// A Windows INI file read and written as Windows-1252. Sections and keys match without regard to
/// case; other sections, keys and their order are kept when writing. Reads never raise: a missing or
/// damaged file reads as empty.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    ~IniFile();

    QString path() const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    /// Decimal, or hexadecimal after "0x"; \p defaultValue when missing or not an integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    /// Writes the file; raises prov::Error when it cannot be written.
    void save();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace prov
