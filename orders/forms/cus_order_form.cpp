#include "orders/forms/cus_order_form.h"

#include "core/app/app_load.h"
#include "core/db/db.h"
#include "core/dispatch/trip_times.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "orders/forms/remarks_grid.h"
#include "orders/order_customer.h"
#include "orders/order_remarks.h"
#include "orders/order_timing.h"
#include "screens/forms/panel_enable.h"
#include "ui_cus_order_form.h"

#include <QHeaderView>
#include <QTimer>

namespace {

constexpr int kCustomerStatuses = 102;
constexpr int kTimingColumns = 8;

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// A pick list over the lines of a value table.
void valuePicker(TSlctAdo* edit, QLabel* label, int table) {
    edit->DLabel = label;
    edit->Sel_Sql = {QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
                     QString::number(table)};
    edit->Loc_Sql = QStringLiteral(" AND LINEID=");
    edit->Sel_Code_FNAME = QStringLiteral("Code");
    edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
}

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account) {
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from XQ_CONTRACTS  WHERE "
                           "((CTR_CUSTOMER = 0) or (CTR_CUSTOMER=") +
            QString::number(account) + QStringLiteral("))")};
}

QString sitePickSql(int walkinBranch, int account) {
    return QStringLiteral(
               " Select SITE_NUMBER as CODE,SITE_DESCRIPTION as SITE FROM XQ_SITES  WHERE SITE_ACC_BRANCH=") +
           QString::number(walkinBranch) + QStringLiteral(" AND SITE_ACCOUNT_NO =") +
           QString::number(account);
}

// A typed number, or the fallback when the text is not one.
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

void setTitles(QTableWidget* grid, const QStringList& titles) {
    grid->setColumnCount(int(titles.size()));
    if (grid->rowCount() < 1)
        grid->setRowCount(1);
    for (int c = 0; c < titles.size(); ++c) {
        auto* item = new QTableWidgetItem(titles[c]);
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(0, c, item);
    }
}

// Grids keep their titles in row 0, as the string grids they stand for did, so row numbers match.
void prepareStringGrid(QTableWidget* grid) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    Local_Dispatcher = Get_INI_Int(QStringLiteral("Concrete"), QStringLiteral("Dispatcher"), 0, false);
    slct_exp_lvl_tbl =
        Get_INI_Int(QStringLiteral("CONCRETE"), QStringLiteral("EXPOSURE_LEVEL_TBL"), 3216, true);
    if (slct_exp_lvl_tbl != 0) {
        valuePicker(ui->slct_exp_lvl, ui->lbl_exp_lvl_desc, slct_exp_lvl_tbl);
    } else {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->slct_exp_lvl), static_cast<QWidget*>(ui->slct_exp_lvl_lbl),
              static_cast<QWidget*>(ui->lbl_exp_lvl_desc)})
            w->hide();
    }
    rem_grid_manager = std::make_unique<TRemarks_grid_manager>();
    BLOCK_MODIFY_CONTRACT =
        Get_INI_Int(QStringLiteral("general"), QStringLiteral("BLOCK_MODIFY_CONTRACT"), 0, true);

    ui->cmb_priority->addItems(
        {QStringLiteral("No Priority"), QStringLiteral("Regular Priority"), QStringLiteral("High Priority")});
    for (QTableWidget* g : {ui->STG_ORDER_REMARKS, ui->StringGrid1, ui->Stg_Order_Oper,
                            ui->Stg_Order_Additions, ui->Stg_Order_trans_Additions, ui->Stg_Order_Tech_Add})
        prepareStringGrid(g);
    m_remarksGrid = std::make_unique<RemarksTableGrid>(ui->STG_ORDER_REMARKS);
    m_remarksDelegate = new RemarksColorDelegate(ui->STG_ORDER_REMARKS);
    ui->STG_ORDER_REMARKS->setItemDelegate(m_remarksDelegate);
    ui->Select_Contract->Loc_Sql = QStringLiteral(" AND CTR_NUMBER=");
    ui->Select_Contract->Sel_Code_FNAME = QStringLiteral("CODE");
    ui->Select_Contract->Sel_Desc_FNAME = QStringLiteral("CONTRACT");
    ui->Select_Contract->Sel_Sql = contractPickSql(0);
    valuePicker(ui->edt_type_order_rem, ui->lbl_type_order_rem, kRemarkTypes);
    valuePicker(ui->edt_dir_order_rem, ui->lbl_dir_order_rem, ORDER_REMARK_DIRECTION);
    connectHandlers();
}

Tfrm_Cus_Order::~Tfrm_Cus_Order() {
    if (!m_closed)
        --appContext().Board_Refresh_Suspend_Count;
}

void Tfrm_Cus_Order::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (In_Show)
        return;
    guarded("Tfrm_Cus_Order.FormShow", [this] { formShow(); });
    // The after-show step runs once the form is on the screen.
    QTimer::singleShot(0, this, [this] { guarded("Tfrm_Cus_Order.WMAfterShow", [this] { WMAfterShow(); }); });
}

