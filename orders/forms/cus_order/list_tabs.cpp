/*
 * Runs the order form's operations tab and its three additions tabs, where lines are listed in a
 * grid and edited one at a time in entry fields. The lines, the current index and the new-row mode
 * live in the lists of the shared form state; a handler that changes a line changes the list
 * first, then brings grid, fields and buttons back in step with it. The additions tabs share one
 * set of handlers, which take a kind and get that tab's list and widgets from additionTab().
 * setup() gives the pickers their tables, fills the grids and wires the signals, with the handlers
 * run inside guarded(). The handlers for a tab being shown do nothing until f.In_Show is set.
 */
#include "orders/forms/cus_order/list_tabs.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/value_picker.h"

#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_cus_order_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>

namespace {

// The value table of the operation types. The picker and the grid's descriptions must read the
// same one, or a code chosen in the picker would show other words in the grid.
constexpr int kOperationTypes = 3207;
// A grid's first data row: row 0 carries the titles.
constexpr int kFirstRow = 1;

// The lookup's result is not checked: the cell shows whatever was left in desc, which starts
// empty.
QString valueDesc(int table, int line) {
    QString desc;
    Get_Val_Desc(table, line, desc);
    return desc;
}

// The code is trimmed for the lookup, so a stored code padded with blanks and one typed without
// them ask for the same item.
QString itemDesc(const QString& item) {
    QString desc;
    Get_Item_Desc(item.trimmed(), desc);
    return desc;
}

// Fills a list grid: titles in row 0, the rows numbered in column 0, the current row selected. Column 0
// is 50 pixels wide, the others take their shares of the rest.
void fillGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
              const QList<QStringList>& rows, int current) {
    // clear() drops the cells but keeps the dimensions, so both counts are set anew. The titles
    // take one row more than the data: 3 lines make 4 grid rows.
    grid->clear();
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(int(rows.size()) + kFirstRow);
    const auto put = [grid](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Without the editable flag a cell can be selected but not typed in; lines change through
        // the entry fields alone. The grid takes ownership of the item in setItem and deletes it
        // at the next clear().
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, c, item);
    };
    // Titles are translated here, so callers pass the untranslated words.
    for (int c = 0; c < titles.size(); ++c)
        put(0, c, Translate_Word(titles[c]));
    for (int r = 0; r < rows.size(); ++r) {
        put(r + kFirstRow, 0, QString::number(r + 1));
        // Column 0 holds the row number, so cell c goes to column c + 1; cells beyond the titled
        // columns are dropped.
        for (int c = 0; c < rows[r].size() && c + 1 < titles.size(); ++c)
            put(r + kFirstRow, c + 1, rows[r][c]);
    }
    // With a viewport 650 pixels wide, 600 are shared out: a share of 0.2 gets 120 and one of 0.3
    // gets 180. A viewport narrower than 50 gives 0 rather than negative widths.
    const int rest = std::max(grid->viewport()->width() - 50, 0);
    grid->setColumnWidth(0, 50);
    for (int c = 0; c < shares.size() && c + 1 < titles.size(); ++c)
        grid->setColumnWidth(c + 1, int(rest * shares[c]));
    // The list counts from 0 and the grid's data from row 1, so current 0 selects grid row 1; a
    // negative current selects nothing. setCurrentCell does not emit cellClicked, so no click
    // handler runs from here.
    if (current >= 0)
        grid->setCurrentCell(current + kFirstRow, 1);
}

// Splits one moment over the date and the time field; Btn_Order_Oper_AddClick joins the two again.
void setDue(QDateEdit* date, QTimeEdit* time, DateTime due) {
    const QDateTime at = due.toQDateTime();
    date->setDate(at.date());
    time->setTime(at.time());
}

} // namespace

// Keeps references and pointers only, so the state, the widgets and the owner must outlive this
// object. The widgets are not touched until setup().
CusOrderListTabs::CusOrderListTabs(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner)
    : f(state), ui(ui), m_owner(owner) {}

