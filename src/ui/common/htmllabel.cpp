// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/htmllabel.h"

#include "ui/common/markup.h"
#include "ui/common/shellopen.h"
#include "ui/style/schemeclass.h"
#include "util/messages.h"

namespace prov::ui {

// Links react to mouse and keyboard, but the text cannot be selected. m_opensLinks is read at each
// click, so setOpensLinks() also works after construction.
HtmlLabel::HtmlLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    SetSchemeClass(this, QStringLiteral("THTMLabel"));
    connect(this, &QLabel::linkActivated, this, [this](const QString &target) {
        if (m_opensLinks)
            OpenWithShell(target);
    });
}

HtmlLabel::HtmlLabel(const QString &markup, QWidget *parent) : HtmlLabel(parent)
{
    setMarkup(markup);
}

// The markup is kept as given for markup(); the label shows its rich-text form, and its plain
// text, with runs of white space collapsed, becomes the accessible name.
void HtmlLabel::setMarkup(const QString &markup)
{
    m_markup = markup;
    setText(markupToRichText(markup));
    setAccessibleName(htmlToPlainText(markup).simplified());
}

} // namespace prov::ui
