// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/einvoicevalidator.h"

#include <QFileInfo>
#include <QProcess>

namespace prov::test {

// Wraps an external validator program under PROV_EINVOICE_HOME. The constructor works out the
// program's path and, when it cannot be used, a reason that makes isAvailable false. validate runs
// the program on one file and collects the lines of fatal findings. Tests check availability
// first, as PROV_REQUIRE_EINVOICE_VALIDATOR does, because validate starts m_program as it is.
EInvoiceValidator::EInvoiceValidator()
{
    const QString home = qEnvironmentVariable("PROV_EINVOICE_HOME");
    m_program = home + QStringLiteral("/bin/einv-validate");
    if (home.isEmpty())
        m_reason = QStringLiteral("PROV_EINVOICE_HOME is not set: the e-invoice rule sets are not checked");
    else if (!QFileInfo(m_program).isExecutable())
        m_reason = QStringLiteral("No e-invoice validator at %1 (the shared folder einvoice is missing): the rule sets are not checked")
                       .arg(m_program);
}

EInvoiceValidator::Result EInvoiceValidator::validate(const QString &path, const QString &profile) const
{
    Result result;
    QProcess process;
    // Merged channels send stderr into the same stream, so readAll returns both and findings are
    // found in either.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, {QStringLiteral("-p"), profile, path});
    // A run longer than three minutes is killed and reported with exitCode -1 and the process
    // error string as output.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("the validator did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.output = QString::fromUtf8(process.readAll());
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        // Only lines starting with FATAL, FAIL or XSD-ERROR followed by a space count as fatal;
        // everything else stays only in output.
        if (line.startsWith(QLatin1String("FATAL ")) || line.startsWith(QLatin1String("FAIL ")) || line.startsWith(QLatin1String("XSD-ERROR ")))
            result.fatal.append(line);
    }
    return result;
}

} // namespace prov::test
