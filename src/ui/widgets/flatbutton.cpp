// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/flatbutton.h"

#include "ui/style/schemeclass.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace prov::ui {

// The colours are taken from the palette once, here. Pressed is 18% darker (darker(118)) and
// focused is 4% lighter than the face. Later palette changes do not touch them; only the setters
// do.
FlatButton::FlatButton(QWidget *parent) : QPushButton(parent)
{
    const QPalette colours = palette();
    m_color = colours.color(QPalette::Button);
    m_colorDown = m_color.darker(118);
    m_colorFocused = colours.color(QPalette::Button).lighter(104);
    m_colorBorder = colours.color(QPalette::Mid);
    m_colorHighLight = colours.color(QPalette::Highlight);
    m_colorShadow = colours.color(QPalette::Dark);
    // WA_Hover repaints the button when the mouse enters or leaves it, which the underMouse()
    // highlight in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setKind(Kind::Button);
}

FlatButton::FlatButton(const QString &text, const QString &objectName, QWidget *parent, Kind kind) : FlatButton(parent)
{
    setText(text);
    setObjectName(objectName);
    // The delegated constructor already set Kind::Button. Setting the kind again applies the
    // requested scheme class and focus policy.
    setKind(kind);
}

void FlatButton::setKind(Kind kind)
{
    m_kind = kind;
    // Speed buttons take no keyboard focus; ordinary buttons take it by click and by Tab.
    SetSchemeClass(this, kind == Kind::SpeedButton ? QStringLiteral("TFlatSpeedButton") : QStringLiteral("TFlatButton"));
    setFocusPolicy(kind == Kind::SpeedButton ? Qt::NoFocus : Qt::StrongFocus);
}

void FlatButton::setColorMember(QColor &member, const QColor &color)
{
    // Invalid colours are ignored, and an unchanged colour causes no repaint.
    if (!color.isValid() || member == color)
        return;
    member = color;
    update();
}

void FlatButton::setColor(const QColor &color) { setColorMember(m_color, color); }
void FlatButton::setColorDown(const QColor &color) { setColorMember(m_colorDown, color); }
void FlatButton::setColorFocused(const QColor &color) { setColorMember(m_colorFocused, color); }
void FlatButton::setColorBorder(const QColor &color) { setColorMember(m_colorBorder, color); }
void FlatButton::setColorHighLight(const QColor &color) { setColorMember(m_colorHighLight, color); }
void FlatButton::setColorShadow(const QColor &color) { setColorMember(m_colorShadow, color); }

void FlatButton::setRound(int radius)
{
    // The corner radius is clamped to 0..20.
    m_round = qBound(0, radius, 20);
    update();
}

void FlatButton::setMargin(int margin)
{
    // -1 means centred content, so anything below it is raised to -1.
    m_margin = qMax(-1, margin);
    updateGeometry();
    update();
}

void FlatButton::setSpacing(int spacing)
{
    m_spacing = qMax(0, spacing);
    updateGeometry();
    update();
}

QColor FlatButton::faceColor() const
{
    // Precedence: pressed or checked first, then focus, then the plain face.
    if (isDown() || isChecked())
        return m_colorDown;
    if (hasFocus())
        return m_colorFocused;
    return m_color;
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QString caption = text();
    // Width: the text without "&" markers plus the margin on both sides, at least 10 each. Text 50
    // wide with margin -1 gives 50 + 20 = 70. An icon adds its width plus m_spacing, and the
    // result is at least 60 wide.
    int width = metrics.horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 2 * qMax(m_margin, 10);
    if (!icon().isNull())
        width += iconSize().width() + m_spacing;
    // Height: the taller of the font and the icon, plus 12.
    const int height = qMax(metrics.height(), icon().isNull() ? 0 : iconSize().height()) + 12;
    return QSize(qMax(width, 60), height);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset keeps the antialiased outline inside the widget and sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, m_round, m_round);
    const bool hovered = underMouse() && isEnabled();
    painter.fillPath(outline, faceColor());
    // The border lights up under the mouse; a raised face throws a shadow at its bottom.
    painter.setPen(QPen(hovered ? m_colorHighLight : m_colorBorder, hovered || hasFocus() ? 1.5 : 1.0));
    painter.drawPath(outline);
    // The shadow is drawn only on a raised, enabled face. The line stops m_round short of each end
    // so it does not cross the rounded corners.
    if (!isDown() && !isChecked() && isEnabled()) {
        painter.setPen(m_colorShadow);
        painter.drawLine(QPointF(frame.left() + m_round, frame.bottom()), QPointF(frame.right() - m_round, frame.bottom()));
    }

    // While pressed, the content moves one pixel right and down, giving the face a pressed-in
    // look.
    QRect content = rect().adjusted(4, 2, -4, -2);
    const int shift = isDown() ? 1 : 0;
    content.translate(shift, shift);
    const QString caption = text();
    const int textWidth = fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
    const QSize iconArea = icon().isNull() ? QSize() : iconSize();
    // Spacing between icon and text counts only when there is a caption.
    const int total = textWidth + (iconArea.isValid() ? iconArea.width() + (caption.isEmpty() ? 0 : m_spacing) : 0);
    // A margin of 0 or more aligns the content left from that margin. With -1 it is centred:
    // content 100 wide and total 60 puts x at left + 20.
    int x = m_margin >= 0 ? content.left() + m_margin : content.left() + (content.width() - total) / 2;
    if (iconArea.isValid()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&painter, QRect(QPoint(x, content.top() + (content.height() - iconArea.height()) / 2), iconArea), Qt::AlignCenter, mode);
        x += iconArea.width() + m_spacing;
    }
    // The text runs from x to the right edge of the content rectangle.
    const QRect textRect(x, content.top(), content.right() - x + 1, content.height());
    // TextShowMnemonic underlines the letter after "&" instead of drawing the "&".
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                          QPalette::ButtonText);
}

} // namespace prov::ui