// One additions tab as borrowed pointers, so that the same handler serves each kind. A null member
// means the tab has no such widget; itemGroup, item and itemDesc are null together, so testing
// item covers the three.
struct CusOrderListTabs::AdditionTab {
    OrderAdditionList* list = nullptr;
    bool* newFlag = nullptr;
    QTableWidget* grid = nullptr;
    TSlctAdo* code = nullptr;
    QGroupBox* itemGroup = nullptr; // none on the technical tab
    QLineEdit* item = nullptr;
    QLineEdit* itemDesc = nullptr;
    QLineEdit* qnt = nullptr;
    QLineEdit* remark = nullptr;
    QCheckBox* control = nullptr; // the item tab's "Dispatcher's Control"
    QPushButton* btnNew = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
};

// Builds the set afresh at each call; it holds pointers into the state and the form, so a copy
// never goes out of date. The values are matched to the struct's fields by position: a field added
// in the middle of AdditionTab must be added at the same place in all three lists here.
CusOrderListTabs::AdditionTab CusOrderListTabs::additionTab(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Transport:
        return {&f.Order_Trans_Additions,
                &f.new_order_trans_add,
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
    // The first three nulls are the item group, the item and its description, the last one the
    // dispatcher's control.
    case OrderAdditionKind::Technical:
        return {&f.Order_Tech_Additions,
                &f.new_order_tect_add,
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
    // None is answered with the item tab, so the function returns a full set for whatever kind it
    // is given.
    case OrderAdditionKind::Item:
    case OrderAdditionKind::None:
        break;
    }
    return {&f.Order_Additions,
            &f.New_Order_Add,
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
// The kinds that have a tab, for the loops that fill, wire and enable them. None must stay out:
// additionTab() would answer it with the item tab, whose signals would then be connected twice.
constexpr OrderAdditionKind kAdditionKinds[] = {OrderAdditionKind::Item, OrderAdditionKind::Transport,
                                                OrderAdditionKind::Technical};
}

// To be called once: each call connects the signals again, and a second one would make a single
// click run its handler twice.
void CusOrderListTabs::setup() {
    Value_Picker(ui->Select_Order_Oper_Type, ui->lbl_order_oper_type, kOperationTypes);
    Value_Picker(ui->Select_Order_Add_Code, ui->lbl_order_add_code,
                 Addition_Code_Table(OrderAdditionKind::Item));
    Value_Picker(ui->Select_Order_trans_Add_Code, ui->lbl_order_trans_add_code,
                 Addition_Code_Table(OrderAdditionKind::Transport));
    Value_Picker(ui->Select_Tech_add_code, ui->lbl_tech_add_code,
                 Addition_Code_Table(OrderAdditionKind::Technical));
    // The item follows the addition's code: the group opens only for a code to be chosen.
    ui->Edt_Add_Item->setReadOnly(true);
    ui->Edt_trans_Add_Item->setReadOnly(true);
    fillGrids();
    connectListTabs();
}

// Repaints the grids from the lists and then sets the buttons, which depend on the lists' current
// rows. The entry fields are left as they are.
void CusOrderListTabs::fillGrids() {
    fillOperationsGrid();
    for (OrderAdditionKind kind : kAdditionKinds)
        fillAdditionsGrid(kind);
    setListButtons();
}

namespace {

// The names an addition tab's handlers are logged under.
struct AdditionNames {
    const char* newClick;
    const char* addClick;
    const char* deleteClick;
    const char* codeExit;
};

// The names are string literals, which live as long as the program, so the handlers can keep the
// bare pointers after the struct itself is gone.
AdditionNames additionNames(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Transport:
        return {"Tfrm_Cus_Order.Btn_Order_trans_Additions_NewClick",
                "Tfrm_Cus_Order.Btn_Order_trans_Additions_AddClick",
                "Tfrm_Cus_Order.Btn_Order_trans_Additions_DeleteClick",
                "Tfrm_Cus_Order.Select_Order_trans_Add_CodeExit"};
    case OrderAdditionKind::Technical:
        return {"Tfrm_Cus_Order.Btn_Tech_add_newClick", "Tfrm_Cus_Order.Btn_Tech_add_addClick",
                "Tfrm_Cus_Order.Btn_Tech_add_deleteClick", "Tfrm_Cus_Order.Select_Tech_add_codeExit"};
    case OrderAdditionKind::Item:
    case OrderAdditionKind::None:
        break;
    }
    return {"Tfrm_Cus_Order.Btn_Order_Additions_NewClick", "Tfrm_Cus_Order.Btn_Order_Additions_AddClick",
            "Tfrm_Cus_Order.Btn_Order_Additions_DeleteClick", "Tfrm_Cus_Order.Select_Order_Add_CodeExit"};
}

} // namespace

// The lambda keeps where as a pointer, not a copy of the text, so pass a literal. With this as the
// context object, the connection ends when this object is destroyed.
void CusOrderListTabs::click(QAbstractButton* button, const char* where, std::function<void()> run) {
    connect(button, &QAbstractButton::clicked, this, [where, run] { guarded(where, run); });
}

void CusOrderListTabs::connectListTabs() {
    click(ui->Btn_Order_Oper_New, "Tfrm_Cus_Order.Btn_Order_Oper_NewClick",
          [this] { Btn_Order_Oper_NewClick(); });
    click(ui->Btn_Order_Oper_Add, "Tfrm_Cus_Order.Btn_Order_Oper_AddClick",
          [this] { Btn_Order_Oper_AddClick(); });
    click(ui->Btn_Order_Oper_Delete, "Tfrm_Cus_Order.Btn_Order_Oper_DeleteClick",
          [this] { Btn_Order_Oper_DeleteClick(); });
    Pick_Then_Run(ui->Select_Order_Oper_Type, "Tfrm_Cus_Order.Select_Order_Oper_TypeExit",
                  [this] { Select_Order_Oper_TypeExit(); });
    connect(ui->Stg_Order_Oper, &QTableWidget::cellClicked, this, [this](int row, int) {
        guarded("Tfrm_Cus_Order.Stg_Order_OperClick", [&] {
            if (!f.Order_Operations.newRow())
                f.Order_Operations.select(row - kFirstRow);
            Stg_Order_OperClick();
        });
    });

    connectAdditionGrids();
    // The shown tab is recognised by its page and not by its index, so the pages can be reordered
    // without changing this.
    connect(ui->Pg_Orders, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* tab = ui->Pg_Orders->widget(index);
        if (tab == ui->ts_order_oper)
            guarded("Tfrm_Cus_Order.Ts_ORDER_OPERShow", [this] { Ts_ORDER_OPERShow(); });
        else if (tab == ui->ts_order_additions)
            guarded("Tfrm_Cus_Order.Ts_Orders_AdditionsShow",
                    [this] { additionTabShow(OrderAdditionKind::Item); });
        else if (tab == ui->ts_trans_additions)
            guarded("Tfrm_Cus_Order.tbs_trans_addShow",
                    [this] { additionTabShow(OrderAdditionKind::Transport); });
    });
}

