#pragma once
// The order remarks' string grid as the remarks manager fills it, and the colours of its rows: an
// unread incoming message yellow, a new outgoing one money green, both in blue bold text. Colours
// are drawn only while the form shows the remarks' directions.

#include "orders/details/order_remarks.h"

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableWidget;

class RemarksTableGrid final : public RemarksGrid {
public:
    explicit RemarksTableGrid(QTableWidget* table) : m_table(table) {}
    void setRowCount(int rows, bool fixedTitleRow) override;
    void setCell(int column, int row, const QString& text) override;
    void setRowHidden(int row, bool hidden) override;

private:
    QTableWidget* m_table;
};

// How a data cell of a remark in that send status is drawn.
struct RemarkCellStyle {
    QColor fill; // invalid: the standard background
    QColor pen;
    bool bold = false;
};
RemarkCellStyle Remark_Cell_Style(int sendStatus);

class RemarksColorDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool coloured = false;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// Grids keep their titles in row 0, as the string grids they stand for did, so row numbers match.
void Prepare_String_Grid(QTableWidget* grid);
void Set_Grid_Titles(QTableWidget* grid, const QStringList& titles);

// The cell text of a grid row, empty for a missing cell.
QString Grid_Cell(const QTableWidget* table, int row, int column);
