// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace prov {

class AtomicFile;

/// "-" as an output file: standard output, so that a CSV, PDF or PNG can be piped.
bool IsStandardOutputPath(const QString &path);

/// The checks for a file the user names for an output (CSV, PDF, PNG, a file in a statements'
/// folder), before anything is written: raises WrongCall for an empty name; prov::Error for a path
/// that exists and is no regular file (a device, FIFO, socket or folder; a symbolic link counts as
/// what it points to), and for a path that resolves to an open database file or its "-wal", "-shm"
/// or "-journal" file. "-" passes.
void CheckOutputPath(const QString &path);

/// The same checks for a folder the user names for output files: an existing path must be a folder
/// (or a symbolic link to one); no open database file or its companions. No "-" here.
void CheckOutputFolder(const QString &path);

/// While it lives, CheckOutputPath refuses \p databaseFile and its companion files (the embedded
/// engine's connection keeps one for its database).
class GuardedDatabaseFile
{
public:
    explicit GuardedDatabaseFile(const QString &databaseFile);
    ~GuardedDatabaseFile();
    GuardedDatabaseFile(const GuardedDatabaseFile &) = delete;
    GuardedDatabaseFile &operator=(const GuardedDatabaseFile &) = delete;

private:
    QString m_file;
};

/// An output file the user named: checked by CheckOutputPath, then replaced whole (AtomicFile), or
/// for "-" written to standard output. Every failure raises a prov::Error that names the file (or
/// standard output) and the reason; a failed write or flush of standard output included.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();

    /// For writers that stream into a device (a PDF or PNG writer); their failures surface in commit().
    QIODevice &device();
    void write(const QByteArray &bytes);
    void commit();

private:
    [[noreturn]] void failOnStandardOutput(const QString &reason);

    std::unique_ptr<AtomicFile> m_file;
    QFile m_standardOutput;
};

} // namespace prov
