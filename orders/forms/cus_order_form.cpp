#include "orders/forms/cus_order_form.h"
#include "core/runtime/settings.h"
#include "orders/forms/cus_order_list_tabs.h"
#include "orders/forms/cus_order_notes_tabs.h"
#include "orders/forms/cus_order_parts.h"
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

constexpr int kOrderUsages = 3206, kPouringMethods = 3214, kAgents = 107;
constexpr int kTaxCodes = 2, kStates = 3, kNamedDistances = 3211, kDispatchers = 3208;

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
    m_remarksDelegate = new RemarksColorDelegate(ui->STG_ORDER_REMARKS);
    ui->STG_ORDER_REMARKS->setItemDelegate(m_remarksDelegate);
    m_remarks = std::make_unique<CusOrderRemarksTab>(*this, ui.get(), this);
    m_timing = std::make_unique<CusOrderTimingTab>(*this, ui.get(), this);
    m_ok = std::make_unique<CusOrderOk>(*this, ui.get(), this);
    m_site = std::make_unique<CusOrderSite>(*this, ui.get(), this);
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
// The customer and its contact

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
        guarded("Tfrm_Cus_Order.Select_SiteChange", [this] { m_site->Select_SiteChange(); });
    };
    ui->Select_Site->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_SiteDblClick", [this] { m_site->Select_SiteDblClick(); });
    };
    ui->select_dest->OnDblClick = ui->Select_Site->OnDblClick;
    for (TSlctAdo* e : {ui->Select_Walkin_Branch, ui->Select_Contract, ui->Slct_Miror_site,
                        ui->edt_Default_dist_cust, ui->Slct_Vat_code, ui->slct_project, ui->Sel_CITY_CODE})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    connect(ui->edt_site_desc, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_site_descExit", [this] { m_site->edt_site_descExit(); }); });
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

int Tfrm_Cus_Order::requiredPlant() const {
    return intOr(ui->Select_Req_Plant->text(), 0);
}

DateTime Tfrm_Cus_Order::orderStart() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Date->date(), ui->Dtp_Time->time()));
}

// ------------------------------------------------------------------------------------------------
// The city, mirror site and distances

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
    m_site->Refresh_Site_Distance();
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
    m_site->Load_Site_Data(o.walkinBranch, o.customer, o.site);
    ui->select_dest->setText(QString::number(o.destination));
    if (COR_SITE_number < 1 || o.walkinBranch > 0) {
        ui->select_dest->setEnabled(false);
        ui->edt_dest_desc->setEnabled(false);
    } else if (o.destination > 0) {
        m_site->Load_Dest_Data(o.walkinBranch, o.customer, o.destination, o.site);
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
    m_lists->fillGrids();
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
        m_site->Refresh_Site_Distance();
    }
}

// The list tabs (operations and the three kinds of additions) and the item group's usage, batch book,
// "Mix" and "Prev. Orders": the editors under each grid work on the in-memory lists, which the save
// writes with the order. Nothing here writes to the database.

// ------------------------------------------------------------------------------------------------
// The list tabs

void Tfrm_Cus_Order::setupListTabs() {
    m_lists = std::make_unique<CusOrderListTabs>(*this, ui.get(), this);
    m_lists->setup();
    connectUsageFields();
}

// The usage, exposure, batch book, agent, pouring method and price plant pickers, the item and the
// scheduled quantity.
void Tfrm_Cus_Order::connectUsageFields() {
    Value_Picker(ui->slct_agent, ui->lbl_agent, kAgents);
    pickList(ui->slct_batch_book, Batch_Book_List_Sql(), QStringLiteral(" and BBK_NO="), "CODE", "NAME");
    ui->slct_batch_book->DLabel = ui->lbl_batch_book;
    ui->slct_batch_book->EMPTY_SELECT = Translated_Caption("Use plant default batch book");
    Guarded_Clicks<Tfrm_Cus_Order>(
        this, {{ui->btn_show_mix, "Tfrm_Cus_Order.btn_show_mixClick", &Tfrm_Cus_Order::btn_show_mixClick},
               {ui->btn_view_other_orders, "Tfrm_Cus_Order.btn_view_other_ordersClick",
                &Tfrm_Cus_Order::btn_view_other_ordersClick}});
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
