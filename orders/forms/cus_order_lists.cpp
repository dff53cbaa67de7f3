// The customer order form's list tabs (operations and the three kinds of additions) and the item
// group's usage, batch book, "Mix" and "Prev. Orders": the editors under each grid work on the
// in-memory lists, which the save writes with the order. Nothing here writes to the database.

#include "orders/forms/cus_order_form.h"
#include "orders/forms/orders_view_form.h"
#include "orders/forms/remarks_grid.h"
#include "orders/forms/value_picker.h"

#include "core/dispatch/batch_books.h"
#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "screens/forms/panel_enable.h"
#include "screens/forms/slct_ado.h"
#include "ui_cus_order_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>

namespace {

// Table numbers for the coded-value lookups: kOperationTypes and kAgents feed pickers, and
// kOperationTypes also names the operation in the grid. kOrderUsages is the table from which
// slct_elementExit reads a usage's item and level.
constexpr int kOperationTypes = 3207, kOrderUsages = 3206, kAgents = 107;
// A grid's first data row: row 0 carries the titles.
constexpr int kFirstRow = 1;

QString word(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// Reads a whole number after trimming. Empty text, letters, a decimal such as "1.5" or a number
// beyond int range gives the fallback, so callers pick one that the next step treats as "no
// value": 0 for pickers and books, -1 for an addition's code.
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The lookup's result is not tested: if it leaves desc untouched, the grid cell is blank and
// filling goes on.
QString valueDesc(int table, int line) {
    QString desc;
    Get_Val_Desc(table, line, desc);
    return desc;
}

QString itemDesc(const QString& item) {
    QString desc;
    Get_Item_Desc(item.trimmed(), desc);
    return desc;
}

// Fills a list grid: titles in row 0, the rows numbered in column 0, the current row selected. Column 0
// is 50 pixels wide, the others take their shares of the rest.
void fillGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
              const QList<QStringList>& rows, int current) {
    // clear() drops the old cells but keeps the old dimensions, so both counts are set again
    // before any cell is put. The row count is one more than the data because of the title row.
    grid->clear();
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(int(rows.size()) + kFirstRow);
    // Without Qt::ItemIsEditable the cells can be clicked but not typed into; changes go through
    // the editors under the grid. The grid takes ownership of each item passed to setItem.
    const auto put = [grid](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, c, item);
    };
    // Titles are translated here, so callers pass the untranslated words.
    for (int c = 0; c < titles.size(); ++c)
        put(0, c, Translate_Word(titles[c]));
    // List index r lands in grid row r + 1 and shows the number r + 1. The click handlers subtract
    // kFirstRow to get the index back, so rows must keep the order of the list. Cells beyond the
    // last title are dropped.
    for (int r = 0; r < rows.size(); ++r) {
        put(r + kFirstRow, 0, QString::number(r + 1));
        for (int c = 0; c < rows[r].size() && c + 1 < titles.size(); ++c)
            put(r + kFirstRow, c + 1, rows[r][c]);
    }
    // The shares are fractions of the width left after the number column: a viewport of 650 leaves
    // 600, and a share of 0.2 becomes 120 pixels. The callers' shares add up to 0.95, which leaves
    // a little room at the right. The max keeps a very narrow grid from giving negative widths.
    const int rest = std::max(grid->viewport()->width() - 50, 0);
    grid->setColumnWidth(0, 50);
    for (int c = 0; c < shares.size() && c + 1 < titles.size(); ++c)
        grid->setColumnWidth(c + 1, int(rest * shares[c]));
    // A negative index means no current row, and then nothing is selected. setCurrentCell does not
    // emit cellClicked, so filling a grid does not run the click handlers.
    if (current >= 0)
        grid->setCurrentCell(current + kFirstRow, 1);
}

// One due moment is shown in two editors; Btn_Order_Oper_AddClick joins them again into a single
// DateTime.
void setDue(QDateEdit* date, QTimeEdit* time, DateTime due) {
    const QDateTime at = due.toQDateTime();
    date->setDate(at.date());
    time->setTime(at.time());
}

} // namespace

// The widgets and list of one additions tab, so that the shared addition methods can serve all
// three kinds. The pointers are borrowed from the form and its ui. Those for widgets a tab lacks
// are null and must be tested before use.
struct Tfrm_Cus_Order::AdditionTab {
    OrderAdditionList* list = nullptr;
    // Points to the form's own flag for this tab. The addition methods set it after startNew and
    // clear it after undoNew or an accepted put, so that it keeps step with list->newRow().
    bool* newFlag = nullptr;
    QTableWidget* grid = nullptr;
    TSlctAdo* code = nullptr;
    QGroupBox* itemGroup = nullptr; // none on the technical tab
    // Stands for the whole item group: the code tests this pointer alone before using itemDesc and
    // itemGroup, so the three must be null together or set together.
    QLineEdit* item = nullptr;
    QLineEdit* itemDesc = nullptr;
    QLineEdit* qnt = nullptr;
    QLineEdit* remark = nullptr;
    // Null on the transport and technical tabs, where additionAdd then stores false.
    QCheckBox* control = nullptr; // the item tab's "Dispatcher's Control"
    QPushButton* btnNew = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
};

