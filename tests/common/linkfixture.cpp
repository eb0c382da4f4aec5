// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/linkfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace prov::test {

// Points XDG_RUNTIME_DIR at a temporary folder for the lifetime of a PrivateRuntimeFolder and
// restores the old value, or its absence, in the destructor. The old value is captured in the
// initializer list, before use changes it. SuitePeerProgram looks up the prov-suitepeer helper.
PrivateRuntimeFolder::PrivateRuntimeFolder()
    : m_previous(qgetenv("XDG_RUNTIME_DIR")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    use(m_folder.path());
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    // m_hadPrevious tells an unset variable from an empty one, so a variable that was unset before
    // is unset again rather than left empty.
    if (m_hadPrevious)
        qputenv("XDG_RUNTIME_DIR", m_previous);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

void PrivateRuntimeFolder::use(const QString &folder)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

QString SuitePeerProgram()
{
    // When PROV_BIN_DIR is set it is the only folder looked at; bin/ beside the tests is tried
    // only when it is unset.
    const QString folder = qEnvironmentVariableIsSet("PROV_BIN_DIR") ? qEnvironmentVariable("PROV_BIN_DIR")
                                                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString path = QDir(folder).filePath(QStringLiteral("prov-suitepeer"));
    return QFile::exists(path) ? path : QString();
}

} // namespace prov::test
