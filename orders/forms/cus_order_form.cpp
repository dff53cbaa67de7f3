#include "orders/forms/cus_order_form.h"
#include "core/runtime/settings.h"
#include "orders/forms/value_picker.h"

#include "core/app/app_load.h"
#include "core/books/batch_books.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/dispatch/trip_times.h"
#include "core/forms/entered_values.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/settlement_service.h"
#include "core/sites/site_rows.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "customers/accounts/walkin.h"
#include "customers/rows/contract_rows.h"
#include "customers/rows/site_rows.h"
#include "customers/sites/site_distance.h"
#include "engines/batch/batch_book_rows.h"
#include "engines/pricing/item_price.h"
#include "orders/details/order_remarks.h"
#include "orders/details/order_timing.h"
#include "orders/entry/order_customer.h"
#include "orders/entry/order_item.h"
#include "orders/entry/order_plan_check.h"
#include "orders/entry/order_save.h"
#include "orders/forms/remarks_grid.h"
#include "orders/lifecycle/order_close.h"
#include "orders/rows/order_record.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/font_file.h"
#include "ui_cus_order_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

constexpr int kCustomerStatuses = 102;
constexpr int kTimingColumns = 8;
constexpr int kOrderUsages = 3206, kPouringMethods = 3214;
constexpr int kTaxCodes = 2, kStates = 3, kNamedDistances = 3211, kDispatchers = 3208, kOrderStatuses = 3220;

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account) {
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from ") +
            Contract_Row_Shape().table() + QStringLiteral("  WHERE ((CTR_CUSTOMER = 0) or (CTR_CUSTOMER=") +
            QString::number(account) + QStringLiteral("))")};
}

QString sitePickSql(int walkinBranch, int account) {
    return QStringLiteral(" Select SITE_NUMBER as CODE,SITE_DESCRIPTION as SITE FROM ") +
           Site_Row_Shape().table() + QStringLiteral("  WHERE SITE_ACC_BRANCH=") +
           QString::number(walkinBranch) + QStringLiteral(" AND SITE_ACCOUNT_NO =") +
           QString::number(account);
}

// A typed number, or the fallback when the text is not one.
// Runs once, when the watched widget is first shown (after its opener set its fields).
class OnFirstShow : public QObject {
public:
    OnFirstShow(QObject* parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && m_run)
            std::exchange(m_run, nullptr)();
        return false;
    }

private:
    std::function<void()> m_run;
};

int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

Tfrm_Cus_Order::Tfrm_Cus_Order(QWidget* owner)
    : StartedForm<QDialog>(owner), ui(std::make_unique<Ui::Tfrm_Cus_Order>()) {
    ui->setupUi(this);
    setObjectName(kCusOrderForm);
    Old_Customer = QStringLiteral("~~");
    ui->Memo_Notes->clear();
    // The board's background refresh waits while an order form is open; the close gives it back.
    ++appContext().Board_Refresh_Suspend_Count;
    ui->lbl_employee->setText(Get_User_Full_Name(Current_User_Id()));
    Local_Dispatcher = ini::concrete::dispatcher.reported();
    slct_exp_lvl_tbl = ini::concrete::exposureLevelTbl();
    if (slct_exp_lvl_tbl != 0) {
        Value_Picker(ui->slct_exp_lvl, ui->lbl_exp_lvl_desc, slct_exp_lvl_tbl);
    } else {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->slct_exp_lvl), static_cast<QWidget*>(ui->slct_exp_lvl_lbl),
              static_cast<QWidget*>(ui->lbl_exp_lvl_desc)})
            w->hide();
    }
    rem_grid_manager = std::make_unique<TRemarks_grid_manager>();
    BLOCK_MODIFY_CONTRACT = ini::general::blockModifyContract();

    ui->cmb_priority->addItems(
        {QStringLiteral("No Priority"), QStringLiteral("Regular Priority"), QStringLiteral("High Priority")});
    for (QTableWidget* g : {ui->STG_ORDER_REMARKS, ui->StringGrid1, ui->Stg_Order_Oper,
                            ui->Stg_Order_Additions, ui->Stg_Order_trans_Additions, ui->Stg_Order_Tech_Add})
        Prepare_String_Grid(g);
    m_remarksGrid = std::make_unique<RemarksTableGrid>(ui->STG_ORDER_REMARKS);
    m_remarksDelegate = new RemarksColorDelegate(ui->STG_ORDER_REMARKS);
    ui->STG_ORDER_REMARKS->setItemDelegate(m_remarksDelegate);
    ui->Select_Contract->Loc_Sql = QStringLiteral(" AND CTR_NUMBER=");
    ui->Select_Contract->Sel_Code_FNAME = QStringLiteral("CODE");
    ui->Select_Contract->Sel_Desc_FNAME = QStringLiteral("CONTRACT");
    ui->Select_Contract->Sel_Sql = contractPickSql(0);
    Value_Picker(ui->edt_type_order_rem, ui->lbl_type_order_rem, kRemarkTypes);
    Value_Picker(ui->edt_dir_order_rem, ui->lbl_dir_order_rem, ORDER_REMARK_DIRECTION);
    setupSitePickers();
    connectHandlers();
    connectSiteHandlers();
    setupListTabs();
}

Tfrm_Cus_Order::~Tfrm_Cus_Order() {
    if (!m_closed)
        --appContext().Board_Refresh_Suspend_Count;
}

void Tfrm_Cus_Order::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (In_Show)
        return;
    guarded("Tfrm_Cus_Order.FormShow", [this] { FormShow(); });
    m_shownValues = enteredOrder();
    // The after-show step runs once the form is on the screen.
    QTimer::singleShot(0, this, [this] { guarded("Tfrm_Cus_Order.WMAfterShow", [this] { WMAfterShow(); }); });
}

void Tfrm_Cus_Order::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    FormResize();
}

void Tfrm_Cus_Order::done(int result) {
    if (!m_closed) {
        m_closed = true;
        --appContext().Board_Refresh_Suspend_Count;
        appContext().Force_Board_Refresh = true;
    }
    QDialog::done(result);
}

// The remarks and the timing notes are lists the form loads when their tab shows and writes on their
// own buttons: they are no part of the order's unsaved changes.
QStringList Tfrm_Cus_Order::enteredOrder() const {
    return enteredValues(this, {ui->STG_ORDER_REMARKS, ui->StringGrid1});
}

void Tfrm_Cus_Order::reject() {
    if (!m_shownValues.isEmpty() && enteredOrder() != m_shownValues &&
        appContext().sink().ask(Translated_Caption("Exit Without Saving The Order ?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    StartedForm<QDialog>::reject();
}

void Tfrm_Cus_Order::connectHandlers() {
    const auto on = [this](QAbstractButton* b, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, where, handler] { guarded(where, [&] { (this->*handler)(); }); });
    };
    connect(ui->Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    on(ui->Btn_Ok, "Tfrm_Cus_Order.Btn_OkClick", &Tfrm_Cus_Order::Btn_OkClick);
    on(ui->btn_ok_with_load, "Tfrm_Cus_Order.btn_ok_with_loadClick", &Tfrm_Cus_Order::btn_ok_with_loadClick);
    on(ui->btn_prev_page, "Tfrm_Cus_Order.Btn_prev_pageDblClick", &Tfrm_Cus_Order::Btn_prev_pageDblClick);
    on(ui->btn_next_page, "Tfrm_Cus_Order.btn_next_pageClick", &Tfrm_Cus_Order::btn_next_pageClick);
    on(ui->btn_timing_new, "Tfrm_Cus_Order.btn_timing_newClick", &Tfrm_Cus_Order::btn_timing_newClick);
    on(ui->btn_timing_Save, "Tfrm_Cus_Order.btn_timing_SaveClick", &Tfrm_Cus_Order::btn_timing_SaveClick);
    on(ui->btn_timing_delete, "Tfrm_Cus_Order.btn_timing_deleteClick",
       &Tfrm_Cus_Order::btn_timing_deleteClick);
    on(ui->btn_new_ord_remark, "Tfrm_Cus_Order.btn_new_ord_remarkClick",
       &Tfrm_Cus_Order::btn_new_ord_remarkClick);
    on(ui->btn_add_order_remark, "Tfrm_Cus_Order.btn_add_order_remarkClick",
       &Tfrm_Cus_Order::btn_add_order_remarkClick);
    on(ui->btn_del_ord_remark, "Tfrm_Cus_Order.btn_del_ord_remarkClick",
       &Tfrm_Cus_Order::btn_del_ord_remarkClick);
    Btn_Plan = new QPushButton(QStringLiteral("Plan"), ui->pnl_dispatcher);
    Btn_Plan->setObjectName(QStringLiteral("Btn_Plan"));
    ui->pnl_dispatcher_layout->addWidget(Btn_Plan, 0, 4);
    on(Btn_Plan, "Tfrm_Cus_Order.Btn_PlanClick", &Tfrm_Cus_Order::Btn_PlanClick);
    // An order opened from a plan is not planned again from here.
    installEventFilter(new OnFirstShow(this, [this] { Btn_Plan->setVisible(!From_Plan); }));
    connect(ui->Edt_Frequency, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_FrequencyExit", [this] { Edt_FrequencyExit(); }); });
    connect(ui->Edt_Quantity, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityExit", [this] { Edt_QuantityExit(); }); });
    connect(ui->edt_order_remark, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_order_remarkExit", [this] { edt_order_remarkExit(); }); });
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("Tfrm_Cus_Order.StringGrid1SelectCell", [&] { StringGrid1SelectCell(row); });
    });
    connect(ui->STG_ORDER_REMARKS, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("Tfrm_Cus_Order.STG_ORDER_REMARKSSelectCell", [&] { STG_ORDER_REMARKSSelectCell(row); });
    });
    connect(ui->Pg_Orders, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui->Pg_Orders->widget(index) == ui->ts_order_remarks)
            guarded("Tfrm_Cus_Order.ts_order_remarksShow", [this] { ts_order_remarksShow(); });
    });
    // Leaving the type or the destination shows its description; a double click opens its list.
    for (TSlctAdo* e : {ui->edt_type_order_rem, ui->edt_dir_order_rem}) {
        e->OnExit = [e](QObject* sender) { e->Do_Tran(sender); };
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    }
}

// ------------------------------------------------------------------------------------------------
// The after-show step and the small field handlers

void Tfrm_Cus_Order::WMAfterShow() {
    if (FORCE_CHANGE_STATUS)
        ui->Btn_Change_Status->click();
    Enable_Panel(ui->pnl_dispatcher, Disp_Update_Permission);
    if (!Wait_and_Update_ItemID.isEmpty()) {
        ui->Edt_Item_Id->setText(Wait_and_Update_ItemID);
        if (ui->Edt_Item_Id->OnExit)
            ui->Edt_Item_Id->OnExit(ui->Edt_Item_Id);
    }
}

void Tfrm_Cus_Order::Edt_FrequencyExit() {
    const QString text = ui->Edt_Frequency->text().trimmed();
    bool ok = true;
    if (!text.isEmpty())
        text.toInt(&ok);
    if (ok)
        return;
    Show_Msg(Translated_Caption("Invalid Number"));
    if (In_Show)
        ui->Edt_Frequency->setFocus();
}

void Tfrm_Cus_Order::Edt_QuantityExit() {
    double qnt = 0;
    if (!parseNumber(ui->Edt_Quantity->text(), qnt) || qnt == 0) {
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
        return;
    }
    if (prod_ratio != 1)
        ui->lbl_prod_qnt->setText(QStringLiteral("(") +
                                  formatNumber(Round_By(QStringLiteral("R"), qnt * prod_ratio, 0.01)) +
                                  QLatin1Char(' ') + prod_unit + QStringLiteral(")"));
    else
        ui->lbl_prod_qnt->clear();
}

void Tfrm_Cus_Order::setEditable(QWidget* w, bool editable) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(!editable);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(!editable);
    w->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void Tfrm_Cus_Order::Set_Site_Fields_Editable(bool editable) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->ed_address, ui->Sel_CITY_CODE, ui->Ed_city_Name, ui->Slct_Miror_site,
             ui->edt_Default_dist_cust, ui->Slct_Vat_code, ui->ed_zip, ui->slct_project,
             ui->Edt_Default_Trip_Time, ui->edt_actual_dist, ui->memo_dirving_directions})
        setEditable(w, editable);
    ui->CBSLCT_STATE->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    ui->CBSLCT_STATE->setEnabled(editable);
}

void Tfrm_Cus_Order::Save_Order_Remarks() {
    rem_grid_manager->SaveToDB(COR_PLANT, COR_NUMBER);
}

// ------------------------------------------------------------------------------------------------
// The customer check

void Tfrm_Cus_Order::setCustomerNotFound() {
    Cust_allowed_plants.clear();
    for (QLineEdit* code :
         {static_cast<QLineEdit*>(ui->Select_Site), static_cast<QLineEdit*>(ui->select_dest)}) {
        code->setFocusPolicy(Qt::NoFocus);
        code->clear();
    }
    for (QLineEdit* desc : {ui->edt_site_desc, ui->edt_dest_desc})
        setEditable(desc, true);
    ui->Edt_Cus_ID_PC->clear();
    ui->Edt_Cus_NAME->clear();
    Set_Site_Fields_Editable(true);
    COR_CUST_CODE = 0;
}

int Tfrm_Cus_Order::check_cust_data() {
    if (ui->rg_searchmode_id->isChecked() && !ui->Edt_Cus_ID_PC->text().trimmed().isEmpty()) {
        try {
            const auto code = Customer_Code_By_ID_PC(ui->Edt_Cus_ID_PC->text());
            ui->Edt_Cus_Code->setText(code ? QString::number(*code) : QString());
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("check_cust_data ID_PC search error :") + e.text(), 0);
        }
    }
    int result = CustCheck::Ok;
    if (ui->Rad_Reg->isChecked()) {
        bool parsed = false;
        const int code = ui->Edt_Cus_Code->text().trimmed().toInt(&parsed);
        result = checkRegularCustomer(parsed, code);
        if (result == CustCheck::NotFound)
            return result;
    } else {
        result = checkWalkinCustomer(intOr(ui->Edt_Cus_Code->text(), 0));
    }
    if (COR_CUST_CODE > 0 && Cor_Customer_Contract == 0) {
        const QList<int> valid = Customer_Contracts_Valid_At(COR_CUST_CODE, Now());
        if (valid.size() == 1)
            Cor_Customer_Contract = valid.first();
    }
    if (intOr(ui->Select_Site->text(), 0) == 0)
        COR_site_contract = Cor_Customer_Contract;
    Set_Default_Contract();
    return result;
}

int Tfrm_Cus_Order::checkRegularCustomer(bool parsed, int code) {
    std::optional<OrderAccount> account;
    try {
        // A code that is not a number is no customer's.
        if (parsed)
            account = Read_Order_Account(code);
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("check_cust_data code search error :") + e.text(), 0);
    }
    if (!account) {
        Show_Msg(Translated_Caption("Customer Not Found in DataBase"));
        setCustomerNotFound();
        return CustCheck::NotFound;
    }
    ui->Edt_Cus_ID_PC->setText(account->idPc);
    CST_MODIFY_CONTRACT = account->modifyContract;
    Customer_Status = account->status;
    Cor_Customer_Contract = account->contract;
    ui->Edt_Cus_NAME->setText(account->name);
    setEditable(ui->Edt_Cus_NAME, false);
    ui->Select_Site->Sel_Sql = {
        sitePickSql(0, code) +
        (Active_site_status_sql.isEmpty() ? QString() : QStringLiteral(" AND ") + Active_site_status_sql)};
    ui->Select_Contract->Sel_Sql = contractPickSql(code);
    if (ui->lbl_cust_status->isVisible()) {
        QString desc;
        Get_Val_Desc(kCustomerStatuses, Customer_Status, desc);
        ui->lbl_cust_status->setText(desc + QStringLiteral(", ") + account->remark);
        // The status's colour is a stored colour number, as every value table keeps its colours.
        int colour = 0;
        if (Get_Val_Fld_Int(kCustomerStatuses, Customer_Status, QStringLiteral("COLOR"), colour) &&
            colour != 0)
            ui->lbl_cust_status->setStyleSheet(QStringLiteral("color: %1").arg(Stored_Colour(colour).name()));
    }
    const int result = !Cust_Status_OK(Customer_Status) ? CustCheck::StatusNotOk
                       : Check_Cust_Credit(code)        ? CustCheck::Ok
                                                        : CustCheck::CreditExceeded;
    def_Order_Status = Default_Order_Status(Customer_Status);
    New_Site_Defaults(account->customerType, Def_site_type, def_site_status);
    COR_CUST_CODE = code;
    COR_WALKIN_BRANCH = 0;
    Cust_allowed_plants.clear();
    Get_Site_Plants(code, 0, 0, Cust_allowed_plants);
    return result;
}

