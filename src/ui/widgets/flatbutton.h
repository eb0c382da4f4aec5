// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace prov::ui {

/// The flat push button of the screens: a plain face that lights up under the mouse and shows
/// focus and the pressed or checked state in colours a scheme can set. A speed button is the
/// same without taking the keyboard focus (scheme class "TFlatSpeedButton").
class FlatButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor ColorDown READ colorDown WRITE setColorDown)
    Q_PROPERTY(QColor ColorFocused READ colorFocused WRITE setColorFocused)
    Q_PROPERTY(QColor ColorBorder READ colorBorder WRITE setColorBorder)
    Q_PROPERTY(QColor ColorHighLight READ colorHighLight WRITE setColorHighLight)
    Q_PROPERTY(QColor ColorShadow READ colorShadow WRITE setColorShadow)
    Q_PROPERTY(int Round READ round WRITE setRound)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)

public:
    enum class Kind { Button, SpeedButton };

    explicit FlatButton(QWidget *parent = nullptr);
    /// \p text with "&" before the mnemonic letter; the accessible name is the text without it.
    FlatButton(const QString &text, const QString &objectName, QWidget *parent = nullptr, Kind kind = Kind::Button);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor colorDown() const { return m_colorDown; }
    void setColorDown(const QColor &color);
    QColor colorFocused() const { return m_colorFocused; }
    void setColorFocused(const QColor &color);
    QColor colorBorder() const { return m_colorBorder; }
    void setColorBorder(const QColor &color);
    QColor colorHighLight() const { return m_colorHighLight; }
    void setColorHighLight(const QColor &color);
    QColor colorShadow() const { return m_colorShadow; }
    void setColorShadow(const QColor &color);
    int round() const { return m_round; }
    void setRound(int radius);
    int margin() const { return m_margin; }
    void setMargin(int margin);
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);

    /// The colour the face is painted with now.
    QColor faceColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setColorMember(QColor &member, const QColor &color);

    Kind m_kind = Kind::Button;
    QColor m_color;
    QColor m_colorDown;
    QColor m_colorFocused;
    QColor m_colorBorder;
    QColor m_colorHighLight;
    QColor m_colorShadow;
    int m_round = 3;
    int m_margin = -1; ///< -1: centred
    int m_spacing = 4;
};

} // namespace prov::ui
