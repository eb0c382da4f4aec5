// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QLineEdit>

namespace prov::ui {

/// The one-line edit the screens' edits build on: the scheme properties of the edit controls
/// (background colour and draw style) and a button at the right edge.
class SchemeLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    /// 0: framed, anything else: flat.
    Q_PROPERTY(int DrawStyle READ drawStyle WRITE setDrawStyle)

public:
    SchemeLineEdit(const QString &schemeClass, QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    int drawStyle() const { return m_drawStyle; }
    void setDrawStyle(int style);

protected:
    /// A button inside the edit's right edge; \p text names it for screen readers and as its hint.
    QAction *addEdgeButton(const QIcon &icon, const QString &text);
    /// An icon that shows \p text, for buttons without a picture of their own.
    static QIcon textIcon(const QString &text);

private:
    int m_drawStyle = 0;
};

} // namespace prov::ui
