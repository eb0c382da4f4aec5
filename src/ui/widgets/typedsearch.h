// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

class QKeyEvent;

namespace prov::ui {

/// The search text a grid collects while the user types: printable characters add to it,
/// Backspace takes the last one back, Escape ends it, and so does a pause longer than the timeout.
class TypedSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;

    explicit TypedSearch(QObject *parent = nullptr);

    /// True when the key belonged to the search (the caller then ignores it otherwise).
    bool handleKey(const QKeyEvent &event);
    void end();
    bool isActive() const { return !m_text.isEmpty(); }
    QString text() const { return m_text; }
    void setTimeout(int milliseconds) { m_timer.setInterval(milliseconds); }

Q_SIGNALS:
    /// The text changed by a key; \p text is never empty.
    void searchRequested(const QString &text);
    /// The search ended (timeout, Escape, Backspace on the last character, end()).
    void ended();

private:
    QString m_text;
    QTimer m_timer;
};

} // namespace prov::ui
