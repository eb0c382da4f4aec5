// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace prov {
class Connection;
}

namespace prov::ui {

/// The base of every work screen the main window shows in its client area (TFProv1, TFProv2,
/// TFProv3, TFProv4, TFProv6).
///
/// What the main window does with a screen, in this order:
/// 1. creates it with the main window as parent (hidden),
/// 2. calls setConnection() and, for the settlement screen opened by "Provision",
///    setPresetAdressID(),
/// 3. lays it into the client area and shows it: a screen opens its tables in its showEvent(),
///    and only when connection() is connected,
/// 4. releases it when another screen is chosen. The rule screens are released with deleteLater().
///    The settlement screen is asked with QWidget::close(): it has Qt::WA_DeleteOnClose set by the
///    main window and frees itself when the close is accepted. While a run is in progress it ignores
///    the close event, remembers the request and calls close() again itself when the run ends.
///
/// A screen reaches the main window only through the signals below.
class WorkScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WorkScreen(QWidget *parent = nullptr);
    ~WorkScreen() override;

    /// The database connection of the main window (not owned); nullptr until set.
    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }
    /// True when a connection is set and open.
    bool hasOpenConnection() const;

    /// The entitled address the settlement screen selects first (ADRESS_ID as text); empty when it
    /// was opened with "Provisionen". The main window reads it back into LastAdressID() when a
    /// switch closes the screen.
    QString presetAdressID() const { return m_presetAdressID; }
    void setPresetAdressID(const QString &id) { m_presetAdressID = id; }

    /// The address screen answers the "Adress_ID" of its current row, as text (empty when the list
    /// is empty); "Provision" opens the settlement for that address. Other screens answer empty.
    virtual QString currentAdressID() const { return {}; }

Q_SIGNALS:
    /// A long action (the settlement run) asks the main window to disable (true) or enable (false)
    /// its navigation panel, so that no screen switch can interrupt it; "Beenden" stays usable.
    void navigationLockRequested(bool locked);
    /// What an action did, for the status bar ("gespeichert", "3 Aufträge ausgezahlt").
    void feedback(const QString &text);

private:
    Connection *m_connection = nullptr;
    QString m_presetAdressID;
};

} // namespace prov::ui
