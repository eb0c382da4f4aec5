// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/finders/columnsearch.h"

#include <QDialog>
#include <QPoint>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;

namespace prov {
class DataSet;
}

namespace prov::ui {

class DataGrid;
class FlatButton;

/// The article finder "Artikelauswahl" over the suite's article table: the grid with its column
/// search, "&Alle zeigen", and the full-text search with its history. Closed with OK, the table's
/// current record is the chosen article.
class TFArtFinder : public QDialog
{
    Q_OBJECT
public:
    explicit TFArtFinder(QWidget *parent = nullptr);
    ~TFArtFinder() override;

    /// Shows \p articles (an open table; the finder does not own it) and restores the stored columns.
    void setArticleTable(DataSet *articles);
    /// Puts the window's top-left corner at \p point, moved left so that it ends inside the screen.
    void placeAt(const QPoint &point);

    /// Filtering on: "&Alle zeigen" released and enabled; off: pressed and disabled.
    void SetFiltered(bool on);
    /// The full-text search for the combo's text ("&Volltextsuche").
    void runFullTextSearch();
    void cancelSearch();
    bool isSearching() const { return m_searching; }

    DataGrid *grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void onTitleClicked(const QString &field);
    bool onLocate(const QString &field, const ColumnSearchValue &value);
    void setSearchState(bool searching);
    void loadHistory();
    void updateSearchButton();

    DataSet *m_articles = nullptr;
    DataGrid *m_grid = nullptr;
    FlatButton *m_filterOff = nullptr;
    FlatButton *m_ok = nullptr;
    QComboBox *m_search = nullptr;
    FlatButton *m_find = nullptr;
    FlatButton *m_cancel = nullptr;
    QLabel *m_info = nullptr;
    QProgressBar *m_progress = nullptr;
    FlatButton *m_close = nullptr;
    bool m_searching = false;
    bool m_cancelRequested = false;
    std::optional<int> m_resultAfterSearch; ///< a close asked for while the search ran
};

/// The caption an article's bookmark is listed by: short name and article number.
QString ArticleBookmarkCaption(DataSet &articles);

/// Shows the article finder modally over \p articles at \p screenPoint; the chosen article's ID,
/// nothing when the user closed it or something failed. Afterwards the table's filter is off.
std::optional<int> PickArticle(const QPoint &screenPoint, DataSet *articles);

} // namespace prov::ui