void CusOrderListTabs::connectAdditionGrids() {
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        const AdditionNames names = additionNames(kind);
        click(t.btnNew, names.newClick, [this, kind] { additionNew(kind); });
        click(t.btnAdd, names.addClick, [this, kind] { additionAdd(kind); });
        click(t.btnDelete, names.deleteClick, [this, kind] { additionDelete(kind); });
        Pick_Then_Run(t.code, names.codeExit, [this, kind] { additionCodeExit(kind); });
        // The list belongs to the form state and outlives the local t, so the handler may hold its
        // address.
        OrderAdditionList* list = t.list;
        connect(t.grid, &QTableWidget::cellClicked, this, [this, kind, list](int row, int) {
            // The grids of the three kinds are logged under this one name.
            guarded("Tfrm_Cus_Order.Stg_Order_AdditionsClick", [&] {
                if (!list->newRow())
                    list->select(row - kFirstRow);
                additionClick(kind);
            });
        });
        QLineEdit* qnt = t.qnt;
        // editingFinished comes on Enter as well as on leaving the field, so the check runs for
        // both.
        connect(qnt, &QLineEdit::editingFinished, this,
                [this, qnt] { guarded("Tfrm_Cus_Order.Edt_Add_QntExit", [&] { Edt_Add_QntExit(qnt); }); });
        if (t.item) {
            connect(t.item, &QLineEdit::editingFinished, this, [this, kind] {
                guarded("Tfrm_Cus_Order.Edt_Add_Item_IdExit", [&] { additionItemExit(kind); });
            });
            // QLineEdit has no signal for a double click, so eventFilter() watches for the event.
            t.item->installEventFilter(this);
        }
    }
}

