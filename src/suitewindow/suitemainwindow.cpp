// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suitewindow/suitemainwindow.h"

#include "link/linkfolder.h"
#include "link/linkmime.h"
#include "link/linksender.h"
#include "link/linkserver.h"
#include "store/serveraddress.h"
#include "suitewindow/recorddetailview.h"
#include "suitewindow/recordlistpage.h"
#include "util/cp1252.h"
#include "util/folders.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>

namespace prov::suitewindow {

namespace {

// The release this stand-in reports to the programs it starts.
const QString kSuiteRelease = QStringLiteral("12400");
// Messages shown with this timeout vanish after five seconds; those without it stay until
// replaced.
constexpr int kStatusMs = 5000;

bool isForeignRecordDrag(const QDropEvent *event)
{
    // Only drags from another application count, since source() is null for them. Drags from this
    // window's own lists are refused.
    return !event->source() && HasLinkFrame(event->mimeData());
}

// Entries "<program>;<caption>" of ZS.MNU in the program folder.
QList<QPair<QString, QString>> additionalPrograms()
{
    // A ZS.MNU that is missing or cannot be opened yields an empty list. The menu then shows a
    // disabled placeholder.
    QFile file(FileInFolder(ProgramFolder(), QStringLiteral("ZS.MNU")));
    QList<QPair<QString, QString>> entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Read as Windows-1252 and split on '\n'. trimmed() then removes the '\r' of CRLF lines and
    // any surrounding blanks.
    const QStringList lines = fromCp1252(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype separator = line.indexOf(QLatin1Char(';'));
        // separator > 0 drops lines without ';' and lines starting with it. For example,
        // "prog;Werkzeug" gives program "prog" and caption "Werkzeug".
        if (separator > 0)
            entries.append({line.left(separator).trimmed(), line.mid(separator + 1).trimmed()});
    }
    return entries;
}

} // namespace

SuiteMainWindow::SuiteMainWindow(Connection &connection, QString dataDirectory, QString databaseIdentity)
    : m_connection(connection), m_dataDirectory(std::move(dataDirectory)), m_identity(std::move(databaseIdentity)),
      m_server(new LinkServer(this))
{
    setObjectName(QString::fromLatin1(SuiteWindowClass));
    setWindowTitle(QStringLiteral("Zontu \u2013 ") + m_dataDirectory);
    setAcceptDrops(true);

    auto *tabs = new QTabWidget(this);
    // One tab per list. Each page's send and open requests are routed to sendToModule and
    // openRecord.
    for (const SuiteRecordList &list : SuiteRecordLists()) {
        auto *page = new RecordListPage(list, connection, m_identity, tabs);
        tabs->addTab(page, list.title);
        connect(page, &RecordListPage::sendRequested, this, &SuiteMainWindow::sendToModule);
        connect(page, &RecordListPage::openRequested, this, &SuiteMainWindow::openRecord);
    }
    setCentralWidget(tabs);
    buildAdditionalMenu();

    connect(m_server, &LinkServer::recordReceived, this, &SuiteMainWindow::takeRecord);
    // Listening needs both the window class and the identity. Failure is only reported, and the
    // lists still work.
    if (m_server->listen(QString::fromLatin1(SuiteWindowClass), m_identity))
        statusBar()->showMessage(QStringLiteral("Bereit f\u00FCr die Provisions-Abrechnung."));
    else
        statusBar()->showMessage(QStringLiteral("Keine Verbindung f\u00FCr Zusatzprogramme m\u00F6glich (Datenbank-Identit\u00E4t oder Laufzeitordner fehlt)."));
    // The size is 900x560, shrunk to the screen's available area; without any screen, it stays
    // 900x560.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    resize(screen ? QSize(900, 560).boundedTo(screen->availableSize()) : QSize(900, 560));
}

void SuiteMainWindow::openRecord(SuiteRecordKind kind, qint32 id)
{
    // operator[] inserts a null QPointer for a new kind-and-ID key. After a view closes and
    // deletes itself, its pointer is null, so a new view is built.
    QPointer<RecordDetailView> &view = m_openViews[{int(kind), id}];
    if (!view) {
        view = new RecordDetailView(SuiteRecordListOf(kind), id, m_connection, this);
        // Cascades in steps of 20 pixels over ten positions. For example, with 3 entries the view
        // goes 100 pixels right of and below the window. Entries of closed views stay in the map
        // and still count.
        view->move(pos() + QPoint(40 + 20 * int(m_openViews.size() % 10), 40 + 20 * int(m_openViews.size() % 10)));
    }
    view->show();
    view->raise();
    view->activateWindow();
}

void SuiteMainWindow::takeRecord(const LinkFrame &frame)
{
    // A frame whose record is not one of the suite's outgoing kinds only raises a status message.
    const std::optional<SuiteRecordKind> kind = OutgoingSuiteRecordKind(frame.record);
    if (!kind) {
        statusBar()->showMessage(QStringLiteral("Unbekannte Nachricht erhalten."), kStatusMs);
        return;
    }
    // The record's dwData carries the ID that is opened.
    openRecord(*kind, qint32(frame.record.dwData));
}

void SuiteMainWindow::sendToModule(SuiteRecordKind kind, qint32 id)
{
    // The socket path is built from the module's window class and this database's identity. An
    // empty path means no connection can be made.
    const QString path = LinkSocketPath(QString::fromLatin1(ModuleWindowClass), m_identity);
    const SuiteRecordList &list = SuiteRecordListOf(kind);
    if (path.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Keine Verbindung zur Provisions-Abrechnung m\u00F6glich."), kStatusMs);
        return;
    }
    LinkSender *sender = LinkSender::send(path, LinkFrame{0, SuiteRecordFor(kind, id, m_identity)});
    // list is captured by value because the reply arrives later. The finished flag tells whether
    // the module acknowledged; false is shown as the module not being open.
    connect(sender, &LinkSender::finished, this, [this, list, id](bool acknowledged) {
        statusBar()->showMessage(acknowledged ? QStringLiteral("%1 %2 an die Provisions-Abrechnung gesendet.").arg(list.recordName).arg(id)
                                              : QStringLiteral("Die Provisions-Abrechnung ist nicht ge\u00F6ffnet."),
                                 kStatusMs);
    });
}

void SuiteMainWindow::buildAdditionalMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("zus\u00E4tzlich"));
    const QList<QPair<QString, QString>> programs = additionalPrograms();
    for (const auto &[program, caption] : programs)
        menu->addAction(caption, this, [this, program = program] { startAdditionalProgram(program); });
    if (programs.isEmpty())
        menu->addAction(QStringLiteral("(keine Zusatzprogramme)"))->setEnabled(false);
}

