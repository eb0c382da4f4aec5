// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov::ui {

/// The article search's history: the last twenty search texts in "EXTFULLS.TXT" and the switch
/// for completing typed text from them ("UEXTARTFIND" of section "AUTO" in
/// "SearchAutoHistory.INI"), both in the program folder. Failures to read or write are ignored.
class SearchHistory
{
public:
    static constexpr int kEntriesKept = 20;

    explicit SearchHistory(const QString &folder = {});

    QStringList entries() const;
    /// Puts \p text first unless it is already an entry, keeps twenty and saves; returns the list.
    QStringList add(const QString &text);

    bool completionEnabled() const;
    void setCompletionEnabled(bool enabled);

private:
    QString m_folder;
};

} // namespace prov::ui