int Tfrm_Cus_Order::checkWalkinCustomer(int number) {
    setEditable(ui->select_dest, false);
    setEditable(ui->edt_dest_desc, false);
    walkin_found = false;
    if (number > 0) {
        std::optional<QString> name;
        try {
            name = Read_Walkin_Name(number);
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("check_cust_data code search error :") + e.text(), 0);
        }
        walkin_found = name.has_value();
        if (walkin_found) {
            ui->Edt_Cus_NAME->setText(*name);
        } else {
            Show_Msg(Translated_Caption("Walkin Customer Not Found"));
            ui->Edt_Cus_Code->clear();
            ui->Edt_Cus_ID_PC->clear();
            ui->Edt_Cus_NAME->clear();
        }
    }
    if (walkin_found) {
        COR_WALKIN_BRANCH = number;
        setEditable(ui->Edt_Cus_NAME, false);
        setEditable(ui->Select_Site, true);
        Set_Site_Fields_Editable(true);
        setEditable(ui->edt_site_desc, false);
    } else {
        setEditable(ui->Edt_Cus_NAME, true);
        setEditable(ui->Select_Site, false);
        setEditable(ui->edt_site_desc, true);
        ui->Select_Site->clear();
        ui->select_dest->clear();
        ui->Edt_Cus_Code->clear();
        COR_WALKIN_BRANCH = 0;
    }
    const int walkinBranch = intOr(ui->Select_Walkin_Branch->text(), 0);
    const BranchWalkinDefaults branch =
        Read_Branch_Walkin_Defaults(walkinBranch != 0 ? walkinBranch : Local_Plant);
    if (COR_CUST_CODE == 0)
        COR_CUST_CODE = branch.account;
    Cor_Customer_Contract = branch.priceList;
    ui->Select_Site->Sel_Sql = {sitePickSql(COR_WALKIN_BRANCH, COR_CUST_CODE)};
    ui->Select_Contract->Sel_Sql = contractPickSql(COR_CUST_CODE);
    if (const auto a = Read_Order_Account(COR_CUST_CODE)) {
        Customer_Status = a->status;
        New_Site_Defaults(a->customerType, Def_site_type, def_site_status);
    }
    def_Order_Status = Default_Order_Status(Customer_Status);
    return walkin_found ? CustCheck::Ok : CustCheck::NotFound;
}

void Tfrm_Cus_Order::Set_Default_Contract() {
    if (Is_Head_Office_App())
        COR_site_contract = Flag_Force_Contract_Change ? intOr(ui->Select_Contract->text(), 0) : COR_CONTRACT;
    if (In_Show && create_like_option != 0)
        COR_CONTRACT = COR_site_contract;
    COR_CALC_CONTRACT = COR_site_contract;
    ui->Select_Contract->setText(QString::number(COR_site_contract));
    ui->lbl_default_contract->setText(QStringLiteral("(") + Translated_Caption("Default") +
                                      QStringLiteral(")"));
    ui->Select_Contract->Do_Tran(ui->Select_Contract);
}

// ------------------------------------------------------------------------------------------------
// Timing notes

void Tfrm_Cus_Order::LoadOrderTimingToGrid() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(1);
    Set_Grid_Titles(grid, {Translated_Caption("CLIENT REQUEST DATE"), Translated_Caption("TIMING NOTE ID"),
                           Translated_Caption("COR_ORDER_NUM"), Translated_Caption("COR_CLIENT_REQ_DATE"),
                           Translated_Caption("COR_QNT"), Translated_Caption("COR_CLIENT_NAME"),
                           Translated_Caption("COR_CLIENT_NUMBER"), Translated_Caption("COR_NOTES")});
    const QString when = formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat;
    const QList<OrderTimingNote> notes = Order_Timing_Notes(COR_PLANT, COR_NUMBER);
    grid->setRowCount(int(notes.size()) + 1);
    for (int i = 0; i < notes.size(); ++i) {
        const OrderTimingNote& n = notes[i];
        const QString cells[kTimingColumns] = {formatDateTime(when, n.entered),
                                               QString::number(n.id),
                                               QString::number(COR_NUMBER),
                                               formatDateTime(when, n.clientRequested),
                                               formatNumber(n.quantity),
                                               n.clientName,
                                               n.clientNumber,
                                               n.notes};
        for (int c = 0; c < kTimingColumns; ++c)
            grid->setItem(i + 1, c, new QTableWidgetItem(cells[c]));
    }
    m_timingNotes = notes;
    if (!notes.isEmpty())
        grid->setCurrentCell(int(notes.size()), 1);
}

void Tfrm_Cus_Order::DisplayOrderTimingRow(int row) {
    if (row < 1 || row > m_timingNotes.size())
        return;
    const OrderTimingNote& n = m_timingNotes[row - 1];
    ui->dtp_timing_client_date->setDateTime(n.clientRequested.toQDateTime());
    ui->edt_timing_qnt->setText(formatNumber(n.quantity));
    ui->edt_timing_client_name->setText(n.clientName);
    ui->edt_timing_client_number->setText(n.clientNumber);
    ui->edt_timing_notes->setText(n.notes);
}

void Tfrm_Cus_Order::StringGrid1SelectCell(int row) {
    if (row < 1)
        return;
    DisplayOrderTimingRow(row);
    ui->btn_timing_Save->setText(Translated_Caption("Update"));
    ui->btn_timing_new->setEnabled(true);
}

int Tfrm_Cus_Order::currentTimingId() const {
    const int row = ui->StringGrid1->currentRow();
    return row >= 1 && row <= m_timingNotes.size() ? m_timingNotes[row - 1].id : 0;
}

OrderTimingNote Tfrm_Cus_Order::timingNoteFromEdits() const {
    OrderTimingNote n;
    n.clientRequested = DateTime::fromQDateTime(ui->dtp_timing_client_date->dateTime());
    parseNumber(ui->edt_timing_qnt->text(), n.quantity);
    n.clientName = ui->edt_timing_client_name->text();
    n.clientNumber = ui->edt_timing_client_number->text();
    n.notes = ui->edt_timing_notes->text();
    return n;
}

void Tfrm_Cus_Order::btn_timing_newClick() {
    // Notes belong to a stored order: a new order has no number to keep them under yet.
    if (COR_NUMBER == 0)
        return;
    if (currentTimingId() != 0) {
        for (QLineEdit* e : {ui->edt_timing_qnt, ui->edt_timing_client_name, ui->edt_timing_client_number,
                             ui->edt_timing_notes})
            e->clear();
        ui->dtp_timing_client_date->setDateTime(Now().toQDateTime());
        ui->dtp_timing_client_date->setFocus();
    }
    Insert_Order_Timing(COR_PLANT, COR_NUMBER, timingNoteFromEdits());
    LoadOrderTimingToGrid();
    ui->btn_timing_Save->setText(Translated_Caption("Save"));
    ui->btn_timing_new->setEnabled(false);
}

void Tfrm_Cus_Order::btn_timing_SaveClick() {
    const int id = currentTimingId();
    if (id == 0) {
        btn_timing_newClick();
        return;
    }
    const int row = ui->StringGrid1->currentRow();
    OrderTimingNote n = timingNoteFromEdits();
    n.id = id;
    try {
        Update_Order_Timing(n);
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("btn_timing_SaveClick Error: ") + e.text(), 0);
    }
    LoadOrderTimingToGrid();
    ui->btn_timing_new->setEnabled(true);
    if (row < ui->StringGrid1->rowCount())
        ui->StringGrid1->setCurrentCell(row, 1);
}

void Tfrm_Cus_Order::btn_timing_deleteClick() {
    const int id = currentTimingId();
    if (id == 0)
        return;
    if (appContext().sink().ask(Translated_Caption("Delete this row?"), MessageSink::Yes | MessageSink::No,
                                MessageSink::No) != MessageSink::Yes)
        return;
    Delete_Order_Timing(id);
    LoadOrderTimingToGrid();
}

// ------------------------------------------------------------------------------------------------
// Remarks

bool Tfrm_Cus_Order::remarkDestinationsShown() const {
    return !ui->grp_dest_order_remarks->isHidden();
}

void Tfrm_Cus_Order::ts_order_remarksShow() {
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    Set_Grid_Titles(grid,
                    {QString(), Translated_Caption("Plant"), Translated_Caption("Order"),
                     Translated_Caption("From"), Translated_Caption("From"), Translated_Caption("To"),
                     Translated_Caption("To"), Translated_Caption("Status"), Translated_Caption("Status"),
                     Translated_Caption("Type"), Translated_Caption("Type"), Translated_Caption("Remark"),
                     Translated_Caption("Date/Time"), Translated_Caption("Sender")});
    const bool dest = remarkDestinationsShown();
    const double shares[kRemarksGridColumns] = {
        0.02, 0, 0, 0, dest ? 0.05 : 0, 0, dest ? 0.05 : 0, 0, dest ? 0.15 : 0, 0, 0.1, 0.43, 0.1, 0.05};
    const int width = grid->width();
    for (int c = 0; c < kRemarksGridColumns; ++c) {
        grid->setColumnWidth(c, qRound(shares[c] * width));
        grid->setColumnHidden(c, shares[c] == 0);
    }
    m_remarksDelegate->coloured = dest;
    rem_grid_manager->Initialize(COR_PLANT, COR_NUMBER, m_remarksGrid.get());
    rem_grid_manager->InvalidateGrid();
    if (grid->rowCount() > 1) {
        remarkEditorsFromRow(1);
        grid->setCurrentCell(1, 11);
    }
}

void Tfrm_Cus_Order::remarkEditorsFromRow(int row) {
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    ui->edt_type_order_rem->setText(Grid_Cell(grid, row, 9));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_dir_order_rem->setText(Grid_Cell(grid, row, 5));
    ui->edt_dir_order_rem->Do_Tran(ui->edt_dir_order_rem);
    ui->edt_order_remark->setText(Grid_Cell(grid, row, 11));
}

void Tfrm_Cus_Order::STG_ORDER_REMARKSSelectCell(int row) {
    if (row < 1 || new_remark_mode == 1)
        return;
    remarkEditorsFromRow(row);
}

void Tfrm_Cus_Order::btn_new_ord_remarkClick() {
    new_remark_mode = 1;
    ui->btn_add_order_remark->setText(Translated_Caption("Add"));
    ui->edt_type_order_rem->setText(QStringLiteral("0"));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_order_remark->clear();
    if (remarkDestinationsShown()) {
        ui->edt_dir_order_rem->setText(QStringLiteral("2"));
        ui->edt_dir_order_rem->Do_Tran(ui->edt_dir_order_rem);
        ui->edt_dir_order_rem->setFocus();
    } else {
        // No destination to choose: the remark goes to the default one.
        ui->edt_dir_order_rem->clear();
    }
}

void Tfrm_Cus_Order::btn_add_order_remarkClick() {
    const int type = intOr(ui->edt_type_order_rem->text(), 0);
    const int dest = intOr(ui->edt_dir_order_rem->text(), 2);
    const QString remark = ui->edt_order_remark->text();
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    if (new_remark_mode == 1) {
        rem_grid_manager->AddRecord(type, dest, remark);
        ui->btn_add_order_remark->setText(Translated_Caption("Update"));
        new_remark_mode = 0;
        grid->setCurrentCell(grid->rowCount() - 1, 11);
        return;
    }
    const int row = grid->currentRow();
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be modified"));
        if (grid->rowCount() > 1)
            grid->setCurrentCell(1, 11);
        return;
    }
    rem_grid_manager->UpdateRecord(type, dest, remark, row);
    grid->setCurrentCell(row + 1, 11);
}

void Tfrm_Cus_Order::btn_del_ord_remarkClick() {
    const int row = ui->STG_ORDER_REMARKS->currentRow();
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be deleted"));
        return;
    }
    rem_grid_manager->DeleteRecord(row);
}

void Tfrm_Cus_Order::edt_order_remarkExit() {
    ui->edt_order_remark->setText(ui->edt_order_remark->text().trimmed().left(80));
}

// ------------------------------------------------------------------------------------------------
// The customer and its contact

namespace {

QString numberOrEmpty(int value) {
    return value != 0 ? QString::number(value) : QString();
}

// The contracts every customer may order under (a customer not chosen yet).
QStringList generalContractsSql() {
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from ") +
            Contract_Row_Shape().table() + QStringLiteral("  WHERE CTR_CUSTOMER = 0 ")};
}

void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc) {
    edit->Sel_Sql = {sql};
    edit->Loc_Sql = locate;
    edit->Sel_Code_FNAME = QString::fromLatin1(code);
    edit->Sel_Desc_FNAME = QString::fromLatin1(desc);
}

} // namespace

