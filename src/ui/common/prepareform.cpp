// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/prepareform.h"

#include "ui/common/geometry.h"
#include "ui/style/colorwrapper.h"

#include <QWidget>

namespace prov::ui {

// A null form does nothing. Only top-level windows are fitted; child widgets just get the colour
// scheme, which is applied after fitting.
void PrepareForm(QWidget *form, bool fit)
{
    if (!form)
        return;
    if (fit && form->isWindow())
        FitFormToMonitor(form, false);
    ApplyColorScheme(form);
}

} // namespace prov::ui
