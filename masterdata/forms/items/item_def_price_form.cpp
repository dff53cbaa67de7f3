/*
 * Shows and saves one item's prices as a matrix of plants by price lists. On the first show build
 * reads the plants and lists and lays out the fixed cells, then loadPrices fills the price cells;
 * this order matters because the prices are placed by the plant numbers in column 0. Save gathers
 * the cells column by column, checks them all and writes only when none is wrong. Contract_type,
 * item_code and item_desc must be set before the first show.
 */
#include "masterdata/forms/items/item_def_price_form.h"

#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Row 2 is the first data row and stands for all plants; the single plants follow from row 3. With
// four plants the grid has 2 + 1 + 4 = 7 rows, the plants in rows 3 to 6.
constexpr int kFirstDataRow = 2;
constexpr int kFirstListColumn = 2;

// Makes a cell the user cannot edit. Column 0 in particular must stay as built, because its text
// is read back as the plant number. The table owns the item once it is set.
QTableWidgetItem* fixedCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TFrm_item_def_price_f::TFrm_item_def_price_f(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_item_def_price_f"));
    setWindowTitle(QStringLiteral("Default prices"));
    auto* main = new QVBoxLayout(this);
    Stg_def_prices = Make_Named<QTableWidget>(this, "Stg_def_prices");
    Stg_def_prices->horizontalHeader()->hide();
    Stg_def_prices->verticalHeader()->hide();
    main->addWidget(Stg_def_prices, 1);
    auto* buttons = new QHBoxLayout;
    Btn_Save = Item_Form_Button(this, QStringLiteral("Btn_Save"), QStringLiteral("Save"));
    Btn_Retrieve = Item_Form_Button(this, QStringLiteral("Btn_Retrieve"), QStringLiteral("Retrieve"));
    Btn_Exit = Item_Form_Button(this, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"));
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Retrieve);
    buttons->addStretch();
    buttons->addWidget(Btn_Exit);
    main->addLayout(buttons);
    On_Item_Signal(this, Btn_Save, &QPushButton::clicked, "Frm_item_def_price_f.Save", [this] { save(); });
    On_Item_Signal(this, Btn_Retrieve, &QPushButton::clicked, "Frm_item_def_price_f.Retrieve",
                   [this] { loadPrices(); });
    On_Item_Signal(this, Btn_Exit, &QPushButton::clicked, "Frm_item_def_price_f.Exit", [this] { reject(); });
}

void TFrm_item_def_price_f::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("Frm_item_def_price_f.Show", [this] {
        // The item is appended to the title already there, which is right only because this block
        // runs once.
        setWindowTitle(windowTitle() + QStringLiteral("(") + item_code + QStringLiteral(":") + item_desc +
                       QStringLiteral(")"));
        build();
        loadPrices();
    });
}

void TFrm_item_def_price_f::build() {
    m_plants = Def_Price_Plants();
    // The lists are those found for the moment of the first show. The column order is fixed from
    // here on: column 2 + l belongs to m_lists[l] in loading and saving.
    m_lists = Def_Price_Lists(Contract_type, DateTime::fromQDateTime(appContext().clock().now()));
    QTableWidget* g = Stg_def_prices;
    g->setRowCount(kFirstDataRow + 1 + int(m_plants.size()));
    g->setColumnCount(kFirstListColumn + int(m_lists.size()));
    g->setColumnWidth(0, 40);
    g->setColumnWidth(1, 120);
    g->setItem(0, 0, fixedCell({}));
    g->setItem(0, 1, fixedCell(Translate_Word(QStringLiteral("Effective period")) + QStringLiteral("->")));
    g->setItem(1, 0, fixedCell(QStringLiteral("#")));
    g->setItem(1, 1, fixedCell(QStringLiteral("P_Name")));
    // Plant number 0 marks the price for all plants, and is looked up and saved like any other
    // plant number.
    g->setItem(2, 0, fixedCell(QStringLiteral("0")));
    g->setItem(2, 1, fixedCell(Translate_Word(QStringLiteral("All Plants"))));
    for (int p = 0; p < m_plants.size(); ++p) {
        g->setItem(kFirstDataRow + 1 + p, 0, fixedCell(QString::number(m_plants[p].number)));
        g->setItem(kFirstDataRow + 1 + p, 1, fixedCell(m_plants[p].name));
    }
    for (int l = 0; l < m_lists.size(); ++l) {
        g->setColumnWidth(kFirstListColumn + l, 140);
        g->setItem(0, kFirstListColumn + l, fixedCell(Def_Price_Period(m_lists[l])));
        g->setItem(1, kFirstListColumn + l, fixedCell(m_lists[l].description));
    }
}

// Fills each price cell from the stored prices. Retrieve runs it too, so entries typed but not
// saved are replaced.
void TFrm_item_def_price_f::loadPrices() {
    QTableWidget* g = Stg_def_prices;
    for (int l = 0; l < m_lists.size(); ++l) {
        const QMap<int, double> prices = Def_Prices(m_lists[l], item_code);
        for (int r = kFirstDataRow; r < g->rowCount(); ++r) {
            const int plant = g->item(r, 0)->text().toInt();
            // A plant without a price gets an empty cell, so it can be told from a stored price of
            // 0, which shows as 0. Setting a new item deletes the one it replaces.
            g->setItem(r, kFirstListColumn + l,
                       new QTableWidgetItem(prices.contains(plant) ? QString::number(prices.value(plant))
                                                                   : QString()));
        }
    }
}

void TFrm_item_def_price_f::save() {
    QTableWidget* g = Stg_def_prices;
    QList<DefPriceColumn> columns;
    for (int l = 0; l < m_lists.size(); ++l) {
        DefPriceColumn column{m_lists[l], {}};
        for (int r = kFirstDataRow; r < g->rowCount(); ++r) {
            // A cell without an item is passed on as empty text.
            const QTableWidgetItem* cell = g->item(r, kFirstListColumn + l);
            column.cells.append({g->item(r, 0)->text().toInt(), cell ? cell->text() : QString()});
        }
        columns.append(column);
    }
    const QPair<int, int> wrong = Def_Price_Wrong_Cell(columns);
    // The pair is the list column and the data row, both counted from the first price cell, with a
    // negative column when nothing is wrong. For example the pair 1, 2 moves the cursor to grid
    // row 4 and column 3: the second plant in the second list.
    if (wrong.first >= 0) {
        Show_Msg(Translate_Word(QStringLiteral("Wrong data entry")));
        g->setCurrentCell(kFirstDataRow + wrong.second, kFirstListColumn + wrong.first);
        g->setFocus();
        return;
    }
    // Reached only when every cell has passed, so one wrong entry keeps the whole matrix from
    // being written.
    Save_Def_Prices(Contract_type, item_code, columns);
    accept();
}
