// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/gutschriftarchive.h"

#include "store/connection.h"
#include "util/error.h"
#include "util/folders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace prov {

QString GutschriftArchiveFolder(const Connection &connection)
{
    // A local database puts the folder under its connectPath; any other server type uses
    // ProgramFolder.
    const QString base = connection.serverType() == ServerType::Local ? connection.connectPath() : ProgramFolder();
    return QDir(base).filePath(QStringLiteral("Gutschriften"));
}

GutschriftArchiveWriter::GutschriftArchiveWriter(QString folder, QString number)
    : m_folder(std::move(folder)), m_number(std::move(number))
{
    // The number becomes a file name: only the form the number range gives.
    static const QRegularExpression form(QStringLiteral("^GS-[0-9]{4}-[0-9]{5,}$"));
    // The pattern is anchored at both ends, so "GS-2026-00017" passes, while anything with a path
    // separator or extra text is refused before any file is touched.
    if (!form.match(m_number).hasMatch())
        throw Error(QStringLiteral("\"%1\" ist keine Gutschriftnummer.").arg(m_number));
}

GutschriftArchiveWriter::~GutschriftArchiveWriter()
{
    // Unless keep() was called, every file this writer created is removed when it goes out of
    // scope, including during exception unwinding.
    if (!m_kept)
        discard();
}

QString GutschriftArchiveWriter::write(const QString &suffix, const QByteArray &bytes)
{
    ForceFolders(m_folder);
    const QString fileName = m_number + suffix;
    const QString path = QDir(m_folder).filePath(fileName);
    if (QFile::exists(path)) {
        // Left by an issue that was not committed (the number was given back): kept, under another name.
        const QString aside = path + QStringLiteral(".verworfen-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        if (!QFile::rename(path, aside))
            throw Error(QStringLiteral("Im Archiv liegt schon die Datei %1, und sie lässt sich nicht beiseitelegen.").arg(path));
    }
    QFile file(path);
    // NewOnly makes the open fail rather than overwrite a file that appeared after the check
    // above.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(path, file.errorString()));
    // The entry is recorded before writing, so a failed write still leaves the partial file for
    // discard() to remove; its hash stays empty until the write succeeds.
    m_files.append({fileName, QString()});
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, reason));
    }
    file.close();
    // The hash is of the bytes handed in, as lowercase hex.
    m_files.last().Sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return path;
}

QStringList GutschriftArchiveWriter::paths() const
{
    QStringList result;
    for (const GutschriftFile &file : m_files)
        result.append(QDir(m_folder).filePath(file.FileName));
    return result;
}

void GutschriftArchiveWriter::discard()
{
    // Failed removals are ignored, and the list is cleared regardless, so a second call does
    // nothing.
    for (const QString &path : paths())
        QFile::remove(path);
    m_files.clear();
}

} // namespace prov