void Tfrm_Cus_Order::setupSitePickers() {
    const QString plants =
        QStringLiteral("Select B_P_NUM as CODE,B_P_NAME as PLANT from ") + Plant_Row_Shape().table();
    pickList(ui->Select_Walkin_Branch, plants, QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    ui->Select_Walkin_Branch->DLabel = ui->lbl_walkin_branch;
    pickList(ui->Select_Site, sitePickSql(0, 0), QStringLiteral(" AND SITE_NUMBER="), "CODE", "SITE");
    pickList(ui->select_dest, QString(), QStringLiteral(" AND DEST_NUMBER="), "CODE", "DESTINATION");
    pickList(ui->Sel_CITY_CODE, Walkin_City_Sql(-1), QStringLiteral(" AND LINEID="), "CODE", "CITY");
    slct_mirror_site_sel_sql = {QStringLiteral("Select SITE_NUMBER as CODE,SITE_DESCRIPTION as SITE FROM ") +
                                Site_Row_Shape().table() +
                                QStringLiteral(" WHERE SITE_ACC_BRANCH=0 AND SITE_ACCOUNT_NO=0")};
    pickList(ui->Slct_Miror_site, slct_mirror_site_sel_sql.first(), QStringLiteral(" AND SITE_NUMBER="),
             "CODE", "SITE");
    pickList(ui->slct_project,
             QStringLiteral("Select SITE_NUMBER as CODE,SITE_DESCRIPTION as PROJECT FROM ") +
                 Site_Row_Shape().table() + QStringLiteral(" WHERE SITE_ACC_BRANCH=-1 AND SITE_ZONE > 0"),
             QStringLiteral(" AND SITE_NUMBER="), "CODE", "PROJECT");
    Value_Picker(ui->edt_Default_dist_cust, ui->edt_Default_dist_cust_lbl, kNamedDistances);
    Value_Picker(ui->Slct_Vat_code, nullptr, kTaxCodes);
    ui->CBSLCT_STATE->Sel_Sql = {
        QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES where TABLEID=") +
        QString::number(kStates)};
    ui->CBSLCT_STATE->Sel_Code_FNAME = QStringLiteral("CODE");
    ui->CBSLCT_STATE->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    ui->CBSLCT_STATE->Prepare_for_selection(ui->CBSLCT_STATE);
    ui->btn_distances->hide();
    ui->btn_dist_directions->hide();
    Value_Picker(ui->Select_Dispatcher, nullptr, kDispatchers);
    pickList(ui->Select_Req_Plant, plants, QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    pickList(ui->select_calc_plant, plants, QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    Value_Picker(ui->Slct_Element, ui->lbl_element_desc, kOrderUsages);
    Value_Picker(ui->slct_pouring_method, ui->lbl_pouring_method, kPouringMethods);
    // The priority may be typed; a text that is no item is put right on leaving.
    ui->cmb_priority->setEditable(true);
}

void Tfrm_Cus_Order::connectSiteHandlers() {
    const auto wire = [this](QAbstractButton* b, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, where, handler] { guarded(where, [&] { (this->*handler)(); }); });
    };
    connect(ui->Rad_Reg, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("Tfrm_Cus_Order.Rad_RegClick", [this] { Rad_RegClick(); });
    });
    connect(ui->Rad_Wi, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("Tfrm_Cus_Order.Rad_WiClick", [this] { Rad_WiClick(); });
    });
    connect(ui->rg_searchmode_id, &QRadioButton::toggled, this,
            [this] { guarded("Tfrm_Cus_Order.rg_searchmodeClick", [this] { rg_searchmodeClick(); }); });
    for (QLineEdit* e : {ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this,
                [this] { guarded("Tfrm_Cus_Order.Edt_Cus_CodeChange", [this] { Edt_Cus_CodeChange(); }); });
        connect(e, &QLineEdit::editingFinished, this,
                [this] { guarded("Tfrm_Cus_Order.Edt_Cus_CodeExit", [this] { Edt_Cus_CodeExit(); }); });
    }
    ui->Edt_Cus_NAME->installEventFilter(this);
    ui->edt_contact_person->installEventFilter(this);
    for (QLineEdit* e : {ui->edt_contact_person, ui->edt_phone_no_1, ui->Edt_phone_no_2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            guarded("Tfrm_Cus_Order.edt_contact_personChange", [this] { edt_contact_personChange(); });
        });
    connectSitePickers();
    connect(ui->Dtp_Date, &QDateEdit::dateChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_DateChange", [this] { Dtp_DateChange(); }); });
    connect(ui->Dtp_Time, &QTimeEdit::timeChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_TimeChange", [this] { Dtp_DateChange(); }); });
    ui->cmb_priority->installEventFilter(this);
    wire(ui->Btn_Change_Status, "Tfrm_Cus_Order.Btn_Change_StatusClick",
         &Tfrm_Cus_Order::Btn_Change_StatusClick);
    connect(ui->Edt_Rem, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_RemExit", [this] { Edt_RemExit(); }); });
    connect(ui->Edt_Max_load_size, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_Max_load_sizeExit", [this] { Edt_Max_load_sizeExit(); }); });
    wire(ui->btn_distances, "Tfrm_Cus_Order.btn_distancesClick", &Tfrm_Cus_Order::btn_distancesClick);
    wire(ui->btn_dist_directions, "Tfrm_Cus_Order.btn_dist_directionsClick",
         &Tfrm_Cus_Order::btn_dist_directionsClick);
    wire(ui->btn_site_info, "Tfrm_Cus_Order.btn_site_infoClick", &Tfrm_Cus_Order::btn_site_infoClick);
}

void Tfrm_Cus_Order::connectSitePickers() {
    const auto onExit = [this](TSlctAdo* e, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        e->OnExit = [this, where, handler](QObject*) { guarded(where, [&] { (this->*handler)(); }); };
    };
    const auto onEnter = [this](TSlctAdo* e, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        e->OnEnter = [this, where, handler](QObject*) { guarded(where, [&] { (this->*handler)(); }); };
    };
    onExit(ui->Select_Walkin_Branch, "Tfrm_Cus_Order.Select_Walkin_BranchExit",
           &Tfrm_Cus_Order::Select_Walkin_BranchExit);
    onExit(ui->Select_Site, "Tfrm_Cus_Order.Select_SiteExit", &Tfrm_Cus_Order::Select_SiteExit);
    onExit(ui->select_dest, "Tfrm_Cus_Order.select_destExit", &Tfrm_Cus_Order::select_destExit);
    onEnter(ui->select_dest, "Tfrm_Cus_Order.select_destEnter", &Tfrm_Cus_Order::select_destEnter);
    onExit(ui->slct_project, "Tfrm_Cus_Order.slct_projectExit", &Tfrm_Cus_Order::slct_projectExit);
    onExit(ui->Select_Contract, "Tfrm_Cus_Order.Select_ContractExit", &Tfrm_Cus_Order::Select_ContractExit);
    onEnter(ui->Sel_CITY_CODE, "Tfrm_Cus_Order.Sel_CITY_CODEEnter", &Tfrm_Cus_Order::Sel_CITY_CODEEnter);
    onExit(ui->Sel_CITY_CODE, "Tfrm_Cus_Order.Sel_CITY_CODEExit", &Tfrm_Cus_Order::Sel_CITY_CODEExit);
    onEnter(ui->Slct_Miror_site, "Tfrm_Cus_Order.Slct_Miror_siteEnter",
            &Tfrm_Cus_Order::Slct_Miror_siteEnter);
    onExit(ui->Slct_Miror_site, "Tfrm_Cus_Order.Slct_Miror_siteExit", &Tfrm_Cus_Order::Slct_Miror_siteExit);
    onExit(ui->edt_Default_dist_cust, "Tfrm_Cus_Order.edt_Default_dist_custExit",
           &Tfrm_Cus_Order::edt_Default_dist_custExit);
    ui->Slct_Vat_code->OnExit = [e = ui->Slct_Vat_code](QObject* sender) { e->Do_Tran(sender); };
    ui->Select_Site->OnChange = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_SiteChange", [this] { Select_SiteChange(); });
    };
    ui->Select_Site->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_SiteDblClick", [this] { Select_SiteDblClick(); });
    };
    ui->select_dest->OnDblClick = ui->Select_Site->OnDblClick;
    for (TSlctAdo* e : {ui->Select_Walkin_Branch, ui->Select_Contract, ui->Slct_Miror_site,
                        ui->edt_Default_dist_cust, ui->Slct_Vat_code, ui->slct_project, ui->Sel_CITY_CODE})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    connect(ui->edt_site_desc, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_site_descExit", [this] { edt_site_descExit(); }); });
    onExit(ui->Edt_Item_Id, "Tfrm_Cus_Order.Edt_Item_IdExit", &Tfrm_Cus_Order::Edt_Item_IdExit);
    connect(ui->Edt_Quantity, &QLineEdit::textEdited, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityChange", [this] { Edt_QuantityChange(); }); });
    connect(ui->Edt_Item, &QLineEdit::textEdited, this, [this] { edt_item_alias_modified = true; });
    onExit(ui->Select_Dispatcher, "Tfrm_Cus_Order.Select_DispatcherExit",
           &Tfrm_Cus_Order::Select_DispatcherExit);
    onExit(ui->Select_Req_Plant, "Tfrm_Cus_Order.Select_Req_PlantExit",
           &Tfrm_Cus_Order::Select_Req_PlantExit);
    for (TSlctAdo* e : {ui->Select_Dispatcher, ui->Select_Req_Plant})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
}

bool Tfrm_Cus_Order::eventFilter(QObject* watched, QEvent* event) {
    const bool customerEdit = watched == ui->Edt_Cus_Code || watched == ui->Edt_Cus_ID_PC;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (customerEdit)
            guarded("Tfrm_Cus_Order.Edt_Cus_CodeEnter", [this] { Edt_Cus_CodeEnter(); });
        else if (watched == ui->Edt_Cus_NAME)
            guarded("Tfrm_Cus_Order.Edt_Cus_NAMEEnter", [this] { Edt_Cus_NAMEEnter(); });
        break;
    case QEvent::FocusOut:
        if (watched == ui->cmb_priority)
            guarded("Tfrm_Cus_Order.Cmb_TermExit", [this] { Cmb_TermExit(); });
        break;
    case QEvent::KeyPress:
        if (customerEdit) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            bool handled = false;
            guarded("Tfrm_Cus_Order.Select_KeyDown", [&] { handled = Select_KeyDown(key); });
            if (handled)
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->lbl_alias)
            guarded("Tfrm_Cus_Order.lbl_aliasClick", [this] { lbl_aliasClick(); });
        break;
    case QEvent::MouseButtonDblClick:
        if (customerEdit)
            guarded("Tfrm_Cus_Order.Sbtn_SearchClick", [this] { Sbtn_SearchClick(); });
        else if (watched == ui->edt_contact_person)
            guarded("Tfrm_Cus_Order.edt_contact_personDblClick", [this] { edt_contact_personDblClick(); });
        else if (watched == ui->Edt_Add_Item_Id || watched == ui->Edt_trans_Add_Item_Id)
            guarded("Tfrm_Cus_Order.Edt_Add_Item_IdDblClick", [&] {
                additionItemPick(watched == ui->Edt_Add_Item_Id ? OrderAdditionKind::Item
                                                                : OrderAdditionKind::Transport);
            });
        break;
    default:
        break;
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void Tfrm_Cus_Order::focusCustomerEdit() {
    (ui->rg_searchmode_id->isChecked() ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code)->setFocus();
}

void Tfrm_Cus_Order::Rad_RegClick() {
    if (COR_NUMBER == 0) {
        for (QLineEdit* e : {ui->Edt_Cus_NAME, ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC,
                             static_cast<QLineEdit*>(ui->Select_Walkin_Branch)})
            e->clear();
    }
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    ui->Select_Walkin_Branch->setEnabled(false);
    ui->pnl_walkin_branch->hide();
    ui->lbl_cust_status->show();
    if (In_Show)
        focusCustomerEdit();
}

void Tfrm_Cus_Order::Rad_WiClick() {
    if (COR_NUMBER == 0) {
        for (QLineEdit* e : {ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC, ui->Edt_Cus_NAME})
            e->clear();
        COR_CUST_CODE = 0;
    }
    ui->pnl_walkin_branch->show();
    ui->lbl_cust_status->hide();
    ui->Select_Walkin_Branch->setText(ini::general::branch.text().trimmed());

    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    if (In_Show) {
        ui->Edt_Cus_NAME->setFocusPolicy(Qt::StrongFocus);
        focusCustomerEdit();
    }
}

void Tfrm_Cus_Order::rg_searchmodeClick() {
    const int mode = ui->rg_searchmode_id->isChecked() ? 1 : 0;
    ui->Edt_Cus_Code->setVisible(mode == 0);
    ui->Edt_Cus_Code_lbl->setVisible(mode == 0);
    ui->Edt_Cus_ID_PC->setVisible(mode == 1);
    ui->Edt_Cus_ID_PC_lbl->setVisible(mode == 1);
    // The next order form starts in the mode last chosen.
    ini::general::customerSearch.store(QString::number(mode));
}

void Tfrm_Cus_Order::Edt_Cus_CodeEnter() {
    // A walk-in customer may be typed by name; a regular customer's name comes from its account.
    const bool walkin = ui->Rad_Wi->isChecked();
    setEditable(ui->Edt_Cus_NAME, walkin);
    ui->Edt_Cus_NAME->setEnabled(walkin);
}

void Tfrm_Cus_Order::Edt_Cus_NAMEEnter() {
    if (ui->Edt_Cus_NAME->focusPolicy() == Qt::NoFocus)
        ui->Select_Site->setFocus();
}

void Tfrm_Cus_Order::Edt_Cus_CodeChange() {
    if (In_Show) {
        ui->select_dest->setText(QStringLiteral("0"));
        ui->Select_Site->setText(QStringLiteral("0"));
        ui->edt_site_desc->clear();
        ui->edt_dest_desc->clear();
        ui->Edt_Cus_NAME->clear();
    }
    ui->Edt_Cus_Agent->setText(Get_Agent_Name(intOr(ui->Edt_Cus_Code->text(), 0)));
}

void Tfrm_Cus_Order::Edt_Cus_CodeExit() {
    const bool byId = ui->rg_searchmode_id->isChecked();
    const int value = intOr((byId ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code)->text(), 0);
    const bool walkin = ui->Rad_Wi->isChecked();
    if (value == 0) {
        COR_CUST_CODE = 0;
        if (!walkin) {
            ui->Edt_Cus_NAME->clear();
            setEditable(ui->Edt_Cus_NAME, false);
            for (QWidget* w :
                 {static_cast<QWidget*>(ui->Select_Site), static_cast<QWidget*>(ui->select_dest)})
                w->setFocusPolicy(Qt::StrongFocus);
            setEditable(ui->edt_site_desc, true);
            setEditable(ui->edt_dest_desc, true);
        } else {
            setEditable(ui->select_dest, false);
            setEditable(ui->edt_dest_desc, false);
            if (New_Order) {
                // A new walk-in customer, typed in and created by the save.
                if (In_Show)
                    check_cust_data();
                ui->Edt_Cus_NAME->clear();
                setEditable(ui->Edt_Cus_NAME, true);
                setEditable(ui->Select_Site, false);
                setEditable(ui->edt_site_desc, true);
                Set_Site_Fields_Editable(true);
                ui->CBSLCT_STATE->set_int_val(ini::general::defCstateCode());
            } else {
                ui->Edt_Cus_NAME->clear();
                setEditable(ui->Edt_Cus_NAME, false);
                Set_Site_Fields_Editable(false);
                setEditable(ui->Select_Site, true);
                setEditable(ui->edt_site_desc, false);
            }
        }
        ui->Edt_Cus_NAME->clear();
        Old_Customer.clear();
        ui->Select_Site->clear();
        ui->select_dest->clear();
        return;
    }
    // During the load the load runs the check itself.
    if (!In_Show)
        return;
    const int result = check_cust_data();
    if (result > CustCheck::StatusNotOk) {
        if (!walkin)
            COR_CUST_CODE = 0;
        return;
    }
    setEditable(ui->Select_Site, true);
    setEditable(ui->select_dest, true);
    if (result == CustCheck::CreditExceeded)
        Show_Msg(Translated_Caption("Customer out of credit"));
    else if (result == CustCheck::StatusNotOk)
        Show_Msg(Translated_Caption("Customer blocked for Supply"));
}

void Tfrm_Cus_Order::Sbtn_SearchClick() {
    if (!ui->Rad_Wi->isChecked()) {
        const OpenedForm picker =
            Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                      {{QStringLiteral("Obj_TYPE"), 1},
                       {QStringLiteral("Locate_Account"), intOr(ui->Edt_Cus_Code->text(), 0)},
                       {QStringLiteral("Locate_Account_ID_PC"), intOr(ui->Edt_Cus_ID_PC->text(), 0)}},
                      true, this);
        if (!picker.available)
            return;
        ui->Edt_Cus_Code->setText(
            numberOrEmpty(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
        ui->Edt_Cus_ID_PC->setText(
            numberOrEmpty(picker.fields.value(QStringLiteral("Locate_Account_ID_PC")).toInt()));
        return;
    }
    const OpenedForm walkins =
        Open_Form(QStringLiteral("TWalkin_I_S_F"),
                  {{QStringLiteral("BRANCH_NO"), intOr(ui->Select_Walkin_Branch->text(), 0)},
                   {QStringLiteral("CUSTOMER_NO"), intOr(ui->Edt_Cus_Code->text(), 0)},
                   {QStringLiteral("CUSTOMER_NAME"), QString()}},
                  true, this);
    if (!walkins.available)
        return;
    const int number = walkins.fields.value(QStringLiteral("CUSTOMER_NO")).toInt();
    ui->Select_Walkin_Branch->setText(
        numberOrEmpty(walkins.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    ui->Edt_Cus_Code->setText(numberOrEmpty(number));
    ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(number));
    ui->Edt_Cus_NAME->setText(walkins.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
}

bool Tfrm_Cus_Order::Select_KeyDown(int key) {
    if (!Is_Select_Key(key))
        return false;
    Sbtn_SearchClick();
    return true;
}

void Tfrm_Cus_Order::Select_Walkin_BranchExit() {
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    if (In_Show)
        focusCustomerEdit();
}

void Tfrm_Cus_Order::edt_contact_personDblClick() {
    if (intOr(ui->Edt_Cus_Code->text(), 0) <= 0)
        return;
    const int site = intOr(ui->Select_Site->text(), 0);
    QString top = Translated_Caption("Customer") + QStringLiteral(" : ") + ui->Edt_Cus_Code->text() +
                  QLatin1Char(',') + ui->Edt_Cus_NAME->text();
    if (site > 0)
        top += QLatin1Char(',') + Translated_Caption("Site") + QStringLiteral(" : ") + QString::number(site) +
               QLatin1Char(',') + ui->edt_site_desc->text();
    const OpenedForm persons = Open_Form(
        QStringLiteral("TFrm_Contact_Persons"),
        {{QStringLiteral("From_Select"), true},
         {QStringLiteral("CUST_CODE"), ui->Rad_Wi->isChecked() ? -COR_WALKIN_BRANCH : COR_CUST_CODE},
         {QStringLiteral("SITE_CODE"), site},
         {QStringLiteral("Pn_Top"), top},
         {QStringLiteral("Is_Button_Ok"), false},
         {QStringLiteral("Person_Code"), 0},
         {QStringLiteral("Person_Name"), QString()},
         {QStringLiteral("Person_phone1"), QString()},
         {QStringLiteral("Person_phone2"), QString()}},
        true, this);
    if (!persons.available || !persons.fields.value(QStringLiteral("Is_Button_Ok")).toBool())
        return;
    ui->edt_contact_person->setText(persons.fields.value(QStringLiteral("Person_Name")).toString());
    ui->edt_phone_no_1->setText(persons.fields.value(QStringLiteral("Person_phone1")).toString());
    ui->Edt_phone_no_2->setText(persons.fields.value(QStringLiteral("Person_phone2")).toString());
    // Set after the texts, whose change marks a typed contact.
    cor_contact_person_code = site > 0 ? persons.fields.value(QStringLiteral("Person_Code")).toInt() : 0;
}

void Tfrm_Cus_Order::edt_contact_personChange() {
    cor_contact_person_code = 0;
}

// ------------------------------------------------------------------------------------------------
// The site, destination, project and contract

void Tfrm_Cus_Order::applyContractRights(ContractRights rights) {
    switch (rights) {
    case ContractRights::Editable:
        setEditable(ui->Select_Contract, true);
        setEditable(ui->Edt_price, true);
        ui->Pn_Contract->setEnabled(true);
        break;
    case ContractRights::Unchanged:
        break;
    case ContractRights::Locked:
        setEditable(ui->Select_Contract, false);
        setEditable(ui->Edt_price, false);
        ui->Pn_Contract->setEnabled(false);
        ui->Select_Contract->clear();
        ui->Edt_price->clear();
        break;
    }
}

void Tfrm_Cus_Order::showCity(int code, const QString& storedName) {
    if (code <= 0) {
        ui->Sel_CITY_CODE->clear();
        ui->Ed_city_Name->setText(storedName);
        return;
    }
    ui->Sel_CITY_CODE->setText(QString::number(code));
    const auto city = Read_City(code);
    ui->Ed_city_Name->setText(city ? city->name : storedName);
}

bool Tfrm_Cus_Order::translateMirror() {
    const int mirror = intOr(ui->Slct_Miror_site->text(), 0);
    return mirror > 0 && Read_Site({0, 0, mirror}).has_value();
}

int Tfrm_Cus_Order::requiredPlant() const {
    return intOr(ui->Select_Req_Plant->text(), 0);
}

DateTime Tfrm_Cus_Order::orderStart() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Date->date(), ui->Dtp_Time->time()));
}

int Tfrm_Cus_Order::Load_Site_Data(int walkin, int account, int site) {
    const auto row = Read_Site({walkin, account, site});
    if (!row) {
        COR_SITE_number = 0;
        ui->btn_dist_directions->hide();
        return 10;
    }
    ui->btn_dist_directions->show();
    COR_SITE_number = site;
    ui->edt_site_desc->setText(row->description);
    ui->ed_address->setText(row->address);
    ui->ed_zip->setText(row->zip);
    ui->Slct_Miror_site->setText(numberOrEmpty(row->mirror));
    ui->Slct_Vat_code->setText(numberOrEmpty(row->vatCode));
    ui->Slct_Vat_code->Do_Tran(ui->Slct_Vat_code);
    ui->CBSLCT_STATE->set_int_val(row->stateCode);
    showCity(row->cityCode, row->cityName);
    site_default_dist_code = int(row->defaultDistCust);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    edt_Default_dist_custExit();
    ui->slct_project->setText(numberOrEmpty(row->project));
    ui->btn_distances->setVisible(translateMirror());

    // A walk-in's site never has destinations of its own; a regular customer's when the site allows.
    const bool destinations = !ui->Rad_Wi->isChecked() && row->allowsDestinations;
    if (destinations)
        ui->select_dest->Sel_Sql = {
            QStringLiteral("Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION "),
            QStringLiteral(" FROM XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = 0"),
            QStringLiteral(" and DEST_ACCOUNT_NUM =  ") + QString::number(account) +
                QStringLiteral(" and DEST_SITE_NUM = ") + QString::number(site)};
    setEditable(ui->select_dest, destinations);
    setEditable(ui->edt_dest_desc, destinations);

    site_active = Site_Status_Active(row->status);
    const SiteTypeRules rules = Site_Type_Rules(row->type);
    Site_change_group = rules.changeGroup;
    must_enter_ref = rules.mustEnterRef;
    applyContractRights(
        Contract_Rights(Is_User_In_Group(Site_change_group), BLOCK_MODIFY_CONTRACT, CST_MODIFY_CONTRACT));
    COR_site_contract = row->contract;
    ui->Select_Contract->setFocusPolicy(ui->Select_Contract->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    if (requiredPlant() > 0)
        Refresh_Site_Distance();
    if (New_Order) {
        cor_site_max_size = row->maxLoadSize / 100.0;
        ui->Edt_Max_load_size->setText(formatNumber(cor_site_max_size));
        ui->slct_agent->setText(row->agent > 0 ? QString::number(row->agent) : QString());
        ui->slct_agent->Do_Tran(ui->slct_agent);
    }
    if (cor_contact_person_code < 0) {
        const auto contact = Read_Site_Contact(walkin > 0 ? -walkin : account, site);
        if (contact) {
            ui->edt_contact_person->setText(contact->name);
            ui->edt_phone_no_1->setText(contact->phone1);
            ui->Edt_phone_no_2->setText(contact->phone2);
        }
        cor_contact_person_code = contact ? 1 : -1;
    }
    return site_active ? 0 : 1;
}

int Tfrm_Cus_Order::Load_Dest_Data(int walkin, int account, int destination, int site) {
    const auto row = Read_Destination({account, walkin, site, destination});
    if (!row) {
        COR_DEST_NUMBER = 0;
        return 10;
    }
    COR_DEST_NUMBER = destination;
    ui->ed_address->setText(row->address);
    ui->edt_dest_desc->setText(row->description);
    showCity(row->cityCode, row->cityName);
    site_default_dist_code = int(row->defaultDistCust);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    edt_Default_dist_custExit();
    ui->Slct_Miror_site->setText(numberOrEmpty(row->mirrorSite));
    ui->btn_distances->setVisible(translateMirror());
    cor_dest_max_size = row->maxLoadSize / 100.0;
    ui->Edt_Max_load_size->setText(
        Load_Size_After_Destination(ui->Edt_Max_load_size->text(), cor_site_max_size, cor_dest_max_size));
    if (requiredPlant() > 0)
        Refresh_Site_Distance();
    return 0;
}

void Tfrm_Cus_Order::setSiteFoundFields(bool found) {
    Q_UNUSED(found);
    ui->edt_site_desc->setFocusPolicy(ui->edt_site_desc->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->select_dest), ui->edt_dest_desc}) {
        e->setEnabled(!e->isReadOnly());
        e->setFocusPolicy(e->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void Tfrm_Cus_Order::Select_SiteExit() {
    const int code = intOr(ui->Select_Site->text(), 0);
    const bool walkin = ui->Rad_Wi->isChecked();
    if (code != 0) {
        site_found = COR_CUST_CODE > 0 && code > 0 &&
                     Read_Site({walkin ? COR_WALKIN_BRANCH : 0, COR_CUST_CODE, code}).has_value();
        if (site_found) {
            ui->btn_dist_directions->show();
            if (New_Order) {
                try {
                    const QList<int> features =
                        Site_Truck_Feature_Numbers(COR_WALKIN_BRANCH, COR_CUST_CODE, code);
                    for (int i = 0; i < ui->clb_truck_features->count(); ++i) {
                        QListWidgetItem* item = ui->clb_truck_features->item(i);
                        const int number = item->text().section(QStringLiteral("->"), 0, 0).trimmed().toInt();
                        item->setCheckState(features.contains(number) ? Qt::Checked : Qt::Unchecked);
                    }
                } catch (const DbError&) {
                    // The features are a preset only: the user ticks them by hand.
                }
            }
            COR_SITE_number = code;
            const int result = Load_Site_Data(walkin ? COR_WALKIN_BRANCH : 0, COR_CUST_CODE, code);
            if (result > 9) {
                COR_SITE_number = 0;
                Show_Msg(Translated_Caption("Job Site not Found in DataBase"));
            } else {
                setEditable(ui->edt_site_desc, false);
                Set_Default_Contract();
                if (result == 1)
                    Show_Msg(Translated_Caption("Job Site not Active"));
            }
            setSiteFoundFields(true);
            Set_Site_Fields_Editable(false);
            setEditable(ui->edt_site_desc, false);
            return;
        }
        if (!In_Show) {
            COR_SITE_number = 0;
            return;
        }
    }
    // No site: a new one is typed in and created by the save.
    ui->select_dest->clear();
    Set_Site_Fields_Editable(true);
    setEditable(ui->edt_site_desc, true);
    ui->select_dest->setEnabled(false);
    ui->edt_dest_desc->setEnabled(false);
    COR_site_contract = Cor_Customer_Contract;
    if (COR_CUST_CODE == 0)
        ui->Select_Contract->Sel_Sql = generalContractsSql();
    ui->CBSLCT_STATE->set_int_val(ini::general::defCstateCode());
    COR_SITE_number = 0;
    ui->btn_dist_directions->hide();
}

void Tfrm_Cus_Order::Select_SiteDblClick() {
    if (!ui->Rad_Wi->isChecked() && COR_CUST_CODE <= 0) {
        COR_SITE_number = 0;
        const OpenedForm search = Open_Form(QStringLiteral("TFRM_SELECT_SITE"),
                                            {{QStringLiteral("Locate_Account"), COR_CUST_CODE},
                                             {QStringLiteral("Locate_Site_num"), COR_SITE_number}},
                                            true, this);
        const int account = search.fields.value(QStringLiteral("Locate_Account")).toInt();
        const int site = search.fields.value(QStringLiteral("Locate_Site_num")).toInt();
        if (!search.available || account <= 0 || site <= 0)
            return;
        ui->Edt_Cus_Code->setText(QString::number(account));
        Edt_Cus_CodeExit();
        ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(account));
        Edt_Cus_CodeExit();
        ui->Select_Site->setText(QString::number(site));
        return;
    }
    if (COR_CUST_CODE > 0) {
        TSlctAdo* edit = ui->select_dest->hasFocus() ? ui->select_dest : ui->Select_Site;
        if (edit->Sel_Sql.join(QString()).trimmed().size() > 10)
            edit->Do_Select(edit);
    }
}

void Tfrm_Cus_Order::Select_SiteChange() {
    if (!In_Show)
        return;
    ui->edt_site_desc->clear();
    ui->select_dest->clear();
    ui->edt_dest_desc->clear();
}

void Tfrm_Cus_Order::edt_site_descExit() {
    if (COR_SITE_number == 0)
        applyContractRights(
            Contract_Rights_Of_Type(Def_site_type, BLOCK_MODIFY_CONTRACT, CST_MODIFY_CONTRACT));
}

void Tfrm_Cus_Order::select_destEnter() {
    if (ui->select_dest->isReadOnly()) {
        ui->edt_dest_desc->setFocus();
        return;
    }
    const int site = intOr(ui->Select_Site->text(), 0);
    if (!ui->Rad_Wi->isChecked() && COR_CUST_CODE > 0 && site > 0) {
        ui->edt_dest_desc->setEnabled(true);
        ui->edt_dest_desc->setFocusPolicy(Qt::StrongFocus);
        ui->select_dest->Sel_Sql = {
            QStringLiteral(
                " Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION FROM XQ_SITE_DESTINATIONS  "
                "WHERE DEST_WALKIN_NUM=0 AND DEST_ACCOUNT_NUM =") +
            QString::number(COR_CUST_CODE) + QStringLiteral(" and DEST_SITE_NUM = ") + QString::number(site) +
            QStringLiteral(" and DEST_NUMBER > 0")};
    } else {
        ui->select_dest->Sel_Sql.clear();
        ui->edt_dest_desc->setEnabled(false);
    }
}

void Tfrm_Cus_Order::select_destExit() {
    if (ui->select_dest->isReadOnly()) {
        ui->select_dest->clear();
        return;
    }
    const int site = intOr(ui->Select_Site->text(), 0);
    if (ui->Rad_Wi->isChecked() || site <= 0 || COR_CUST_CODE <= 0) {
        ui->select_dest->clear();
        return;
    }
    ui->select_dest->setText(ui->select_dest->text().trimmed());
    const int code = intOr(ui->select_dest->text(), 0);
    if (code <= 0) {
        // A new destination, typed in and created by the save.
        setEditable(ui->edt_dest_desc, true);
        return;
    }
    const auto row = Read_Destination({COR_CUST_CODE, 0, site, code});
    dest_found = row.has_value();
    if (dest_found) {
        ui->edt_dest_desc->setText(row->description);
        setEditable(ui->edt_dest_desc, false);
        Set_Site_Fields_Editable(false);
        if (Load_Dest_Data(0, COR_CUST_CODE, code, site) > 9 && In_Show)
            ui->select_dest->setFocus();
    } else {
        setEditable(ui->edt_dest_desc, true);
        Set_Site_Fields_Editable(true);
        ui->edt_dest_desc->setFocus();
    }
}

void Tfrm_Cus_Order::slct_projectExit() {
    const int code = intOr(ui->slct_project->text(), 0);
    if (code <= 0)
        return;
    const auto project = Read_Project(code);
    if (!project)
        return;
    ui->CBSLCT_STATE->set_int_val(project->stateCode);
    ui->Slct_Miror_site->setText(numberOrEmpty(project->mirror));
    ui->btn_distances->setVisible(translateMirror());
    showCity(project->cityCode, project->cityName);
    ui->Ed_city_Name->setText(project->cityName);
    ui->ed_address->setText(project->address);
    ui->ed_zip->setText(project->zip);
}

void Tfrm_Cus_Order::Select_ContractExit() {
    const int code = intOr(ui->Select_Contract->text(), 0);
    if (code <= 0)
        COR_CONTRACT = 0;
    else if (ui->Select_Contract->isModified() && ui->Select_Contract->Do_Tran(ui->Select_Contract))
        COR_CONTRACT = code;
    if (code > 0)
        ui->lbl_default_contract->clear();
    Flag_Force_Contract_Change = true;
    Set_Default_Contract();
}

void Tfrm_Cus_Order::btn_site_infoClick() {
    if (COR_SITE_number <= 0)
        return;
    const bool walkin = ui->Rad_Wi->isChecked() && COR_WALKIN_BRANCH > 0;
    QWidget* form = Create_Form(QStringLiteral("TFRM_SITES"),
                                {{QStringLiteral("Walkin_Cust"), walkin ? COR_WALKIN_BRANCH : 0},
                                 {QStringLiteral("Site_Acc"), COR_CUST_CODE},
                                 {QStringLiteral("site_number"), COR_SITE_number},
                                 {QStringLiteral("Site_Acc_NAME"), ui->Edt_Cus_NAME->text()},
                                 {QStringLiteral("Free_On_Close"), true}},
                                this);
    auto* dialog = qobject_cast<QDialog*>(form);
    if (!dialog) {
        delete form;
        return;
    }
    // Shown for the site's data only: no site is added or deleted from the order.
    for (const char* name : {"sbtn_new", "sbtn_delete"})
        if (auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(name)))
            button->hide();
    Show_Modal(dialog);
    delete dialog;
}

// ------------------------------------------------------------------------------------------------
// The city, mirror site and distances

void Tfrm_Cus_Order::Sel_CITY_CODEEnter() {
    if (ui->Sel_CITY_CODE->isReadOnly())
        return;
    ui->Sel_CITY_CODE->Sel_Sql = {Walkin_City_Sql(ui->CBSLCT_STATE->read_int_val())};
    setEditable(ui->Ed_city_Name, true);
}

void Tfrm_Cus_Order::Sel_CITY_CODEExit() {
    if (ui->Sel_CITY_CODE->isReadOnly())
        return;
    const int code = intOr(ui->Sel_CITY_CODE->text(), 0);
    std::optional<CityInfo> city;
    if (code > 0 && ui->Sel_CITY_CODE->Do_Tran(ui->Sel_CITY_CODE))
        city = Read_City(code);
    if (!city) {
        setEditable(ui->Ed_city_Name, true);
        city_def_mirror_site = 0;
        return;
    }
    if (city->vatCode > 0) {
        ui->Slct_Vat_code->setText(QString::number(city->vatCode));
        ui->Slct_Vat_code->Do_Tran(ui->Slct_Vat_code);
    }
    ui->Ed_city_Name->setText(city->name);
    setEditable(ui->Ed_city_Name, false);
    if (city->mirrorSite) {
        city_def_mirror_site = *city->mirrorSite;
        ui->Slct_Miror_site->setText(numberOrEmpty(city_def_mirror_site));
        ui->btn_distances->setVisible(translateMirror());
    }
}

void Tfrm_Cus_Order::Slct_Miror_siteEnter() {
    QStringList sql = slct_mirror_site_sel_sql;
    const int city = intOr(ui->Sel_CITY_CODE->text(), 0);
    // Without a mirror site of its own the city narrows the list to its sites and those of no city.
    if (city_def_mirror_site == 0 && city > 0)
        sql << QStringLiteral(" and (SITE_CITY_CODE = 0 or SITE_CITY_CODE=") + QString::number(city) +
                   QStringLiteral(") ");
    ui->Slct_Miror_site->Sel_Sql = sql;
}

void Tfrm_Cus_Order::Slct_Miror_siteExit() {
    if (!translateMirror()) {
        ui->btn_distances->hide();
        return;
    }
    ui->btn_distances->show();
    if (requiredPlant() > 0)
        ui->Edt_Default_Trip_Time->setText(QString::number(
            Mirror_Trip_Minutes(requiredPlant(), intOr(ui->Slct_Miror_site->text(), 0), Req_DateTime)));
}

void Tfrm_Cus_Order::Refresh_Site_Distance() {
    if (COR_CUST_CODE <= 0 || COR_SITE_number <= 0) {
        if (translateMirror()) {
            ui->Edt_Default_Trip_Time->setText(QString::number(
                Mirror_Trip_Minutes(requiredPlant(), intOr(ui->Slct_Miror_site->text(), 0), Req_DateTime)));
            ui->btn_distances->show();
        } else {
            ui->btn_distances->hide();
        }
        return;
    }
    const int plant = requiredPlant();
    const int destination = intOr(ui->select_dest->text(), 0);
    const TripKey key{COR_WALKIN_BRANCH, COR_CUST_CODE, COR_SITE_number, destination};
    SiteDistance distance;
    Get_Site_Distance(plant, key, orderStart(), distance);
    ui->Edt_Default_Trip_Time->setText(QString::number(distance.tripMinutes));
    site_default_dist_code = int(distance.customerDistance);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    edt_Default_dist_custExit();
    ui->edt_actual_dist->setText(formatNumber(distance.actualDistance));
    const auto directions = Read_Driving_Directions(
        {COR_WALKIN_BRANCH, COR_CUST_CODE, COR_SITE_number, destination}, plant > 0 ? plant : Local_Plant);
    site_distance_exists = directions.has_value();
    if (!directions)
        return;
    QStringList lines;
    for (const QString& line : *directions)
        if (!line.trimmed().isEmpty())
            lines << line;
    ui->memo_dirving_directions->setPlainText(lines.join(QLatin1Char('\n')));
}

void Tfrm_Cus_Order::edt_Default_dist_custExit() {
    if (ui->edt_Default_dist_cust->Do_Tran(ui->edt_Default_dist_cust))
        site_default_dist_code = intOr(ui->edt_Default_dist_cust->text(), 0);
    else
        ui->edt_Default_dist_cust_lbl->setText(Translated_Caption("Distance Units"));
}

void Tfrm_Cus_Order::btn_distancesClick() {
    const int mirror = intOr(ui->Slct_Miror_site->text(), 0);
    if (mirror <= 0) {
        Show_Msg(Translated_Caption("Only for Mirror Sites"));
        return;
    }
    Open_Form(QStringLiteral("Tfrm_Site_Distance"),
              {{QStringLiteral("SITE_ACC_BRANCH"), 0},
               {QStringLiteral("SITE_ACCOUNT_NO"), 0},
               {QStringLiteral("SITE_NUMBER"), mirror},
               {QStringLiteral("SITE_DEST_NUM"), 0}},
              true, this);
}

void Tfrm_Cus_Order::btn_dist_directionsClick() {
    const int site = intOr(ui->Select_Site->text(), 0);
    if (site <= 0) {
        Show_Msg(Translated_Caption("Only for Actual Sites"));
        return;
    }
    Open_Form(QStringLiteral("Tfrm_Site_Distance"),
              {{QStringLiteral("SITE_ACC_BRANCH"), COR_WALKIN_BRANCH},
               {QStringLiteral("SITE_ACCOUNT_NO"), COR_CUST_CODE},
               {QStringLiteral("SITE_NUMBER"), site},
               {QStringLiteral("SITE_DEST_NUM"), intOr(ui->select_dest->text(), 0)}},
              true, this);
}

// ------------------------------------------------------------------------------------------------
// The item

void Tfrm_Cus_Order::Edt_Item_IdExit() {
    const OrderItemChoice item = Choose_Order_Item(ui->Edt_Item_Id->text());
    switch (item.result) {
    case OrderItemChoice::Result::Empty:
        return;
    case OrderItemChoice::Result::NotFound:
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->lbl_item_desc->clear();
        prod_unit.clear();
        if (In_Show)
            ui->Edt_Item_Id->setFocus();
        return;
    case OrderItemChoice::Result::NoUnit:
        edt_item_alias_modified = false;
        itm_production_code = item.productionCode;
        ui->lbl_item_desc->setText(item.description);
        Show_Msg(Translated_Caption("Unit Code Not Defined !"));
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->Edt_Item_Id->setFocus();
        return;
    case OrderItemChoice::Result::Found:
        break;
    }
    edt_item_alias_modified = false;
    itm_production_code = item.productionCode;
    ui->lbl_item_desc->setText(item.description);
    prod_item_code = item.productionItem;
    prod_ratio = item.productionRatio;
    prod_Trim_water_ratio = item.trimWaterRatio;
    prod_unit = item.productionUnitDescription;
    if (!ui->Rad_Wi->isChecked() && COR_CUST_CODE > 0 && COR_SITE_number > 0) {
        // Shown without marking the alias as the user's change.
        ui->Edt_Item->setText(Order_Item_Alias(item, COR_CUST_CODE, COR_SITE_number, item_alias_found));
    }
    if (In_Show)
        ui->Edt_Quantity->setFocus();
}

void Tfrm_Cus_Order::Edt_QuantityChange() {
    if (!In_Show)
        return;
    double ordered = 0;
    parseNumber(ui->Edt_Quantity->text(), ordered);
    ui->edt_schdld_qnt->setText(formatNumber(Scheduled_Quantity(ordered, prod_ratio)));
}

// ------------------------------------------------------------------------------------------------
// Dispatcher, plants, timing and status

void Tfrm_Cus_Order::Select_DispatcherExit() {
    if (!ui->Select_Dispatcher->Do_Tran(ui->Select_Dispatcher)) {
        ui->Select_Req_Plant->setText(prev_req_plant);
        ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant);
        return;
    }
    int plant = 0;
    if (Get_Val_Fld_Int(kDispatchers, intOr(ui->Select_Dispatcher->text(), 0), QStringLiteral("Plant"),
                        plant) &&
        plant > 0)
        ui->Select_Req_Plant->setText(QString::number(plant));
    Select_Req_PlantExit();
}

void Tfrm_Cus_Order::Select_Req_PlantExit() {
    if (!ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant)) {
        ui->Select_Req_Plant->clear();
        return;
    }
    prev_req_plant = ui->Select_Req_Plant->text();
    Refresh_Site_Distance();
    // A warning only: the plant stays chosen and the save decides.
    if (!Customer_Plant_Allowed(Cust_allowed_plants, requiredPlant()))
        Show_Msg(Translated_Caption("The Customer Can't be Suppllied from the Required Plant"));
}

void Tfrm_Cus_Order::Dtp_DateChange() {
    // The load sets the pickers before the show; only the user's changes count.
    if (!In_Show)
        return;
    Time_Changed = true;
    const DateTime termination =
        DateTime::fromQDateTime(QDateTime(ui->Dtp_Terminate_Date->date(), ui->Dtp_Terminate_Time->time()));
    if (const auto moved = Termination_For_Start(orderStart(), termination)) {
        const QDateTime end = moved->toQDateTime();
        ui->Dtp_Terminate_Date->setDate(end.date());
        ui->Dtp_Terminate_Time->setTime(end.time());
    }
}

void Tfrm_Cus_Order::Cmb_TermExit() {
    QComboBox* box = ui->cmb_priority;
    const QString text = box->currentText();
    if (text.isEmpty() || box->findText(text) >= 0)
        return;
    box->setCurrentIndex(0);
    box->setEditText(box->itemText(0));
    box->setFocus();
}

void Tfrm_Cus_Order::Btn_Change_StatusClick() {
    order_status = Get_Next_Status(kOrderStatuses, order_status);
    ui->lbl_status_code->setText(QString::number(order_status));
    QString desc;
    Get_Val_Desc(kOrderStatuses, order_status, desc);
    ui->lbl_status_desc->setText(desc);
}

void Tfrm_Cus_Order::Edt_RemExit() {
    ui->Edt_Rem->setText(ui->Edt_Rem->text().trimmed().left(80));
}

void Tfrm_Cus_Order::Edt_Max_load_sizeExit() {
    const QString text = ui->Edt_Max_load_size->text().trimmed();
    double value = 0;
    // Empty means no maximum; the save decides on the rest.
    if (!text.isEmpty() && (!parseNumber(text, value) || value < 0))
        Show_Msg(Translated_Caption("Not a Valid Number"));
}

// ------------------------------------------------------------------------------------------------
// Masters typed on the order

NewMastersInput Tfrm_Cus_Order::newMastersInput() const {
    NewMastersInput in;
    in.walkin = COR_WALKIN_BRANCH;
    in.account = COR_CUST_CODE;
    in.site = COR_SITE_number;
    in.destination = COR_DEST_NUMBER;
    in.walkinBranch = intOr(ui->Select_Walkin_Branch->text(), 0);
    in.customerName = ui->Edt_Cus_NAME->text();
    in.state = std::max(0, ui->CBSLCT_STATE->read_int_val()); // none chosen is stored as 0
    in.cityCode = ui->Sel_CITY_CODE->text();
    in.cityName = ui->Ed_city_Name->text();
    in.address = ui->ed_address->text();
    in.zip = ui->ed_zip->text();
    in.phone1 = ui->edt_phone_no_1->text();
    in.phone2 = ui->Edt_phone_no_2->text();
    in.siteCode = ui->Select_Site->text();
    in.siteDescription = ui->edt_site_desc->text();
    in.destDescription = ui->edt_dest_desc->text();
    in.contract = intOr(ui->Select_Contract->text(), 0);
    in.customerContract = Cor_Customer_Contract;
    in.distanceCode = site_default_dist_code;
    in.tripTime = ui->Edt_Default_Trip_Time->text();
    in.actualDistance = ui->edt_actual_dist->text();
    in.directions = ui->memo_dirving_directions->toPlainText().split(QLatin1Char('\n'));
    in.project = ui->slct_project->text();
    in.mirror = ui->Slct_Miror_site->text();
    in.vatCode = ui->Slct_Vat_code->text();
    in.agent = ui->slct_agent->text();
    in.maxLoad = ui->Edt_Max_load_size->text();
    in.siteType = Def_site_type;
    in.siteStatus = def_site_status;
    in.contactName = ui->edt_contact_person->text();
    in.localPlant = Local_Plant;
    in.requestedPlant = requiredPlant();
    in.siteDistanceExists = site_distance_exists;
    return in;
}

int Tfrm_Cus_Order::Create_Walkin_Customer(int number) {
    return ::Create_Walkin_Customer(newMastersInput(), number);
}

int Tfrm_Cus_Order::Create_New_Site() {
    NewMastersInput in = newMastersInput();
    const int site = ::Create_New_Site(in);
    site_default_dist_code = in.distanceCode;
    cor_contact_person_code = 1;
    return site;
}

int Tfrm_Cus_Order::Create_New_Destination() {
    NewMastersInput in = newMastersInput();
    const int destination = ::Create_New_Destination(in);
    site_default_dist_code = in.distanceCode;
    return destination;
}

void Tfrm_Cus_Order::Insert_Site_Distance() {
    NewMastersInput in = newMastersInput();
    ::Insert_Site_Distance(in);
    site_default_dist_code = in.distanceCode;
}

// ------------------------------------------------------------------------------------------------
// The show and the load of the order

namespace {

constexpr int kTruckFeatures = 3605, kSiteStatuses = 3210;

QString rounded(double value, double step) {
    return formatNumber(Round_By(QStringLiteral("R"), value, step));
}

// Lines of a value table in line order; a read error leaves the list empty (logged).
QList<std::pair<int, QString>> valueLines(int table) {
    QList<std::pair<int, QString>> lines;
    try {
        const auto q = Open_Sql(QStringLiteral("select LINEID,DESCRIPTION from XQVALUES where TABLEID = :T "
                                               "order by LINEID"),
                                {{"T", table}});
        for (q->First(); !q->Eof(); q->Next())
            lines.append(std::make_pair(int(q->Fields(0).AsInteger()), q->Fields(1).AsString()));
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("Value table %1: ").arg(table) + e.text(), 0);
    }
    return lines;
}

void setTranslated(TSlctAdo* edit, const QString& text) {
    edit->setText(text);
    edit->Do_Tran(edit);
}

int zoneOf(int dispatcher) {
    int zone = 0;
    Get_Val_Fld_Int(kDispatchers, dispatcher, QStringLiteral("ZONE"), zone);
    return zone;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The show

void Tfrm_Cus_Order::FormShow() {
    const int search = ini::general::customerSearch();
    if (search == -1)
        ui->rg_searchmode->hide();
    else
        (search == 1 ? ui->rg_searchmode_id : ui->rg_searchmode_code)->setChecked(true);
    if (BLOCK_MODIFY_CONTRACT == 1) {
        ui->Edt_price->setReadOnly(true);
        Enable_Panel(ui->Pn_Contract, false);
    }
    ORDER_REMARK_DIRECTION = ini::concrete::orderRemarkDirection();
    if (ORDER_REMARK_DIRECTION == 0)
        ORDER_REMARK_DIRECTION = 3224;
    const bool destinations = Table_Has_Values(ORDER_REMARK_DIRECTION);
    ui->grp_dest_order_remarks->setVisible(destinations);
    if (destinations)
        ui->edt_dir_order_rem->Sel_Sql = {
            QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
            QString::number(ORDER_REMARK_DIRECTION)};
    if (Local_Plant == 0)
        Local_Plant = ini::concrete::plant.reported();
    if (Local_Plant == 0)
        Local_Plant = ini::general::branch();
    ui->Cmb_Term->setItemText(0, QStringLiteral(" "));
    loadValueLists();
    for (int i = 0; i < ui->cmb_priority->count(); ++i)
        ui->cmb_priority->setItemText(i, Translate_Word(ui->cmb_priority->itemText(i)));
    Refresh_Order_Oper_Grid();
    ui->Pg_Orders->setCurrentIndex(0);
    ui->btn_ok_with_load->setVisible(COR_NUMBER == 0 && allow_create_load);
    if (COR_NUMBER == 0) {
        ui->Rad_Reg->setChecked(true);
        Rad_RegClick();
        ui->cmb_priority->setCurrentIndex(0);
    }
    if ((is_local && intOr(ui->Select_Dispatcher->text(), 0) != Local_Dispatcher) || From_Cus_Order) {
        ui->Btn_Ok->hide();
        ui->Btn_Change_Status->setEnabled(false);
        ui->btn_ok_with_load->hide();
    }
    if (create_like_option > 0) {
        New_Order = true;
        Update_Permission = true;
        COR_NUMBER = 0;
        COR_PLANT = 0;
        if (orderStart() < Now()) {
            startNowUntilEndOfDay();
        }
    }
    if (New_Order)
        COR_PLANT = Local_Plant;
    slct_mirror_site_sel_sql = ui->Slct_Miror_site->Sel_Sql;
    Set_Site_Fields_Editable(false);
    if (New_Order) {
        setEditable(ui->Slct_Miror_site, true);
        setEditable(ui->Edt_Default_Trip_Time, true);
    }
    // Timing notes are kept under the order's number, which a new order does not have yet.
    for (QWidget* w : {static_cast<QWidget*>(ui->btn_timing_new), static_cast<QWidget*>(ui->btn_timing_Save),
                       static_cast<QWidget*>(ui->btn_timing_delete)})
        w->setEnabled(COR_NUMBER != 0);
    In_Show = true;
    if (!Disp_Update_Permission)
        ui->Dtp_Date->setFocus();
}

// The truck features to tick and the site statuses that count as active, from their value tables.
void Tfrm_Cus_Order::loadValueLists() {
    ui->clb_truck_features->clear();
    for (const auto& [line, desc] : valueLines(kTruckFeatures)) {
        auto* item = new QListWidgetItem(QString::number(line) + QStringLiteral("->") + desc);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        ui->clb_truck_features->addItem(item);
    }
    QStringList activeStatuses;
    for (const auto& [line, desc] : valueLines(kSiteStatuses)) {
        bool active = false;
        if (Get_Val_Fld_Bool(kSiteStatuses, line, QStringLiteral("ACTIVE"), active) && active)
            activeStatuses << QStringLiteral("SITE_STATUS = ") + QString::number(line);
    }
    Active_site_status_sql =
        activeStatuses.isEmpty()
            ? QString()
            : QStringLiteral(" ( ") + activeStatuses.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

void Tfrm_Cus_Order::startNowUntilEndOfDay() {
    const QDateTime now = Now().toQDateTime();
    ui->Dtp_Date->setDate(now.date());
    ui->Dtp_Time->setTime(now.time());
    const QDateTime end = End_Of_Day(Now()).toQDateTime();
    ui->Dtp_Terminate_Date->setDate(end.date());
    ui->Dtp_Terminate_Time->setTime(end.time());
}

void Tfrm_Cus_Order::FormResize() {
    Align_Grids(this);
}

void Tfrm_Cus_Order::Btn_prev_pageDblClick() {
    ui->Pg_Orders->setCurrentIndex(std::max(0, ui->Pg_Orders->currentIndex() - 1));
}

void Tfrm_Cus_Order::btn_next_pageClick() {
    ui->Pg_Orders->setCurrentIndex(std::min(ui->Pg_Orders->count() - 1, ui->Pg_Orders->currentIndex() + 1));
}

// ------------------------------------------------------------------------------------------------
// The load

void Tfrm_Cus_Order::Refresh_Order_Oper_Grid() {
    Update_Permission = true;
    Disp_Update_Permission = true;
    The_Same_Plant = true;
    ui->btn_distances->hide();
    ui->btn_dist_directions->hide();
    const std::optional<OrderRow> stored = Read_Order(COR_PLANT, COR_NUMBER);
    int dispatcher = 0, reqPlant = 0;
    if (!stored) {
        loadNewOrderDefaults();
        dispatcher = ini::concrete::dispatcher.reported();
    } else {
        loadStoredOrder(*stored);
        dispatcher = stored->dispatcher;
        reqPlant = stored->reqPlant;
    }
    fillListGrids();
    Original_Dispatcher = dispatcher;
    setupPlantAndDispatcherChoice(reqPlant);
    ui->Btn_Ok->setEnabled(true);
    Enable_Panel(ui->grp_customer, Update_Permission);
    Enable_Panel(ui->grp_item, Update_Permission);
    Enable_Panel(ui->pnl_dispatcher, Disp_Update_Permission);
}

void Tfrm_Cus_Order::loadNewOrderDefaults() {
    Prev_active = false;
    Prev_item_code.clear();
    prod_item_code.clear();
    prod_ratio = 1;
    ui->slct_batch_book->clear();
    ui->lbl_batch_book->setText(Translated_Caption("Use plant default batch book"));
    cor_Supp_qty = 0;
    setWindowTitle(Translated_Caption("Customer Order") + QLatin1Char(' ') + Translated_Caption("New Order"));
    ui->lbl_status_code->clear();
    ui->lbl_status_desc->setText(Translated_Caption("Creating New Order"));
    ui->Edt_Frequency->setText(QStringLiteral("0"));
    setTranslated(ui->Select_Dispatcher, QString::number(ini::concrete::dispatcher.reported()));
    const int term = ini::concrete::defTermination();
    if (term >= 1 && term <= 3)
        ui->Cmb_Term->setCurrentIndex(term);
    ui->Select_Req_Plant->setText(QStringLiteral("0"));
    ui->Edt_price->clear();
    ui->lbl_prod_qnt->clear();
    startNowUntilEndOfDay();
    ui->chk_auto_dispatch->setChecked(false);
    ui->chk_only_assigned->setChecked(false);
    cor_contact_person_code = -1;
    Order_Operations.setRows({});
    for (OrderAdditionList* list : {&Order_Additions, &Order_Trans_Additions, &Order_Tech_Additions})
        list->setRows({});
}

void Tfrm_Cus_Order::loadStoredOrder(const OrderRow& o) {
    ui->Memo_Notes->setPlainText(o.notes);
    Prev_active = o.active == QLatin1String("T");
    cor_contact_person_code = -1;
    setTranslated(ui->Select_Dispatcher, QString::number(o.dispatcher));
    setTranslated(ui->Select_Req_Plant, QString::number(o.reqPlant));
    prev_req_plant = ui->Select_Req_Plant->text();
    if (o.calcPlant != 0)
        setTranslated(ui->select_calc_plant, QString::number(o.calcPlant));
    else
        ui->select_calc_plant->clear();
    cor_Supp_qty = o.qntSupp;
    Qnt_Not_Supplied = o.qntSupp == 0;
    if (Qnt_Not_Supplied) {
        // A request on a batch terminal, handed back or produced counts as supplied.
        Qnt_Not_Supplied = !Order_Has_Terminal_Load_Request(o.plant, o.number);
    }
    if (o.plant == Local_Plant)
        The_Same_Plant = true;
    else
        The_Same_Plant =
            o.dispatcher == Local_Dispatcher && o.reqDate.toQDateTime().date() == Now().toQDateTime().date();
    setWindowTitle(Translated_Caption("Customer Order") + QLatin1Char(' ') + QString::number(o.plant) +
                   QLatin1Char('/') + QString::number(o.number));
    New_Order = false;
    loadCustomer(o);

    const QDateTime term = o.terminateDateTime.toQDateTime();
    ui->Dtp_Terminate_Date->setDate(term.date());
    ui->Dtp_Terminate_Time->setTime(term.time());
    const int termIndex = ui->Cmb_Term->findText(o.termination.trimmed().isEmpty() ? QStringLiteral(" ")
                                                                                   : o.termination.trimmed());
    ui->Cmb_Term->setCurrentIndex(std::max(0, termIndex));
    ui->Edt_Curr_Qnt->setText(formatNumber(o.currQnt));
    ui->Select_Site->setText(QString::number(o.site));
    Load_Site_Data(o.walkinBranch, o.customer, o.site);
    ui->select_dest->setText(QString::number(o.destination));
    if (COR_SITE_number < 1 || o.walkinBranch > 0) {
        ui->select_dest->setEnabled(false);
        ui->edt_dest_desc->setEnabled(false);
    } else if (o.destination > 0) {
        Load_Dest_Data(o.walkinBranch, o.customer, o.destination, o.site);
    }
    COR_DEST_NUMBER = o.destination;
    setTranslated(ui->slct_agent, numberOrEmpty(o.agent));
    ui->Edt_price->setText(rounded(o.itemPrice, 0.01));
    ui->slct_batch_book->setText(numberOrEmpty(o.extraFactor));
    Select_Batch_BookExit();
    setTranslated(ui->Slct_Element, numberOrEmpty(o.element));
    setTranslated(ui->slct_exp_lvl, numberOrEmpty(o.exposureLevel));
    ui->Edt_Add_Water->setText(rounded(o.addWaterOnSite, 0.001));
    ui->Edt_Trim_Water->setText(rounded(o.trimWater, 0.001));
    setTranslated(ui->slct_pouring_method, numberOrEmpty(o.pouringMethod));
    COR_CONTRACT = o.contract;
    ui->Edt_Placed_By->setText(o.placedBy);
    ui->Edt_Reference->setText(o.reference);
    ui->cmb_priority->setCurrentIndex(Preiority_to_Itemindex(o.priority));
    const QString mode = o.autoDispatchMode.trimmed();
    ui->chk_auto_dispatch->setChecked(mode == QLatin1String("A") || mode == QLatin1String("S"));
    ui->chk_only_assigned->setChecked(mode == QLatin1String("S"));
    ui->chk_include_trans->setChecked(o.includeTransport);
    loadPermissionsAndStart(o);

    Prev_item_code = o.item;
    prod_item_code = o.prodItem.trimmed().isEmpty() ? o.item : o.prodItem;
    ui->Edt_Item_Id->setText(o.item);
    Edt_Item_IdExit();
    Edt_QuantityExit();
    prev_order_status = order_status = o.status;
    showStatus();
    ui->Edt_Rem->setText(o.remark);
    loadOrderLists();
}

void Tfrm_Cus_Order::loadCustomer(const OrderRow& o) {
    if (o.walkinBranch < 1) {
        ui->Rad_Wi->setChecked(false);
        ui->Rad_Reg->setChecked(true);
        Rad_RegClick();
        COR_WALKIN_BRANCH = 0;
        COR_CUST_CODE = o.customer;
        ui->Edt_Cus_Code->setText(QString::number(o.customer));
        ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(o.customer));
        const auto account = Read_Order_Account(o.customer);
        ui->Edt_Cus_NAME->setText(account ? account->name : QString());
        ui->pnl_walkin_branch->hide();
        ui->lbl_cust_status->show();
        ui->select_dest->Sel_Sql = {
            QStringLiteral(
                " Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION FROM XQ_SITE_DESTINATIONS  "
                "WHERE DEST_WALKIN_NUM=0 AND DEST_ACCOUNT_NUM =") +
            QString::number(o.customer) + QStringLiteral(" and DEST_SITE_NUM = ") + QString::number(o.site)};
    } else {
        ui->Rad_Reg->setChecked(false);
        ui->Rad_Wi->setChecked(true);
        ui->pnl_walkin_branch->show();
        ui->lbl_cust_status->hide();
        COR_WALKIN_BRANCH = o.walkinBranch;
        COR_CUST_CODE = o.customer;
        ui->Edt_Cus_Code->setText(QString::number(o.walkinBranch));
        ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(o.walkinBranch));
        const auto q = Open_Sql(
            QStringLiteral("select BRANCH_NO, CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :N"),
            {{"N", o.walkinBranch}});
        if (q->IsEmpty()) {
            ui->Select_Walkin_Branch->setText(QStringLiteral("0"));
            ui->lbl_walkin_branch->clear();
        } else {
            setTranslated(ui->Select_Walkin_Branch, QString::number(q->Fields(0).AsInteger()));
            ui->Edt_Cus_NAME->setText(q->Fields(1).AsString());
        }
    }
    Old_Customer = ui->Edt_Cus_Code->text();
    setEditable(ui->Edt_Cus_NAME, false);
    COR_SITE_number = o.site;
    check_cust_data();
}

void Tfrm_Cus_Order::loadPermissionsAndStart(const OrderRow& o) {
    const bool plantMayChange = The_Same_Plant || !is_local;
    if (create_like_option != 0) {
        Update_Permission = plantMayChange;
        Disp_Update_Permission = true;
    } else {
        Disp_Update_Permission = !is_local;
        const bool modifyActive = ini::concrete::canModifyActiveOrder();
        Update_Permission = modifyActive ? plantMayChange : Qnt_Not_Supplied && plantMayChange;
    }
    if (o.maxLoadSize > 0)
        ui->Edt_Max_load_size->setText(formatNumber(Load_Size_From_Hundredths(o.maxLoadSize)));
    if (create_like_option == 2) {
        const double left = Round_By(QStringLiteral("R"), o.qnt - o.qntSupp, 0.01);
        const QString text = left > 0 ? formatNumber(left) : QStringLiteral("0");
        ui->Edt_Quantity->setText(text);
        ui->edt_schdld_qnt->setText(text);
    } else {
        ui->Edt_Quantity->setText(rounded(o.qnt, 0.01));
        ui->edt_schdld_qnt->setText(rounded(o.scheduledQty, 0.001));
    }
    DateTime start = o.reqDate;
    ui->Dtp_Date_lbl->setText(Translated_Caption("Request DateTime"));
    if (Update_Permission) {
        Req_DateTime = o.reqDate;
    } else {
        const DateTime next = Get_Next_Date(o.plant, o.number);
        if (next.days() != 0) {
            ui->Dtp_Date_lbl->setText(Translated_Caption("Next Supply DateTime"));
            start = next;
        }
    }
    const QDateTime s = start.toQDateTime();
    ui->Dtp_Date->setDate(s.date());
    ui->Dtp_Time->setTime(s.time());
    ui->Edt_Frequency->setText(QString::number(o.freq));
}

void Tfrm_Cus_Order::loadOrderLists() {
    Order_Operations.setRows(Load_Order_Operations(COR_PLANT, COR_NUMBER));
    for (OrderAdditionList* list : {&Order_Additions, &Order_Trans_Additions, &Order_Tech_Additions})
        list->setRows(Load_Order_Additions(COR_PLANT, COR_NUMBER, list->kind()));
    LoadOrderTimingToGrid();
    if (const auto contact = Read_Order_Contact(COR_PLANT, COR_NUMBER)) {
        ui->edt_contact_person->setText(contact->name);
        ui->edt_phone_no_1->setText(contact->phone1);
        ui->Edt_phone_no_2->setText(contact->phone2);
        cor_contact_person_code = contact->type;
    }
    try {
        const QList<int> features = Read_Order_Truck_Features(COR_PLANT, COR_NUMBER);
        for (int i = 0; i < ui->clb_truck_features->count(); ++i) {
            QListWidgetItem* item = ui->clb_truck_features->item(i);
            const int line = item->text().section(QStringLiteral("->"), 0, 0).toInt();
            item->setCheckState(features.contains(line) ? Qt::Checked : Qt::Unchecked);
        }
        Show_Debug_Msg(QStringLiteral("ORDER_TRUCK_FEATURES:") + QString::number(features.size()));
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("ORDER_TRUCK_FEATURES: ") + e.text(), 0);
    }
}