// A double click in an addition's item opens the item picker.
bool CusOrderListTabs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == ui->Edt_Add_Item_Id || watched == ui->Edt_trans_Add_Item_Id))
        guarded("Tfrm_Cus_Order.Edt_Add_Item_IdDblClick", [&] {
            additionItemPick(watched == ui->Edt_Add_Item_Id ? OrderAdditionKind::Item
                                                            : OrderAdditionKind::Transport);
        });
    // The base class returns false, so the line edit still gets the double click after the picker
    // has closed.
    return QObject::eventFilter(watched, event);
}

// The buttons of the list tabs follow the permission, the mode and whether the current row is done.
void CusOrderListTabs::setListButtons() {
    // To be called after each change of mode or current line. In new-row mode the second and third
    // buttons turn from "Update" and "Delete" into "Add" and "Undo", and their click handlers make
    // the same distinction from newRow().
    const OrderOperationList& ops = f.Order_Operations;
    const bool opsNew = ops.newRow();
    const bool opsChangeable = ops.current() >= 0 && ops.mayChange(ops.current());
    ui->Btn_Order_Oper_New->setEnabled(f.Update_Permission && !opsNew);
    ui->Btn_Order_Oper_Add->setText(Translated_Caption(opsNew ? "Add" : "Update"));
    ui->Btn_Order_Oper_Add->setEnabled(f.Update_Permission && (opsNew || opsChangeable));
    ui->Btn_Order_Oper_Delete->setText(Translated_Caption(opsNew ? "Undo" : "Delete"));
    // "Undo" needs a line to go back to. With an empty list in new-row mode, New and Undo are both
    // off and Add is on, given the permission.
    ui->Btn_Order_Oper_Delete->setEnabled(f.Update_Permission &&
                                          (opsNew ? !ops.rows().isEmpty() : opsChangeable));
    // Additions are not asked mayChange() as operations are: a current line is enough to update or
    // delete it.
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        const bool isNew = t.list->newRow();
        const bool hasCurrent = t.list->current() >= 0;
        t.btnNew->setEnabled(f.Update_Permission && !isNew);
        t.btnAdd->setText(Translated_Caption(isNew ? "Add" : "Update"));
        t.btnAdd->setEnabled(f.Update_Permission && (isNew || hasCurrent));
        t.btnDelete->setText(Translated_Caption(isNew ? "Undo" : "Delete"));
        t.btnDelete->setEnabled(f.Update_Permission && (isNew ? !t.list->rows().isEmpty() : hasCurrent));
    }
}

// ------------------------------------------------------------------------------------------------
// Operations

void CusOrderListTabs::fillOperationsGrid() {
    QList<QStringList> rows;
    for (const OrderOperationLine& l : f.Order_Operations.rows())
        rows << QStringList{formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), l.due),
                            valueDesc(kOperationTypes, l.type), l.explain,
                            l.done ? QStringLiteral("X") : QString()};
    // Four shares for the four columns after the row number. They add up to 0.95, which leaves a
    // twentieth of the width free.
    fillGrid(ui->Stg_Order_Oper,
             {QString(), QStringLiteral("Date"), QStringLiteral("Operation"), QStringLiteral("Remark"),
              QStringLiteral("Done")},
             {0.2, 0.3, 0.35, 0.1}, rows, f.Order_Operations.current());
}

// An empty list goes straight to entering its first line. Otherwise the tab opens on its first
// line, and an entry begun before the user left the tab is given up.
void CusOrderListTabs::Ts_ORDER_OPERShow() {
    if (!f.In_Show)
        return;
    if (f.Order_Operations.rows().isEmpty()) {
        Btn_Order_Oper_NewClick();
        return;
    }
    // The new-row mode has to end before Stg_Order_OperClick, which returns at once while it is on
    // and would leave the old entry in the fields. New_ORDER_Oper is kept in step with the list's
    // mode by hand.
    f.Order_Operations.undoNew();
    f.Order_Operations.select(0);
    f.New_ORDER_Oper = false;
    fillOperationsGrid();
    Stg_Order_OperClick();
}

