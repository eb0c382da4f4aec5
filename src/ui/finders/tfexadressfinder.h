// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/zontuchannel.h"
#include "ui/widgets/columnsearchtypes.h"

#include <QList>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QSplitter;

namespace prov {
class Table;
}

namespace prov::ui {

class ChoiceEdit;
class DataGrid;
class FlatButton;
class LinkedAddressPanel;

/// One entry of the address finder's group list.
struct TDFilter
{
    QString Caption;
    QString Expression; ///< empty: all addresses
};

/// The address finder "Adresse wählen", created by its registered class name
/// "TFExAdressFinderClass" (RegisterFinders()). Set SourceComponent, ResultID (to preselect),
/// Command (an entry caption, or "\"EFILTER\",caption,expression"), StartKey and Context
/// ("PrivateAdress" hides the groups) before showing it; closed with OK, ResultID is the chosen
/// address and ResultTable the finder's table.
class TFExAdressFinderClass : public TFZontuChannel
{
    Q_OBJECT
public:
    static constexpr int kMostTextHits = 400;
    static constexpr char kBaseFilter[] = "(GSCH=1)";

    explicit TFExAdressFinderClass(QWidget *parent = nullptr);
    ~TFExAdressFinderClass() override;

    void SetTitle(const QString &text) override;
    /// Locates the address \p param2, switching the search filter and then the group off when it
    /// is not in sight.
    void ChannelEvent(const QString &text, int param1, int param2) override;

    /// Filtering on: the full-text result when there is one, "&Alle zeigen" released and enabled;
    /// off: the group's filter only, "&Alle zeigen" pressed and disabled.
    void SetFiltered(bool on);
    /// The full-text search of DFind (at least two characters).
    void runFullTextSearch();
    /// Runs the deferred set-up now (it runs by itself once the finder is shown).
    void setUp();

    QList<TDFilter> groupEntries() const { return m_entries; }
    QString baseFilter() const { return m_baseFilter; }
    QString fullTextFilter() const { return m_fullTextFilter; }
    Table *addresses() const { return m_table.get(); }
    /// The panel of linked addresses; nullptr unless the user switched it on.
    LinkedAddressPanel *linkPanel() const { return m_linkPanel; }
    DataGrid *grid() const { return m_grid; }
    /// The current address as a drag shows it: company, last and first name.
    QString currentDragText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void fillGroupList();
    void applyGroupEntry(int index);
    bool isEntryExpression(const QString &filter) const;
    bool onLocate(const QString &field, const ColumnSearchValue &value);
    void onTitleClicked(const QString &field);
    void takeCurrent();
    bool locateId(int id);
    void applyCommand();
    void createLinkPanel();
    void refreshLinks();
    void showFound(bool nothing);

    QLabel *m_title = nullptr;
    QLabel *m_found = nullptr; ///< "Nichts gefunden." after a search without a hit
    QSplitter *m_split = nullptr;
    QComboBox *m_groups = nullptr;
    DataGrid *m_grid = nullptr;
    FlatButton *m_filterOff = nullptr;
    FlatButton *m_links = nullptr;
    ChoiceEdit *m_find = nullptr;
    FlatButton *m_ok = nullptr;
    FlatButton *m_close = nullptr;
    LinkedAddressPanel *m_linkPanel = nullptr;
    std::unique_ptr<Table> m_table;
    QList<TDFilter> m_entries;
    QString m_baseFilter = QLatin1String(kBaseFilter);
    QString m_fullTextFilter;
    bool m_setUpDone = false;
    bool m_searching = false;
    bool m_cancelRequested = false;
    std::optional<int> m_resultAfterSearch; ///< a close asked for while the search ran
};

/// The address time stamp (adr_47_) as the finder shows it: date and time, or "Unbekannt".
QString AddressTimeStampText(const QString &stored);

/// Registers the finder forms and the column finders by their class names (at program start; again changes nothing).
void RegisterFinders();

} // namespace prov::ui
