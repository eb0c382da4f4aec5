// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/typedsearch.h"

#include <QKeyEvent>

namespace prov::ui {

// Collects typed search text keystroke by keystroke. Each change restarts a single-shot timer
// whose timeout calls end(), so the pause is counted from the last key, not the first.
TypedSearch::TypedSearch(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &TypedSearch::end);
}

bool TypedSearch::handleKey(const QKeyEvent &event)
{
    // Keys with Ctrl, Alt or Meta stay with the caller. Shift passes, so capitals join the text.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Escape and Backspace belong to the search only while text is collected. Otherwise their
    // non-printable text makes them fall through to the caller below.
    if (event.key() == Qt::Key_Escape && isActive()) {
        end();
        return true;
    }
    if (event.key() == Qt::Key_Backspace && isActive()) {
        m_text.chop(1);
        if (m_text.isEmpty()) {
            end();
        } else {
            m_timer.start();
            Q_EMIT searchRequested(m_text);
        }
        return true;
    }
    const QString typed = event.text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    m_text += typed;
    m_timer.start();
    Q_EMIT searchRequested(m_text);
    return true;
}

void TypedSearch::end()
{
    m_timer.stop();
    // ended is emitted only when there was text, so a timeout after Escape or a second end() stays
    // silent.
    if (m_text.isEmpty())
        return;
    m_text.clear();
    Q_EMIT ended();
}

} // namespace prov::ui