// The initializers are positional and must follow the field order of AdditionTab. Several
// neighbours share the type QLineEdit, so two swapped entries would still compile and would send a
// value to the wrong editor. The struct is built anew on each call and holds only pointers, so
// copies are cheap and refer to the same list.
Tfrm_Cus_Order::AdditionTab Tfrm_Cus_Order::additionTab(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Transport:
        return {&Order_Trans_Additions,
                &new_order_trans_add,
                ui->Stg_Order_trans_Additions,
                ui->Select_Order_trans_Add_Code,
                ui->Grp_trans_Add_ITEM,
                ui->Edt_trans_Add_Item_Id,
                ui->Edt_trans_Add_Item,
                ui->Edt_trans_Add_Qnt,
                ui->Edt_trans_Add_Explain,
                nullptr,
                ui->Btn_Order_trans_Additions_New,
                ui->Btn_Order_trans_Additions_Add,
                ui->Btn_Order_trans_Additions_Delete};
    case OrderAdditionKind::Technical:
        return {&Order_Tech_Additions,
                &new_order_tect_add,
                ui->Stg_Order_Tech_Add,
                ui->Select_Tech_add_code,
                nullptr,
                nullptr,
                nullptr,
                ui->Edt_Tech_add_qnt,
                ui->Edt_Tech_add_explain,
                nullptr,
                ui->Btn_Tech_add_new,
                ui->Btn_Tech_add_add,
                ui->Btn_Tech_add_delete};
    // None has no tab of its own and gets the item tab's set.
    case OrderAdditionKind::Item:
    case OrderAdditionKind::None:
        break;
    }
    return {&Order_Additions,
            &New_Order_Add,
            ui->Stg_Order_Additions,
            ui->Select_Order_Add_Code,
            ui->Grp_Add_ITEM,
            ui->Edt_Add_Item_Id,
            ui->Edt_Add_Item,
            ui->Edt_Add_Qnt,
            ui->Edt_Add_Explain,
            ui->cbx_plant_control,
            ui->Btn_Order_Additions_New,
            ui->Btn_Order_Additions_Add,
            ui->Btn_Order_Additions_Delete};
}

namespace {
// The kinds that own a tab, for loops over the tabs. None is left out because additionTab would
// answer it with the item tab, which would then be filled and connected twice.
constexpr OrderAdditionKind kAdditionKinds[] = {OrderAdditionKind::Item, OrderAdditionKind::Transport,
                                                OrderAdditionKind::Technical};
}

// Prepares the pickers, fills the grids from the lists as they stand, sets the buttons and
// connects the handlers last. It is meant to run once per form: a second run would connect the
// lambdas again and each click would be handled twice.
void Tfrm_Cus_Order::setupListTabs() {
    Value_Picker(ui->Select_Order_Oper_Type, ui->lbl_order_oper_type, kOperationTypes);
    Value_Picker(ui->Select_Order_Add_Code, ui->lbl_order_add_code,
                 Addition_Code_Table(OrderAdditionKind::Item));
    Value_Picker(ui->Select_Order_trans_Add_Code, ui->lbl_order_trans_add_code,
                 Addition_Code_Table(OrderAdditionKind::Transport));
    Value_Picker(ui->Select_Tech_add_code, ui->lbl_tech_add_code,
                 Addition_Code_Table(OrderAdditionKind::Technical));
    Value_Picker(ui->slct_agent, ui->lbl_agent, kAgents);
    // The batch books come from their own table rather than a numbered value table, so this picker
    // is set up by hand. Loc_Sql ends at the equals sign, leaving the book number to follow. The
    // two field names must match the aliases CODE and BOOK in Sel_Sql.
    ui->slct_batch_book->DLabel = ui->lbl_batch_book;
    ui->slct_batch_book->Sel_Sql = {
        QStringLiteral("Select BBK_NO as CODE,BBK_DESCRIPTION as BOOK from XQ_BATCH_BOOKS")};
    ui->slct_batch_book->Loc_Sql = QStringLiteral(" WHERE BBK_NO=");
    ui->slct_batch_book->Sel_Code_FNAME = QStringLiteral("CODE");
    ui->slct_batch_book->Sel_Desc_FNAME = QStringLiteral("BOOK");
    // The item follows the addition's code: the group opens only for a code to be chosen.
    ui->Edt_Add_Item->setReadOnly(true);
    ui->Edt_trans_Add_Item->setReadOnly(true);
    fillOperationsGrid();
    for (OrderAdditionKind kind : kAdditionKinds)
        fillAdditionsGrid(kind);
    setListButtons();
    connectListTabs();
}