void Tfrm_Cus_Order::fillListGrids() {
    fillOperationsGrid();
    for (OrderAdditionKind kind :
         {OrderAdditionKind::Item, OrderAdditionKind::Transport, OrderAdditionKind::Technical})
        fillAdditionsGrid(kind);
    setListButtons();
}

void Tfrm_Cus_Order::showStatus() {
    ui->lbl_status_code->setText(QString::number(order_status));
    QString desc;
    Get_Val_Desc(kOrderStatuses, order_status, desc);
    ui->lbl_status_desc->setText(desc);
}

void Tfrm_Cus_Order::setupPlantAndDispatcherChoice(int orderReqPlant) {
    const int dispatcher = Original_Dispatcher;
    DestinationList d;
    const bool master = Is_Master_Dispatcher(dispatcher);
    if (master || !is_local) {
        setTranslated(ui->Select_Req_Plant, QString::number(orderReqPlant));
        ui->Select_Req_Plant->setEnabled(true);
        Build_Dispatcher_Destinations(Local_Dispatcher, 0, true, d);
        QString zones;
        if (d.isEmpty()) {
            zones = QStringLiteral("B_P_ZONE=") + QString::number(zoneOf(dispatcher));
        } else {
            QStringList each;
            for (const auto& entry : d)
                each << QStringLiteral("B_P_ZONE=") + QString::number(zoneOf(entry.second.Dispatcher));
            zones = QStringLiteral("( ") + each.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
        const QString plants = QStringLiteral(" AND (B_P_IS_COMPANY='F')");
        const QString notLocal =
            QStringLiteral(" AND (Not(B_P_NUM=") + QString::number(Local_Plant) + QStringLiteral("))");
        // A master dispatcher supplies from the other plants of its zones; where the zones hold no other
        // plant (an installation of one plant) its own plant stays, or no order could name a plant.
        const QString select = QStringLiteral("Select B_P_NUM as CODE,B_P_NAME as PLANT ,B_P_ZONE from ") +
                               Plant_Row_Shape().table() + QStringLiteral(" WHERE ") + zones;
        const bool others =
            master && !Open_Sql(QStringLiteral("select B_P_NUM from ") + Plant_Row_Shape().table() +
                                QStringLiteral(" WHERE ") + zones + notLocal + plants)
                           ->Eof();
        const QString sql = select + (others ? notLocal : QString()) + plants;
        ui->Select_Req_Plant->Sel_Sql = {sql};
        ui->Select_Req_Plant->Loc_Sql = QStringLiteral(" AND B_P_NUM=");
    } else {
        setTranslated(ui->Select_Req_Plant, QString::number(Local_Plant));
        ui->Select_Req_Plant->setEnabled(false);
        int masterOf = 0;
        Get_Val_Fld_Int(kDispatchers, dispatcher, QStringLiteral("MASTER_DISPATCHER"), masterOf);
        Build_Dispatcher_Destinations(masterOf, 0, true, d);
    }
    prev_req_plant = ui->Select_Req_Plant->text();
    Set_Default_Contract();
    if (!New_Order) {
        QString sql = QStringLiteral(
            "Select LINEID as CODE,DESCRIPTION as DISPATCHER From XQVALUES WHERE TABLEID=3208");
        if (!d.isEmpty()) {
            QStringList lines;
            for (const auto& entry : d)
                lines << QStringLiteral("(LINEID=") + QString::number(entry.second.Dispatcher) +
                             QStringLiteral(")");
            sql += QStringLiteral(" AND ( ") + lines.join(QStringLiteral("OR ")) + QStringLiteral(")");
        }
        ui->Select_Dispatcher->Sel_Sql = {sql};
        Show_Debug_Msg(QStringLiteral("select_dispatcher_sel_text-") + sql);
    }
}

// ------------------------------------------------------------------------------------------------
// "Ok": the checks in their fixed order, then the save

namespace {

constexpr int kCustomerTypes = 101, kContractStatuses = 104, kSiteTypes = 3209;
constexpr int kNotesMax = 120;
// A price result above this is no price (the item or the contract has none).
constexpr int kPriceFound = 10;

// A flag of a value-table line, or none when the installation has no such line or field.
std::optional<bool> optionalFlag(int table, int line, const char* field) {
    const QString name = QString::fromLatin1(field);
    if (!Table_Has_Values(table) || Find_Val_Fld(table, line, name) < 0)
        return std::nullopt;
    bool value = false;
    Get_Val_Fld_Bool(table, line, name, value);
    return value;
}

MessageSink& sink() {
    return appContext().sink();
}

} // namespace

struct Tfrm_Cus_Order::OkPress {
    QString pending;
    bool ok = true;
    QWidget* focus = nullptr;
    bool newWalkin = false, newSite = false, newDest = false;
    bool priceAllowed = false;
    double itemPrice = 0;
    double creditLimit = 0;
    double typedPrice = 0;
    double quantity = 0;

    void fail(const char* message, QWidget* w) {
        pending = Translate_Word(QString::fromLatin1(message));
        ok = false;
        focus = w;
    }
    // A question answered so that the save stops: nothing more to say.
    void stopQuietly() {
        pending.clear();
        ok = false;
    }
};

void Tfrm_Cus_Order::btn_ok_with_loadClick() {
    create_load = true;
    Btn_OkClick();
}

void Tfrm_Cus_Order::Btn_OkClick() {
    if (ui->Memo_Notes->toPlainText().size() > kNotesMax) {
        Show_Msg(Translate_Word(QStringLiteral("Notes must be less than 120 letters.")));
        return;
    }
    OkPress p;
    if (!checkOrder(p)) {
        if (p.pending.size() > 1)
            Show_Msg(p.pending);
        if (p.focus)
            p.focus->setFocus();
        create_load = false;
        return;
    }
    saveOrder(p);
}

bool Tfrm_Cus_Order::checkOrder(OkPress& p) {
    if (intOr(ui->Select_Site->text(), 0) == 0 && !ini::general::allowSiteZero())
        p.fail("Site 0 not allowed", ui->Select_Site);
    if (Time_Changed && orderStart() < Now()) {
        const int answer =
            sink().ask(Translate_Word(QStringLiteral(
                           "Order is requested in the past, created as a manually served order ?")),
                       MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel);
        if (answer == MessageSink::Ok) {
            order_status = OrderStatus::ServedByHand;
        } else {
            p.stopQuietly();
            p.focus = ui->Dtp_Date;
        }
    }
    for (auto step : {&Tfrm_Cus_Order::checkCustomerAndSite, &Tfrm_Cus_Order::checkFields,
                      &Tfrm_Cus_Order::checkAccountAndPrice, &Tfrm_Cus_Order::checkStatusAndCredit}) {
        if (!p.ok)
            break;
        (this->*step)(p);
    }
    return p.ok;
}

// The customer, the walk-in branch and the site.
void Tfrm_Cus_Order::checkCustomerAndSite(OkPress& p) {
    const bool regular = ui->Rad_Reg->isChecked();
    QLineEdit* edit = ui->rg_searchmode_id->isChecked() ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code;
    if (intOr(edit->text(), 0) == 0) {
        if (regular)
            return p.fail("Invalid Customer Nr.", edit);
        if (ui->Edt_Cus_NAME->text().trimmed().isEmpty())
            return p.fail("Walkin Customer Not Defined", ui->Edt_Cus_NAME);
        p.newWalkin = true;
    }
    COR_WALKIN_BRANCH = regular || p.newWalkin ? 0 : intOr(ui->Edt_Cus_Code->text(), 0);
    if (!ui->Select_Site->isEnabled())
        return;
    if (COR_SITE_number != 0) {
        if (!site_active)
            return p.fail("Job Site Not Active", ui->Select_Site);
        p.newDest = intOr(ui->select_dest->text(), 0) == 0 && regular &&
                    !ui->edt_dest_desc->text().trimmed().isEmpty();
        return;
    }
    if (ui->edt_site_desc->text().trimmed().isEmpty())
        return p.fail("Invalid Site Number", ui->Select_Site);
    p.newSite = true;
    COR_CONTRACT = 0;
    if (intOr(ui->Select_Contract->text(), 0) == 0 && Cor_Customer_Contract == 0)
        return p.fail("Invalid Contract Number", ui->Select_Contract);
    if (regular) {
        int group = 0;
        Get_Val_Fld_Int(kCustomerStatuses, Customer_Status, QStringLiteral("ADD_SITES_GROUP"), group);
        if (!Is_User_In_Group(group))
            return p.fail("User Not Allowed To Add Job Sites", ui->Select_Site);
    }
}

// Spacing, trip time, usage, exposure, water, dispatcher, item, quantity and the termination.
void Tfrm_Cus_Order::checkFields(OkPress& p) {
    if (ui->Edt_Frequency->text().trimmed().isEmpty())
        ui->Edt_Frequency->setText(QStringLiteral("0"));
    bool spacingOk = false;
    const int spacing = ui->Edt_Frequency->text().trimmed().toInt(&spacingOk);
    if (!spacingOk)
        return p.fail("Invalid Frequency", ui->Edt_Frequency);
    if (!ini::concrete::ignoreTripTime() && intOr(ui->Edt_Default_Trip_Time->text(), 0) == 0) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(QStringLiteral("Trip time is not defined, Continue with order?")),
                          MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok;
        if (!p.ok)
            return;
    }
    if (ini::concrete::mustEnterElement() && intOr(ui->Slct_Element->text(), 0) == 0)
        return p.fail("Element Must be Defined", ui->Slct_Element);
    if (slct_exp_lvl_tbl != 0 && ini::concrete::mustEnterExposureLevel() &&
        intOr(ui->slct_exp_lvl->text(), 0) == 0)
        return p.fail("Exposure Level Must be Defined", ui->slct_exp_lvl);
    const int water = intOr(ui->Edt_Add_Water->text(), 0);
    int minWater = -1, maxWater = -1;
    if (ini::concrete::mustEnterAddWater()) {
        if (water == 0)
            return p.fail("Add Water Must be Defined", ui->Edt_Add_Water);
        minWater = 10;
        maxWater = 15;
    }
    minWater = ini::concrete::minAddWater.valueOr(minWater);
    if (minWater != -1 && water < minWater) {
        p.fail("Add Water Must be at least equal to ", ui->Edt_Add_Water);
        p.pending += QString::number(minWater);
        return;
    }
    maxWater = ini::concrete::maxAddWater.valueOr(maxWater);
    if (maxWater != -1 && water > maxWater) {
        p.fail("Add Water Must be no more than ", ui->Edt_Add_Water);
        p.pending += QString::number(maxWater);
        return;
    }
    bool dispatcherOk = false;
    ui->Select_Dispatcher->text().trimmed().toInt(&dispatcherOk);
    if (!dispatcherOk)
        return p.fail("Invalid Dispatcher", ui->Select_Dispatcher);
    if (ui->Edt_Item_Id->text().trimmed().isEmpty()) {
        Enable_Panel(ui->grp_item, true);
        return p.fail("Item Is Missing", ui->Edt_Item_Id);
    }
    if (!parseNumber(ui->Edt_Quantity->text(), p.quantity))
        return p.fail("Quantity Is Missing", ui->Edt_Quantity);
    // Every load of the order is batched from its book: a book that is not stored would have each
    // load request refused.
    const QString book = ui->slct_batch_book->text().trimmed();
    if (!book.isEmpty() && (intOr(book, 0) <= 0 || !Read_Batch_Book(intOr(book, 0))))
        return p.fail("Batch Book Not Found", ui->slct_batch_book);
    if (spacing < 1 && Time_Changed && terminationTime() < Now())
        return p.fail("Frequency or Termination Time are Missing", nullptr);
}