// Copies the current line into the entry fields. It is also called after a delete, an undo and the
// tab's show, so it goes by the list's current index and not by a clicked row.
void CusOrderListTabs::Stg_Order_OperClick() {
    const int i = f.Order_Operations.current();
    if (i < 0 || f.Order_Operations.newRow())
        return;
    const OrderOperationLine& line = f.Order_Operations.rows()[i];
    ui->Edt_Explain->setText(line.explain);
    ui->Select_Order_Oper_Type->setText(QString::number(line.type));
    // Looks up the code just set, as if the user had left the field; a code that is not found is
    // emptied in the field, while the line keeps it.
    Select_Order_Oper_TypeExit();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, line.due);
    ui->Stg_Order_Oper->setCurrentCell(i + kFirstRow, 1);
    setListButtons();
}

void CusOrderListTabs::Btn_Order_Oper_NewClick() {
    f.Order_Operations.startNew();
    f.New_ORDER_Oper = true;
    ui->Select_Order_Oper_Type->clear();
    ui->lbl_order_oper_type->clear();
    ui->Edt_Explain->clear();
    // The due date and time are proposed from the order's start as it stands in the form now; a
    // later change of the start does not alter them here.
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, Proposed_Operation_Due(orderStart(ui)));
    setListButtons();
    if (f.In_Show)
        ui->Dtp_Order_Oper_Date->setFocus();
}

void CusOrderListTabs::Btn_Order_Oper_AddClick() {
    // Serves "Add" and "Update" alike. The mode is read before put(), because the focus at the end
    // depends on how the click began.
    const bool appending = f.Order_Operations.newRow() || f.Order_Operations.current() < 0;
    const DateTime due =
        DateTime::fromQDateTime(QDateTime(ui->Dtp_Order_Oper_Date->date(), ui->DTP_order_oper_time->time()));
    // An empty or unreadable type is passed as 0, and put() decides whether to take the line. A
    // text returned is the reason for refusing it: the handler stops there, with the entry still
    // in the fields to be corrected.
    const QString refused =
        f.Order_Operations.put(intOr(ui->Select_Order_Oper_Type->text(), 0), due, ui->Edt_Explain->text());
    if (!refused.isEmpty()) {
        Show_Msg(Translate_Word(refused));
        return;
    }
    f.New_ORDER_Oper = false;
    fillOperationsGrid();
    setListButtons();
    // After an added line the focus goes to "New", ready for the next one; after an update it
    // returns to the date. The cast gives both branches of the choice one type.
    if (f.In_Show)
        (appending ? static_cast<QWidget*>(ui->Btn_Order_Oper_New) : ui->Dtp_Order_Oper_Date)->setFocus();
}

void CusOrderListTabs::Btn_Order_Oper_DeleteClick() {
    if (f.Order_Operations.newRow()) { // "Undo"
        f.Order_Operations.undoNew();
        f.New_ORDER_Oper = false;
        // Set here and not left to Stg_Order_OperClick, which returns before its own call when
        // there is no current line.
        setListButtons();
        Stg_Order_OperClick();
        return;
    }
    const int i = f.Order_Operations.current();
    if (i < 0) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    if (!f.Order_Operations.mayChange(i))
        return;
    // Any answer but Ok keeps the line.
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    f.Order_Operations.remove(i);
    fillOperationsGrid();
    // Removing the last line turns the tab to entering a new one, as an empty list does when the
    // tab is shown. Otherwise the fields take the line that the list now holds as current.
    if (f.Order_Operations.rows().isEmpty())
        Btn_Order_Oper_NewClick();
    else
        Stg_Order_OperClick();
}

// A type that Do_Tran does not accept is emptied, so an unknown code does not stay in the field.
void CusOrderListTabs::Select_Order_Oper_TypeExit() {
    if (!ui->Select_Order_Oper_Type->Do_Tran(ui->Select_Order_Oper_Type))
        ui->Select_Order_Oper_Type->clear();
}

// ------------------------------------------------------------------------------------------------
// Additions

