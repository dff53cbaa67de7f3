/*
 * Collects hand-entered ship dockets as staged entries and passes the listed ones to
 * Save_Manual_Dockets. One ManualEntry, entry, is the state behind the Details tab: ShowDetails
 * fills it from defaults or from the listed row, fillBoxes copies it to the boxes, the exit
 * handlers write changed boxes back, and storeChecked reads the boxes again, checks and stores.
 * New_Mode chooses between the two sources and between Insert and Update. Order matters
 * throughout, because several exit handlers overwrite other fields of entry as well as their own.
 */
#include "dockets/forms/man_shd_entry_form.h"

#include "core/accounts/account_rows.h"
#include "core/app/app_load.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "dockets/forms/addition_grid.h"
#include "dockets/forms/docket_boxes.h"
#include "dockets/manual_save.h"
#include "orders/requests/manual_staging.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// The XQVALUES table number that holds the drivers. The driver picker's SQL and the lookups of a
// driver's name must use the same one.
constexpr int kDrivers = 3603;
constexpr int kStampFactor = 100000;

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// Reads a box as a whole number, with surrounding spaces allowed. Empty text, text such as "12a"
// and numbers too big for an int give the fallback, so with the default an unusable code reads as
// 0, which this form treats as nothing chosen.
int intOf(const QString& text, int fallback = 0) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

TSlctAdo* picker(QWidget* parent, const char* name, const QStringList& sql, const char* loc, const char* code,
                 const char* desc) {
    TSlctAdo* p = Docket_Picker(parent, name, sql, loc, code, desc);
    p->EMPTY_SELECT = tr_("Not Selected");
    return p;
}

// Needs a picker whose DLabel is already set, as Docket_Picker leaves it. The label takes the
// spare width, so long descriptions do not squeeze the code box.
QHBoxLayout* withLabel(TSlctAdo* edit) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(edit->DLabel, 1);
    return row;
}

QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

// The carriers' (-2) or outside suppliers' (-3) accounts: those with a distance row of that kind.
QStringList accountsWithDistance(int kind) {
    return {QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from %1 S where exists (select 1 from "
                           "XQ_SITE_DISTANCE D")
                .arg(Account_Row_Shape().table()),
            QStringLiteral(" where D.SID_CUST = S.SUPPLIER_CUSTOMER_CODE"),
            QStringLiteral(" and D.SID_CUST_BRANCH = %1").arg(kind),
            QStringLiteral(" and D.SID_SITE_NUM = 0"),
            QString(),
            QStringLiteral(")")};
}

// Splits one moment over a date box and a time box; dateTimeOf puts the two together again.
void setDateTime(QDateEdit* d, QTimeEdit* t, DateTime v) {
    d->setDate(v.toDate());
    t->setTime(v.toTime());
}

DateTime dateTimeOf(const QDateEdit* d, const QTimeEdit* t) {
    return DateTime::fromDateAndTime(d->date(), t->time()).roundedToMSec();
}

} // namespace

TFrm_Man_Shd_Entry::TFrm_Man_Shd_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Man_Shd_Entry"));
    setWindowTitle(QStringLiteral("Manual Ship Dock Entry"));
    // Both settings must hold whole numbers; Get_INI_Int has said why when one does not.
    const int view = ini::concrete::shdTempViewTbl.checked().value_or(INT_MIN);
    // The plant is asked for only when the view number was good. INT_MIN marks a setting that
    // could not be read, which leaves 0 and negative numbers usable as real values.
    const int plant = view == INT_MIN ? INT_MIN : ini::concrete::plant.checked().value_or(INT_MIN);
    m_createdOk = view != INT_MIN && plant != INT_MIN;
    SHD_TEMP_VIEW_TBL = m_createdOk ? view : 0;
    Local_Plant = m_createdOk ? plant : 0;
    // The dispatcher number comes from the current user, and with SDT_DATE it identifies a staged
    // entry in the load, locate and delete calls below.
    SDT_DISPATCHER = Manual_Entry_Dispatcher(Current_User_Id());
    createdOn = Now();

    Pc_Main = new QTabWidget(this);
    Pc_Main->setObjectName(QStringLiteral("Pc_Main"));
    buildList();
    buildDetails();
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    header->addWidget(Btn_Exit);
    layout->addLayout(header);
    layout->addWidget(Pc_Main, 1);
    layout->addWidget(StatusBar1);
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { guarded("Btn_ExitClick", [this] { close(); }); });
    // Connected after both tabs have been added, so that adding them does not run ShowDetails
    // during construction. Going to the Details tab is also how an existing row is opened for
    // editing: with New_Mode off, the change of tab loads the row under the list's cursor.
    connect(Pc_Main, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Pc_MainChange", [this] {
            if (Pc_Main->currentWidget() == Ts_Details)
                ShowDetails();
        });
    });
    m_clock = new QTimer(this);
    // The interval is in milliseconds, so the clock text is renewed every 6 seconds. The timer is
    // started in showEvent, and the first text appears one interval after that.
    m_clock->setInterval(6000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        guarded("Timer1Timer",
                [this] { StatusBar1->showMessage(Now().toQDateTime().toString("dd/MM/yyyy hh:mm")); });
    });
    // A query that has not been opened counts as zero rows in listedRows, so the handlers can ask
    // for the count before the first Reopen_List.
    Qry_List = std::make_unique<TQZRZQQuery>();
}

TFrm_Man_Shd_Entry::~TFrm_Man_Shd_Entry() {
    // The grid's model reads the query: it goes first.
    delete m_model;
}

void TFrm_Man_Shd_Entry::buildList() {
    Ts_List = new QWidget(Pc_Main);
    Ts_List->setObjectName(QStringLiteral("Ts_List"));
    Pn_List = new QWidget(Ts_List);
    Pn_List->setObjectName(QStringLiteral("Pn_List"));
    Dbg_List = new QTableView(Pn_List);
    Dbg_List->setObjectName(QStringLiteral("Dbg_List"));
    Dbg_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_List->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* grid = new QVBoxLayout(Pn_List);
    grid->addWidget(Dbg_List, 1);
    Btn_New = Make_Named_Button(Ts_List, "Btn_New", "New");
    Btn_Delete = Make_Named_Button(Ts_List, "Btn_Delete", "Delete");
    Btn_Clear = Make_Named_Button(Ts_List, "Btn_Clear", "Clear");
    Btn_Save = Make_Named_Button(Ts_List, "Btn_Save", "Save");
    Cb_Print_Tickets = new QCheckBox(QStringLiteral("Print Tickets"), Ts_List);
    Cb_Print_Tickets->setObjectName(QStringLiteral("Cb_Print_Tickets"));
    auto* layout = new QVBoxLayout(Ts_List);
    layout->addWidget(Pn_List, 1);
    auto* buttons = Button_Row({Btn_New, Btn_Delete, Btn_Clear, Btn_Save});
    buttons->addWidget(Cb_Print_Tickets);
    layout->addLayout(buttons);
    Pc_Main->addTab(Ts_List, QStringLiteral("List"));
    // Turns a member function into a click handler that runs under guarded with its own name. The
    // name is kept as a bare pointer, so it has to be a string literal or something else that
    // outlives the button.
    auto slot = [this](const char* where, void (TFrm_Man_Shd_Entry::*f)()) {
        return [this, where, f] { guarded(where, [&] { (this->*f)(); }); };
    };
    connect(Btn_New, &QPushButton::clicked, this, slot("Btn_NewClick", &TFrm_Man_Shd_Entry::NewClick));
    connect(Btn_Delete, &QPushButton::clicked, this,
            slot("btn_deleteClick", &TFrm_Man_Shd_Entry::DeleteClick));
    connect(Btn_Clear, &QPushButton::clicked, this, slot("Btn_ClearClick", &TFrm_Man_Shd_Entry::ClearClick));
    connect(Btn_Save, &QPushButton::clicked, this, slot("Btn_SaveClick", &TFrm_Man_Shd_Entry::SaveClick));
}

