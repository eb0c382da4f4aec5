// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datasetmodel.h"
#include "ui/widgets/columnlayout.h"
#include "ui/widgets/columnsearchtypes.h"

#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QMenu;

namespace prov::ui {

class GridBookmarks;
class GridHeader;
class TypedSearch;

/// The read-only data grid of the screens over a dataset (a database or in-memory table), read
/// lazily through DataSetModel. The grid's current row and the dataset's current record follow
/// each other: choosing a row moves the dataset at once; a move of the dataset (navigation,
/// locate, an edit) is shown when control returns to the event loop, so that loops over the
/// dataset cost nothing. Whole rows are selected; the column that orders the dataset shows the
/// sort mark; titles can be clicked and carry the title mark-up (ColumnTitle); cut-off cell texts
/// show as tool tips; records can be bookmarked (GridBookmarks) through keys and the row menu.
class DataGrid : public QTableView
{
    Q_OBJECT
    // Scheme properties of the grid (background, title background, frame).
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FixedColor READ fixedColor WRITE setFixedColor)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)

public:
    /// Returns true when it carried out the search itself; else the grid locates the text as a
    /// case-insensitive prefix of \p field.
    using LocateHandler = std::function<bool(DataGrid &grid, const QString &field, const ColumnSearchValue &value)>;
    using ColumnChoicesOf = std::function<ColumnChoices(const QString &field)>;
    /// The hint of a cell; an empty text shows none.
    using HintText = std::function<QString(int row, int column)>;

    explicit DataGrid(QWidget *parent = nullptr);
    DataGrid(const QString &objectName, const QString &accessibleName, QWidget *parent = nullptr);
    ~DataGrid() override;

    /// Shows \p dataSet with \p columns through a model the grid owns (replacing an earlier one,
    /// and the bookmarks with it) and restores the stored column layout when a layout key is set.
    /// The model's titles are the columns' titles without their mark-up.
    DataSetModel *setDataSet(DataSet *dataSet, const QList<DataSetColumn> &columns);
    DataSet *dataSet() const;
    DataSetModel *dataSetModel() const { return m_model.get(); }
    /// The field shown in \p column (a model column); empty outside the columns.
    QString fieldOfColumn(int column) const;
    /// The field of the current column, else of the first visible column.
    QString currentField() const;

    /// Hints of the cells; without one, a cell whose text does not fit shows it whole.
    void setHintText(HintText hintText) { m_hintText = std::move(hintText); }

    /// Stores the column order, widths and visibility per user under \p key in UserMode.INI
    /// (restored at once when a dataset is shown); an empty key stores nothing.
    void setLayoutKey(const QString &key);
    QString layoutKey() const { return m_layoutKey; }
    /// Aligns the title of \p column (a model column) in its section; reset by a new dataset.
    void setTitleAlignment(int column, Qt::Alignment alignment);
    QList<ColumnState> columnLayout() const;
    void setColumnLayout(const QList<ColumnState> &states);
    /// The columns as the screen defined them.
    void restoreDefaultLayout();
    /// A context menu on the titles that shows and hides columns and restores the defaults.
    void setColumnCustomisation(bool enabled);
    /// The title menu: a checkable entry per column (the last visible one cannot be hidden) and
    /// "Standardspalten wiederherstellen"; owned by the grid until the caller deletes it.
    QMenu *createColumnMenu();

    /// Typed characters search in the current column (ended 5 s after the last key, by Escape or
    /// by a click); the handler may replace the grid's own prefix locate.
    void setIncrementalSearch(bool enabled);
    bool incrementalSearch() const { return m_incrementalSearch; }
    void setLocateHandler(LocateHandler handler) { m_locateHandler = std::move(handler); }
    /// Asked when a search starts in a column: a column that names a registered column finder
    /// opens it at the current cell, and its chosen key is searched in place of typed text.
    void setColumnChoices(ColumnChoicesOf choices) { m_columnChoices = std::move(choices); }
    void setSearchTimeout(int milliseconds);
    QString searchText() const;
    /// Shows \p caption in place of the typed text while the search lasts (a locate handler tells
    /// what it searched for).
    void setSearchCaption(const QString &caption);

    QColor color() const;
    void setColor(const QColor &color);
    QColor fixedColor() const;
    void setFixedColor(const QColor &color);
    int borderStyle() const;
    void setBorderStyle(int style);

    GridBookmarks *bookmarks() const { return m_bookmarks; }
    /// The caption a bookmark on the dataset's current record is listed by.
    void setBookmarkCaption(std::function<QString(DataSet &dataSet)> captionOf);
    /// The row menu: the bookmark entries; owned by the grid until the caller deletes it.
    QMenu *createRowMenu();

    /// Shows the dataset's current record now instead of at the next turn of the event loop.
    void followDataSet();

Q_SIGNALS:
    /// A column title was clicked (a model column and its field); screens change the order.
    void titleClicked(int column, const QString &field);
    /// The search text changed (empty when the search ended).
    void searchTextChanged(const QString &text);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    /// The view's own search by display text is replaced by the dataset search above.
    void keyboardSearch(const QString &) override {}

private:
    void scheduleFollow();
    void updateSortMark();
    void search(const QString &field, const ColumnSearchValue &value);
    /// True when the column's finder took the key (chosen or cancelled).
    bool openColumnFinder(const QKeyEvent &event);
    void showSearchText(const QString &text);
    void saveLayoutSoon();
    void saveLayout();
    void restoreLayout();
    QString cellHint(const QModelIndex &index) const;

    std::unique_ptr<DataSetModel> m_model;
    GridHeader *m_header = nullptr;
    GridBookmarks *m_bookmarks = nullptr;
    QMetaObject::Connection m_scrollConnection;
    bool m_followPending = false;
    bool m_movingDataSet = false;
    bool m_following = false;
    int m_currentColumn = -1; ///< the last current column, kept while the model starts over
    HintText m_hintText;
    QString m_layoutKey;
    bool m_restoringLayout = false;
    QHash<int, int> m_widths; ///< last shown width per column, kept while a column is hidden
    QTimer m_layoutSaveTimer;
    bool m_incrementalSearch = false;
    TypedSearch *m_typedSearch = nullptr;
    QLabel *m_searchLabel = nullptr;
    LocateHandler m_locateHandler;
    ColumnChoicesOf m_columnChoices;
};

} // namespace prov::ui