// Wires the editors to their handlers. Each handler runs inside guarded together with a name for
// the place. The three local helpers cover the common shapes: button click, picker exit and grid
// click.
void Tfrm_Cus_Order::connectListTabs() {
    const auto click = [this](QPushButton* b, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, where, handler] { guarded(where, [&] { (this->*handler)(); }); });
    };
    // OnExit and OnDblClick are single callbacks rather than signals, so a later assignment
    // replaces an earlier one. A double click opens the picker's own selection through Do_Select.
    const auto exit = [this](TSlctAdo* e, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        e->OnExit = [this, where, handler](QObject*) { guarded(where, [&] { (this->*handler)(); }); };
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    };
    // The selection step runs before the handler, because the handler reads the list's current
    // row. The grid row is turned into a list index first: grid row 3 becomes index 2 and the
    // title row becomes -1.
    const auto gridClick = [this](QTableWidget* g, const char* where, auto&& select,
                                  void (Tfrm_Cus_Order::*handler)()) {
        connect(g, &QTableWidget::cellClicked, this, [this, where, select, handler](int row, int) {
            guarded(where, [&] {
                select(row - kFirstRow);
                (this->*handler)();
            });
        });
    };
    click(ui->Btn_Order_Oper_New, "Tfrm_Cus_Order.Btn_Order_Oper_NewClick",
          &Tfrm_Cus_Order::Btn_Order_Oper_NewClick);
    click(ui->Btn_Order_Oper_Add, "Tfrm_Cus_Order.Btn_Order_Oper_AddClick",
          &Tfrm_Cus_Order::Btn_Order_Oper_AddClick);
    click(ui->Btn_Order_Oper_Delete, "Tfrm_Cus_Order.Btn_Order_Oper_DeleteClick",
          &Tfrm_Cus_Order::Btn_Order_Oper_DeleteClick);
    exit(ui->Select_Order_Oper_Type, "Tfrm_Cus_Order.Select_Order_Oper_TypeExit",
         &Tfrm_Cus_Order::Select_Order_Oper_TypeExit);
    gridClick(
        ui->Stg_Order_Oper, "Tfrm_Cus_Order.Stg_Order_OperClick",
        [this](int i) {
            // While a new row is being entered, a click leaves the list's current row alone.
            // Stg_Order_OperClick also returns early then, so the typed values are not
            // overwritten.
            if (!Order_Operations.newRow())
                Order_Operations.select(i);
        },
        &Tfrm_Cus_Order::Stg_Order_OperClick);

    click(ui->Btn_Order_Additions_New, "Tfrm_Cus_Order.Btn_Order_Additions_NewClick",
          &Tfrm_Cus_Order::Btn_Order_Additions_NewClick);
    click(ui->Btn_Order_trans_Additions_New, "Tfrm_Cus_Order.Btn_Order_trans_Additions_NewClick",
          &Tfrm_Cus_Order::Btn_Order_trans_Additions_NewClick);
    click(ui->Btn_Tech_add_new, "Tfrm_Cus_Order.Btn_Tech_add_newClick",
          &Tfrm_Cus_Order::Btn_Tech_add_newClick);
    click(ui->Btn_Order_Additions_Add, "Tfrm_Cus_Order.Btn_Order_Additions_AddClick",
          &Tfrm_Cus_Order::Btn_Order_Additions_AddClick);
    click(ui->Btn_Order_trans_Additions_Add, "Tfrm_Cus_Order.Btn_Order_trans_Additions_AddClick",
          &Tfrm_Cus_Order::Btn_Order_trans_Additions_AddClick);
    click(ui->Btn_Tech_add_add, "Tfrm_Cus_Order.Btn_Tech_add_addClick",
          &Tfrm_Cus_Order::Btn_Tech_add_addClick);
    click(ui->Btn_Order_Additions_Delete, "Tfrm_Cus_Order.Btn_Order_Additions_DeleteClick",
          &Tfrm_Cus_Order::Btn_Order_Additions_DeleteClick);
    click(ui->Btn_Order_trans_Additions_Delete, "Tfrm_Cus_Order.Btn_Order_trans_Additions_DeleteClick",
          &Tfrm_Cus_Order::Btn_Order_trans_Additions_DeleteClick);
    click(ui->Btn_Tech_add_delete, "Tfrm_Cus_Order.Btn_Tech_add_deleteClick",
          &Tfrm_Cus_Order::Btn_Tech_add_deleteClick);
    exit(ui->Select_Order_Add_Code, "Tfrm_Cus_Order.Select_Order_Add_CodeExit",
         &Tfrm_Cus_Order::Select_Order_Add_CodeExit);
    exit(ui->Select_Order_trans_Add_Code, "Tfrm_Cus_Order.Select_Order_trans_Add_CodeExit",
         &Tfrm_Cus_Order::Select_Order_trans_Add_CodeExit);
    exit(ui->Select_Tech_add_code, "Tfrm_Cus_Order.Select_Tech_add_codeExit",
         &Tfrm_Cus_Order::Select_Tech_add_codeExit);
    // The grid, quantity and item signals of the three tabs are connected by kind. The lambdas
    // capture the kind and single pointers by value, because t ends with each pass of the loop.
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        OrderAdditionList* list = t.list;
        connect(t.grid, &QTableWidget::cellClicked, this, [this, kind, list](int row, int) {
            guarded("Tfrm_Cus_Order.Stg_Order_AdditionsClick", [&] {
                // As with the operations, a click during entry of a new row must not move the
                // current row; additionClick then returns without touching the editors.
                if (!list->newRow())
                    list->select(row - kFirstRow);
                additionClick(kind);
            });
        });
        QLineEdit* qnt = t.qnt;
        connect(qnt, &QLineEdit::editingFinished, this,
                [this, qnt] { guarded("Tfrm_Cus_Order.Edt_Add_QntExit", [&] { Edt_Add_QntExit(qnt); }); });
        if (t.item) {
            connect(t.item, &QLineEdit::editingFinished, this, [this, kind] {
                guarded("Tfrm_Cus_Order.Edt_Add_Item_IdExit", [&] { additionItemExit(kind); });
            });
            // QLineEdit has no double-click signal, so the editor's events are passed to the
            // form's eventFilter.
            t.item->installEventFilter(this);
        }
    }
    // The page is recognised by its widget and not by its index, so reordering the tabs does not
    // break the choice. The signal comes only when the current tab changes.
    connect(ui->Pg_Orders, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* tab = ui->Pg_Orders->widget(index);
        if (tab == ui->ts_order_oper)
            guarded("Tfrm_Cus_Order.Ts_ORDER_OPERShow", [this] { Ts_ORDER_OPERShow(); });
        else if (tab == ui->ts_order_additions)
            guarded("Tfrm_Cus_Order.Ts_Orders_AdditionsShow", [this] { Ts_Orders_AdditionsShow(); });
        else if (tab == ui->ts_trans_additions)
            guarded("Tfrm_Cus_Order.tbs_trans_addShow", [this] { tbs_trans_addShow(); });
    });

    ui->Slct_Element->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_elementExit", [this] { slct_elementExit(); });
    };
    ui->slct_exp_lvl->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Order_Oper_TypeExit", [this] {
            if (!ui->slct_exp_lvl->Do_Tran(ui->slct_exp_lvl))
                ui->slct_exp_lvl->clear();
        });
    };
    ui->slct_batch_book->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Batch_BookExit", [this] { Select_Batch_BookExit(); });
    };
    ui->slct_agent->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_agentExit", [this] { slct_agentExit(); });
    };
    ui->slct_pouring_method->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_agentExit", [this] {
            if (!ui->slct_pouring_method->Do_Tran(ui->slct_pouring_method))
                ui->slct_pouring_method->clear();
        });
    };
    ui->select_calc_plant->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.select_calc_plantExit", [this] { select_calc_plantExit(); });
    };
    ui->Edt_Item_Id->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Edt_Item_IdDblClick", [this] { Edt_Item_IdDblClick(); });
    };
    ui->lbl_alias->installEventFilter(this);
    connect(ui->edt_schdld_qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_schdld_qntExit", [this] { edt_schdld_qntExit(); }); });
    // These pickers got their own exit handlers above; the double click is the same for all six.
    for (TSlctAdo* e : {ui->Slct_Element, ui->slct_exp_lvl, ui->slct_batch_book, ui->slct_agent,
                        ui->slct_pouring_method, ui->select_calc_plant})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    click(ui->btn_show_mix, "Tfrm_Cus_Order.btn_show_mixClick", &Tfrm_Cus_Order::btn_show_mixClick);
    click(ui->btn_view_other_orders, "Tfrm_Cus_Order.btn_view_other_ordersClick",
          &Tfrm_Cus_Order::btn_view_other_ordersClick);
}