// The account that pays, a typed price and the price of the item and its additions.
void Tfrm_Cus_Order::checkAccountAndPrice(OkPress& p) {
    std::optional<OrderAccount> account;
    if (ui->Rad_Wi->isChecked()) {
        const int branch = intOr(ui->Select_Walkin_Branch->text(), 0);
        const BranchWalkinDefaults defaults = Read_Branch_Walkin_Defaults(branch);
        if (defaults.found) {
            if (COR_CUST_CODE == 0)
                COR_CUST_CODE = defaults.account;
            if (COR_CALC_CONTRACT == 0)
                COR_CALC_CONTRACT = defaults.priceList;
            account = Read_Order_Account(COR_CUST_CODE);
        }
        if (!account) {
            COR_CUST_CODE = 0;
            COR_CALC_CONTRACT = 0;
            return p.fail("Walkin Customer is not Defined Properly", nullptr);
        }
        Customer_Status = account->status;
        New_Site_Defaults(account->customerType, Def_site_type, def_site_status);
        p.creditLimit = account->creditLimit;
        def_Order_Status = Default_Order_Status(Customer_Status);
        p.priceAllowed = true;
    } else {
        account = Read_Order_Account(COR_CUST_CODE);
        if (!account)
            return p.fail("Custome Not Found", ui->Edt_Cus_Code);
        p.priceAllowed =
            optionalFlag(kCustomerTypes, account->customerType, "CAN_OVERRIDE_PRICE").value_or(true);
    }
    p.typedPrice = Str_To_Float_Def(ui->Edt_price->text(), 0);
    if (p.typedPrice != 0 && !p.priceAllowed)
        return p.fail("Manual Price Entry Not Allowed", ui->Edt_price);
    if (p.typedPrice > 0) {
        p.itemPrice = p.typedPrice;
        return;
    }
    if (COR_CALC_CONTRACT < 1)
        return p.fail("Contract not Defined for Order", ui->Select_Contract);
    const QString item = ui->Edt_Item_Id->text().trimmed();
    int pricingPlant = intOr(ui->select_calc_plant->text(), 0);
    if (pricingPlant == 0)
        pricingPlant = requiredPlant();
    int result = 0;
    p.itemPrice = Get_item_price(COR_CALC_CONTRACT, pricingPlant, item, true, false, Now(), result);
    const std::optional<ContractRow> contract = Read_Contract_Row(COR_CALC_CONTRACT);
    if (!contract)
        return p.fail("Contract Not found in DataBase", ui->Select_Contract);
    if (!optionalFlag(kContractStatuses, contract->status, "OK").value_or(false))
        return p.fail("Selected Contract Is Not In An Active Status", ui->Select_Contract);
    if (contract->allowSupplyWithoutPrice != QLatin1String("F"))
        return;
    const double price = Get_item_price(COR_CALC_CONTRACT, pricingPlant, item, false, false, Now(), result);
    if (result > kPriceFound || price <= 0)
        return p.fail("Pricing is Not Defined for The Item", ui->Edt_Item_Id);
    for (const OrderAdditionLine& line : Order_Additions.rows()) {
        Get_item_price(COR_CALC_CONTRACT, pricingPlant, line.item, false, false, Now(), result);
        if (result > kPriceFound) {
            p.fail("Pricing is Not Defined for The Item", ui->Edt_Item_Id);
            p.pending += QStringLiteral(" (") + line.item + QStringLiteral(")");
            return;
        }
    }
}

