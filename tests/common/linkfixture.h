// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace prov::test {

/// A private runtime folder of its own as $XDG_RUNTIME_DIR while it lives, so that the link's
/// sockets of a test meet no other program's; the previous value comes back at the end.
class PrivateRuntimeFolder
{
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder &) = delete;
    PrivateRuntimeFolder &operator=(const PrivateRuntimeFolder &) = delete;

    QString path() const { return m_folder.path(); }
    /// Points $XDG_RUNTIME_DIR at \p folder until the fixture ends (a folder that is not private).
    void use(const QString &folder);

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious;
};

/// The helper process that plays the suite's end of the link (prov-suitepeer); empty when missing.
QString SuitePeerProgram();

} // namespace prov::test