// The buttons of the list tabs follow the permission, the mode and whether the current row is done.
void Tfrm_Cus_Order::setListButtons() {
    const OrderOperationList& ops = Order_Operations;
    // In new-row mode the second and third buttons read "Add" and "Undo", otherwise "Update" and
    // "Delete". The click handlers ask newRow() again and do not rely on the caption, so this
    // method must run after each change of mode or current row to keep caption and action alike.
    const bool opsNew = ops.newRow();
    // The index test must come first: with no current row, current() is negative and mayChange
    // would be asked about a row that does not exist.
    const bool opsChangeable = ops.current() >= 0 && ops.mayChange(ops.current());
    ui->Btn_Order_Oper_New->setEnabled(Update_Permission && !opsNew);
    ui->Btn_Order_Oper_Add->setText(word(opsNew ? "Add" : "Update"));
    ui->Btn_Order_Oper_Add->setEnabled(Update_Permission && (opsNew || opsChangeable));
    ui->Btn_Order_Oper_Delete->setText(word(opsNew ? "Undo" : "Delete"));
    // "Undo" needs an existing row to return to. With an empty list in new-row mode, New and Undo
    // are disabled and only Add is left.
    ui->Btn_Order_Oper_Delete->setEnabled(Update_Permission &&
                                          (opsNew ? !ops.rows().isEmpty() : opsChangeable));
    // Additions have no mayChange test: a current row is enough for "Update" and "Delete".
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        const bool isNew = t.list->newRow();
        const bool hasCurrent = t.list->current() >= 0;
        t.btnNew->setEnabled(Update_Permission && !isNew);
        t.btnAdd->setText(word(isNew ? "Add" : "Update"));
        t.btnAdd->setEnabled(Update_Permission && (isNew || hasCurrent));
        t.btnDelete->setText(word(isNew ? "Undo" : "Delete"));
        t.btnDelete->setEnabled(Update_Permission && (isNew ? !t.list->rows().isEmpty() : hasCurrent));
    }
}

// ------------------------------------------------------------------------------------------------
// Operations

void Tfrm_Cus_Order::fillOperationsGrid() {
    // Builds the cells from the list in its own order. Codes are shown as descriptions and a
    // finished operation as "X". In the date format mm is the month and nn the minutes.
    QList<QStringList> rows;
    for (const OrderOperationLine& l : Order_Operations.rows())
        rows << QStringList{formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), l.due),
                            valueDesc(kOperationTypes, l.type), l.explain,
                            l.done ? QStringLiteral("X") : QString()};
    fillGrid(ui->Stg_Order_Oper,
             {QString(), QStringLiteral("Date"), QStringLiteral("Operation"), QStringLiteral("Remark"),
              QStringLiteral("Done")},
             {0.2, 0.3, 0.35, 0.1}, rows, Order_Operations.current());
}

// Shows the first operation when the tab opens, or starts a new one if there is none. Before the
// form is shown it does nothing.
void Tfrm_Cus_Order::Ts_ORDER_OPERShow() {
    if (!In_Show)
        return;
    if (Order_Operations.rows().isEmpty()) {
        Btn_Order_Oper_NewClick();
        return;
    }
    // The unfinished new row is dropped first, since Stg_Order_OperClick loads nothing while
    // newRow() holds. Leaving the tab and coming back therefore discards values typed but not
    // added.
    Order_Operations.undoNew();
    Order_Operations.select(0);
    New_ORDER_Oper = false;
    fillOperationsGrid();
    Stg_Order_OperClick();
}

