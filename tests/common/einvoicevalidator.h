// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov::test {

/// The outside judge of e-invoices: the official rule sets with their offline validator in
/// PROV_EINVOICE_HOME (the folder einvoice of the shared folder beside the repository).
class EInvoiceValidator
{
public:
    EInvoiceValidator();

    bool isAvailable() const { return m_reason.isEmpty(); }
    QString unavailableReason() const { return m_reason; }

    struct Result
    {
        int exitCode = -1; ///< 0 valid, 1 invalid, 2 the validator failed
        QString output;
        QStringList fatal; ///< the lines of fatal findings
    };

    /// Runs the validator on \p path with \p profile ("auto", "xrechnung", "en16931", "zugferd").
    Result validate(const QString &path, const QString &profile = QStringLiteral("auto")) const;

private:
    QString m_program;
    QString m_reason;
};

} // namespace prov::test

#define PROV_REQUIRE_EINVOICE_VALIDATOR(validator)                                                                   \
    do {                                                                                                             \
        if (!(validator).isAvailable())                                                                              \
            QSKIP(qPrintable((validator).unavailableReason()));                                                      \
    } while (false)