// Allowed plants, the new order's status, the reference, the credit and the contract's end.
void Tfrm_Cus_Order::checkStatusAndCredit(OkPress& p) {
    const int plant = requiredPlant();
    if (plant > 0 && !Customer_Plant_Allowed(Cust_allowed_plants, plant)) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(
                              QStringLiteral("The Customer Can't Be Supplied From The Requested Plant (") +
                              Cust_allowed_plants + QStringLiteral("), Continue ?")),
                          MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes;
        if (!p.ok)
            return;
    }
    if (order_status == 0) {
        order_status = def_Order_Status;
        if (intOr(ui->Select_Dispatcher->text(), 0) == Original_Dispatcher && itm_production_code > 0) {
            // The order's own batch book when one is typed (its loads are batched from it), else the
            // book the plant uses now.
            int book = intOr(ui->slct_batch_book->text(), 0);
            if (book <= 0) {
                DateTime at = Now();
                book = Get_Plant_Batch_Book(plant > 0 ? plant : COR_PLANT, at);
            }
            if (!Is_Batch_Book_Item_Active(book, ui->Edt_Item_Id->text().trimmed())) {
                order_status = No_Active_Mix_Status(order_status);
                p.pending.clear();
                p.ok = sink().ask(
                           Translate_Word(QStringLiteral("No Mix Was Found For This Item, The Order Will be "
                                                         "Created as an Inactive Order. Create Order?")),
                           MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes;
                if (!p.ok)
                    return;
            }
        }
    }
    if (p.newSite) {
        bool must = false;
        Get_Val_Fld_Bool(kSiteTypes, Def_site_type, QStringLiteral("MUST_REF_ON_ORDER"), must);
        must_enter_ref = must;
    }
    if (must_enter_ref && ui->Edt_Reference->text().trimmed().isEmpty())
        return p.fail("Ref #/ P.O. # must be entered", ui->Edt_Reference);

    const double exposureAdded = (p.quantity - cor_Supp_qty) * p.itemPrice;
    const auto askCredit = [&p] {
        if (sink().ask(Translate_Word(QStringLiteral("Custoemr will exceed max. Credit, created order ?")),
                       MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
            p.stopQuietly();
    };
    // The limit is checked where the customer status says so (EXCEED_MAX_CREDIT present and false).
    const auto limitChecked = [this] {
        return !optionalFlag(kCustomerStatuses, Customer_Status, "EXCEED_MAX_CREDIT").value_or(true);
    };
    if (ui->Rad_Reg->isChecked()) {
        const auto account = Read_Order_Account(intOr(ui->Edt_Cus_Code->text(), 0));
        if (!account)
            return p.fail("Customer not found in database", ui->Edt_Cus_Code);
        Customer_Status = account->status;
        const std::optional<bool> statusOk = optionalFlag(kCustomerStatuses, Customer_Status, "OK");
        if (!statusOk)
            return p.fail("Customer status not Found", ui->Edt_Cus_Code);
        if (!*statusOk)
            order_status = Default_Order_Status(Customer_Status);
        else if (limitChecked() && account->exposure + exposureAdded > account->creditLimit)
            askCredit();
    } else if (limitChecked()) {
        const double open = COR_WALKIN_BRANCH < 1
                                ? 0
                                : Get_Cust_Uninvoiced_Amount(COR_CUST_CODE, COR_WALKIN_BRANCH) +
                                      Settlement_Service().ReCalc_Walkin_Debit(COR_WALKIN_BRANCH);
        if (p.creditLimit < exposureAdded + open)
            askCredit();
    }
    if (!p.ok)
        return;
    if (ini::general::checkContractExpired()) {
        const auto contract = Read_Contract_Row(intOr(ui->Select_Contract->text(), 0));
        if (!contract || contract->endDate < Now())
            return p.fail("Contract expired", ui->Select_Contract);
    }
}

DateTime Tfrm_Cus_Order::terminationTime() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Terminate_Date->date(), ui->Dtp_Terminate_Time->time()));
}