// Copies the current operation into the editors. Besides grid clicks, it serves the tab opening,
// "Undo" and the reload after a delete. It relies on the list's current row having been set
// beforehand.
void Tfrm_Cus_Order::Stg_Order_OperClick() {
    const int i = Order_Operations.current();
    if (i < 0 || Order_Operations.newRow())
        return;
    const OrderOperationLine& line = Order_Operations.rows()[i];
    ui->Edt_Explain->setText(line.explain);
    ui->Select_Order_Oper_Type->setText(QString::number(line.type));
    // Setting the text alone does not translate the code, so the exit handler is called by hand.
    // It empties the picker if the code is unknown.
    Select_Order_Oper_TypeExit();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, line.due);
    ui->Stg_Order_Oper->setCurrentCell(i + kFirstRow, 1);
    setListButtons();
}

// Switches the list to new-row mode and empties the editors, with a due time proposed from the
// order's start. The grid gains no row until put accepts the values. The buttons are set after
// startNew because they read the list's mode.
void Tfrm_Cus_Order::Btn_Order_Oper_NewClick() {
    Order_Operations.startNew();
    New_ORDER_Oper = true;
    ui->Select_Order_Oper_Type->clear();
    ui->lbl_order_oper_type->clear();
    ui->Edt_Explain->clear();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, Proposed_Operation_Due(orderStart()));
    setListButtons();
    if (In_Show)
        ui->Dtp_Order_Oper_Date->setFocus();
}

void Tfrm_Cus_Order::Btn_Order_Oper_AddClick() {
    // Taken before put, since it describes the state in which the button was pressed; it decides
    // where the focus goes afterwards.
    const bool appending = Order_Operations.newRow() || Order_Operations.current() < 0;
    const DateTime due =
        DateTime::fromQDateTime(QDateTime(ui->Dtp_Order_Oper_Date->date(), ui->DTP_order_oper_time->time()));
    // The list judges the values; a type that is not a number goes in as 0. An empty answer means
    // accepted. On refusal the untranslated reason is shown, and the editors and mode flag stay as
    // they were so that the user can correct the entry.
    const QString refused =
        Order_Operations.put(intOr(ui->Select_Order_Oper_Type->text(), 0), due, ui->Edt_Explain->text());
    if (!refused.isEmpty()) {
        Show_Msg(Translate_Word(refused));
        return;
    }
    New_ORDER_Oper = false;
    fillOperationsGrid();
    setListButtons();
    // After adding, the focus goes to New, ready for the next row; after an update it goes back to
    // the date. The cast gives both branches one pointer type.
    if (In_Show)
        (appending ? static_cast<QWidget*>(ui->Btn_Order_Oper_New) : ui->Dtp_Order_Oper_Date)->setFocus();
}

