// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

namespace prov {

/// Base of every exception the program raises; carries a German message for the user.
class Error : public std::exception
{
public:
    explicit Error(QString message, int code = 0)
        : m_message(std::move(message)), m_code(code), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    /// Engine error code where one applies (5035: table locked elsewhere), else 0.
    int code() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    int m_code;
    QByteArray m_utf8;
};

} // namespace prov