// ------------------------------------------------------------------------------------------------
// The save

void Tfrm_Cus_Order::saveOrder(OkPress& p) {
    bool active = false;
    Get_Val_Fld_Bool(kOrderStatuses, order_status, QStringLiteral("ACTIVE"), active);
    const bool isNew = New_Order || COR_NUMBER == 0;
    // The walk-in close may open the docket and invoice forms: it runs before anything is written.
    if (!isNew && !active && Prev_active && COR_WALKIN_BRANCH > 0 && !Close_Order(COR_PLANT, COR_NUMBER)) {
        order_status = prev_order_status;
        active = Prev_active;
    }
    const int dispatcher = intOr(ui->Select_Dispatcher->text(), 0);
    const int reqPlant = requiredPlant();
    const double qnt = p.quantity;
    double scheduled = 0;
    const bool scheduledTyped = parseNumber(ui->edt_schdld_qnt->text(), scheduled) && scheduled != 0;

    CustomerOrderSave s;
    s.isNew = isNew;
    s.wasActive = Prev_active;
    s.dispatcherChanged = dispatcher != Original_Dispatcher;
    OrderRow& o = s.order;
    o.plant = COR_PLANT;
    o.number = COR_NUMBER;
    o.createDate = Now();
    o.placedBy = ui->Edt_Placed_By->text().trimmed();
    o.reference = ui->Edt_Reference->text().trimmed();
    o.dispatcher = dispatcher;
    o.reqDate = orderStart();
    o.freq = intOr(ui->Edt_Frequency->text(), 0);
    o.priority = Itemindex_to_Preiority(ui->cmb_priority->currentIndex());
    o.customer = COR_CUST_CODE;
    o.contract = COR_CONTRACT;
    o.itemPrice = p.typedPrice > 0 ? p.typedPrice : 0;
    o.site = COR_SITE_number;
    o.destination = intOr(ui->select_dest->text(), 0);
    o.agent = intOr(ui->slct_agent->text(), 0);
    o.element = intOr(ui->Slct_Element->text(), 0);
    o.exposureLevel = intOr(ui->slct_exp_lvl->text(), 0);
    o.addWaterOnSite = Str_To_Float_Def(ui->Edt_Add_Water->text(), 0);
    o.item = ui->Edt_Item_Id->text().trimmed();
    o.prodItem = prod_item_code.trimmed();
    o.qnt = qnt;
    o.prodQty = (isNew && scheduledTyped ? scheduled : qnt) * prod_ratio;
    o.termination = ui->Cmb_Term->currentText().trimmed();
    o.notes = ui->Memo_Notes->toPlainText();
    o.createdBy = Current_User_Id();
    o.extraFactor = intOr(ui->slct_batch_book->text(), 0);
    o.maxLoadSize = int(Load_Size_Hundredths(Str_To_Float_Def(ui->Edt_Max_load_size->text(), 0)));
    o.trimWater = Str_To_Float_Def(ui->Edt_Trim_Water->text(), 0);
    o.prodTrimWaterRatio = prod_Trim_water_ratio;
    o.scheduledQty = scheduledTyped ? scheduled : Scheduled_Quantity(qnt, prod_ratio);
    o.remark = ui->Edt_Rem->text();
    o.walkinBranch = COR_WALKIN_BRANCH;
    o.pouringMethod = intOr(ui->slct_pouring_method->text(), 0);
    o.currQnt = Str_To_Float_Def(ui->Edt_Curr_Qnt->text(), 0);
    o.updateCenter = is_local && !s.dispatcherChanged ? QStringLiteral("G") : QStringLiteral("F");
    o.status = order_status;
    o.active = active ? QStringLiteral("T") : QStringLiteral("F");
    o.shipPlan = QStringLiteral("F");
    o.reqPlant = isNew ? reqPlant : (reqPlant != 0 ? reqPlant : Local_Plant);
    o.calcPlant = intOr(ui->select_calc_plant->text(), 0);
    o.recommendedPlant = reqPlant;
    o.includeTransport = ui->chk_include_trans->isChecked();
    o.terminateDateTime = terminationTime();
    o.autoDispatchMode = !ui->chk_auto_dispatch->isChecked()  ? QStringLiteral("N")
                         : ui->chk_only_assigned->isChecked() ? QStringLiteral("S")
                                                              : QStringLiteral("A");

    s.masters.walkin = p.newWalkin;
    s.masters.site = p.newSite;
    s.masters.destination = p.newDest;
    s.masters.input = newMastersInput();

    OrderSatellites& sat = s.satellites;
    for (int i = 0; i < ui->clb_truck_features->count(); ++i) {
        const QListWidgetItem* item = ui->clb_truck_features->item(i);
        if (item->checkState() == Qt::Checked)
            sat.truckFeatures << item->text().section(QStringLiteral("->"), 0, 0).toInt();
    }
    const QString contact = ui->edt_contact_person->text().trimmed();
    if ((!contact.isEmpty() || !ui->edt_phone_no_1->text().trimmed().isEmpty() ||
         !ui->Edt_phone_no_2->text().trimmed().isEmpty()) &&
        cor_contact_person_code != 1 && cor_contact_person_code != -1) {
        sat.contactRemark =
            Build_Contact_Remark(contact, ui->edt_phone_no_1->text(), ui->Edt_phone_no_2->text());
        sat.contactType = cor_contact_person_code;
    }
    sat.operations = &Order_Operations;
    sat.additions = {&Order_Additions, &Order_Trans_Additions, &Order_Tech_Additions};
    sat.remarks = rem_grid_manager.get();
    sat.writeAlias =
        ui->Rad_Reg->isChecked() && !ui->Edt_Item->text().trimmed().isEmpty() && edt_item_alias_modified;
    sat.aliasFound = item_alias_found;
    sat.aliasDescription = ui->Edt_Item->text();

    try {
        // Numbers are drawn before the transaction; a failed save leaves them used.
        if (p.newWalkin)
            s.masters.walkinNumber = Draw_Walkin_Number();
        if (isNew) {
            o.plant = COR_PLANT;
            o.number = Draw_Order_Number(COR_PLANT);
        }
        Write_Customer_Order(s);
    } catch (const DbError& e) {
        Show_Msg(e.text());
        create_load = false;
        return;
    }
    COR_NUMBER = o.number;
    COR_WALKIN_BRANCH = o.walkinBranch;
    COR_SITE_number = o.site;
    COR_DEST_NUMBER = o.destination;
    COR_CONTRACT = o.contract;
    Req_DateTime = o.reqDate;
    New_Order = false;
    accept();
}

// ------------------------------------------------------------------------------------------------
// Trying the order in the day's plan

void Tfrm_Cus_Order::Btn_PlanClick() {
    if (From_Plan)
        return;
    OrderPlanInput in;
    in.orderPlant = COR_PLANT;
    in.orderNumber = COR_NUMBER;
    in.localPlant = Local_Plant;
    in.localDispatcher = Local_Dispatcher;
    in.hasDispatcherList = Dispatchers_Lst.metaType() == QMetaType::fromType<DestinationList>()
                               ? !Dispatchers_Lst.value<DestinationList>().isEmpty()
                               : !Dispatchers_Lst.toStringList().isEmpty();
    in.orderedQnt = ui->Edt_Quantity->text();
    in.scheduledQnt = ui->edt_schdld_qnt->text();
    in.spacing = ui->Edt_Frequency->text();
    in.dispatcher = ui->Select_Dispatcher->text();
    in.requiredPlant = ui->Select_Req_Plant->text();
    in.maxLoad = ui->Edt_Max_load_size->text();
    in.defaultTripTime = ui->Edt_Default_Trip_Time->text();
    in.itemCode = ui->Edt_Item_Id->text();
    in.prodRatio = prod_ratio;
    if (COR_SITE_number > 0) {
        in.customer = COR_CUST_CODE;
        in.walkin = COR_WALKIN_BRANCH;
        in.site = COR_SITE_number;
        in.destination = intOr(ui->select_dest->text(), 0);
    }
    in.mirrorSite = intOr(ui->Slct_Miror_site->text(), 0);
    in.arrival = DateTime::fromDateAndTime(ui->Dtp_Date->date(), ui->Dtp_Time->time());
    const OrderPlanCheck check = Build_Order_Plan_Check(in, Now());
    if (!check.failure.isEmpty())
        return Show_Msg(Translate_Word(check.failure));

    const DateTime arrival(check.fields.value(QStringLiteral("Next_Arrive_Req_DateTime")).toDouble());
    const OpenedForm plan = Open_Form(QStringLiteral("TFrm_Concrete_Plan"),
                                      {{QStringLiteral("From_Date"), arrival.toDate()},
                                       {QStringLiteral("From_Cus_Order"), true},
                                       {QStringLiteral("Auto"), true},
                                       {QStringLiteral("Is_Local"), is_local},
                                       {QStringLiteral("Local_Plant"), Local_Plant},
                                       {QStringLiteral("Current_Dispatcher"), Local_Dispatcher},
                                       {QStringLiteral("Regional_Dispatcher"), Regional_Dispatcher},
                                       {QStringLiteral("Dispatchers_Brothers"), Dispatchers_Lst},
                                       {QStringLiteral("Plants_Lst"), Plants_Lst},
                                       {QStringLiteral("Order_to_check"), check.fields}},
                                      true, this);
    if (!plan.available || plan.result != QDialog::Accepted)
        return;
    const AcceptedOrderPlan accepted =
        Accepted_Order_Plan(plan.fields.value(QStringLiteral("Order_to_check")).toMap());
    ui->Dtp_Date->setDate(accepted.arrival.toDate());
    ui->Dtp_Time->setTime(accepted.arrival.toTime());
    ui->Edt_Frequency->setText(QString::number(accepted.spacing));
    if (!is_local) {
        ui->Select_Dispatcher->setText(QString::number(accepted.dispatcher));
        ui->Select_Dispatcher->Do_Tran(ui->Select_Dispatcher);
        ui->Select_Req_Plant->setText(QString::number(accepted.requiredPlant));
        ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant);
        Refresh_Site_Distance();
    }
}