// Serves both captions of the button: in new-row mode it abandons the entry without asking,
// otherwise it deletes the current row after a confirmation.
void Tfrm_Cus_Order::Btn_Order_Oper_DeleteClick() {
    if (Order_Operations.newRow()) { // "Undo"
        Order_Operations.undoNew();
        New_ORDER_Oper = false;
        // Set here as well because Stg_Order_OperClick returns before its own call when no row is
        // current.
        setListButtons();
        Stg_Order_OperClick();
        return;
    }
    const int i = Order_Operations.current();
    if (i < 0) {
        Show_Msg(word("Can not delete the title"));
        return;
    }
    // The same condition disables the button in setListButtons; here it stops the delete before
    // the question is asked.
    if (!Order_Operations.mayChange(i))
        return;
    if (appContext().sink().ask(word("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The grid is rebuilt after the removal so that its numbers close up and match the list
    // indexes again. Removing the last remaining row leads straight to entry of a new one.
    Order_Operations.remove(i);
    fillOperationsGrid();
    if (Order_Operations.rows().isEmpty())
        Btn_Order_Oper_NewClick();
    else
        Stg_Order_OperClick();
}

void Tfrm_Cus_Order::Select_Order_Oper_TypeExit() {
    if (!ui->Select_Order_Oper_Type->Do_Tran(ui->Select_Order_Oper_Type))
        ui->Select_Order_Oper_Type->clear();
}

// ------------------------------------------------------------------------------------------------
// Additions

void Tfrm_Cus_Order::fillAdditionsGrid(OrderAdditionKind kind) {
    // The cells built in the first switch must match the titles and shares of the second, in
    // number and order. Column 0 is added by fillGrid, so an item row has five cells and five
    // shares under six titles.
    const AdditionTab t = additionTab(kind);
    const int table = Addition_Code_Table(kind);
    QList<QStringList> rows;
    for (const OrderAdditionLine& l : t.list->rows()) {
        const QString code = valueDesc(table, l.code);
        const QString qnt = formatNumber(l.quantity);
        switch (kind) {
        case OrderAdditionKind::Item:
            rows << QStringList{code, itemDesc(l.item), qnt,
                                l.dispatcherControl ? QStringLiteral("X") : QStringLiteral(" "), l.remark};
            break;
        case OrderAdditionKind::Transport:
            rows << QStringList{code, itemDesc(l.item), qnt, l.remark};
            break;
        default:
            rows << QStringList{code, qnt, l.remark};
        }
    }
    const int current = t.list->current();
    switch (kind) {
    case OrderAdditionKind::Item:
        fillGrid(t.grid,
                 {QString(), QStringLiteral("Code"), QStringLiteral("Product"), QStringLiteral("Qty"),
                  QStringLiteral("Disp. Cont."), QStringLiteral("Remark")},
                 {0.13, 0.3, 0.1, 0.17, 0.25}, rows, current);
        break;
    case OrderAdditionKind::Transport:
        fillGrid(t.grid,
                 {QString(), QStringLiteral("Code"), QStringLiteral("Product"), QStringLiteral("Qty"),
                  QStringLiteral("Remark")},
                 {0.15, 0.35, 0.15, 0.3}, rows, current);
        break;
    default:
        fillGrid(t.grid, {QString(), QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Remark")},
                 {0.3, 0.15, 0.5}, rows, current);
    }
}

// Works as the operations tab does: an empty list opens in new-row mode, otherwise an unfinished
// entry is dropped before the first row is selected. In the other order additionClick would return
// without loading the row.
void Tfrm_Cus_Order::additionTabShow(OrderAdditionKind kind) {
    if (!In_Show)
        return;
    const AdditionTab t = additionTab(kind);
    if (t.list->rows().isEmpty()) {
        additionNew(kind);
        return;
    }
    t.list->undoNew();
    t.list->select(0);
    *t.newFlag = false;
    fillAdditionsGrid(kind);
    additionClick(kind);
}

// Loads the current addition into the editors, and does nothing without a current row or during
// entry of a new one.
void Tfrm_Cus_Order::additionClick(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const int i = t.list->current();
    if (i < 0 || t.list->newRow())
        return;
    const OrderAdditionLine& line = t.list->rows()[i];
    t.remark->setText(line.remark);
    t.code->setText(QString::number(line.code));
    // Must come before the item is loaded: translating the code writes the code's item into the
    // item editor. The lines after it put back the item stored in the row, so a stored item that
    // differs from the code's is kept.
    additionCodeExit(kind);
    if (t.item) {
        t.item->setText(line.item);
        additionItemExit(kind);
    }
    if (t.control)
        t.control->setChecked(line.dispatcherControl);
    t.qnt->setText(formatNumber(line.quantity));
    t.grid->setCurrentCell(i + kFirstRow, 1);
    setListButtons();
    if (In_Show)
        t.code->setFocus();
}

// Empties the editors for a new addition. The description label has to be cleared separately from
// the picker, and only if one is attached. As with operations, the grid stays unchanged until
// additionAdd succeeds.
void Tfrm_Cus_Order::additionNew(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    t.list->startNew();
    *t.newFlag = true;
    t.code->clear();
    if (t.code->DLabel)
        t.code->DLabel->clear();
    t.remark->clear();
    t.qnt->clear();
    if (t.item) {
        t.item->clear();
        t.itemDesc->clear();
    }
    if (t.control)
        t.control->setChecked(false);
    setListButtons();
    if (In_Show)
        t.code->setFocus();
}

// Collects the editors into a line and hands it to the list, which appends or updates it.
void Tfrm_Cus_Order::additionAdd(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const bool appending = t.list->newRow() || t.list->current() < 0;
    OrderAdditionLine line;
    // Unreadable input is not stopped here: the code becomes -1 and the quantity 0, and put
    // decides whether the line is accepted. On the technical tab the item keeps its default value.
    line.code = intOr(t.code->text(), -1);
    line.quantity = Str_To_Float_Def(t.qnt->text(), 0);
    line.remark = t.remark->text();
    if (t.item)
        line.item = t.item->text().trimmed();
    line.dispatcherControl = t.control && t.control->isChecked();
    // Unlike the operations, an addition can be refused for several reasons at once. They are
    // translated one by one and shown on separate lines, with the editors and mode flag unchanged.
    const QStringList refused = t.list->put(line);
    if (!refused.isEmpty()) {
        QStringList shown;
        for (const QString& m : refused)
            shown << Translate_Word(m);
        Show_Msg(shown.join(QLatin1Char('\n')));
        return;
    }
    *t.newFlag = false;
    fillAdditionsGrid(kind);
    setListButtons();
    if (In_Show)
        (appending ? static_cast<QWidget*>(t.btnNew) : t.code)->setFocus();
}

// "Undo" or "Delete" depending on the mode, in the same steps as for operations but without a
// mayChange test.
void Tfrm_Cus_Order::additionDelete(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.list->newRow()) { // "Undo"
        t.list->undoNew();
        *t.newFlag = false;
        // Needed when there is no row to return to, because additionClick then returns before it
        // sets the buttons.
        setListButtons();
        additionClick(kind);
        return;
    }
    const int i = t.list->current();
    if (i < 0) {
        Show_Msg(word("Can not delete the title"));
        return;
    }
    if (appContext().sink().ask(word("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    t.list->remove(i);
    fillAdditionsGrid(kind);
    if (t.list->rows().isEmpty())
        additionNew(kind);
    else
        additionClick(kind);
}

// Translates the code and lets it decide the item. Called when the picker is left and also by
// additionClick while loading a row.
void Tfrm_Cus_Order::additionCodeExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (!t.code->Do_Tran(t.code)) {
        t.code->clear();
        return;
    }
    if (t.item) {
        QString item;
        // Without the item lookup the code cannot be used on this tab, so it is cleared again. The
        // item editor has not been touched at this point.
        if (!Get_Val_Fld_Str(Addition_Code_Table(kind), intOr(t.code->text(), 0), QStringLiteral("ITEM_CODE"),
                             item)) {
            t.code->clear();
            return;
        }
        t.item->setText(item.trimmed());
        additionItemExit(kind);
        // The item follows the code; it is not changed by hand.
        t.itemGroup->setEnabled(false);
    }
    // Only a new entry moves on to the quantity. When additionClick loads an existing row newRow()
    // is false, so the focus is left for that method to place.
    if (t.list->newRow() && In_Show)
        t.qnt->setFocus();
}

// Refreshes the item's description from its code; on the technical tab, which has no item, it does
// nothing.
void Tfrm_Cus_Order::additionItemExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.item)
        t.itemDesc->setText(itemDesc(t.item->text()));
}

// Opens the item selection for the tab's item editor. Qt reports a widget inside a disabled group
// as disabled, so the pick is refused once additionCodeExit has fixed the item.
void Tfrm_Cus_Order::additionItemPick(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (!t.item || !t.item->isEnabled())
        return;
    // Items whose unit code is above 0.
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ITEM"),
        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}}, true, this);
    if (!picker.available)
        return;
    // If the picker's fields hold no item code, "0" is written. The description is refreshed by
    // hand, since setText does not emit editingFinished.
    t.item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
    additionItemExit(kind);
}

