// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace prov::test {

/// A fresh, empty program folder: ZONTU_HOME names it for as long as the object lives.
class ProgramHome
{
public:
    ProgramHome() { qputenv("ZONTU_HOME", m_dir.path().toLocal8Bit()); }
    ~ProgramHome() { qunsetenv("ZONTU_HOME"); }
    ProgramHome(const ProgramHome &) = delete;
    ProgramHome &operator=(const ProgramHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace prov::test