// The list tabs (operations and the three kinds of additions) and the item group's usage, batch book,
// "Mix" and "Prev. Orders": the editors under each grid work on the in-memory lists, which the save
// writes with the order. Nothing here writes to the database.

namespace {

constexpr int kOperationTypes = 3207, kAgents = 107;
// A grid's first data row: row 0 carries the titles.
constexpr int kFirstRow = 1;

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
    grid->clear();
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(int(rows.size()) + kFirstRow);
    const auto put = [grid](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, c, item);
    };
    for (int c = 0; c < titles.size(); ++c)
        put(0, c, Translate_Word(titles[c]));
    for (int r = 0; r < rows.size(); ++r) {
        put(r + kFirstRow, 0, QString::number(r + 1));
        for (int c = 0; c < rows[r].size() && c + 1 < titles.size(); ++c)
            put(r + kFirstRow, c + 1, rows[r][c]);
    }
    const int rest = std::max(grid->viewport()->width() - 50, 0);
    grid->setColumnWidth(0, 50);
    for (int c = 0; c < shares.size() && c + 1 < titles.size(); ++c)
        grid->setColumnWidth(c + 1, int(rest * shares[c]));
    if (current >= 0)
        grid->setCurrentCell(current + kFirstRow, 1);
}

void setDue(QDateEdit* date, QTimeEdit* time, DateTime due) {
    const QDateTime at = due.toQDateTime();
    date->setDate(at.date());
    time->setTime(at.time());
}

} // namespace

struct Tfrm_Cus_Order::AdditionTab {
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
constexpr OrderAdditionKind kAdditionKinds[] = {OrderAdditionKind::Item, OrderAdditionKind::Transport,
                                                OrderAdditionKind::Technical};
}

void Tfrm_Cus_Order::setupListTabs() {
    Value_Picker(ui->Select_Order_Oper_Type, ui->lbl_order_oper_type, kOperationTypes);
    Value_Picker(ui->Select_Order_Add_Code, ui->lbl_order_add_code,
                 Addition_Code_Table(OrderAdditionKind::Item));
    Value_Picker(ui->Select_Order_trans_Add_Code, ui->lbl_order_trans_add_code,
                 Addition_Code_Table(OrderAdditionKind::Transport));
    Value_Picker(ui->Select_Tech_add_code, ui->lbl_tech_add_code,
                 Addition_Code_Table(OrderAdditionKind::Technical));
    Value_Picker(ui->slct_agent, ui->lbl_agent, kAgents);
    pickList(ui->slct_batch_book, Batch_Book_List_Sql(), QStringLiteral(" and BBK_NO="), "CODE", "NAME");
    ui->slct_batch_book->DLabel = ui->lbl_batch_book;
    ui->slct_batch_book->EMPTY_SELECT = Translated_Caption("Use plant default batch book");
    // The item follows the addition's code: the group opens only for a code to be chosen.
    ui->Edt_Add_Item->setReadOnly(true);
    ui->Edt_trans_Add_Item->setReadOnly(true);
    fillOperationsGrid();
    for (OrderAdditionKind kind : kAdditionKinds)
        fillAdditionsGrid(kind);
    setListButtons();
    connectListTabs();
}

void Tfrm_Cus_Order::connectListTabs() {
    Guarded_Clicks<Tfrm_Cus_Order>(
        this, {{ui->Btn_Order_Oper_New, "Tfrm_Cus_Order.Btn_Order_Oper_NewClick",
                &Tfrm_Cus_Order::Btn_Order_Oper_NewClick},
               {ui->Btn_Order_Oper_Add, "Tfrm_Cus_Order.Btn_Order_Oper_AddClick",
                &Tfrm_Cus_Order::Btn_Order_Oper_AddClick},
               {ui->Btn_Order_Oper_Delete, "Tfrm_Cus_Order.Btn_Order_Oper_DeleteClick",
                &Tfrm_Cus_Order::Btn_Order_Oper_DeleteClick},
               {ui->Btn_Order_Additions_New, "Tfrm_Cus_Order.Btn_Order_Additions_NewClick",
                &Tfrm_Cus_Order::Btn_Order_Additions_NewClick},
               {ui->Btn_Order_trans_Additions_New, "Tfrm_Cus_Order.Btn_Order_trans_Additions_NewClick",
                &Tfrm_Cus_Order::Btn_Order_trans_Additions_NewClick},
               {ui->Btn_Tech_add_new, "Tfrm_Cus_Order.Btn_Tech_add_newClick",
                &Tfrm_Cus_Order::Btn_Tech_add_newClick},
               {ui->Btn_Order_Additions_Add, "Tfrm_Cus_Order.Btn_Order_Additions_AddClick",
                &Tfrm_Cus_Order::Btn_Order_Additions_AddClick},
               {ui->Btn_Order_trans_Additions_Add, "Tfrm_Cus_Order.Btn_Order_trans_Additions_AddClick",
                &Tfrm_Cus_Order::Btn_Order_trans_Additions_AddClick},
               {ui->Btn_Tech_add_add, "Tfrm_Cus_Order.Btn_Tech_add_addClick",
                &Tfrm_Cus_Order::Btn_Tech_add_addClick},
               {ui->Btn_Order_Additions_Delete, "Tfrm_Cus_Order.Btn_Order_Additions_DeleteClick",
                &Tfrm_Cus_Order::Btn_Order_Additions_DeleteClick},
               {ui->Btn_Order_trans_Additions_Delete, "Tfrm_Cus_Order.Btn_Order_trans_Additions_DeleteClick",
                &Tfrm_Cus_Order::Btn_Order_trans_Additions_DeleteClick},
               {ui->Btn_Tech_add_delete, "Tfrm_Cus_Order.Btn_Tech_add_deleteClick",
                &Tfrm_Cus_Order::Btn_Tech_add_deleteClick},
               {ui->btn_show_mix, "Tfrm_Cus_Order.btn_show_mixClick", &Tfrm_Cus_Order::btn_show_mixClick},
               {ui->btn_view_other_orders, "Tfrm_Cus_Order.btn_view_other_ordersClick",
                &Tfrm_Cus_Order::btn_view_other_ordersClick}});
    Guarded_Picker_Exits<Tfrm_Cus_Order>(
        this, {{ui->Select_Order_Oper_Type, "Tfrm_Cus_Order.Select_Order_Oper_TypeExit",
                &Tfrm_Cus_Order::Select_Order_Oper_TypeExit},
               {ui->Select_Order_Add_Code, "Tfrm_Cus_Order.Select_Order_Add_CodeExit",
                &Tfrm_Cus_Order::Select_Order_Add_CodeExit},
               {ui->Select_Order_trans_Add_Code, "Tfrm_Cus_Order.Select_Order_trans_Add_CodeExit",
                &Tfrm_Cus_Order::Select_Order_trans_Add_CodeExit},
               {ui->Select_Tech_add_code, "Tfrm_Cus_Order.Select_Tech_add_codeExit",
                &Tfrm_Cus_Order::Select_Tech_add_codeExit}});
    const auto gridClick = [this](QTableWidget* g, const char* where, auto&& select,
                                  void (Tfrm_Cus_Order::*handler)()) {
        connect(g, &QTableWidget::cellClicked, this, [this, where, select, handler](int row, int) {
            guarded(where, [&] {
                select(row - kFirstRow);
                (this->*handler)();
            });
        });
    };
    gridClick(
        ui->Stg_Order_Oper, "Tfrm_Cus_Order.Stg_Order_OperClick",
        [this](int i) {
            if (!Order_Operations.newRow())
                Order_Operations.select(i);
        },
        &Tfrm_Cus_Order::Stg_Order_OperClick);

    connectAdditionGrids();
    connect(ui->Pg_Orders, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* tab = ui->Pg_Orders->widget(index);
        if (tab == ui->ts_order_oper)
            guarded("Tfrm_Cus_Order.Ts_ORDER_OPERShow", [this] { Ts_ORDER_OPERShow(); });
        else if (tab == ui->ts_order_additions)
            guarded("Tfrm_Cus_Order.Ts_Orders_AdditionsShow", [this] { Ts_Orders_AdditionsShow(); });
        else if (tab == ui->ts_trans_additions)
            guarded("Tfrm_Cus_Order.tbs_trans_addShow", [this] { tbs_trans_addShow(); });
    });

    connectUsageFields();
}

void Tfrm_Cus_Order::connectAdditionGrids() {
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        OrderAdditionList* list = t.list;
        connect(t.grid, &QTableWidget::cellClicked, this, [this, kind, list](int row, int) {
            guarded("Tfrm_Cus_Order.Stg_Order_AdditionsClick", [&] {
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
            t.item->installEventFilter(this);
        }
    }
}

// The usage, exposure, batch book, agent, pouring method and price plant pickers, the item and the
// scheduled quantity.
void Tfrm_Cus_Order::connectUsageFields() {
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
    for (TSlctAdo* e : {ui->Slct_Element, ui->slct_exp_lvl, ui->slct_agent, ui->slct_pouring_method,
                        ui->select_calc_plant, ui->slct_batch_book})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
}

// The buttons of the list tabs follow the permission, the mode and whether the current row is done.
void Tfrm_Cus_Order::setListButtons() {
    const OrderOperationList& ops = Order_Operations;
    const bool opsNew = ops.newRow();
    const bool opsChangeable = ops.current() >= 0 && ops.mayChange(ops.current());
    ui->Btn_Order_Oper_New->setEnabled(Update_Permission && !opsNew);
    ui->Btn_Order_Oper_Add->setText(Translated_Caption(opsNew ? "Add" : "Update"));
    ui->Btn_Order_Oper_Add->setEnabled(Update_Permission && (opsNew || opsChangeable));
    ui->Btn_Order_Oper_Delete->setText(Translated_Caption(opsNew ? "Undo" : "Delete"));
    ui->Btn_Order_Oper_Delete->setEnabled(Update_Permission &&
                                          (opsNew ? !ops.rows().isEmpty() : opsChangeable));
    for (OrderAdditionKind kind : kAdditionKinds) {
        const AdditionTab t = additionTab(kind);
        const bool isNew = t.list->newRow();
        const bool hasCurrent = t.list->current() >= 0;
        t.btnNew->setEnabled(Update_Permission && !isNew);
        t.btnAdd->setText(Translated_Caption(isNew ? "Add" : "Update"));
        t.btnAdd->setEnabled(Update_Permission && (isNew || hasCurrent));
        t.btnDelete->setText(Translated_Caption(isNew ? "Undo" : "Delete"));
        t.btnDelete->setEnabled(Update_Permission && (isNew ? !t.list->rows().isEmpty() : hasCurrent));
    }
}

// ------------------------------------------------------------------------------------------------
// Operations

void Tfrm_Cus_Order::fillOperationsGrid() {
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

void Tfrm_Cus_Order::Ts_ORDER_OPERShow() {
    if (!In_Show)
        return;
    if (Order_Operations.rows().isEmpty()) {
        Btn_Order_Oper_NewClick();
        return;
    }
    Order_Operations.undoNew();
    Order_Operations.select(0);
    New_ORDER_Oper = false;
    fillOperationsGrid();
    Stg_Order_OperClick();
}

void Tfrm_Cus_Order::Stg_Order_OperClick() {
    const int i = Order_Operations.current();
    if (i < 0 || Order_Operations.newRow())
        return;
    const OrderOperationLine& line = Order_Operations.rows()[i];
    ui->Edt_Explain->setText(line.explain);
    ui->Select_Order_Oper_Type->setText(QString::number(line.type));
    Select_Order_Oper_TypeExit();
    setDue(ui->Dtp_Order_Oper_Date, ui->DTP_order_oper_time, line.due);
    ui->Stg_Order_Oper->setCurrentCell(i + kFirstRow, 1);
    setListButtons();
}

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
    const bool appending = Order_Operations.newRow() || Order_Operations.current() < 0;
    const DateTime due =
        DateTime::fromQDateTime(QDateTime(ui->Dtp_Order_Oper_Date->date(), ui->DTP_order_oper_time->time()));
    const QString refused =
        Order_Operations.put(intOr(ui->Select_Order_Oper_Type->text(), 0), due, ui->Edt_Explain->text());
    if (!refused.isEmpty()) {
        Show_Msg(Translate_Word(refused));
        return;
    }
    New_ORDER_Oper = false;
    fillOperationsGrid();
    setListButtons();
    if (In_Show)
        (appending ? static_cast<QWidget*>(ui->Btn_Order_Oper_New) : ui->Dtp_Order_Oper_Date)->setFocus();
}

void Tfrm_Cus_Order::Btn_Order_Oper_DeleteClick() {
    if (Order_Operations.newRow()) { // "Undo"
        Order_Operations.undoNew();
        New_ORDER_Oper = false;
        setListButtons();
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
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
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

void Tfrm_Cus_Order::additionClick(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const int i = t.list->current();
    if (i < 0 || t.list->newRow())
        return;
    const OrderAdditionLine& line = t.list->rows()[i];
    t.remark->setText(line.remark);
    t.code->setText(QString::number(line.code));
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

void Tfrm_Cus_Order::additionAdd(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    const bool appending = t.list->newRow() || t.list->current() < 0;
    OrderAdditionLine line;
    line.code = intOr(t.code->text(), -1);
    line.quantity = Str_To_Float_Def(t.qnt->text(), 0);
    line.remark = t.remark->text();
    if (t.item)
        line.item = t.item->text().trimmed();
    line.dispatcherControl = t.control && t.control->isChecked();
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

void Tfrm_Cus_Order::additionDelete(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.list->newRow()) { // "Undo"
        t.list->undoNew();
        *t.newFlag = false;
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

void Tfrm_Cus_Order::additionCodeExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (!t.code->Do_Tran(t.code)) {
        t.code->clear();
        return;
    }
    if (t.item) {
        QString item;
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
    if (t.list->newRow() && In_Show)
        t.qnt->setFocus();
}

void Tfrm_Cus_Order::additionItemExit(OrderAdditionKind kind) {
    const AdditionTab t = additionTab(kind);
    if (t.item)
        t.itemDesc->setText(itemDesc(t.item->text()));
}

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
    t.item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
    additionItemExit(kind);
}

bool Tfrm_Cus_Order::Edt_Add_QntExit(QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    double value = 0;
    if (text.isEmpty() || parseNumber(text, value))
        return true;
    Show_Msg(Translated_Caption("Invalid Float Number"));
    edit->setFocus();
    return false;
}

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
    if (!ui->Slct_Element->Do_Tran(ui->Slct_Element) || !ui->Edt_Item_Id->text().trimmed().isEmpty())
        return;
    const int usage = intOr(ui->Slct_Element->text(), 0);
    QString item;
    Get_Val_Fld_Str(kOrderUsages, usage, QStringLiteral("ITEM_CODE"), item);
    int level = 0;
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
    In_Show = false;
    Edt_Item_IdExit();
    In_Show = shown;
}

void Tfrm_Cus_Order::Select_Batch_BookExit() {
    // A stored book shows its description; anything else means the book valid at the order's plant.
    if (intOr(ui->slct_batch_book->text(), 0) > 0 && ui->slct_batch_book->Do_Tran(ui->slct_batch_book))
        return;
    ui->slct_batch_book->clear();
    ui->lbl_batch_book->setText(Translated_Caption("Use plant default batch book"));
}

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

void Tfrm_Cus_Order::btn_view_other_ordersClick() {
    if (COR_CUST_CODE <= 0)
        return;
    const bool walkin = ui->Rad_Wi->isChecked();
    Open_Form(QStringLiteral("TFrm_Cus_Orders_View"),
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
    Edt_Item_IdExit();
}

void Tfrm_Cus_Order::lbl_aliasClick() {
    ui->Edt_Item->setEnabled(true);
    ui->Edt_Item->setFocus();
}

void Tfrm_Cus_Order::edt_schdld_qntExit() {
    if (Str_To_Float_Def(ui->edt_schdld_qnt->text(), 0) == 0)
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
}
