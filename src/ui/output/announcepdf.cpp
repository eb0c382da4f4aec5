// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/announcepdf.h"

#include "util/messages.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace prov::ui {

namespace {

// A link of the message box: the box opens what follows "file://" as it stands.
QString link(const QString &path, const QString &text)
{
    return QStringLiteral("<A href=\"file://") + path.toHtmlEscaped() + QStringLiteral("\">") + text + QStringLiteral("</A>");
}

} // namespace

QString FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

void AnnouncePdf(const QString &fileName, bool quiet)
{
    const QFileInfo file(fileName);
    // The name as the file really is, so that pasting it finds the file on any file system.
    auto *data = new QMimeData;
    data->setText(FileUrl(fileName));
    data->setUrls({QUrl::fromLocalFile(file.absoluteFilePath())});
    QGuiApplication::clipboard()->setMimeData(data);
    if (quiet)
        return;
    if (!file.exists()) {
        ShowHtmlMessage(QStringLiteral("Die PDF-Datei wurde innerhalb des <B>Zeitlimits (3 Min)</B> nicht erzeugt."));
        return;
    }
    const QString folder = file.absolutePath() + QLatin1Char('/');
    ShowHtmlMessage(QStringLiteral("<B>Eine PDF-Datei wird unter folgenden Namen erzeugt:<BR></B>") + folder.toHtmlEscaped()
                        + QStringLiteral("<BR>") + file.fileName().toHtmlEscaped() + QStringLiteral("<BR><BR>")
                        + link(folder, QStringLiteral("Klicken Sie hier"))
                        + QStringLiteral(", um den entsprechenden <B>Ordner</B> zu öffnen.<BR><BR>")
                        + link(file.absoluteFilePath(), QStringLiteral("Klicken Sie hier"))
                        + QStringLiteral(", um die <B>Datei</B> zu öffnen."),
                    QStringLiteral("Bei einer grösseren Datenmenge kann es unter Umständen einige Zeit dauern, bis die Datei "
                                   "erzeugt wurde.<BR>Der Dateiname befindet sich jetzt in der Zwischenablage.<BR>"));
}

} // namespace prov::ui