// Checks one quantity editor when it is left. Empty text passes and counts as 0 in additionAdd;
// text that does not parse brings a message and returns the focus. The connected lambda ignores
// the result, which serves direct callers.
bool Tfrm_Cus_Order::Edt_Add_QntExit(QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    double value = 0;
    if (text.isEmpty() || parseNumber(text, value))
        return true;
    Show_Msg(word("Invalid Float Number"));
    edit->setFocus();
    return false;
}

// This and the methods down to Edt_trans_Add_Item_IdExit only supply the kind; the behaviour is in
// the shared addition methods, where a change reaches the other tabs too. The buttons and code
// pickers are connected to these wrappers, while grid clicks and item exits call the shared
// methods directly.
void Tfrm_Cus_Order::Ts_Orders_AdditionsShow() {
    additionTabShow(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::tbs_trans_addShow() {
    additionTabShow(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Stg_Order_AdditionsClick() {
    additionClick(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Stg_Order_trans_AdditionsClick() {
    additionClick(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Stg_Order_Tech_AddClick() {
    additionClick(OrderAdditionKind::Technical);
}
void Tfrm_Cus_Order::Btn_Order_Additions_NewClick() {
    additionNew(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Btn_Order_trans_Additions_NewClick() {
    additionNew(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Btn_Tech_add_newClick() {
    additionNew(OrderAdditionKind::Technical);
}
void Tfrm_Cus_Order::Btn_Order_Additions_AddClick() {
    additionAdd(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Btn_Order_trans_Additions_AddClick() {
    additionAdd(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Btn_Tech_add_addClick() {
    additionAdd(OrderAdditionKind::Technical);
}
void Tfrm_Cus_Order::Btn_Order_Additions_DeleteClick() {
    additionDelete(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Btn_Order_trans_Additions_DeleteClick() {
    additionDelete(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Btn_Tech_add_deleteClick() {
    additionDelete(OrderAdditionKind::Technical);
}
void Tfrm_Cus_Order::Select_Order_Add_CodeExit() {
    additionCodeExit(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Select_Order_trans_Add_CodeExit() {
    additionCodeExit(OrderAdditionKind::Transport);
}
void Tfrm_Cus_Order::Select_Tech_add_codeExit() {
    additionCodeExit(OrderAdditionKind::Technical);
}
void Tfrm_Cus_Order::Edt_Add_Item_IdExit() {
    additionItemExit(OrderAdditionKind::Item);
}
void Tfrm_Cus_Order::Edt_trans_Add_Item_IdExit() {
    additionItemExit(OrderAdditionKind::Transport);
}

// ------------------------------------------------------------------------------------------------
// Usage, batch book, "Mix", "Prev. Orders" and the agent

void Tfrm_Cus_Order::slct_elementExit() {
    // A usage only proposes values: if an item is already entered, neither the item nor the level
    // is touched.
    if (!ui->Slct_Element->Do_Tran(ui->Slct_Element) || !ui->Edt_Item_Id->text().trimmed().isEmpty())
        return;
    const int usage = intOr(ui->Slct_Element->text(), 0);
    QString item;
    // If the lookup gives no item the text stays empty, and the method still fills the level
    // before it stops.
    Get_Val_Fld_Str(kOrderUsages, usage, QStringLiteral("ITEM_CODE"), item);
    int level = 0;
    // The level is taken over only when the usage supplies one and slct_exp_lvl_tbl is not 0. A
    // level that does not translate is cleared again.
    if (Get_Val_Fld_Int(kOrderUsages, usage, QStringLiteral("EXP_LVL"), level) && slct_exp_lvl_tbl != 0) {
        ui->slct_exp_lvl->setText(QString::number(level));
        if (!ui->slct_exp_lvl->Do_Tran(ui->slct_exp_lvl))
            ui->slct_exp_lvl->clear();
    }
    item = item.trimmed();
    if (item.isEmpty())
        return;
    ui->Edt_Item_Id->setText(item);
    // Filled from the usage: no focus moves and nothing that depends on the item is cleared.
    const bool shown = In_Show;
    // The former value is put back afterwards instead of true, because this can run while In_Show
    // is already false.
    In_Show = false;
    Edt_Item_IdExit();
    In_Show = shown;
}

// Keeps a book only if it is a nonzero whole number that translates. Empty, "0", "abc" and an
// unknown number all end with an empty picker and the label naming the default, which
// btn_show_mixClick reads as 0.
void Tfrm_Cus_Order::Select_Batch_BookExit() {
    const QString typed = ui->slct_batch_book->text().trimmed();
    if (!typed.isEmpty() && intOr(typed, 0) != 0 && ui->slct_batch_book->Do_Tran(ui->slct_batch_book))
        return;
    ui->slct_batch_book->clear();
    ui->lbl_batch_book->setText(word("Use plant default batch book"));
}

// Finds the book in steps: the one entered, otherwise the one Get_Plant_Batch_Book gives for the
// requested plant at the current time, with Local_Plant standing in when no plant is entered. With
// no book and plant 4 entered, it asks for the book of plant 4.
void Tfrm_Cus_Order::btn_show_mixClick() {
    int book = intOr(ui->slct_batch_book->text(), 0);
    if (book == 0) {
        int plant = intOr(ui->Select_Req_Plant->text(), 0);
        if (plant == 0)
            plant = Local_Plant;
        DateTime at = Now();
        book = Get_Plant_Batch_Book(plant, at);
    }
    Open_Form(QStringLiteral("TFrm_Batch_Ticket"),
              {{QStringLiteral("Update_Permission"), false},
               {QStringLiteral("BBM_BOOK_NO"), book},
               {QStringLiteral("BBM_ITEM_CODE"), prod_item_code},
               {QStringLiteral("BBM_VER_NO"), -1},
               {QStringLiteral("BBM_CUST_CODE"), 0},
               {QStringLiteral("BBM_MIX_PLANT"), 0},
               {QStringLiteral("BBM_MIX_BATCH_UNIT"), 0},
               {QStringLiteral("BBK_DESCRIPTION"), QString()}},
              true, this);
}

// Opens the orders view for the current customer and site, and does nothing until a customer is
// known.
void Tfrm_Cus_Order::btn_view_other_ordersClick() {
    if (COR_CUST_CODE <= 0)
        return;
    // The typed customer code is passed as Walkin_prm only when Rad_Wi is checked, otherwise 0.
    // COR_CUST_CODE goes along in both cases.
    const bool walkin = ui->Rad_Wi->isChecked();
    Open_Form(kCusOrdersViewForm,
              {{QStringLiteral("local_Dispatcher"), Local_Dispatcher},
               {QStringLiteral("Dispatchers_Lst"), Dispatchers_Lst},
               {QStringLiteral("Plants_Lst"), Plants_Lst},
               {QStringLiteral("Is_Local"), is_local},
               {QStringLiteral("plant_prm"), -1},
               {QStringLiteral("order_num_prm"), -1},
               {QStringLiteral("Called_From_Menu"), true},
               {QStringLiteral("from_cus_order"), true},
               {QStringLiteral("customer_prm"), COR_CUST_CODE},
               {QStringLiteral("Walkin_prm"), walkin ? intOr(ui->Edt_Cus_Code->text(), 0) : 0},
               {QStringLiteral("site_prm"), COR_SITE_number}},
              true, this);
}

// As in the other simple pickers, a code that does not translate is removed, so it does not remain
// in the order.
void Tfrm_Cus_Order::slct_agentExit() {
    if (!ui->slct_agent->Do_Tran(ui->slct_agent))
        ui->slct_agent->clear();
}

void Tfrm_Cus_Order::select_calc_plantExit() {
    if (!ui->select_calc_plant->Do_Tran(ui->select_calc_plant))
        ui->select_calc_plant->clear();
}

void Tfrm_Cus_Order::Edt_Item_IdDblClick() {
    // Items whose unit code is above 0; with customer and site known, the picker may offer theirs.
    FormFields presets{{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}};
    // Customer and site go in together or not at all: a customer without a site leaves the presets
    // as they are.
    if (COR_CUST_CODE > 0 && COR_SITE_number > 0) {
        presets.insert(QStringLiteral("cust_code"), COR_CUST_CODE);
        presets.insert(QStringLiteral("site_code"), COR_SITE_number);
        presets.insert(QStringLiteral("cust_name"), ui->Edt_Cus_NAME->text());
        presets.insert(QStringLiteral("site_desc"), ui->edt_site_desc->text());
    }
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"), presets, true, this);
    if (!picker.available)
        return;
    const QString item = picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString();
    ui->Edt_Item_Id->setText(item);
    // Setting the text does not run the exit handling, so it is called here. In_Show keeps its
    // value, unlike in slct_elementExit, so the item is treated as one the user entered.
    Edt_Item_IdExit();
}

// The editor is enabled first because Qt gives no focus to a disabled widget.
void Tfrm_Cus_Order::lbl_aliasClick() {
    ui->Edt_Item->setEnabled(true);
    ui->Edt_Item->setFocus();
}

// Empty text, unreadable text and a typed 0 all read as 0 and bring the message. It only informs:
// the text and the focus stay as they are.
void Tfrm_Cus_Order::edt_schdld_qntExit() {
    if (Str_To_Float_Def(ui->edt_schdld_qnt->text(), 0) == 0)
        Show_Msg(word("Qty must be a numeric value"));
}