void Tfrm_Cus_Order::formShow() {
    ORDER_REMARK_DIRECTION =
        Get_INI_Int(QStringLiteral("CONCRETE"), QStringLiteral("ORDER_REMARK_DIRECTION"), 3224, true);
    if (ORDER_REMARK_DIRECTION == 0)
        ORDER_REMARK_DIRECTION = 3224;
    const bool destinations = Table_Has_Values(ORDER_REMARK_DIRECTION);
    ui->grp_dest_order_remarks->setVisible(destinations);
    if (destinations)
        valuePicker(ui->edt_dir_order_rem, ui->lbl_dir_order_rem, ORDER_REMARK_DIRECTION);
    for (int i = 0; i < ui->cmb_priority->count(); ++i)
        ui->cmb_priority->setItemText(i, Translate_Word(ui->cmb_priority->itemText(i)));
    // Timing notes are kept under the order's number, which a new order does not have yet.
    for (QWidget* w : {static_cast<QWidget*>(ui->btn_timing_new), static_cast<QWidget*>(ui->btn_timing_Save),
                       static_cast<QWidget*>(ui->btn_timing_delete)})
        w->setEnabled(COR_NUMBER != 0);
    LoadOrderTimingToGrid();
    In_Show = true;
}

void Tfrm_Cus_Order::done(int result) {
    if (!m_closed) {
        m_closed = true;
        --appContext().Board_Refresh_Suspend_Count;
        appContext().Force_Board_Refresh = true;
    }
    QDialog::done(result);
}

void Tfrm_Cus_Order::connectHandlers() {
    const auto on = [this](QAbstractButton* b, const char* where, void (Tfrm_Cus_Order::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, where, handler] { guarded(where, [&] { (this->*handler)(); }); });
    };
    connect(ui->Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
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
    Show_Msg(tr_("Invalid Number"));
    if (In_Show)
        ui->Edt_Frequency->setFocus();
}

void Tfrm_Cus_Order::Edt_QuantityExit() {
    double qnt = 0;
    if (!parseNumber(ui->Edt_Quantity->text(), qnt) || qnt == 0) {
        Show_Msg(tr_("Qty must be a numeric value"));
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
        Show_Msg(tr_("Customer Not Found in DataBase"));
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
        QString desc, colour;
        Get_Val_Desc(kCustomerStatuses, Customer_Status, desc);
        ui->lbl_cust_status->setText(desc + QStringLiteral(", ") + account->remark);
        if (Get_Val_Fld_Str(kCustomerStatuses, Customer_Status, QStringLiteral("COLOR"), colour) &&
            !colour.isEmpty())
            ui->lbl_cust_status->setStyleSheet(QStringLiteral("color: %1").arg(colour));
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
            Show_Msg(tr_("Walkin Customer Not Found"));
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
    ui->lbl_default_contract->setText(QStringLiteral("(") + tr_("Default") + QStringLiteral(")"));
    ui->Select_Contract->Do_Tran(ui->Select_Contract);
}

// ------------------------------------------------------------------------------------------------
// Timing notes

void Tfrm_Cus_Order::LoadOrderTimingToGrid() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(1);
    setTitles(grid, {tr_("CLIENT REQUEST DATE"), tr_("TIMING NOTE ID"), tr_("COR_ORDER_NUM"),
                     tr_("COR_CLIENT_REQ_DATE"), tr_("COR_QNT"), tr_("COR_CLIENT_NAME"),
                     tr_("COR_CLIENT_NUMBER"), tr_("COR_NOTES")});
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
    ui->btn_timing_Save->setText(tr_("Update"));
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
    ui->btn_timing_Save->setText(tr_("Save"));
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
    if (appContext().sink().ask(tr_("Delete this row?"), MessageSink::Yes | MessageSink::No,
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
    setTitles(grid, {QString(), tr_("Plant"), tr_("Order"), tr_("From"), tr_("From"), tr_("To"), tr_("To"),
                     tr_("Status"), tr_("Status"), tr_("Type"), tr_("Type"), tr_("Remark"), tr_("Date/Time"),
                     tr_("Sender")});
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
    ui->btn_add_order_remark->setText(tr_("Add"));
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
        ui->btn_add_order_remark->setText(tr_("Update"));
        new_remark_mode = 0;
        grid->setCurrentCell(grid->rowCount() - 1, 11);
        return;
    }
    const int row = grid->currentRow();
    if (row <= 0) {
        Show_Msg(tr_("Captions may not be modified"));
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
        Show_Msg(tr_("Captions may not be deleted"));
        return;
    }
    rem_grid_manager->DeleteRecord(row);
}

void Tfrm_Cus_Order::edt_order_remarkExit() {
    ui->edt_order_remark->setText(ui->edt_order_remark->text().trimmed().left(80));
}
