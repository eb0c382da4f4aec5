// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QPagedPaintDevice;
class QPrinter;


namespace prov::ui {

/// The printer the print engine renders on in the window program (Qt Print Support, CUPS): the
/// printer, copy count, paper source and duplex mode of the print settings, or the user's choice in
/// the system's print dialog, which then becomes the print settings. Without the question the last
/// printer is used, else the system's default printer.
class WindowPrinter
{
public:
    explicit WindowPrinter(QWidget *parent = nullptr);
    ~WindowPrinter();

    /// A printer ready for \p jobTitle, or nullptr when the print dialog was cancelled; \p copies
    /// receives the copy count. Raises prov::Error when the system has no printer.
    QPagedPaintDevice *provide(bool askForPrinter, int &copies, const QString &jobTitle);

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<QPrinter> m_printer; ///< kept until the next job: the pages go out when painting ends
};

} // namespace prov::ui
