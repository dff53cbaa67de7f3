/*
 * Fills remark tables cell by cell and paints their rows by send status. The adapter methods write
 * into a QTableWidget whose row 0 is the title row, and the delegate later reads the status back
 * from the text of column 7 in the same row, so that column must hold the number even when it is
 * not shown.
 */
#include "orders/forms/remarks_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

// Row 0 of the string grid holds the titles; the table widget keeps them as ordinary row 0 so the
// manager's row numbers are the widget's.
void RemarksTableGrid::setRowCount(int rows, bool /*fixedTitleRow*/) {
    m_table->setRowCount(rows);
}

void RemarksTableGrid::setCell(int column, int row, const QString& text) {
    // Cells are created on first write and reused afterwards, so refilling the grid keeps existing
    // items and their flags.
    auto* item = m_table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, column, item);
    }
    item->setText(text);
}

void RemarksTableGrid::setRowHidden(int row, bool hidden) {
    m_table->setRowHidden(row, hidden);
}

RemarkCellStyle Remark_Cell_Style(int sendStatus) {
    if (sendStatus == RemarkStatus::IncomingUnread)
        return {QColor(Qt::yellow), QColor(Qt::blue), true};
    if (sendStatus == RemarkStatus::OutgoingNew)
        return {QColor(0xC0, 0xDC, 0xC0), QColor(Qt::blue), true}; // money green
    return {QColor(), QColor(Qt::black), false};
}

void RemarksColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Titles and uncoloured grids get the standard painting. Below this point the cell is drawn by
    // hand, so a selected row shows its status colour, not the selection highlight.
    if (!coloured || index.row() == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const RemarkCellStyle style = Remark_Cell_Style(index.sibling(index.row(), 7).data().toString().toInt());
    QFont font = option.font;
    font.setBold(style.bold);
    painter->save();
    painter->fillRect(option.rect, style.fill.isValid() ? QBrush(style.fill) : option.palette.base());
    painter->setPen(style.pen);
    painter->setFont(font);
    const QRect text = option.rect.adjusted(0, 2, -6, 0);
    painter->drawText(text, Qt::AlignRight | Qt::AlignTop, index.data().toString());
    painter->restore();
}

QString Grid_Cell(const QTableWidget* table, int row, int column) {
    const auto* item = table->item(row, column);
    return item ? item->text() : QString();
}

void Prepare_String_Grid(QTableWidget* grid) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Set_Grid_Titles(QTableWidget* grid, const QStringList& titles) {
    grid->setColumnCount(int(titles.size()));
    if (grid->rowCount() < 1)
        grid->setRowCount(1);
    for (int c = 0; c < titles.size(); ++c) {
        // setItem hands the item to the table, which deletes the title that was there before. With
        // ItemIsEnabled alone, a title can be neither selected nor edited.
        auto* item = new QTableWidgetItem(titles[c]);
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(0, c, item);
    }
}
