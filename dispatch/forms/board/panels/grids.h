#pragma once
// The grids of the dispatch board over their pairs of queries. Every grid of the board is built the
// same way: the shadow query first (it carries the view's statement and fields, closed until the first
// refresh opens it), then the grid over the visible query, as a plain grid or as a panel grid when the
// definition asks for one. A refresh reopens the shadow on the worker; the exchange swaps the pair on
// the main thread, the grid keeping its columns.
//
// The board filters the panel grids' events (their height and double click): it asks ctrlGridDblClick
// for the double click of a panel grid.

#include "screens/forms/controls/forms_fwd.h"

#include <QHash>
#include <QVariant>
#include <functional>

class QAction;
class QMenu;
class QObject;
class TDBCtrlGrid;

// One grid of the board over its pair of queries: the plain grid, or the panel grid when the
// definition asks for one.
struct BoardGridPair {
    TQZRZQQuery*& visible;
    TQZRZQQuery*& shadow;
    QTableView* grid;
    QWidget* topPanel;
    QWidget* bottomPanel;
    TDBCtrlGrid*& ctrlGrid;
    const char* ctrlGridName;
    bool& isCtrlGrid;
    std::function<void()> dblClick;
};

class BoardGrids {
public:
    explicit BoardGrids(QWidget* board);

    // Builds a grid over its pair by the pattern every grid of the board follows; false when the view
    // could not be built (the builder has said why).
    bool buildPair(int tableId, const QVariantList& values, const BoardGridPair& pair);
    // Swaps the pair: the shadow becomes the grid's query, the old query the next shadow.
    void exchange(const BoardGridPair& pair);
    // The double click of each panel grid built; none when its pair has none.
    const QHash<TDBCtrlGrid*, std::function<void()>>& ctrlGridDblClick() const { return m_ctrlGridDblClick; }

private:
    bool buildPlainGrid(int tableId, QVariantList& values, const BoardGridPair& pair);
    bool buildCtrlGrid(int tableId, QVariantList& values, const BoardGridPair& pair);
    void exchangePlain(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, QTableView* grid);
    void exchangeCtrl(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, TDBCtrlGrid* grid);
    // A panel grid follows its panel's height and runs its grid's double click (the board's filter).
    void watchCtrlGrid(TDBCtrlGrid* grid);

    QWidget* const m_board; // the parent of the queries and the filter of the panel grids' events
    QHash<TDBCtrlGrid*, std::function<void()>> m_ctrlGridDblClick;
};

// An item of a grid's popup, named: its command runs guarded under the name, in the board's context.
QAction* Add_Board_Popup_Item(QObject* board, QMenu* menu, const char* name, const QString& text,
                              std::function<void()> run);
