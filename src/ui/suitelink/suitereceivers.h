// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace prov::ui {

/// A work screen that takes addresses from the suite (the address commission screen implements
/// it). The main window's copy-data handler calls it while the screen is the current one.
class SuiteAddressReceiver
{
public:
    virtual ~SuiteAddressReceiver() = default;
    /// Adds the address \p AddressID (an Adressen.ID). \p TargetWindow is the handle
    /// (WidgetHandle) of the widget it was dropped on; the screen refuses, with its own message,
    /// anything not dropped on its list grid, including a TargetWindow of 0.
    virtual void AddAddressByID(qint32 AddressID, qint32 TargetWindow) = 0;
};

/// A work screen that takes articles from the suite (the article commission screen).
class SuiteArticleReceiver
{
public:
    virtual ~SuiteArticleReceiver() = default;
    /// Adds the article \p ArticleID (an ArtikelMain.ID); refuses a \p TargetWindow that is not
    /// WidgetHandle of its list grid, as SuiteAddressReceiver does.
    virtual void AddArticleByID(qint32 ArticleID, qint32 TargetWindow) = 0;
};

} // namespace prov::ui
