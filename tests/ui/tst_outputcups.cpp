// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing for real: a CUPS server of its own with a cups-pdf printer receives a commission
// statement and the documents of its orders through Qt Print Support. Where CUPS cannot run (no
// cupsd, no cups-pdf, not root: the cups-pdf backend runs as root), the test is skipped.

#include "outputtesting.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

using namespace prov;
using namespace prov::test;

namespace {

const QString PrinterName = QStringLiteral("ProvTestPDF");
const QString Backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString Ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString CupsPdfConfig = QStringLiteral("/etc/cups/cups-pdf.conf");

// Where cups-pdf puts the files of this user's jobs ("Out" of its configuration).
QString cupsPdfFolder()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile config(CupsPdfConfig);
    if (config.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : config.readAll().split('\n')) {
            const QString text = QString::fromLocal8Bit(line).trimmed();
            if (text.startsWith(QLatin1String("Out ")))
                out = text.mid(4).trimmed();
        }
    }
    const passwd *user = getpwuid(getuid());
    return out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user ? user->pw_dir : "/root"));
}

// The files of jobs titled with \p part written since \p since (a server of its own numbers its
// jobs from 1 again, so the names repeat).
QStringList filesWith(const QString &folder, const QString &part, const QDateTime &since)
{
    QStringList files;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        if (file.fileName().contains(part) && file.lastModified() >= since)
            files.append(file.absoluteFilePath());
    }
    return files;
}

// A field of pdfinfo's report of \p path; empty while the file cannot be read.
QString pdfInfo(const QString &path, const char *field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':'))
            return QString::fromUtf8(line.mid(qstrlen(field) + 1)).trimmed();
    }
    return {};
}

} // namespace

class TestOutputCups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFileInfo::exists(Backend) || !QFileInfo::exists(Ppd))
            QSKIP("CUPS cannot run here: cupsd, lpadmin or cups-pdf is not installed (packages cups, printer-driver-cups-pdf).");
        if (geteuid() != 0)
            QSKIP("CUPS cannot run here: the cups-pdf backend needs a CUPS server started as root.");
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.path();
        for (const char *folder : {"spool", "cache", "state", "log", "tmp"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
        // The filters run as the user lp.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                        | QFileDevice::ExeGroup);
        QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
        m_socket = root + QStringLiteral("/cups.sock");
        writeFile(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(m_socket));
        writeFile(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "TempDir %1/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                 "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                 "User lp\nGroup lp\nSystemGroup root\n")
                      .arg(root));
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted(10000))
            QSKIP(qPrintable(QStringLiteral("CUPS cannot run here: cupsd does not start (%1).").arg(m_cupsd.errorString())));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_socket) || m_cupsd.state() != QProcess::Running, 15000);
        if (m_cupsd.state() != QProcess::Running)
            QSKIP(qPrintable(QStringLiteral("CUPS cannot run here: cupsd ended at once: %1")
                                 .arg(QString::fromLocal8Bit(m_cupsd.readAllStandardError()))));
        // Qt's printer support asks the server named here (libcups reads it at its first use).
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        QProcess admin;
        admin.start(lpadmin, {QStringLiteral("-p"), PrinterName, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                              QStringLiteral("-P"), Ppd, QStringLiteral("-E")});
        QVERIFY(admin.waitForFinished(30000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
    }

    void cleanupTestCase()
    {
        for (const QString &file : std::as_const(m_outputs))
            QFile::remove(file);
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill();
        }
    }

    void statementAndDocumentsReachThePrinter()
    {
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(PrinterName),
                 qPrintable(QPrinterInfo::availablePrinterNames().join(QLatin1Char(','))));
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.anna);
        const QString folder = cupsPdfFolder();
        // File times have whole seconds on some file systems.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        ScriptedOutputDialogs dialogs;
        dialogs.printers.reset();
        dialogs.chosenPrinter = PrinterName;
        dialogs.answerOutput = [](ui::TFGridPrinterClass &dialog) {
            dialog.printOption()->setChecked(true);
            dialog.pdfOption()->setChecked(false);
            dialog.csvOption()->setChecked(false);
            QTest::keyClick(&dialog, Qt::Key_F3);
        };

        ui::PrintSettlementStatements(s.screen(false, true));

        QCOMPARE(dialogs.printerQuestions, 1);
        auto fresh = [&](const QString &part) { return filesWith(folder, part, since); };
        // cups-pdf names its files after the job titles.
        QTRY_COMPARE_WITH_TIMEOUT(fresh(QStringLiteral("PROVISIONEN")).size(), 1, 90000);
        QTRY_COMPARE_WITH_TIMEOUT(fresh(QStringLiteral("Provisionsnachweis")).size(), 2, 90000);
        m_outputs = fresh(QStringLiteral("PROVISIONEN")) + fresh(QStringLiteral("Provisionsnachweis"));
        // The printer's files carry the job titles (read once cups-pdf has finished writing them);
        // their text is drawn as glyph shapes by the printer driver, so it cannot be read back.
        QTRY_COMPARE_WITH_TIMEOUT(pdfInfo(m_outputs.first(), "Title"), QStringLiteral("(PROVISIONEN)"), 30000);
        QVERIFY(pdfInfo(m_outputs.first(), "Pages").toInt() >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(pdfInfo(m_outputs.last(), "Title"), QStringLiteral("(Provisionsnachweis)"), 30000);
    }

private:
    static void writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLocal8Bit());
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/prov-cups-XXXXXX")};
    QString m_socket;
    QProcess m_cupsd;
    QStringList m_outputs;
};

QTEST_MAIN(TestOutputCups)
#include "tst_outputcups.moc"
