/*
 * Lets the user add, change and remove an order's operations in memory, one row at a time. A
 * button handler changes Order_Operations first; where the rows changed, the grid is then redrawn
 * from that list and the editors are filled from its current row, so the grid is only a view.
 * New_ORDER_Oper is kept in step with the list's own new-row mode. The handlers don't set the
 * buttons themselves: they emit listButtonsDue, and the receiver has to call setButtons(). setup()
 * must come first, because the handlers read f and m_orderStart.
 */
#include "orders/forms/cus_order/operations_tab.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/value_picker.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "orders/forms/remarks_grid.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_operations_tab.h"

namespace {

constexpr int kOperationTypes = 3207;

// Splits one due time over the two editors; Btn_Order_Oper_AddClick joins the two halves again
// before it stores them.
void setDue(QDateEdit* date, QTimeEdit* time, DateTime due) {
    const QDateTime at = due.toQDateTime();
    date->setDate(at.date());
    time->setTime(at.time());
}

} // namespace

CusOrderOperationsTab::CusOrderOperationsTab(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CusOrderOperationsTab>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Ui type to
// delete it.
CusOrderOperationsTab::~CusOrderOperationsTab() = default;

void CusOrderOperationsTab::setup(const CusOrderState& state, std::function<DateTime()> orderStart) {
    // Set before anything else, as setButtons() below reads the permission through it. Only the
    // address is kept, so the state must outlive the tab's use of it.
    f = &state;
    m_orderStart = std::move(orderStart);
    Prepare_String_Grid(ui->Stg_Order_Oper);
    Value_Picker(ui->Select_Order_Oper_Type, ui->lbl_order_oper_type, kOperationTypes);
    fillGrid();
    setButtons();
    Guarded_Clicks<CusOrderOperationsTab>(
        this, {{ui->Btn_Order_Oper_New, "Tfrm_Cus_Order.Btn_Order_Oper_NewClick",
                &CusOrderOperationsTab::Btn_Order_Oper_NewClick},
               {ui->Btn_Order_Oper_Add, "Tfrm_Cus_Order.Btn_Order_Oper_AddClick",
                &CusOrderOperationsTab::Btn_Order_Oper_AddClick},
               {ui->Btn_Order_Oper_Delete, "Tfrm_Cus_Order.Btn_Order_Oper_DeleteClick",
                &CusOrderOperationsTab::Btn_Order_Oper_DeleteClick}});
    Pick_Then_Run(ui->Select_Order_Oper_Type, "Tfrm_Cus_Order.Select_Order_Oper_TypeExit",
                  [this] { Select_Order_Oper_TypeExit(); });
    connect(ui->Stg_Order_Oper, &QTableWidget::cellClicked, this, [this](int row, int) {
        guarded("Tfrm_Cus_Order.Stg_Order_OperClick", [&] {
            // Grid row 3 is list index 2, and a click on the titles passes -1. While a new row is
            // being typed, a click leaves the list's selection alone.
            if (!Order_Operations.newRow())
                Order_Operations.select(row - kListFirstRow);
            Stg_Order_OperClick();
        });
    });
}

// Replaces the list only; the grid keeps showing its old rows until fillGrid() runs.
void CusOrderOperationsTab::load(int plant, int number) {
    Order_Operations.setRows(Load_Order_Operations(plant, number));
}

void CusOrderOperationsTab::loadNewOrder() {
    Order_Operations.setRows({});
}

void CusOrderOperationsTab::setButtons() {
    const OrderOperationList& ops = Order_Operations;
    const bool opsNew = ops.newRow();
    // The index is tested first, so mayChange() is not asked about a row when none is current.
    const bool opsChangeable = ops.current() >= 0 && ops.mayChange(ops.current());
    ui->Btn_Order_Oper_New->setEnabled(f->Update_Permission && !opsNew);
    ui->Btn_Order_Oper_Add->setText(Translated_Caption(opsNew ? "Add" : "Update"));
    ui->Btn_Order_Oper_Add->setEnabled(f->Update_Permission && (opsNew || opsChangeable));
    ui->Btn_Order_Oper_Delete->setText(Translated_Caption(opsNew ? "Undo" : "Delete"));
    // In new mode this button is "Undo", which needs an existing row to go back to; with an empty
    // list the tab stays in new mode.
    ui->Btn_Order_Oper_Delete->setEnabled(f->Update_Permission &&
                                          (opsNew ? !ops.rows().isEmpty() : opsChangeable));
}

// Gives four cells for each operation. fillListGrid() puts the row number in front of them, so the
// first title is blank and the first share, 0.2, belongs to the date column.
void CusOrderOperationsTab::fillGrid() {
    QList<QStringList> rows;
    for (const OrderOperationLine& l : Order_Operations.rows())
        rows << QStringList{formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), l.due),
                            valueDesc(kOperationTypes, l.type), l.explain,
                            l.done ? QStringLiteral("X") : QString()};
    fillListGrid(ui->Stg_Order_Oper,
                 {QString(), QStringLiteral("Date"), QStringLiteral("Operation"), QStringLiteral("Remark"),
                  QStringLiteral("Done")},
                 {0.2, 0.3, 0.35, 0.1}, rows, Order_Operations.current());
}

