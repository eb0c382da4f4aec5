// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/memtable.h"
#include "ui/rules/entryrulesscreen.h"

#include <QPoint>

class QAbstractButton;

namespace prov::ui {

/// The commission rules per article group (PROVITEMSGLOBAL2). The suite's groups are listed
/// above the rules; a group becomes a rule with "Gruppe hinzufügen" or by dragging it onto them.
class TFProv3 : public EntryRulesScreen
{
    Q_OBJECT
public:
    /// The drag format of a group number, which only the group list produces.
    static constexpr const char *GroupMimeType = "application/x-provisions-articlegroup";

    explicit TFProv3(QWidget *parent = nullptr);
    ~TFProv3() override;

    DataGrid *groupList() const { return m_groupList; }
    MemTable &groups() { return KMGRD; }
    QAbstractButton *addGroupButton() const { return m_addGroup; }

    /// "Gruppe hinzufügen": the group that is current in the group list becomes a rule.
    void FlatSpeedButtonaddgrupClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString entryName(DataSet &row) const override;

private:
    void FormShow();
    void startGroupDrag();

    MemTable KMGRD; ///< the group numbers of the settings
    DataGrid *m_groupList;
    QAbstractButton *m_addGroup;
    QPoint m_pressPosition;
    bool m_set = false;
};

} // namespace prov::ui
