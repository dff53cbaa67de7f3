#pragma once
// A plain grid's current row is its query's current record, as a data-aware grid's is: a row the user
// picks moves the query there (and runs its after-scroll), and a move of the query (a locate, a
// reopen) moves the grid's current row. Buttons that act "on the current row" read the query, so the
// two must never disagree.

class QTableView;

// Links the grid to the query of its current model (a QueryTableModel); call again after every
// setModel, since the link lives with the model and its selection.
void Link_Grid_Row(QTableView* grid);