void SuiteMainWindow::startAdditionalProgram(const QString &programFile)
{
    // The server type is "0" for a server address and "1" for a data directory. The program gets
    // the location, the server type and the release.
    const QString serverType = looksLikeServerAddress(m_dataDirectory) ? QStringLiteral("0") : QStringLiteral("1");
    // The started program runs on its own; only a failure to start is reported.
    if (!QProcess::startDetached(programFile, {m_dataDirectory, serverType, kSuiteRelease}))
        statusBar()->showMessage(QStringLiteral("%1 kann nicht gestartet werden.").arg(programFile), kStatusMs);
}

void SuiteMainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Both enter and move must accept, or the drop is not offered.
    if (isForeignRecordDrag(event))
        event->acceptProposedAction();
}

void SuiteMainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (isForeignRecordDrag(event))
        event->acceptProposedAction();
}

void SuiteMainWindow::dropEvent(QDropEvent *event)
{
    // The drag is checked again at drop time. A frame that then fails to parse only shows a status
    // message.
    if (!isForeignRecordDrag(event))
        return;
    event->acceptProposedAction();
    if (const std::optional<LinkFrame> frame = LinkFrameFromMimeData(event->mimeData()))
        takeRecord(*frame);
    else
        statusBar()->showMessage(QStringLiteral("Unbekannte Nachricht erhalten."), kStatusMs);
}

} // namespace prov::suitewindow
