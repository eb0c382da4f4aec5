// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/driverwarnings.h"

#include "store/libpqsession.h"
#include "store/serverloss.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <cstdio>
#include <libpq-fe.h>
#include <mutex>
#include <unistd.h>

namespace prov {

namespace {

// Holds a copy of one warning: the context's file, function and category are copied into owned
// byte arrays so that they can be passed on after the original call has returned.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// A command that keeps warning in a loop must not grow without end; the first ones tell the story.
constexpr qsizetype HeldAtMost = 1000;

QtMessageHandler previousHandler = nullptr;
QMutex heldLock;
// Counts the living DriverWarningsHeld objects; heldLock guards it together with held, and
// warnings are queued instead of passed on while it is above zero.
int holders = 0;
QList<HeldMessage> held;

bool isWarningOrLess(QtMsgType type)
{
    // Debug, info and warning messages can be held or dropped; critical and fatal messages always
    // go straight to the previous handler.
    return type != QtFatalMsg && type != QtCriticalMsg;
}

void pass(const HeldMessage &message)
{
    const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                     message.category.constData());
    previousHandler(message.type, context, message.text);
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (isWarningOrLess(type)) {
        // Once any server session is lost, warnings are dropped, whether or not anything holds
        // them.
        if (anyServerSessionLost())
            return;
        const QMutexLocker lock(&heldLock);
        if (holders > 0) {
            // Past HeldAtMost entries, further warnings are dropped, so the earliest ones are the
            // ones kept.
            if (held.size() < HeldAtMost)
                held.append({type, QByteArray(context.file), context.line, QByteArray(context.function),
                             QByteArray(context.category), text});
            return;
        }
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

void installHandlerOnce()
{
    static std::once_flag installed;
    // call_once installs the handler exactly once, even when calls race; installing it a second
    // time would make previousHandler point at handleMessage itself.
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(handleMessage); });
}

void forwardNotice(void *, const char *message)
{
    qWarning("%s", QByteArray(message).trimmed().constData());
}

} // namespace

void quietDriverAfterSessionLoss()
{
    // Installing the handler is all that is needed, because handleMessage drops warnings as soon
    // as anyServerSessionLost() reports a loss.
    installHandlerOnce();
}

DriverWarningsHeld::DriverWarningsHeld()
{
    installHandlerOnce();
    const QMutexLocker lock(&heldLock);
    ++holders;
}

DriverWarningsHeld::~DriverWarningsHeld()
{
    QList<HeldMessage> released;
    {
        const QMutexLocker lock(&heldLock);
        // Holders can nest, so only the last one to end releases the queue; the earlier ones just
        // decrement the count.
        if (--holders > 0)
            return;
        // The queue is taken out under the lock and passed on after the lock is released, so a
        // warning raised by the previous handler can re-enter handleMessage without blocking on
        // heldLock.
        released.swap(held);
    }
    if (anyServerSessionLost() || !previousHandler)
        return;
    for (const HeldMessage &message : std::as_const(released))
        pass(message);
}

void routeServerNotices(const QSqlDatabase &db)
{
    if (pg_conn *session = libpq::sessionOf(db))
        PQsetNoticeProcessor(session, forwardNotice, nullptr);
}

StandardErrorCapture::StandardErrorCapture()
{
    // Flushed first, so output buffered before the capture still reaches the real standard error.
    std::fflush(stderr);
    FILE *file = std::tmpfile();
    if (!file)
        return; // nothing caught then, and nothing lost
    // The duplicate keeps the temporary file open after fclose closes the stream's own descriptor.
    m_capture = ::dup(::fileno(file));
    std::fclose(file);
    m_savedError = ::dup(STDERR_FILENO);
    // If any step fails, take() restores standard error and closes whatever was opened, leaving
    // both descriptors at -1.
    if (m_capture < 0 || m_savedError < 0 || ::dup2(m_capture, STDERR_FILENO) < 0) {
        take();
    }
}

StandardErrorCapture::~StandardErrorCapture()
{
    const QByteArray caught = take();
    if (!caught.isEmpty())
        (void)!::write(STDERR_FILENO, caught.constData(), size_t(caught.size()));
}

QByteArray StandardErrorCapture::take()
{
    QByteArray caught;
    if (m_savedError >= 0) {
        std::fflush(stderr);
        ::dup2(m_savedError, STDERR_FILENO);
        ::close(m_savedError);
        m_savedError = -1;
        if (m_capture >= 0) {
            char buffer[4096];
            ssize_t got = 0;
            off_t offset = 0;
            // pread reads from offset 0 of the shared file, whatever the descriptor's position is
            // after the writes through standard error.
            while ((got = ::pread(m_capture, buffer, sizeof buffer, offset)) > 0) {
                caught.append(buffer, got);
                offset += got;
            }
        }
    }
    // Also runs when m_savedError is already -1, so a second take() returns nothing and closes
    // nothing twice.
    if (m_capture >= 0) {
        ::close(m_capture);
        m_capture = -1;
    }
    return caught;
}

} // namespace prov