void CusOrderListTabs::fillAdditionsGrid(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const int table = Addition_Code_Table(kind);
    QList<QStringList> rows;
    for (const OrderAdditionLine& l : t.list->rows()) {
        const QString code = valueDesc(table, l.code);
        const QString qnt = formatNumber(l.quantity);
        // The cells must follow the order of the titles given for the same kind in the switch
        // below, as fillGrid pairs them by position. A transport line has 4 cells for 5 titles,
        // the first title being that of the row number.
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

void CusOrderListTabs::additionTabShow(OrderAdditionKind kind) {
    if (!f.In_Show)
        return;
    const AdditionTab t = additionTab(kind);
    if (t.list->rows().isEmpty()) {
        additionNew(kind);
        return;
    }
    // As on the operations tab, the new-row mode must end first, since additionClick shows nothing
    // while it is on.
    t.list->undoNew();
    t.list->select(0);
    *t.newFlag = false;
    fillAdditionsGrid(kind);
    additionClick(kind);
}

void CusOrderListTabs::additionClick(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const int i = t.list->current();
    if (i < 0 || t.list->newRow())
        return;
    const OrderAdditionLine& line = t.list->rows()[i];
    t.remark->setText(line.remark);
    t.code->setText(QString::number(line.code));
    // The order matters: additionCodeExit fills in the item that the code table gives, and the
    // line's own item is written over it afterwards. The other way round, the line would show the
    // table's item instead of the one stored with it.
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
    if (f.In_Show)
        t.code->setFocus();
}

void CusOrderListTabs::additionNew(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    t.list->startNew();
    *t.newFlag = true;
    t.code->clear();
    // A picker may have no description label, hence the test.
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
    if (f.In_Show)
        t.code->setFocus();
}

void CusOrderListTabs::additionAdd(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const bool appending = t.list->newRow() || t.list->current() < 0;
    OrderAdditionLine line;
    // An empty or unreadable code goes in as -1, so it is not mistaken for code 0; a quantity that
    // cannot be read goes in as 0. put() judges both.
    line.code = intOr(t.code->text(), -1);
    line.quantity = Str_To_Float_Def(t.qnt->text(), 0);
    line.remark = t.remark->text();
    if (t.item)
        line.item = t.item->text().trimmed();
    // A tab without the check box gives false.
    line.dispatcherControl = t.control && t.control->isChecked();
    // Unlike the operations' put(), this one can return several reasons. They are translated one
    // by one and shown in a single message, a line each, and the entry stays in the fields.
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
    if (f.In_Show)
        (appending ? static_cast<QWidget*>(t.btnNew) : t.code)->setFocus();
}

void CusOrderListTabs::additionDelete(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.list->newRow()) { // "Undo"
        t.list->undoNew();
        *t.newFlag = false;
        // Needed before additionClick, which does not reach its own call when the list has no
        // current line.
        setListButtons();
        additionClick(kind);
        return;
    }
    const int i = t.list->current();
    if (i < 0) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    t.list->remove(i);
    fillAdditionsGrid(kind);
    if (t.list->rows().isEmpty())
        additionNew(kind);
    else
        additionClick(kind);
}

void CusOrderListTabs::additionCodeExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    // On an unknown code only the code is emptied; the item and the quantity stay as they were.
    if (!t.code->Do_Tran(t.code)) {
        t.code->clear();
        return;
    }
    if (t.item) {
        QString item;
        // On the tabs with an item, a code is accepted only if its item can be read from the code
        // table; if not, it is emptied like an unknown one.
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
    // Only a new entry moves on to the quantity. When additionClick shows an existing line, this
    // step leaves the focus alone.
    if (t.list->newRow() && f.In_Show)
        t.qnt->setFocus();
}

// The description is derived from the item field each time, so call this after any step that sets
// the item. On the technical tab it does nothing.
void CusOrderListTabs::additionItemExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.item)
        t.itemDesc->setText(itemDesc(t.item->text()));
}

void CusOrderListTabs::additionItemPick(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    // In Qt a widget counts as disabled when a parent is, so an item field inside a group that
    // additionCodeExit has closed opens no picker.
    if (!t.item || !t.item->isEnabled())
        return;
    // Items whose unit code is above 0.
    const OpenedForm picker =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}},
                  true, m_owner);
    if (!picker.available)
        return;
    // If the picker hands back no ITEM_CODE, the field gets "0". The description is then read
    // again, since setting the text does not emit editingFinished.
    t.item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
    additionItemExit(kind);
}

// True for a number or an empty field, which additionAdd reads as 0. Otherwise the user is told,
// the text stays and the focus returns to it.
bool CusOrderListTabs::Edt_Add_QntExit(QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    double value = 0;
    if (text.isEmpty() || parseNumber(text, value))
        return true;
    Show_Msg(Translated_Caption("Invalid Float Number"));
    edit->setFocus();
    return false;
}
