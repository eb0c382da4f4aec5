// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/sendtosuite.h"

#include "link/linkfolder.h"
#include "link/linksender.h"
#include "link/suitemessage.h"
#include "store/settings.h"

namespace prov {

LinkSender *SendToSuite(const QString &IDText, int Kind, quint32 SenderHandle)
{
    // A kind outside 0..2 gives no record, so nothing is sent and null is returned.
    const std::optional<CopyDataRecord> record = OutgoingSuiteRecord(IDText, Kind);
    if (!record)
        return nullptr;
    // Built from the suite's window class and this database's identity, so only a suite on the
    // same database can be reached.
    const QString path = LinkSocketPath(QString::fromLatin1(SuiteWindowClass), GlobalSettings().DatabaseIdentity);
    if (path.isEmpty())
        return nullptr;
    // The sender connects from the event loop, so the caller can still connect to finished() on
    // the returned pointer.
    return LinkSender::send(path, LinkFrame{SenderHandle, *record});
}

} // namespace prov
