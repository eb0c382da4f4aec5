// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QMimeData;
class QTreeWidget;

namespace prov {
class Connection;
}

namespace prov::ui {

class FlatButton;
class LinkLookup;
struct LinkedAddress;

/// "Verbundene Adressen": the addresses linked to the finder's current address (ADRESSLINK),
/// looked up on a worker thread. "Gehe zur Adresse", a double click, or an address dropped on a
/// row (from the finder, from this list or from the suite) asks the finder to show that row's
/// address. A row dragged out of the list to the suite is sent to it.
class LinkedAddressPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 162;
    static constexpr int kMaximumWidth = 250;

    /// Creates ADRESSLINK when it is missing; raises prov::Error when it cannot.
    LinkedAddressPanel(Connection &connection, QWidget *parent = nullptr);
    ~LinkedAddressPanel() override;

    /// Shows the links of \p adressId (replacing a lookup still running).
    void showLinksOf(int adressId);
    /// The linked addresses' identifiers as shown.
    QList<int> shownIds() const;
    bool isLookingUp() const { return m_running; }
    /// Whether a drag of \p data started by \p source carries an address: a row of a list in
    /// this finder, or an address record from anywhere.
    bool takesDrop(const QMimeData *data, const QObject *source) const;

Q_SIGNALS:
    void goToAddress(int adressId);
    /// A lookup ended (its rows are shown).
    void lookupFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(int lookup, const LinkedAddress &row);
    void showEmptyText();

    LinkLookup *m_lookup = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    FlatButton *m_goTo = nullptr;
    bool m_running = false;
};

} // namespace prov::ui