// Does nothing while the form is still loading. An empty list goes straight to typing a new row;
// otherwise an unfinished new row is dropped and the first operation becomes current.
void CusOrderOperationsTab::Ts_ORDER_OPERShow() {
    if (!f->In_Show)
        return;
    if (Order_Operations.rows().isEmpty()) {
        Btn_Order_Oper_NewClick();
        return;
    }
    Order_Operations.undoNew();
    Order_Operations.select(0);
    New_ORDER_Oper = false;
    fillGrid();
    Stg_Order_OperClick();
}

// Copies the current row into the editors. It returns early in new mode, so that what the user is
// typing is not overwritten.
void CusOrderOperationsTab::Stg_Order_OperClick() {
    const int i = Order_Operations.current();
    if (i < 0 || Order_Operations.newRow())
        return;
    const OrderOperationLine& line = Order_Operations.rows()[i];
    ui->Edt_Explain->setText(line.explain);
    ui->Select_Order_Oper_Type->setText(QString::number(line.type));
    Select_Order_Oper_TypeExit();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, line.due);
    // Moving the current cell from code does not raise cellClicked, so this does not call the
    // handler again.
    ui->Stg_Order_Oper->setCurrentCell(i + kListFirstRow, 1);
    emit listButtonsDue();
}

// Also called when the tab is shown with no operations and when the last one is deleted. The focus
// moves only once the form is shown.
void CusOrderOperationsTab::Btn_Order_Oper_NewClick() {
    Order_Operations.startNew();
    New_ORDER_Oper = true;
    ui->Select_Order_Oper_Type->clear();
    ui->lbl_order_oper_type->clear();
    ui->Edt_Explain->clear();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, Proposed_Operation_Due(m_orderStart()));
    emit listButtonsDue();
    if (f->In_Show)
        ui->Dtp_Order_Oper_Date->setFocus();
}

void CusOrderOperationsTab::Btn_Order_Oper_AddClick() {
    // Taken before put() changes the list, because it decides the focus at the end: the New button
    // after an append, the date after an update.
    const bool appending = Order_Operations.newRow() || Order_Operations.current() < 0;
    const DateTime due =
        DateTime::fromQDateTime(QDateTime(ui->Dtp_Order_Oper_Date->date(), ui->DTP_order_oper_time->time()));
    // A blank or non-numeric type is passed as 0. A non-empty answer is the reason for refusal;
    // the method then stops with the editors, the grid and the mode flag as they were.
    const QString refused =
        Order_Operations.put(intOr(ui->Select_Order_Oper_Type->text(), 0), due, ui->Edt_Explain->text());
    if (!refused.isEmpty()) {
        Show_Msg(Translate_Word(refused));
        return;
    }
    New_ORDER_Oper = false;
    fillGrid();
    emit listButtonsDue();
    if (f->In_Show)
        (appending ? static_cast<QWidget*>(ui->Btn_Order_Oper_New) : ui->Dtp_Order_Oper_Date)->setFocus();
}

void CusOrderOperationsTab::Btn_Order_Oper_DeleteClick() {
    if (Order_Operations.newRow()) { // "Undo"
        // New mode has to end before Stg_Order_OperClick(), which would otherwise return without
        // restoring the current row's values.
        Order_Operations.undoNew();
        New_ORDER_Oper = false;
        emit listButtonsDue();
        Stg_Order_OperClick();
        return;
    }
    const int i = Order_Operations.current();
    if (i < 0) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    if (!Order_Operations.mayChange(i))
        return;
    // Cancel is passed as the default answer, and any answer but Ok leaves the row in place.
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Order_Operations.remove(i);
    fillGrid();
    if (Order_Operations.rows().isEmpty())
        Btn_Order_Oper_NewClick();
    else
        Stg_Order_OperClick();
}

// A code that Do_Tran() does not accept is cleared, so a later Add or Update reads the type as 0.
void CusOrderOperationsTab::Select_Order_Oper_TypeExit() {
    if (!ui->Select_Order_Oper_Type->Do_Tran(ui->Select_Order_Oper_Type))
        ui->Select_Order_Oper_Type->clear();
}