void TFrm_Man_Shd_Entry::buildDetails() {
    Ts_Details = new QWidget(Pc_Main);
    Ts_Details->setObjectName(QStringLiteral("Ts_Details"));

    Pn_Customer = new QGroupBox(QStringLiteral("Customer"), Ts_Details);
    Pn_Customer->setObjectName(QStringLiteral("Pn_Customer"));
    Rb_Regular = new QRadioButton(QStringLiteral("Regular"), Pn_Customer);
    Rb_Regular->setObjectName(QStringLiteral("Rb_Regular"));
    Rb_Walkin = new QRadioButton(QStringLiteral("Walk In"), Pn_Customer);
    Rb_Walkin->setObjectName(QStringLiteral("Rb_Walkin"));
    Rb_Regular->setChecked(true);
    Edt_Walkin_Branch = Docket_Edit(Pn_Customer, "Edt_Walkin_Branch");
    // Built without SQL or column names because a customer is not looked up through the picker:
    // CustomerExit finds the name, and a double click opens a selection form that depends on the
    // customer type.
    Select_Customer = picker(Pn_Customer, "Select_Customer", {}, "", "", "");
    Edt_Cust_Name = Docket_Edit(Pn_Customer, "Edt_Cust_Name");
    // These candidates, the sites of account 0, serve until a customer is known. CustomerExit then
    // replaces the whole statement with the sites of that customer's owner account.
    Select_Site =
        picker(Pn_Customer, "Select_Site",
               {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_ACC_BRANCH = 0 "
                               "and SITE_ACCOUNT_NO = 0")
                    .arg(Site_Row_Shape().table())},
               " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    Select_Contract = picker(Pn_Customer, "Select_Contract",
                             {QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from ") +
                              Contract_Row_Shape().table() + QStringLiteral(" where CTR_NUMBER > 0")},
                             " and CTR_NUMBER = ", "CTR_NUMBER", "CTR_DESCRIPTION");
    // The contract comes from the site, the order or the check, never typed.
    Select_Contract->setEnabled(false);
    auto* customer = new QFormLayout(Pn_Customer);
    customer->addRow(pair(Rb_Regular, Rb_Walkin));
    customer->addRow(QStringLiteral("Walk In Branch"), Edt_Walkin_Branch);
    customer->addRow(QStringLiteral("Customer"), pair(Select_Customer, Edt_Cust_Name));
    customer->addRow(QStringLiteral("Job Site"), withLabel(Select_Site));
    customer->addRow(QStringLiteral("Contract"), withLabel(Select_Contract));
    // Called after the form layout exists, because the row's label is found through the layout.
    // Regular is the starting choice, so the walk-in branch row begins hidden.
    showWalkinBranch(false);

    Pn_Item = new QWidget(Ts_Details);
    Pn_Item->setObjectName(QStringLiteral("Pn_Item"));
    Select_Item = picker(
        Pn_Item, "Select_Item",
        {QStringLiteral("select ITEM_CODE, DESCRIPTION from %1 where 1 = 1").arg(Item_Row_Shape().table())},
        " and ITEM_CODE = ", "ITEM_CODE", "DESCRIPTION");
    // Item codes are text, unlike the other pickers' numeric codes, and entry keeps them as a
    // trimmed string.
    Select_Item->Sel_Str_Code = true;
    auto* item = new QFormLayout(Pn_Item);
    item->addRow(QStringLiteral("Product"), withLabel(Select_Item));

    auto* docket = new QWidget(Ts_Details);
    Select_Plant = picker(docket, "Select_Plant",
                          {QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM >= 0")
                               .arg(Plant_Row_Shape().table())},
                          " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Edt_Shd_Num = Docket_Edit(docket, "Edt_Shd_Num");
    Cb_Manual = new QCheckBox(QStringLiteral(" Manual "), docket);
    Cb_Manual->setObjectName(QStringLiteral("Cb_Manual"));
    auto dateEdit = [docket](const char* name) {
        auto* d = new QDateEdit(docket);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    auto timeEdit = [docket](const char* name) {
        auto* t = new QTimeEdit(docket);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return t;
    };
    De_Shd_Date = dateEdit("De_Shd_Date");
    Te_Shd_Time = timeEdit("Te_Shd_Time");
    De_Arrive = dateEdit("De_Arrive");
    Te_Arrive = timeEdit("Te_Arrive");
    De_Leave = dateEdit("De_Leave");
    Te_Leave = timeEdit("Te_Leave");
    Select_Truck = picker(docket, "Select_Truck",
                          {QStringLiteral("select TRU_ID, TRU_NO from ") + Truck_Row_Shape().table() +
                           QStringLiteral(" where TRU_ID > 0 and TRU_TYPE < 200")},
                          " and TRU_ID = ", "TRU_ID", "TRU_NO");
    Edt_Truck_No = Docket_Edit(docket, "Edt_Truck_No");
    Select_Driver = picker(
        docket, "Select_Driver",
        {QStringLiteral("select LINEID as CODE, DESCRIPTION from XQVALUES where TABLEID = %1").arg(kDrivers)},
        " and LINEID = ", "CODE", "DESCRIPTION");
    Edt_Driver_Name = Docket_Edit(docket, "Edt_Driver_Name");
    // The number and name boxes beside them show what these codes stand for.
    for (TSlctAdo* p : {Select_Customer, Select_Truck, Select_Driver})
        p->DLabel->hide();
    Select_Transporter = picker(docket, "Select_Transporter", accountsWithDistance(-2),
                                " and S.SUPPLIER_CUSTOMER_CODE = ", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Edt_Qnt = Docket_Edit(docket, "Edt_Qnt");
    Pn_Qnt_Ret = new QWidget(docket);
    Pn_Qnt_Ret->setObjectName(QStringLiteral("Pn_Qnt_Ret"));
    Edt_Qnt_Prod = Docket_Edit(Pn_Qnt_Ret, "Edt_Qnt_Prod");
    Edt_Ret_Qnt = Docket_Edit(Pn_Qnt_Ret, "Edt_Ret_Qnt");
    auto* qnts = new QFormLayout(Pn_Qnt_Ret);
    qnts->addRow(QStringLiteral("Prod Qty"), Edt_Qnt_Prod);
    qnts->addRow(QStringLiteral(" Returned Qty"), Edt_Ret_Qnt);
    Cb_External = new QCheckBox(QStringLiteral(" External "), docket);
    Cb_External->setObjectName(QStringLiteral("Cb_External"));
    Pn_External = new QWidget(docket);
    Pn_External->setObjectName(QStringLiteral("Pn_External"));
    // The same statement shape as the transporter's, with kind -3 in place of -2. Both keep an
    // empty fifth line that setPlantFilter fills in.
    Select_Ext_Supp = picker(Pn_External, "Select_Ext_Supp", accountsWithDistance(-3),
                             " and S.SUPPLIER_CUSTOMER_CODE = ", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Gb_Ret_Plant = new QGroupBox(QStringLiteral("Returned Shd Plant "), Pn_External);
    Gb_Ret_Plant->setObjectName(QStringLiteral("Gb_Ret_Plant"));
    // The account condition is a line of its own, at index 1, because ExtSuppExit replaces exactly
    // that line when an outside supplier is chosen. Joining the two strings would break that.
    Select_Ret_Plant = picker(Gb_Ret_Plant, "Select_Ret_Plant",
                              {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where "
                                              "SITE_ACC_BRANCH = 0")
                                   .arg(Site_Row_Shape().table()),
                               QStringLiteral(" and SITE_ACCOUNT_NO = 0")},
                              " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    (new QHBoxLayout(Gb_Ret_Plant))->addLayout(withLabel(Select_Ret_Plant));
    Gb_Ret_Shd = new QGroupBox(QStringLiteral("Returned Shd"), Pn_External);
    Gb_Ret_Shd->setObjectName(QStringLiteral("Gb_Ret_Shd"));
    Edt_Ret_Shd_No = Docket_Edit(Gb_Ret_Shd, "Edt_Ret_Shd_No");
    (new QHBoxLayout(Gb_Ret_Shd))->addWidget(Edt_Ret_Shd_No);
    auto* external = new QHBoxLayout(Pn_External);
    external->addLayout(withLabel(Select_Ext_Supp));
    external->addWidget(Gb_Ret_Plant);
    external->addWidget(Gb_Ret_Shd);
    // Matches the unticked External box. Later changes go through ExternalClick, or through
    // loadEditedEntry for a stored entry.
    Pn_External->setEnabled(false);
    Edt_Remark = Docket_Edit(docket, "Edt_Remark");
    // The same limit as the cut in RemarkExit. The two have to change together.
    Edt_Remark->setMaxLength(240);
    auto* form = new QFormLayout(docket);
    form->addRow(QStringLiteral("Plant"), withLabel(Select_Plant));
    form->addRow(QStringLiteral("Ship Docket Number"), pair(Edt_Shd_Num, Cb_Manual));
    form->addRow(QStringLiteral("Date"), pair(De_Shd_Date, Te_Shd_Time));
    form->addRow(QStringLiteral("Arrive"), pair(De_Arrive, Te_Arrive));
    form->addRow(QStringLiteral("Leave Site"), pair(De_Leave, Te_Leave));
    form->addRow(QStringLiteral("Truck"), pair(Select_Truck, Edt_Truck_No));
    form->addRow(QStringLiteral("Driver"), pair(Select_Driver, Edt_Driver_Name));
    form->addRow(QStringLiteral("Transporter"), withLabel(Select_Transporter));
    form->addRow(QStringLiteral("Qty"), Edt_Qnt);
    form->addRow(Pn_Qnt_Ret);
    form->addRow(Cb_External, Pn_External);
    form->addRow(QStringLiteral("Remark"), Edt_Remark);

    Pc_Additions = new QTabWidget(Ts_Details);
    Pc_Additions->setObjectName(QStringLiteral("Pc_Additions"));
    Customer_Additions =
        new AdditionGridEditor(Manual_Customer_Additions(),
                               {"Sg_Cust_Additions", "Select_Cust_Addition", "Edt_Cust_Add_Item",
                                "Edt_Cust_Add_Item_Desc", "Edt_Cust_Add_Qnt", "Edt_Cust_Add_Remark"},
                               Pc_Additions);
    Customer_Additions->grid->setHorizontalHeaderLabels(
        {QString(), tr_("CODE"), tr_("Product"), tr_("Qty"), tr_("Remark")});
    Carrier_Additions =
        new AdditionGridEditor(Manual_Carrier_Additions(),
                               {"Sg_Tran_Additions", "Select_Tran_Addition", "Edt_Tran_Add_Item",
                                "Edt_Tran_Add_Item_Desc", "Edt_Tran_Add_Qnt", "Edt_Tran_Add_Remark"},
                               Pc_Additions);
    Carrier_Additions->grid->setHorizontalHeaderLabels(
        {QString(), tr_("CODE"), tr_("Product"), tr_("QUANTITY"), tr_("Explain")});
    Pc_Additions->addTab(Customer_Additions, QStringLiteral("Customer Additions"));
    Pc_Additions->addTab(Carrier_Additions, QStringLiteral("Transporter Additions"));

    Btn_Insert = Make_Named_Button(Ts_Details, "Btn_Insert", "Insert");
    Btn_Update = Make_Named_Button(Ts_Details, "Btn_Update", "Update");
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Pn_Customer);
    left->addWidget(Pn_Item);
    left->addWidget(docket);
    columns->addLayout(left, 1);
    columns->addWidget(Pc_Additions, 1);
    auto* layout = new QVBoxLayout(Ts_Details);
    layout->addLayout(columns, 1);
    layout->addLayout(Button_Row({Btn_Insert, Btn_Update}));
    Pc_Main->addTab(Ts_Details, QStringLiteral("Details"));
    // Comes last because it attaches handlers to the boxes and buttons created above, whose
    // pointers are null until then.
    wirePickers();
}

// Connects the Details tab to the rules further down. Pickers report through their OnExit and
// OnDblClick callbacks, plain edits through editingFinished, which Qt sends on Enter or when the
// focus leaves. Most handlers run under guarded with a name of their own, and the short ones only
// copy a box into entry.
void TFrm_Man_Shd_Entry::wirePickers() {
    auto exit = [this](const char* where, void (TFrm_Man_Shd_Entry::*f)()) {
        return [this, where, f](QObject*) { guarded(where, [&] { (this->*f)(); }); };
    };
    auto finished = [this](QLineEdit* e, const char* where, void (TFrm_Man_Shd_Entry::*f)()) {
        connect(e, &QLineEdit::editingFinished, this,
                [this, where, f] { guarded(where, [&] { (this->*f)(); }); });
    };
    Select_Customer->OnExit = exit("Select_CustomerExit", &TFrm_Man_Shd_Entry::CustomerExit);
    Select_Site->OnExit = exit("Select_SiteExit", &TFrm_Man_Shd_Entry::SiteExit);
    Select_Contract->OnExit = exit("Select_ContractExit", &TFrm_Man_Shd_Entry::ContractExit);
    Select_Item->OnExit = exit("Select_ItemExit", &TFrm_Man_Shd_Entry::ItemExit);
    Select_Plant->OnExit = exit("Select_PlantExit", &TFrm_Man_Shd_Entry::PlantExit);
    Select_Truck->OnExit = exit("Select_TruckExit", &TFrm_Man_Shd_Entry::TruckExit);
    Select_Driver->OnExit = exit("Select_DriverExit", &TFrm_Man_Shd_Entry::DriverExit);
    Select_Transporter->OnExit = exit("Select_TransporterExit", &TFrm_Man_Shd_Entry::TransporterExit);
    Select_Ext_Supp->OnExit = exit("Select_Ext_SuppExit", &TFrm_Man_Shd_Entry::ExtSuppExit);
    // A code the picker cannot translate is stored as 0, while the text the user typed stays in
    // the box.
    Select_Ret_Plant->OnExit = [this](QObject* sender) {
        guarded("Select_Ret_PlantExit", [&] {
            entry.SDT_RET_SHD_PLANT = Select_Ret_Plant->Do_Tran(sender) ? intOf(Select_Ret_Plant->text()) : 0;
        });
    };
    // These pickers choose from their own SQL. The loop variable is captured by value, so each
    // callback keeps its own picker. Customer and item are left out because they open separate
    // selection forms below.
    for (TSlctAdo* p : {Select_Site, Select_Plant, Select_Truck, Select_Driver, Select_Transporter,
                        Select_Ext_Supp, Select_Ret_Plant})
        p->OnDblClick = [p](QObject* sender) { guarded("Do_Select", [&] { p->Do_Select(sender); }); };
    // The form to open depends on the customer type. Presets go in and choices come back under the
    // same field names, so the walk-in form returns branch, number and name together. If the form
    // is not available the boxes stay as they are; otherwise CustomerExit runs as if the code had
    // been typed.
    Select_Customer->OnDblClick = [this](QObject*) {
        guarded("Select_CustomerDblClick", [this] {
            if (!isWalkIn()) {
                const OpenedForm f =
                    Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                              {{QStringLiteral("Obj_TYPE"), 1},
                               {QStringLiteral("Locate_Account"), intOf(Select_Customer->text())}},
                              true, this);
                if (!f.available)
                    return;
                Select_Customer->setText(
                    QString::number(f.fields.value(QStringLiteral("Locate_Account")).toInt()));
            } else {
                const OpenedForm f =
                    Open_Form(QStringLiteral("TWalkin_I_S_F"),
                              {{QStringLiteral("BRANCH_NO"), intOf(Edt_Walkin_Branch->text())},
                               {QStringLiteral("CUSTOMER_NO"), intOf(Select_Customer->text())},
                               {QStringLiteral("CUSTOMER_NAME"), QString()}},
                              true, this);
                if (!f.available)
                    return;
                Edt_Walkin_Branch->setText(
                    QString::number(f.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
                Select_Customer->setText(
                    QString::number(f.fields.value(QStringLiteral("CUSTOMER_NO")).toInt()));
                Edt_Cust_Name->setText(f.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
            }
            CustomerExit();
        });
    };
    // The box's present text is the fallback for the returned code, so a form that gives none back
    // leaves the item as it was. ItemExit runs in either case and checks whatever the box then
    // holds.
    Select_Item->OnDblClick = [this](QObject*) {
        guarded("Select_ItemDblClick", [this] {
            const OpenedForm f = Open_Form(
                QStringLiteral("TFRM_SELECT_ITEM"),
                {{QStringLiteral("ITEM_CODE"), Select_Item->text()}, {QStringLiteral("Unit_Code"), 2}}, true,
                this);
            if (f.available)
                Select_Item->setText(
                    f.fields.value(QStringLiteral("ITEM_CODE"), Select_Item->text()).toString());
            ItemExit();
        });
    };
    // The signal is clicked, not toggled, so setChecked in the code does not start CustTypeClick.
    // That matters when an entry is loaded: the handler clears the customer boxes and the walk-in
    // account that are being filled.
    connect(Rb_Regular, &QRadioButton::clicked, this,
            [this] { guarded("Rg_Cust_TypeClick", [this] { CustTypeClick(); }); });
    connect(Rb_Walkin, &QRadioButton::clicked, this,
            [this] { guarded("Rg_Cust_TypeClick", [this] { CustTypeClick(); }); });
    // textEdited reports typing and not setText, so filling the branch from code keeps the
    // customer. A branch changed by hand makes the customer and the account invalid; the account
    // goes back to 0 because CustomerExit looks it up only when it is 0.
    connect(Edt_Walkin_Branch, &QLineEdit::textEdited, this, [this] {
        Select_Customer->clear();
        Edt_Cust_Name->clear();
        entry.B_P_WALK_IN_CUST_NO = 0;
    });
    // Also clicked rather than toggled. Code that ticks or unticks this box has to call
    // ExternalClick itself, as newEntryDefaults does, or set the panel directly, as
    // loadEditedEntry does.
    connect(Cb_External, &QCheckBox::clicked, this,
            [this] { guarded("Cb_ExternalClick", [this] { ExternalClick(); }); });
    finished(Edt_Qnt, "Edt_QntExit", &TFrm_Man_Shd_Entry::QntExit);
    finished(Edt_Qnt_Prod, "Edt_Qnt_ProdExit", &TFrm_Man_Shd_Entry::QntProdExit);
    finished(Edt_Ret_Qnt, "Edt_Ret_QntExit", &TFrm_Man_Shd_Entry::RetQntExit);
    finished(Edt_Shd_Num, "Edt_Shd_NumExit", &TFrm_Man_Shd_Entry::ShdNumExit);
    finished(Edt_Remark, "Edt_RemarkExit", &TFrm_Man_Shd_Entry::RemarkExit);
    connect(Edt_Truck_No, &QLineEdit::editingFinished, this,
            [this] { entry.SDT_TRUCK_NO = Edt_Truck_No->text(); });
    connect(Edt_Driver_Name, &QLineEdit::editingFinished, this,
            [this] { entry.SDT_DRIVER_NAME = Edt_Driver_Name->text(); });
    connect(Edt_Ret_Shd_No, &QLineEdit::editingFinished, this,
            [this] { entry.SDT_RET_SHD_NO = intOf(Edt_Ret_Shd_No->text()); });
    connect(Te_Shd_Time, &QTimeEdit::editingFinished, this,
            [this] { guarded("Te_Shd_TimeExit", [this] { DocketTimeExit(); }); });
    connect(Btn_Insert, &QPushButton::clicked, this,
            [this] { guarded("Btn_InsertClick", [this] { InsertClick(); }); });
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("Btn_UpdateClick", [this] { UpdateClick(); }); });
}

void TFrm_Man_Shd_Entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The setup runs for the first show of a form whose settings were good. Later show events must
    // not reopen the list or jump to another tab while the user is working.
    if (m_shown || !m_createdOk)
        return;
    m_shown = true;
    guarded("Frm_Man_Shd_EntryShow", [this] {
        Set_Form_Location(this, QStringLiteral(" "));
        // In an order's list the dockets are the order dispatcher's, not the staging number's.
        Local_Dispatcher = COR_NUMBER != 0 ? -SDT_DISPATCHER : SDT_DISPATCHER;
        // A station with a plant of its own, a number above 0, enters dockets for that plant only.
        // With 0 or less the user picks the plant.
        Select_Plant->setEnabled(Local_Plant <= 0);
        New_Mode_First_Time = true;
        Reopen_List();
        m_clock->start();
        // With nothing staged there is no row to look at, so the form goes straight to a new
        // entry.
        if (listedRows() == 0)
            NewClick();
        else
            Pc_Main->setCurrentWidget(Ts_List);
    });
}

void TFrm_Man_Shd_Entry::setVisible(bool visible) {
    // A form whose settings are wrong never shows.
    if (visible && !m_createdOk)
        return;
    StartedForm<QDialog>::setVisible(visible);
}

// Hides or shows the branch box together with its row label, which would otherwise stay behind as
// a caption with nothing beside it.
void TFrm_Man_Shd_Entry::showWalkinBranch(bool shown) {
    Edt_Walkin_Branch->setVisible(shown);
    if (auto* form = qobject_cast<QFormLayout*>(Pn_Customer->layout()))
        if (QWidget* label = form->labelForField(Edt_Walkin_Branch))
            label->setVisible(shown);
}

bool TFrm_Man_Shd_Entry::isWalkIn() const {
    return Rb_Walkin->isChecked();
}

// --- the list

void TFrm_Man_Shd_Entry::Reopen_List() {
    // The model reads the query, so it goes before the query is replaced. Everything tied to the
    // old result is rebuilt here rather than refreshed, and callers must not keep a pointer to the
    // old query or model across this call.
    delete m_model;
    m_model = nullptr;
    Qry_List = std::make_unique<TQZRZQQuery>();
    // The bottom panel is made afresh for each build. Deleting the old one also takes it out of
    // the layout, so panels do not pile up under the grid.
    delete Pn_List_Bottom;
    Pn_List_Bottom = new QWidget(Pn_List);
    Pn_List_Bottom->setObjectName(QStringLiteral("Pn_List_Bottom"));
    Pn_List->layout()->addWidget(Pn_List_Bottom);
    m_model = new QueryTableModel(Qry_List.get(), this);
    // Program text only: the numbers are the form's own.
    QString condition = QStringLiteral(" SDT_DISPATCHER= ") + QString::number(SDT_DISPATCHER);
    // With an order the list narrows to the entries staged for it. For dispatcher 12, plant 3 and
    // order 4501 the condition reads " SDT_DISPATCHER= 12 AND SDT_ORDER_PLANT=3 AND
    // SDT_ORDER_NO=4501"; without an order only the first part stays.
    if (COR_NUMBER != 0)
        condition += QStringLiteral(" AND SDT_ORDER_PLANT=") + QString::number(COR_PLANT) +
                     QStringLiteral(" AND SDT_ORDER_NO=") + QString::number(COR_NUMBER);
    // The whole condition travels as the view's single parameter, so the configured view has to
    // have one place that takes it.
    QVariantList values{condition};
    Build_GrID_Sql_API(Dbg_List, Pn_List, Pn_List_Bottom, true, false, QString(), QString(), values,
                       SHD_TEMP_VIEW_TBL, false, m_model, Qry_List.get());
    // Keeps the query's cursor on the row selected in the grid, which Delete and the edit path
    // rely on when they read SDT_DATE from the query. Grid rows count from 0 and records from 1,
    // so row 0 is record 1. The connection is made again at each reopen because the handler holds
    // the pointer of this query.
    if (Dbg_List->selectionModel())
        connect(Dbg_List->selectionModel(), &QItemSelectionModel::currentRowChanged, Dbg_List,
                [q = Qry_List.get()](const QModelIndex& current) {
                    if (current.isValid() && q->Active())
                        q->setRecNo(current.row() + 1);
                });
    // Puts cursor and selection together on the first row, so there is a current entry right after
    // opening.
    if (listedRows() > 0) {
        Qry_List->First();
        Dbg_List->selectRow(0);
    }
}

int TFrm_Man_Shd_Entry::listedRows() const {
    return Qry_List && Qry_List->Active() ? Qry_List->RecordCount() : 0;
}

// Finds a staged entry by its key and selects it. SDT_DATE holds the entry's key number here, not
// a date to show. The grid row is the record number less 1, the reverse of the step in the
// selection handler. False means an empty list or no such entry, and the grid's selection is then
// left alone.
bool TFrm_Man_Shd_Entry::Locate_Entry(int key) {
    if (listedRows() == 0 ||
        !Qry_List->Locate(QStringLiteral("SDT_DISPATCHER;SDT_DATE"), {SDT_DISPATCHER, key}))
        return false;
    Dbg_List->selectRow(Qry_List->RecNo() - 1);
    return true;
}

// Setting a tab that is already current sends no change signal, so ShowDetails has to be called
// directly in that case. Otherwise the tab change calls it. New_Mode must be set first, because
// ShowDetails chooses its source by it.
void TFrm_Man_Shd_Entry::NewClick() {
    New_Mode = true;
    if (Pc_Main->currentWidget() == Ts_Details)
        ShowDetails();
    else
        Pc_Main->setCurrentWidget(Ts_Details);
}

void TFrm_Man_Shd_Entry::DeleteClick() {
    if (listedRows() == 0)
        return;
    // The key is read before the question is asked, so the answer applies to the row that was
    // current at the click.
    const int key = int(Qry_List->FieldByName(QStringLiteral("SDT_DATE")).AsInteger());
    if (appContext().sink().ask(tr_("Delete Temp Ship Docket?"), MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) == MessageSink::Yes)
        Delete_Manual_Entry(SDT_DISPATCHER, key, COR_PLANT, COR_NUMBER, QStringLiteral("btn_deleteDblClick"));
    // Runs after Cancel too, which just reads the list again and moves to its first row.
    Reopen_List();
}

void TFrm_Man_Shd_Entry::ClearClick() {
    if (listedRows() == 0)
        return;
    // Cancel is the default answer, and everything but Yes stops here. The order's plant and
    // number go along with the call below, as they do for a single delete.
    if (appContext().sink().ask(tr_("Delete All Temp Ship Dockets?"), MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    Clear_Manual_Entries(SDT_DISPATCHER, COR_PLANT, COR_NUMBER);
    Reopen_List();
}

void TFrm_Man_Shd_Entry::SaveClick() {
    // Collects the keys of the listed rows, in list order, and hands them over together with both
    // dispatcher numbers. Walking the list moves the query's cursor to its end; the reopen
    // afterwards puts it back on the first row. With an empty list the call is still made, with no
    // keys.
    ManualSave s;
    s.stagingDispatcher = SDT_DISPATCHER;
    s.localDispatcher = Local_Dispatcher;
    s.print = Cb_Print_Tickets->isChecked();
    if (listedRows() > 0)
        for (Qry_List->First(); !Qry_List->Eof(); Qry_List->Next())
            s.keys << int(Qry_List->FieldByName(QStringLiteral("SDT_DATE")).AsInteger());
    Save_Manual_Dockets(s);
    Reopen_List();
}

// --- the details

void TFrm_Man_Shd_Entry::ShowDetails() {
    // Without an open list query there is neither a row to edit nor a finished start, so the tab
    // is left untouched.
    if (!Qry_List || !Qry_List->Active())
        return;
    // Exactly one of the two buttons is usable, according to New_Mode. InsertClick and UpdateClick
    // test the same flag again.
    Btn_Insert->setEnabled(New_Mode);
    Btn_Update->setEnabled(!New_Mode);
    if (New_Mode)
        newEntryDefaults();
    else
        loadEditedEntry();
    // From here on entry is the source and the boxes follow it. Filling them earlier would show
    // the previous entry.
    fillBoxes();
    // When the form works for an order, customer and product come from that order and must match
    // it, so both panels are locked. Plant, truck, driver and quantities stay open.
    const bool free = COR_NUMBER == 0;
    Pn_Customer->setEnabled(free);
    Pn_Item->setEnabled(free);
    fillAdditions();
    (Local_Plant > 0 ? static_cast<QWidget*>(Edt_Shd_Num) : Select_Plant)->setFocus();
}

// Prepares a fresh entry in a fixed order: take over plant and time, wipe entry, find a free key,
// then fill in the order's data if there is an order. Wiping first is what stops fields of the
// previous docket, such as its truck or remark, from slipping into the new one.
void TFrm_Man_Shd_Entry::newEntryDefaults() {
    const bool firstTime = New_Mode_First_Time;
    if (firstTime) {
        entry.SDT_SHD_PLANT = Local_Plant;
        entry.docketTime = Now().roundedToMSec();
        Show_Debug_Msg_Level(1000, QStringLiteral("first Time"));
    } else {
        // Consecutive new entries keep the plant, date and time of the previous one.
        readDateBoxes();
    }
    New_Mode_First_Time = false;
    // These two values are carried over the reset below. A user entering several dockets in a row
    // then changes just what differs.
    const int plant = entry.SDT_SHD_PLANT;
    const DateTime docketTime = entry.docketTime;
    entry = ManualEntry{};
    entry.SDT_SHD_PLANT = plant;
    entry.docketTime = docketTime;
    entry.SDT_DISP_EMP_CODE = Current_User_Id();
    // The key is a number made from the current time. If the stamp gives 700 and 700 and 701 are
    // taken for this dispatcher, the loop below settles on 702.
    int key = int(Date_Time_Stamp_Number(kStampFactor, Now().days()));
    // Two entries started within the same stamp would share a key.
    while (Load_Manual_Entry(SDT_DISPATCHER, key))
        ++key;
    entry.SDT_DATE = key;
    // Placeholder times: midnight of the day the form was created. recalcArrival replaces them
    // once a handler runs it for the new entry.
    entry.arrive = entry.leaveSite = createdOn.datePart();
    Cb_External->setChecked(false);
    // Called by hand because setChecked does not send clicked. It clears the outside supplier's
    // boxes and switches the quantity panel back on.
    ExternalClick();
    // Without an order the customer starts empty and regular, and the rest is left for the user.
    // CustTypeClick is again called by hand after setChecked.
    if (COR_NUMBER == 0) {
        Rb_Regular->setChecked(true);
        CustTypeClick();
        Select_Customer->clear();
        Edt_Cust_Name->clear();
        return;
    }
    // If the order cannot be read, the entry stays blank apart from the plant, time, user and key
    // set above.
    const std::optional<OrderRow> order = Read_Order(COR_PLANT, COR_NUMBER);
    if (!order)
        return;
    // The first entry takes the order's requested time. Later ones keep the time the user last had
    // in the boxes, so dockets of one order can follow one another.
    if (firstTime)
        entry.docketTime = order->reqDate;
    // The customer's rule below reads the docket time from its boxes.
    setDateTime(De_Shd_Date, Te_Shd_Time, entry.docketTime);
    entry.SDT_CUST_CODE = order->customer;
    entry.SDT_WALKIN_CUST_BR = order->walkinBranch;
    entry.SDT_CONTRACT = order->contract;
    entry.SDT_SITE = order->site;
    entry.SDT_ITEM = order->item.trimmed();
    entry.SDT_ORDER_PLANT = COR_PLANT;
    entry.SDT_ORDER_NO = COR_NUMBER;
    int unit = 0;
    // The first code returned for the item goes into SDT_STATUS, the same value ItemExit calls
    // production. The unit is not needed here and is dropped.
    Item_Codes(entry.SDT_ITEM, entry.SDT_STATUS, unit);
    const bool walkIn = order->walkinBranch > 0;
    (walkIn ? Rb_Walkin : Rb_Regular)->setChecked(true);
    showWalkinBranch(walkIn);
    Edt_Walkin_Branch->setEnabled(walkIn);
    // Despite its name, walkinBranch holds the walk-in customer's number: it is looked up as
    // CUSTOMER_NO, and the branch itself is read from that row, with 0 when there is none. The
    // order's customer is the branch's account, and setting it here saves CustomerExit the lookup
    // by branch.
    if (walkIn) {
        const auto q = Open_Sql(QStringLiteral("select BRANCH_NO from XQ_WALKIN_CUST where CUSTOMER_NO = :C"),
                                {{"C", order->walkinBranch}});
        Edt_Walkin_Branch->setText(q->Eof() ? QStringLiteral("0")
                                            : QString::number(q->Fields(0).AsInteger()));
        entry.B_P_WALK_IN_CUST_NO = order->customer;
    }
    // Customer and site were put into entry before this point on purpose. CustomerExit drops the
    // site when the code in the box differs from the one in entry; here they are equal, so the
    // order's site survives.
    Select_Customer->setText(QString::number(walkIn ? order->walkinBranch : order->customer));
    CustomerExit();
    Cb_External->setChecked(false);
}

void TFrm_Man_Shd_Entry::loadEditedEntry() {
    if (listedRows() == 0)
        return;
    // Relies on the query's cursor standing on the selected row, which Reopen_List's selection
    // handler takes care of.
    const int key = int(Qry_List->FieldByName(QStringLiteral("SDT_DATE")).AsInteger());
    const std::optional<ManualEntry> stored = Load_Manual_Entry(SDT_DISPATCHER, key);
    if (!stored)
        return;
    entry = *stored;
    // The badge, net quantity and default load are taken from the truck's details by its number,
    // so the load check works with the truck's present data.
    if (!entry.SDT_TRUCK_NO.trimmed().isEmpty()) {
        TruckDetails t;
        if (Get_Truck_Details(entry.SDT_TRUCK_NO.trimmed(), t)) {
            entry.SDT_TRUCK_BADGE = t.badge;
            entry.TRUCK_QNT = t.netQnt;
            entry.truck_def_qnt = t.defLoadSize;
        }
    }
    // The External tick is worked out from the stored fields: a supplier, a plant or a docket
    // number above 0 is enough. ExternalClick zeroes all three when the box is unticked, which
    // keeps this test valid.
    const bool external =
        entry.SDT_EXTERNAL_SUPP > 0 || entry.SDT_RET_SHD_PLANT > 0 || entry.SDT_RET_SHD_NO > 0;
    Cb_External->setChecked(external);
    // The panel is enabled directly. ExternalClick would wipe the loaded data: ticked it zeroes
    // the produced and returned quantities, unticked the supplier fields.
    Pn_External->setEnabled(external);
    const bool walkIn = entry.SDT_WALKIN_CUST_BR > 0;
    (walkIn ? Rb_Walkin : Rb_Regular)->setChecked(true);
    showWalkinBranch(walkIn);
    Edt_Walkin_Branch->setEnabled(walkIn);
    // As for an order's walk-in customer, the stored SDT_WALKIN_CUST_BR is a customer number, and
    // the branch to show has to be read from its row.
    if (walkIn) {
        const auto q = Open_Sql(QStringLiteral("select BRANCH_NO from XQ_WALKIN_CUST where CUSTOMER_NO = :C"),
                                {{"C", entry.SDT_WALKIN_CUST_BR}});
        Edt_Walkin_Branch->setText(q->Eof() ? QStringLiteral("0")
                                            : QString::number(q->Fields(0).AsInteger()));
    }
    Select_Customer->setText(QString::number(walkIn ? entry.SDT_WALKIN_CUST_BR : entry.SDT_CUST_CODE));
    // The customer's exit must not clear the stored site: it keeps what was loaded.
    const int site = entry.SDT_SITE;
    CustomerExit();
    entry.SDT_SITE = site;
    // After an edit the boxes hold another docket's plant and times, so the next new entry should
    // start from the local plant and the current time instead.
    New_Mode_First_Time = true;
}

// Copies entry to the boxes and runs the exits that add descriptions or derived values. The exits
// write back into entry, so each box is set from entry before its exit is called. The plant comes
// first, because its filter decides which transporters and suppliers the later lookups can find.
void TFrm_Man_Shd_Entry::fillBoxes() {
    Select_Plant->setText(QString::number(entry.SDT_SHD_PLANT));
    Select_Plant->Do_Tran(Select_Plant);
    setPlantFilter(entry.SDT_SHD_PLANT);
    setDateTime(De_Shd_Date, Te_Shd_Time, entry.docketTime);
    bool manual = false;
    // The stored number is turned into text, and the same call reports through manual whether the
    // Manual box is to be ticked.
    Edt_Shd_Num->setText(Manual_Docket_Number_Text(entry.SDT_SHD_NUM, manual));
    Cb_Manual->setChecked(manual);
    Select_Site->setText(QString::number(entry.SDT_SITE));
    // An entry with a known site and no contract takes the site's contract. This has to happen
    // before the contract box is filled and ContractExit writes its value back.
    if (entry.SDT_SITE != 0 && Select_Site->Do_Tran(Select_Site) && entry.SDT_CONTRACT == 0)
        entry.SDT_CONTRACT = Entry_Site(Entry_Site_Owner(entry), entry.SDT_SITE).contract;
    Select_Contract->setText(QString::number(entry.SDT_CONTRACT));
    ContractExit();
    Select_Item->setText(entry.SDT_ITEM.trimmed());
    ItemExit();
    Edt_Truck_No->setText(entry.SDT_TRUCK_NO.trimmed());
    Edt_Remark->setText(entry.SDT_REMARK);
    Select_Truck->setText(QString::number(entry.SDT_TRUCK_ID));
    // TruckExit replaces the driver and the transporter with the truck's own. When the entry
    // already names a driver, by code or by text, the truck is therefore only translated; the full
    // exit runs when no driver is known yet.
    if (entry.SDT_TRUCK_ID > 0 && (entry.SDT_DRIVER_CODE != 0 || !entry.SDT_DRIVER_NAME.trimmed().isEmpty()))
        Select_Truck->Do_Tran(Select_Truck);
    else if (entry.SDT_TRUCK_ID > 0)
        TruckExit();
    Select_Transporter->setText(QString::number(entry.SDT_TRANSPORTER));
    TransporterExit();
    // Zero is shown as an empty box, so 0 gives no text and 7.5 gives "7.5". On the way back an
    // empty charged or returned quantity reads as 0 again.
    Edt_Qnt->setText(entry.SDT_QNT == 0 ? QString() : QString::number(entry.SDT_QNT));
    Edt_Qnt_Prod->setText(entry.SDT_QNT_PROD == 0 ? QString() : QString::number(entry.SDT_QNT_PROD));
    Edt_Ret_Qnt->setText(entry.SDT_RET_QNT == 0 ? QString() : QString::number(entry.SDT_RET_QNT));
    Select_Driver->setText(QString::number(entry.SDT_DRIVER_CODE));
    Select_Driver->Do_Tran(Select_Driver);
    // Set from entry after the driver's code was translated, so a name typed by hand for driver
    // code 0 is shown too.
    Edt_Driver_Name->setText(entry.SDT_DRIVER_NAME.trimmed());
    Select_Ext_Supp->setText(QString::number(entry.SDT_EXTERNAL_SUPP));
    Select_Ext_Supp->Do_Tran(Select_Ext_Supp);
    Select_Ret_Plant->setText(QString::number(entry.SDT_RET_SHD_PLANT));
    Edt_Ret_Shd_No->setText(QString::number(entry.SDT_RET_SHD_NO));
    setDateTime(De_Arrive, Te_Arrive, entry.arrive);
    setDateTime(De_Leave, Te_Leave, entry.leaveSite);
}

// A new entry starts with the additions of its order, or with two empty lists when there is no
// order. An edited entry gets the ones staged under its own key. Both grids are loaded each time,
// so lines of the entry shown before do not stay behind.
void TFrm_Man_Shd_Entry::fillAdditions() {
    QList<AdditionGridLine> customer, carrier;
    if (New_Mode) {
        if (entry.SDT_ORDER_NO != 0)
            Order_Manual_Additions(entry.SDT_ORDER_PLANT, entry.SDT_ORDER_NO, customer, carrier);
    } else {
        Load_Manual_Additions(SDT_DISPATCHER, entry.SDT_DATE, customer, carrier);
    }
    Customer_Additions->load(customer);
    Carrier_Additions->load(carrier);
}

void TFrm_Man_Shd_Entry::readDateBoxes() {
    entry.docketTime = dateTimeOf(De_Shd_Date, Te_Shd_Time);
    entry.arrive = dateTimeOf(De_Arrive, Te_Arrive);
    entry.leaveSite = dateTimeOf(De_Leave, Te_Leave);
}

// Works out when the truck arrives from the entry's present data. The docket time is read from its
// boxes first, since the user may have just changed it. The result serves as both arrival and
// leaving time. Without a result the dates stay and the times go to midnight: an arrival box at
// 05/03 09:20 becomes 05/03 00:00.
void TFrm_Man_Shd_Entry::recalcArrival() {
    entry.docketTime = dateTimeOf(De_Shd_Date, Te_Shd_Time);
    if (const std::optional<DateTime> a = Manual_Arrival(entry)) {
        entry.arrive = entry.leaveSite = *a;
        setDateTime(De_Arrive, Te_Arrive, *a);
        setDateTime(De_Leave, Te_Leave, *a);
        return;
    }
    Te_Arrive->setTime(QTime(0, 0));
    Te_Leave->setTime(QTime(0, 0));
    entry.arrive = dateTimeOf(De_Arrive, Te_Arrive);
    entry.leaveSite = dateTimeOf(De_Leave, Te_Leave);
}

// Limits carriers and outside suppliers to distance rows of this plant or of plant 0. Index 4 is
// the line accountsWithDistance leaves empty inside its exists(...) clause; for plant 3 it becomes
// " and ((SID_PLANT_NUM = 0) or (SID_PLANT_NUM=3))". Adding or removing a line there shifts this
// index.
void TFrm_Man_Shd_Entry::setPlantFilter(int plant) {
    const QString line = QStringLiteral(" and ((SID_PLANT_NUM = 0) or (SID_PLANT_NUM=%1))").arg(plant);
    Select_Transporter->Sel_Sql[4] = line;
    Select_Ext_Supp->Sel_Sql[4] = line;
}

// --- the boxes' rules

void TFrm_Man_Shd_Entry::CustTypeClick() {
    // A customer code means something different for each type, so the code, the name and the
    // cached walk-in account all go when the type is chosen.
    Select_Customer->clear();
    Edt_Cust_Name->clear();
    entry.B_P_WALK_IN_CUST_NO = 0;
    if (!isWalkIn()) {
        Edt_Walkin_Branch->clear();
        Edt_Walkin_Branch->setEnabled(false);
        showWalkinBranch(false);
        return;
    }
    Edt_Walkin_Branch->setEnabled(true);
    showWalkinBranch(true);
    // Starts from the station's own branch, which the user can overtype. As setText does not send
    // textEdited, the handler that clears the customer does not run.
    Edt_Walkin_Branch->setText(ini::general::branch.text());

    Edt_Cust_Name->setReadOnly(false);
}

// Checks the customer code and carries it into entry. Nothing in entry changes for an empty code,
// an unknown one, or a regular customer whose status is not in order. Otherwise the customer
// fields are set, the site is dropped if the customer changed, and the site picker is pointed at
// the new owner. Besides the user's exit, newEntryDefaults and loadEditedEntry call it to finish
// the customer they put in the box.
void TFrm_Man_Shd_Entry::CustomerExit() {
    const int code = intOf(Select_Customer->text());
    if (code <= 0) {
        Edt_Cust_Name->clear();
        return;
    }
    if (!isWalkIn()) {
        Edt_Cust_Name->setReadOnly(true);
        const CustomerLookup c = Regular_Customer(code);
        if (!c.found) {
            Select_Customer->setText(QStringLiteral("0"));
            return;
        }
        Edt_Cust_Name->setText(c.name);
        // The name is already shown, so the user sees which customer was refused, but entry keeps
        // its earlier customer and site.
        if (!c.statusOk) {
            Show_Msg(tr_("Customer Status Not OK"));
            return;
        }
        entry.SDT_WALKIN_CUST_BR = 0;
        // A site belongs to a customer, so a different code clears it. Leaving the box with the
        // same code, say 1500 again, keeps the site.
        if (code != entry.SDT_CUST_CODE) {
            entry.SDT_SITE = 0;
            Select_Site->setText(QStringLiteral("0"));
            entry.SDT_CUST_CODE = code;
        }
    } else {
        const CustomerLookup c = Walkin_Customer(code);
        if (!c.found) {
            Show_Msg(tr_("Walkin Customer Not Found"));
            Select_Customer->clear();
            Edt_Cust_Name->clear();
            Edt_Cust_Name->setReadOnly(false);
            return;
        }
        // Looked up once and then kept; 0 means not known yet. Typing another branch or choosing
        // the type again sets it back to 0.
        if (entry.B_P_WALK_IN_CUST_NO == 0)
            entry.B_P_WALK_IN_CUST_NO = Branch_Walkin_Account(intOf(Edt_Walkin_Branch->text()));
        if (code != entry.SDT_WALKIN_CUST_BR) {
            entry.SDT_SITE = 0;
            Select_Site->setText(QStringLiteral("0"));
            entry.SDT_WALKIN_CUST_BR = code;
        }
        // For a walk-in the docket's customer is the branch's walk-in account, while the person's
        // own number stays in SDT_WALKIN_CUST_BR. With account 900 and walk-in 35 the entry holds
        // 900 and 35, and the box shows 35.
        entry.SDT_CUST_CODE = entry.B_P_WALK_IN_CUST_NO;
        Edt_Cust_Name->setText(c.name);
        Edt_Cust_Name->setReadOnly(true);
    }
    // Computed after the customer fields are set, because the owner of the sites is derived from
    // them.
    const SiteOwner owner = Entry_Site_Owner(entry);
    Select_Site->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where "
                                           "SITE_ACC_BRANCH = %2 and SITE_ACCOUNT_NO = %3")
                                .arg(Site_Row_Shape().table())
                                .arg(owner.accBranch)
                                .arg(owner.account)};
    // A stored entry keeps its saved arrival; only a new one is worked out again.
    if (New_Mode)
        recalcArrival();
}

// Takes over the site and, through it, the contract. An untranslatable code becomes 0 in both box
// and entry, and an empty SiteContract then stands in for the lookup.
void TFrm_Man_Shd_Entry::SiteExit() {
    const bool known = Select_Site->Do_Tran(Select_Site);
    entry.SDT_SITE = known ? intOf(Select_Site->text()) : 0;
    if (!known)
        Select_Site->setText(QStringLiteral("0"));
    const SiteContract sc =
        known ? Contract_Of_Site(Entry_Site_Owner(entry), entry.SDT_SITE) : SiteContract{};
    if (sc.contract > 0 && sc.userMayChange) {
        Select_Contract->setReadOnly(false);
    } else {
        // A contract the user may not change is written into the box and locked. Without a
        // contract the box gets 0 and ContractExit turns that into the default price list.
        Select_Contract->setReadOnly(sc.contract > 0);
        Select_Contract->setText(QString::number(sc.contract));
        ContractExit();
    }
    if (New_Mode)
        recalcArrival();
}

// Zero means the default contract. The test for 0 comes before the lookup, so 0 is not searched
// for as a contract number, and an unknown number ends the same way: box 0, entry 0 and the
// default text in the label.
void TFrm_Man_Shd_Entry::ContractExit() {
    const bool known = intOf(Select_Contract->text()) != 0 && Select_Contract->Do_Tran(Select_Contract);
    entry.SDT_CONTRACT = known ? intOf(Select_Contract->text()) : 0;
    if (known)
        return;
    Select_Contract->setText(QStringLiteral("0"));
    Select_Contract->DLabel->setText(tr_("Default contract/price list"));
}

// Accepts an item only if Item_Codes knows it and it has a unit. In the other cases box and entry
// are both emptied, so entry does not keep an item the box no longer shows.
void TFrm_Man_Shd_Entry::ItemExit() {
    const QString code = Select_Item->text().trimmed();
    if (code.isEmpty()) {
        Select_Item->DLabel->clear();
        entry.SDT_ITEM.clear();
        return;
    }
    int production = 0, unit = 0;
    if (!Item_Codes(code, production, unit)) {
        Select_Item->clear();
        Select_Item->DLabel->clear();
        entry.SDT_ITEM.clear();
        return;
    }
    Select_Item->Do_Tran(Select_Item);
    // Only items with a production code other than 0 have a produced quantity. QntProdExit and
    // storeChecked read this read-only state and store 0 when it is set.
    Edt_Qnt_Prod->setReadOnly(production == 0);
    if (unit == 0) {
        Show_Msg(tr_("Unit Code Not Defined !"));
        Select_Item->clear();
        Select_Item->DLabel->clear();
    }
    // Read back from the box rather than from code, because the missing-unit case has just cleared
    // the box. The entry's item then becomes empty too.
    entry.SDT_ITEM = Select_Item->text().trimmed();
}

void TFrm_Man_Shd_Entry::PlantExit() {
    // A plant that cannot be translated changes nothing: entry and the transporter filter keep the
    // previous one.
    if (!Select_Plant->Do_Tran(Select_Plant))
        return;
    entry.SDT_SHD_PLANT = intOf(Select_Plant->text());
    // After SDT_SHD_PLANT is set, so that the arrival is worked out for the new plant.
    if (New_Mode)
        recalcArrival();
    setPlantFilter(entry.SDT_SHD_PLANT);
}

// A known truck brings its owner as transporter, its number, load limits and driver, overwriting
// what was chosen before. Any other code clears the truck, driver and transporter, and opens the
// number box for a truck that is not on file.
void TFrm_Man_Shd_Entry::TruckExit() {
    const int id = intOf(Select_Truck->text());
    entry.SDT_TRUCK_ID = id;
    if (id > 0 && Select_Truck->Do_Tran(Select_Truck)) {
        const std::optional<TruckRow> truck = Read_Truck(id);
        const QString number = truck ? truck->number.trimmed() : QString();
        const int owner = truck ? truck->owner : 0;
        Select_Transporter->setText(QString::number(owner));
        // Lets the transporter's own rule decide: an owner of 0, or one the picker does not find
        // for this plant, becomes 0 with the "By Customer" text.
        TransporterExit();
        entry.SDT_TRUCK_NO = number;
        Edt_Truck_No->setText(number);
        Edt_Truck_No->setReadOnly(true);
        TruckDetails t;
        Get_Truck_Details(number, t);
        entry.SDT_TRUCK_BADGE = t.badge;
        entry.truck_def_qnt = t.defLoadSize;
        entry.TRUCK_QNT = t.netQnt;
        entry.SDT_DRIVER_CODE = t.driverCode;
        Select_Driver->setText(QString::number(t.driverCode));
        Select_Driver->Do_Tran(Select_Driver);
        // A driver with a code gets the name from the drivers' table. A truck without a driver
        // code supplies its driver's name as plain text.
        if (t.driverCode > 0)
            Get_Val_Desc(kDrivers, t.driverCode, entry.SDT_DRIVER_NAME);
        else
            entry.SDT_DRIVER_NAME = t.driverName;
        Edt_Driver_Name->setText(entry.SDT_DRIVER_NAME);
        // "T" marks a truck without an owner account, "F" one with an owner. An owner of 0 gives
        // "T" and 250 gives "F".
        entry.SDT_TRANSPORT = owner <= 0 ? QStringLiteral("T") : QStringLiteral("F");
        // A warning only, for a quantity entered before the truck was chosen. A net quantity of 0
        // means no limit is known, so nothing is compared.
        if (entry.TRUCK_QNT > 0 && entry.SDT_QNT > entry.TRUCK_QNT)
            Show_Msg(tr_("Qty Must Be Less Than Or Equal To TRUCK MAX WEIGHT"));
        return;
    }
    Select_Truck->setText(QStringLiteral("0"));
    entry.SDT_TRUCK_NO.clear();
    Edt_Truck_No->clear();
    Edt_Truck_No->setReadOnly(false);
    Select_Driver->setText(QStringLiteral("0"));
    Edt_Driver_Name->clear();
    entry.SDT_DRIVER_NAME.clear();
    // The code from the box was stored at the top before it was checked, so an unknown one has to
    // be taken out again here.
    entry.SDT_TRUCK_ID = 0;
    entry.TRUCK_QNT = 0;
    entry.SDT_DRIVER_CODE = 0;
    entry.SDT_TRANSPORTER = 0;
    Select_Transporter->clear();
    Select_Transporter->DLabel->setText(tr_("By Customer"));
}

void TFrm_Man_Shd_Entry::DriverExit() {
    entry.SDT_DRIVER_CODE = intOf(Select_Driver->text());
    // With code 0 the name is left alone, so a driver without a code can be typed in by name.
    if (entry.SDT_DRIVER_CODE != 0 && Select_Driver->Do_Tran(Select_Driver)) {
        Get_Val_Desc(kDrivers, entry.SDT_DRIVER_CODE, entry.SDT_DRIVER_NAME);
        Edt_Driver_Name->setText(entry.SDT_DRIVER_NAME);
    }
}

// Zero stands for transport arranged by the customer. Empty, negative and unknown codes all end
// there, and the label says so in place of a carrier's name.
void TFrm_Man_Shd_Entry::TransporterExit() {
    const int code = intOf(Select_Transporter->text());
    if (code <= 0 || !Select_Transporter->Do_Tran(Select_Transporter)) {
        entry.SDT_TRANSPORTER = 0;
        Select_Transporter->DLabel->setText(tr_("By Customer"));
        return;
    }
    entry.SDT_TRANSPORTER = code;
}

// Stores the quantity even when it exceeds the truck's limit: 26 on a truck with 24 shows the
// message and stays 26. The comparison needs a chosen truck with a known limit. storeChecked calls
// this again, so the message can appear once more on storing.
void TFrm_Man_Shd_Entry::QntExit() {
    entry.SDT_QNT = Str_To_Float_Def(Edt_Qnt->text(), 0);
    if (entry.SDT_TRUCK_ID > 0 && entry.TRUCK_QNT > 0 && entry.SDT_QNT > entry.TRUCK_QNT)
        Show_Msg(tr_("Qnt Must Be Less Than Or Equal To TRUCK MAX WEIGHT"));
}

void TFrm_Man_Shd_Entry::QntProdExit() {
    if (Edt_Qnt_Prod->isReadOnly()) {
        entry.SDT_QNT_PROD = 0;
        return;
    }
    // Text that is not a number, an empty box included, falls back to the charged quantity. With 8
    // charged and nothing typed, 8 counts as produced.
    entry.SDT_QNT_PROD = Str_To_Float_Def(Edt_Qnt_Prod->text(), entry.SDT_QNT);
    if (entry.SDT_QNT_PROD > entry.SDT_QNT)
        Show_Msg(tr_("Produced Qty is Greater Then Charged Qty, Check Again"));
}

// The returned quantity is measured against the produced one, not the charged one. The message
// does not reset the value.
void TFrm_Man_Shd_Entry::RetQntExit() {
    entry.SDT_RET_QNT = Str_To_Float_Def(Edt_Ret_Qnt->text(), 0);
    if (entry.SDT_RET_QNT > entry.SDT_QNT_PROD)
        Show_Msg(tr_("Returned Qty can not be greater then produced Qty"));
}

// The plant and docket boxes in this panel serve two purposes: with External ticked they name the
// supplier's plant and docket, otherwise the returned docket, so the captions change too. An
// outside supply has no produced or returned quantity here, so both are zeroed and locked.
// Unticking clears the supplier's fields, which would otherwise make the stored entry load as
// external.
void TFrm_Man_Shd_Entry::ExternalClick() {
    const bool on = Cb_External->isChecked();
    Pn_External->setEnabled(on);
    Pn_Qnt_Ret->setEnabled(!on);
    if (on) {
        Gb_Ret_Plant->setTitle(tr_("External Supp. Plant"));
        Gb_Ret_Shd->setTitle(tr_("Ship Dock Num."));
        entry.SDT_RET_QNT = entry.SDT_QNT_PROD = 0;
        Edt_Ret_Qnt->clear();
        Edt_Qnt_Prod->clear();
        Edt_Ret_Qnt->setReadOnly(true);
        Edt_Qnt_Prod->setReadOnly(true);
        return;
    }
    entry.SDT_EXTERNAL_SUPP = entry.SDT_RET_SHD_PLANT = entry.SDT_RET_SHD_NO = 0;
    entry.SDT_RET_QNT = 0;
    Select_Ext_Supp->clear();
    Select_Ret_Plant->clear();
    Edt_Ret_Shd_No->clear();
    Gb_Ret_Plant->setTitle(tr_("Returned Shd Plant "));
    Gb_Ret_Shd->setTitle(tr_("Returned Shd"));
    Edt_Ret_Qnt->setReadOnly(false);
}

void TFrm_Man_Shd_Entry::ExtSuppExit() {
    if (!Select_Ext_Supp->Do_Tran(Select_Ext_Supp))
        return;
    const int supplier = intOf(Select_Ext_Supp->text());
    entry.SDT_EXTERNAL_SUPP = supplier;
    // Replaces the account line of the returned-plant picker, so that it now offers the supplier's
    // own sites.
    Select_Ret_Plant->Sel_Sql[1] = QStringLiteral(" and SITE_ACCOUNT_NO = %1").arg(supplier);
    // A transporter already chosen is not overridden by the supplier.
    if (entry.SDT_TRANSPORTER != 0)
        return;
    // Asks whether the supplier is also a carrier, kind -2, for this plant or for plant 0. If it
    // is, the supplier becomes the transporter, and TransporterExit then checks it like a typed
    // code.
    const auto q =
        Open_Sql(QStringLiteral("select count(*) from XQ_SITE_DISTANCE where SID_CUST = :S and "
                                "SID_CUST_BRANCH = -2 and SID_SITE_NUM = 0 and SID_PLANT_NUM in (0, :P)"),
                 {{"S", supplier}, {"P", entry.SDT_SHD_PLANT}});
    if (q->Fields(0).AsInteger() > 0) {
        Select_Transporter->setText(QString::number(supplier));
        TransporterExit();
    }
}

void TFrm_Man_Shd_Entry::DocketTimeExit() {
    if (New_Mode)
        recalcArrival();
}

// Only warns. The text stays in the box and storeChecked passes it on as it is, so the number is
// taken over at storing time, not here.
void TFrm_Man_Shd_Entry::ShdNumExit() {
    bool ok = false;
    Edt_Shd_Num->text().trimmed().toInt(&ok);
    if (!ok)
        Show_Msg(tr_("Invalid Number"));
}

void TFrm_Man_Shd_Entry::RemarkExit() {
    // Trimmed before it is cut, so leading spaces do not use up the 240 characters.
    entry.SDT_REMARK = Edt_Remark->text().trimmed().left(240);
}

// --- storing an entry

bool TFrm_Man_Shd_Entry::storeChecked(bool update) {
    // Brings entry up to date with the boxes, has it checked, and writes it. A failed check
    // returns false with nothing stored and the tab still open. Success ends on the list with the
    // entry selected.
    readDateBoxes();
    // What the boxes hold now, whether or not their exits ran.
    QntExit();
    // The rule of QntProdExit without its message. It has to follow QntExit, because an empty box
    // falls back to the charged quantity set there.
    if (!Edt_Qnt_Prod->isReadOnly())
        entry.SDT_QNT_PROD = Str_To_Float_Def(Edt_Qnt_Prod->text(), entry.SDT_QNT);
    else
        entry.SDT_QNT_PROD = 0;
    entry.SDT_RET_QNT = Str_To_Float_Def(Edt_Ret_Qnt->text(), 0);
    entry.SDT_TRUCK_NO = Edt_Truck_No->text();
    entry.SDT_DRIVER_NAME = Edt_Driver_Name->text();
    entry.SDT_RET_SHD_NO = intOf(Edt_Ret_Shd_No->text());
    RemarkExit();
    // Values the check needs as they stand in the boxes, such as the raw docket number and the
    // ticks, travel beside entry.
    ManualEntryBoxes b;
    b.truck = Select_Truck->text();
    b.docketNumber = Edt_Shd_Num->text();
    b.manual = Cb_Manual->isChecked();
    b.external = Cb_External->isChecked();
    b.walkIn = isWalkIn();
    b.customer = Select_Customer->text();
    b.walkinBranch = intOf(Edt_Walkin_Branch->text());
    b.contract = Select_Contract->text();
    b.localPlant = Local_Plant;
    b.customerAdditions = Customer_Additions->lines.lines();
    const ManualCheck c = Check_Manual_Entry(entry, b);
    // The check may have filled in the contract from the site. The box is brought in line before
    // the message is looked at, so it is right even when the entry is refused.
    if (c.contractFromSite) {
        Select_Contract->setText(QString::number(entry.SDT_CONTRACT));
        Select_Contract->Do_Tran(Select_Contract);
    }
    if (!c.message.isEmpty()) {
        Show_Msg(Translate_Word(c.message));
        // Only a missing or wrong truck or quantity moves the focus. Other messages leave it where
        // it was.
        if (c.focus == ManualFocus::Truck)
            Select_Truck->setFocus();
        else if (c.focus == ManualFocus::Quantity)
            Edt_Qnt->setFocus();
        return false;
    }
    const QList<AdditionGridLine> customer = Customer_Additions->lines.lines();
    const QList<AdditionGridLine> carrier = Carrier_Additions->lines.lines();
    if (update) {
        Update_Manual_Entry(entry, SDT_DISPATCHER, customer, carrier);
        New_Mode_First_Time = true;
    } else {
        // A number of one character or none counts as missing, but this is a reminder and the
        // entry is stored all the same.
        if (entry.SDT_TRUCK_NO.trimmed().size() <= 1)
            Show_Msg(tr_("Truck # is missing"));
        Insert_Manual_Entry(entry, SDT_DISPATCHER, customer, carrier);
    }
    // Must be off before the user can return to Details, so that the tab loads the row just stored
    // instead of starting another entry.
    New_Mode = false;
    // The entry is in the list only after it has been read again, so the search by key has to come
    // after this. Reopening selects the first row, and Locate_Entry then moves to the stored one.
    Reopen_List();
    Pc_Main->setCurrentWidget(Ts_List);
    Locate_Entry(entry.SDT_DATE);
    return true;
}

void TFrm_Man_Shd_Entry::InsertClick() {
    // The button is disabled outside New_Mode as well. Testing here too means an edited entry
    // cannot be inserted a second time under its key.
    if (New_Mode)
        storeChecked(false);
}

void TFrm_Man_Shd_Entry::UpdateClick() {
    if (!New_Mode)
        storeChecked(true);
}
