/*
 * Lets a dispatcher enter, change, delete or return one load request of an order. The request's
 * values live in v: exit handlers copy edits into it and refresh the boxes that depend on them,
 * while addition lines stay in three grids until saving. A new request starts from applyOpening, a
 * stored one from showStoredRequest, and FormShow then fills the controls in an order its steps
 * rely on. Btn_OkClick gathers v, the grids and the radio picks for Save_Load_Request. Board
 * refreshing is suspended from FormShow until FormClose.
 */
#include "orders/forms/shd_temp_form.h"

#include "core/accounts/account_rows.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/types/cell_obj.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_book_rows.h"
#include "orders/requests/load_request.h"
#include "orders/requests/load_request_save.h"
#include "orders/requests/load_request_withdraw.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_shd_temp_form.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <array>

namespace {

// A start nearer than this many minutes is recalculated when the destination plant or the ordered
// quantity changes; a later one is kept. At 10:00 a start of 10:01 is replaced, while 10:02 stays.
constexpr int kSchdMinutesAhead = 2;
// Characters kept of the remark, counted after trimming; edt_remarkExit cuts the rest.
constexpr int kRemarkLength = 240;

double round2(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}
// Step used for an ordered quantity worked back from a produced one, coarser than the 0.01 of
// round2.
double round05(double v) {
    return Round_By(QStringLiteral("R"), v, 0.05);
}
QString num(double v) {
    return QString::number(round2(v), 'f', 2);
}
// Text that is no number counts as 0, so the quantity handlers need no error path of their own.
double typed(const QLineEdit* e) {
    return Str_To_Float_Def(e->text(), 0);
}
QString word(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// Replaces the buttons of a radio box. Each new button's id is its position in items, which is
// what lets checkedId() serve as an index into the list behind it. Nothing is checked afterwards,
// so callers follow up with setRadioIndex. The box must already have a layout.
void setRadioItems(QGroupBox* box, QButtonGroup* group, const QStringList& items) {
    // buttons() returns a copy of the list, so taking buttons out of the group does not disturb
    // the loop.
    for (QAbstractButton* b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        button->setObjectName(box->objectName() + QLatin1Char('_') + QString::number(i));
        box->layout()->addWidget(button);
        group->addButton(button, i);
    }
}

// Checks a button by id and ignores an id without a button. setChecked does not emit idClicked, so
// the handlers for the user's clicks do not run from here.
void setRadioIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index))
        b->setChecked(true);
}

// Where a grid keeps its values: the code and the item of a line.
struct LineObjects {
    // The code is kept as a number in Int_Val, the item as text in Str_Val; the grid itself shows
    // only their descriptions.
    LineObjects() { code.Is_Int = true; }
    TCell_Obj code;
    TCell_Obj item;
};

} // namespace

// The controls and editing state of one additions tab, so that one set of methods serves all three
// grids. itemGroup, item and itemLabel are null on the technical tab, so they must be tested
// before use.
struct AdditionTab {
    AdditionGrid grid = AdditionGrid::Customer;
    QWidget* page = nullptr;
    QTableWidget* table = nullptr;
    TSlctAdo* code = nullptr;
    QLabel* codeLabel = nullptr;
    QGroupBox* itemGroup = nullptr;
    CodeEditBase* item = nullptr;
    QLabel* itemLabel = nullptr;
    QLineEdit* qnt = nullptr;
    QLineEdit* explain = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    // True while the entry boxes hold a line that is not in the table yet. It decides whether the
    // buttons mean Add and Undo or Update and Delete.
    bool newLine = false;
    // Must keep the same length and order as the table's rows: whatever adds, removes or clears a
    // row does the same here, or codes would end up on the wrong lines.
    QList<LineObjects> objects; // one per line, owned with the grid

    bool technical() const { return grid == AdditionGrid::Technical; }
    // Technical lines have no product column, so quantity and remark sit one place further left:
    // columns 3 and 4 instead of 4 and 5.
    int qntColumn() const { return technical() ? 3 : 4; }
    int remarkColumn() const { return technical() ? 4 : 5; }
};

// The order matters: the button groups, the timer and the tabs must exist before wireControls
// connects them, and FormCreate puts the first buttons into m_optionGroup.
TFrm_SHD_TEMP::TFrm_SHD_TEMP(QWidget* parent)
    : StartedForm<QDialog>(parent), ui(std::make_unique<Ui::TFrm_SHD_TEMP>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Frm_SHD_TEMP"));
    m_optionGroup = new QButtonGroup(this);
    m_destinationGroup = new QButtonGroup(this);
    m_returnGroup = new QButtonGroup(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    const auto makeTab = [this](AdditionGrid grid, QWidget* page, QTableWidget* table, TSlctAdo* code,
                                QLabel* label, QGroupBox* itemGroup, CodeEditBase* item, QLabel* itemLabel,
                                QLineEdit* qnt, QLineEdit* explain, QPushButton* n, QPushButton* a,
                                QPushButton* d) {
        auto t = std::make_unique<AdditionTab>();
        *t = AdditionTab{grid, page,    table, code, label, itemGroup, item, itemLabel,
                         qnt,  explain, n,     a,    d,     false,     {}};
        // The enum value is the array position, and tabShown derives the same value from the page
        // index.
        m_tabs[int(grid)] = std::move(t);
    };
    makeTab(AdditionGrid::Customer, ui->Tab_Cust_Add, ui->Stg_cust_Additions, ui->Select_cust_Add_Code,
            ui->Lb_Select_cust_Add_Code, ui->Grp_cust_add_item, ui->edt_cust_add_item, ui->lb_cust_add_item,
            ui->edt_cust_add_qnt, ui->edt_cust_add_explain, ui->btn_cust_add_new, ui->btn_cust_add_add,
            ui->btn_cust_add_delete);
    makeTab(AdditionGrid::Technical, ui->Tab_Tech_Add, ui->Stg_Tech_Additions, ui->Select_Tech_Add_Code,
            ui->Lb_Select_Tech_Add_Code, nullptr, nullptr, nullptr, ui->edt_tech_add_qnt,
            ui->edt_tech_add_explain, ui->btn_tech_add_new, ui->btn_tech_add_add, ui->btn_tech_add_delete);
    makeTab(AdditionGrid::Transporter, ui->Tab_Trans_Add, ui->stg_trans_additions, ui->Select_Trans_Add_Code,
            ui->Lb_Select_Trans_Add_Code, ui->Grp_trans_add_item, ui->edt_trans_add_item,
            ui->lb_trans_add_item, ui->edt_trans_add_qnt, ui->edt_trans_add_explain, ui->btn_trans_add_new,
            ui->btn_trans_add_add, ui->btn_trans_add_delete);
    for (const auto& t : m_tabs) {
        // Lines are changed only through the entry boxes, so the cell text and the objects list
        // cannot drift apart by typing in the grid.
        t->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->table->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    setupLookups();
    wireControls();
    FormCreate();
}

// Covers a form destroyed without passing through done(): the board refresh suspension is still
// released, and m_suspended keeps that from happening twice.
TFrm_SHD_TEMP::~TFrm_SHD_TEMP() {
    if (m_suspended)
        FormClose();
}

AdditionTab& TFrm_SHD_TEMP::tab(AdditionGrid grid) const {
    return *m_tabs[int(grid)];
}

// Gives each lookup its list query and the condition that narrows it to one code. The queries
// spelled out here end in a where clause because the condition begins with "and", as in "where
// TRU_ID > 0 and TRU_ID=7".
void TFrm_SHD_TEMP::setupLookups() {
    const auto values = [](TSlctAdo* box, QLabel* label, int table) {
        box->DLabel = label;
        box->Sel_Sql = {
            QStringLiteral("select LINEID as CODE, DESCRIPTION as NAME from XQVALUES where TABLEID = %1")
                .arg(table)};
        box->Loc_Sql = QStringLiteral(" and LINEID=");
        box->Sel_Code_FNAME = QStringLiteral("CODE");
        box->Sel_Desc_FNAME = QStringLiteral("NAME");
    };
    const auto table = [](TSlctAdo* box, QLabel* label, const QString& sql, const QString& loc,
                          bool strCode = false) {
        box->DLabel = label;
        box->Sel_Sql = {sql};
        box->Loc_Sql = loc;
        box->Sel_Code_FNAME = QStringLiteral("CODE");
        box->Sel_Desc_FNAME = QStringLiteral("NAME");
        box->Sel_Str_Code = strCode;
    };
    table(ui->Select_Truck, ui->Lb_Select_Truck,
          QStringLiteral("select TRU_ID as CODE, TRU_NO as NAME from ") + Truck_Row_Shape().table() +
              QStringLiteral(" where TRU_ID > 0"),
          QStringLiteral(" and TRU_ID="));
    values(ui->Select_Driver, ui->Lb_Select_Driver, 3603);
    const QString accounts = QStringLiteral("select SUPPLIER_CUSTOMER_CODE as CODE, NAME from ") +
                             Account_Row_Shape().table() +
                             QStringLiteral(" where SUPPLIER_CUSTOMER_CODE > 0");
    table(ui->slct_transporter, ui->Lb_slct_transporter, accounts,
          QStringLiteral(" and SUPPLIER_CUSTOMER_CODE="));
    table(ui->Select_Ext_Supplier, ui->Lb_Select_Ext_Supplier, accounts,
          QStringLiteral(" and SUPPLIER_CUSTOMER_CODE="));
    // Starts as a list of plants for returned concrete. Select_Ext_SupplierExit switches the same
    // lookup to the sites of the chosen supplier.
    table(ui->Select_Ret_Shd_Plant, ui->Lb_Select_Ret_Shd_Plant,
          QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from ") + Plant_Row_Shape().table() +
              QStringLiteral(" where B_P_NUM > 0"),
          QStringLiteral(" and B_P_NUM="));
    table(ui->Select_Batch_Book, ui->Lb_Select_Batch_Book, Batch_Book_List_Sql(),
          QStringLiteral(" and BBK_NO="));
    // Item codes are text, hence the last argument. The list is built for an empty item here and
    // rebuilt once the request's produced item is known.
    table(ui->select_prod_item, ui->Lb_select_prod_item, Replacement_Items_Sql(QString()),
          QStringLiteral(" and ITEM_CODE="), true);
    table(ui->Select_Cust, ui->Lb_Select_Cust, accounts, QStringLiteral(" and SUPPLIER_CUSTOMER_CODE="));
    values(ui->Select_cust_Add_Code, ui->Lb_Select_cust_Add_Code, 3203);
    values(ui->Select_Tech_Add_Code, ui->Lb_Select_Tech_Add_Code, 3205);
    values(ui->Select_Trans_Add_Code, ui->Lb_Select_Trans_Add_Code, 3604);
    ui->Select_Batch_Book->EMPTY_SELECT = word("Use plant default batch book");
}

void TFrm_SHD_TEMP::wireControls() {
    // Wraps a lookup's exit handler so that it runs under guarded, as the button handlers do.
    const auto exitOf = [](std::function<void()> f) {
        return [f = std::move(f)](QObject*) { guarded("TFrm_SHD_TEMP", f); };
    };
    ui->Select_Truck->OnExit = exitOf([this] { Select_TruckExit(); });
    ui->Select_Truck->OnDblClick = [this](QObject* s) { ui->Select_Truck->Do_Select(s); };
    connect(ui->edt_truck_no, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { edt_truck_noExit(); }); });
    ui->Select_Driver->OnExit = exitOf([this] { Select_DriverExit(); });
    ui->Select_Driver->OnDblClick = [this](QObject* s) { ui->Select_Driver->Do_Select(s); };
    // Follows the code while it is being typed: a free driver name can be entered only as long as
    // the code is 0, which is also what empty or non-numeric text gives.
    ui->Select_Driver->OnChange = [this](QObject*) {
        v.SDT_DRIVER_CODE = ui->Select_Driver->text().toInt();
        ui->Edt_Driver_Name->setEnabled(v.SDT_DRIVER_CODE == 0);
    };
    connect(ui->Edt_Driver_Name, &QLineEdit::editingFinished, this, [this] { Edt_Driver_NameExit(); });
    ui->slct_transporter->OnExit = exitOf([this] { slct_transporterExit(); });
    ui->slct_transporter->OnDblClick = [this](QObject* s) { ui->slct_transporter->Do_Select(s); };
    connect(ui->Edt_Qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { Edt_QntExit(); }); });
    connect(ui->edt_prod_qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { edt_prod_qntExit(); }); });
    connect(ui->Edt_REt_Qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { Edt_REt_QntExit(); }); });
    // The four water boxes share one handler, which tells them apart by the pointer passed along.
    for (QLineEdit* w :
         {ui->edt_add_water, ui->Edt_trim_water, ui->edt_prod_trim_water, ui->edt_prod_add_water})
        connect(w, &QLineEdit::editingFinished, this, [this, w] { waterExit(w); });
    for (QDateTimeEdit* w :
         {static_cast<QDateTimeEdit*>(ui->dtp_start_date), static_cast<QDateTimeEdit*>(ui->dtp_start_time),
          static_cast<QDateTimeEdit*>(ui->dtp_leave_date), static_cast<QDateTimeEdit*>(ui->dtp_leave_time),
          static_cast<QDateTimeEdit*>(ui->dtp_arrive_date),
          static_cast<QDateTimeEdit*>(ui->dtp_arrive_time)}) {
        // Records that the dispatcher changed a time. fillSchedulePickers blocks these signals, so
        // times set by the form itself do not count.
        connect(w, &QDateTimeEdit::dateTimeChanged, this, [this] { Time_changed = true; });
        connect(w, &QDateTimeEdit::editingFinished, this, [this] { timeExit(); });
    }
    connect(ui->btn_start_now, &QPushButton::clicked, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { btn_start_nowClick(); }); });
    connect(m_optionGroup, &QButtonGroup::idClicked, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { rdg_select_optionClick(); }); });
    connect(m_destinationGroup, &QButtonGroup::idClicked, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { rdg_destinationExit(); }); });
    ui->Select_Batch_Book->OnExit = exitOf([this] { Select_Batch_BookExit(); });
    ui->Select_Batch_Book->OnDblClick = [this](QObject* s) { ui->Select_Batch_Book->Do_Select(s); };
    ui->select_prod_item->OnExit = exitOf([this] { select_prod_itemExit(); });
    // Runs the exit handler straight after the pick, so the produced item and its description are
    // updated without waiting for the box to lose focus.
    ui->select_prod_item->OnDblClick = [this](QObject* s) {
        ui->select_prod_item->Do_Select(s);
        select_prod_itemExit();
    };
    // clicked is emitted only for the user's action, so the setChecked calls made while opening do
    // not trigger the clearing that a real change brings.
    connect(ui->Cbx_External, &QCheckBox::clicked, this,
            [this] { guarded("TFrm_SHD_TEMP", [this] { Enable_Disable_External(false, true); }); });
    ui->Select_Ext_Supplier->OnExit = exitOf([this] { Select_Ext_SupplierExit(); });
    ui->Select_Ext_Supplier->OnDblClick = [this](QObject* s) { ui->Select_Ext_Supplier->Do_Select(s); };
    ui->Select_Ret_Shd_Plant->OnExit = exitOf([this] { Select_Ret_Shd_PlantExit(); });
    ui->Select_Ret_Shd_Plant->OnDblClick = [this](QObject* s) { ui->Select_Ret_Shd_Plant->Do_Select(s); };
    connect(ui->Edt_REt_shd_No, &QLineEdit::editingFinished, this, [this] { Edt_REt_shd_NoExit(); });
    connect(ui->edt_remark, &QLineEdit::editingFinished, this, [this] { edt_remarkExit(); });
    connect(ui->Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    Guarded_Clicks<TFrm_SHD_TEMP>(this, {{ui->btn_ok, "TFrm_SHD_TEMP", &TFrm_SHD_TEMP::Btn_OkClick},
                                         {ui->Btn_Delete, "TFrm_SHD_TEMP", &TFrm_SHD_TEMP::Btn_DeleteClick}});
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this](int i) { tabShown(i); });
    connect(Timer1, &QTimer::timeout, this, [this] { updateStatusClock(); });

    for (const auto& t : m_tabs) {
        // The lambdas capture the enum value and look the tab up when they run.
        const AdditionGrid grid = t->grid;
        connect(t->table, &QTableWidget::cellClicked, this, [this, grid](int row, int) {
            guarded("TFrm_SHD_TEMP", [&] { additionRowClicked(grid, row); });
        });
        connect(t->btnNew, &QPushButton::clicked, this, [this, grid] { additionNew(grid); });
        connect(t->btnAdd, &QPushButton::clicked, this,
                [this, grid] { guarded("TFrm_SHD_TEMP", [&] { additionAdd(grid); }); });
        connect(t->btnDelete, &QPushButton::clicked, this,
                [this, grid] { guarded("TFrm_SHD_TEMP", [&] { additionDelete(grid); }); });
        t->code->OnExit = [this, grid](QObject*) {
            guarded("TFrm_SHD_TEMP", [&] { additionCodeExit(grid); });
        };
        t->code->OnDblClick = [this, grid](QObject* s) { tab(grid).code->Do_Select(s); };
        connect(t->qnt, &QLineEdit::editingFinished, this, [this, grid] { additionQntExit(grid); });
        // The technical tab has no item box, so there is nothing to connect for it.
        if (t->item) {
            t->item->OnExit = [this, grid](QObject*) {
                guarded("TFrm_SHD_TEMP", [&] { additionItemExit(grid); });
            };
            t->item->OnDblClick = [this, grid](QObject*) {
                guarded("TFrm_SHD_TEMP", [&] { additionItemPick(grid); });
            };
        }
    }
}

// --- creation, show and close

void TFrm_SHD_TEMP::FormCreate() {
    // While this is false, the exit handlers that FormShow calls itself raise no truck-in-use
    // message and do not switch pages.
    In_Show = false;
    TRUCK_QNT = 0;
    truck_def_qnt = 0;
    v.SDT_QNT = 0;
    v.SDT_PROD_QNT = 0;
    v.SDT_CONTRACT = 0;
    v.SDT_RET_QNT = 0;
    // A limit of 0 minutes turns returned concrete off, and its group is hidden.
    max_minutes_for_ret_concrete = ini::concrete::maxTimeToReturn();
    if (max_minutes_for_ret_concrete == 0)
        ui->Grp_Ret_Qnt->hide();
    // The positions are the option numbers fillDestinations works with: 0 plants, 1 dispatchers, 2
    // batch terminals. FormShow drops the third where IS_LOCAL is false.
    setRadioItems(ui->rdg_select_option, m_optionGroup,
                  {word("Select Plant"), word("Select Dispatcher"), word("Select Batch Terminal")});
}

// Fills v with the proposal for a new request. It returns false, after a message, when the order
// gives no proposal, and showEvent then closes the form.
bool TFrm_SHD_TEMP::applyOpening() {
    const auto opening = Propose_Load_Request(Order_Plant, Order_Number, Truck_Id, DateTime(Requested_Time),
                                              DateTime(Leave_Time), DateTime(Arrive_Time));
    if (!opening) {
        Show_Msg(word("Selected Order is NOT in an Active Status"));
        return false;
    }
    const int dispatcher = Local_dispatcher_frm;
    // This replaces the whole of v, so the dispatcher and the requested plant have to be set after
    // it.
    v = opening->values;
    v.SDT_DISPATCHER = dispatcher;
    // The opener's plant wins whenever it is not 0. A negative value counts too, because a
    // dispatcher as destination is stored as its negated number.
    v.SDT_REQ_PLANT = Requested_Plant != 0 ? Requested_Plant : opening->COR_REQ_PLANT;
    Qty_not_supp_from_order = opening->Qty_not_supp_from_order;
    Max_load_size_from_order = opening->Max_load_size_from_order;
    order_freq = opening->order_freq;
    bCOR_INCLUDE_TRANS = opening->bCOR_INCLUDE_TRANS;
    ITM_WEIGH_ON_EXIT = opening->ITM_WEIGH_ON_EXIT;
    ITM_WEIGH_ON_ENTRY = opening->ITM_WEIGH_ON_ENTRY;
    ui->Cbx_External->setChecked(false);
    return true;
}

void TFrm_SHD_TEMP::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // In_Show is set at the end of FormShow, so a later show event does not fill the form again
    // over the dispatcher's edits; a closed form is not refilled either.
    if (In_Show || m_closed)
        return;
    guarded("TFrm_SHD_TEMP", [this] {
        // Only pointers are taken, so the opener's lists must live as long as the form uses them.
        Lst_Plants = property("Lst_Plants").value<DestinationList*>();
        Lst_Batch_Terminals = property("Lst_Batch_Terminals").value<DestinationList*>();
        Sons_Dispatchers = property("Sons_Dispatchers").value<DestinationList*>();
        // A stored request skips the proposal; its values are read in FormShow.
        Order_Opened = Update_Mode || applyOpening();
        if (!Order_Opened) {
            // Rejecting through the event loop lets the show event finish before the dialog
            // closes.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        FormShow();
    });
}

// Fills the form from v. The numbered steps build on each other: the request's values must be
// complete before names, quantities and times are shown, and the destination option must be
// checked before the destinations are listed.
void TFrm_SHD_TEMP::FormShow() {
    // 1
    Time_changed = false;
    // Paired with the decrement in FormClose; m_suspended records that this form owes one.
    ++appContext().Board_Refresh_Suspend_Count;
    m_suspended = true;
    // The quantity the request had on opening, passed to the save. It stays 0 for a new request,
    // and showStoredRequest sets it for a stored one.
    Qnt_Begin = 0;
    ITM_WEIGH_ON_EXIT.clear();
    ITM_WEIGH_ON_ENTRY.clear();
    // 2: a supplier is offered where it serves every plant or this one
    ui->Select_Ext_Supplier->Sel_Sql = {
        ui->Select_Ext_Supplier->Sel_Sql.value(0) +
        QStringLiteral(
            " and SUPPLIER_CUSTOMER_CODE in (select SID_CUST from XQ_SITE_DISTANCE where SID_CUST_BRANCH "
            "= -2 and (SID_PLANT_NUM = 0 or SID_PLANT_NUM = %1))")
            .arg(Local_Plant_frm)};
    // 3
    ui->Pnl_Check_In->setVisible(ITM_WEIGH_ON_EXIT == QLatin1String("T") ||
                                 ITM_WEIGH_ON_ENTRY == QLatin1String("T"));
    ui->Cbx_Check_In->setChecked(true);
    // 4, 5
    if (Update_Mode) {
        showStoredRequest();
    } else {
        v.SDT_REQ_Batch_TERMINAL = 0;
        // Only times missing from the proposal are worked out; given ones are kept. DateTime
        // counts in days, so trip minutes are divided by 1440: an arrival at 10:00 with a 30
        // minute trip gives a departure at 09:30.
        if (v.SDT_REQ_DATETIME.isNull() || v.SDT_REQ_LEAVE_DATETIME.isNull()) {
            int trip = 0;
            const DateTime start = Calc_Load_Start_Time(v.SDT_TRUCK_ID, effectivePlant(v.SDT_REQ_PLANT),
                                                        v.tripKey(), v.SDT_REQ_ARRIVE_ON_JOB, trip);
            if (v.SDT_REQ_DATETIME.isNull())
                v.SDT_REQ_DATETIME = start;
            if (v.SDT_REQ_LEAVE_DATETIME.isNull())
                v.SDT_REQ_LEAVE_DATETIME = DateTime(v.SDT_REQ_ARRIVE_ON_JOB.days() - trip / 1440.0);
        }
        v.SDT_RETURN_TO_PLANT = v.SDT_REQ_PLANT;
        if (v.SDT_TRUCK_ID <= 0) {
            clearTruck();
        } else {
            // The box is filled first because Select_TruckExit takes the truck from it, then loads
            // the driver, the transporter and the truck's limits.
            ui->Select_Truck->setText(QString::number(v.SDT_TRUCK_ID));
            ui->edt_truck_no->setText(v.SDT_TRUCK_NO);
            Select_TruckExit();
        }
    }
    // 6
    SDT_PROD_ITEM_BASE = v.SDT_PROD_ITEM;
    ui->select_prod_item->Sel_Sql = {Replacement_Items_Sql(v.SDT_PROD_ITEM)};
    // 7
    CustSiteNames names;
    // One call supplies the names for customer, branch, site and destination shown below.
    Get_Cust_Site_Names(v.SDT_WALKIN_CUST_BR, v.SDT_CUST_CODE, v.SDT_SITE, names, v.SDT_DESTINATION);
    // A walk-in branch below 1 means a regular customer, identified by SDT_CUST_CODE. Otherwise
    // the customer box shows the walk-in value instead.
    if (v.SDT_WALKIN_CUST_BR < 1) {
        ui->rdb_regular->setChecked(true);
        ui->Pnl_Walkin_Branch->hide();
        ui->Select_Cust->setText(QString::number(v.SDT_CUST_CODE));
        ui->Lb_Select_Cust->setText(names.custName);
    } else {
        ui->rdb_walkin->setChecked(true);
        ui->Pnl_Walkin_Branch->show();
        // When no branch number was found, the plant from the settings is shown.
        const int branch = names.branchNumber != 0 ? names.branchNumber : ini::concrete::plant();
        ui->Select_Branch->setText(QString::number(branch));
        ui->Lb_Select_Branch->setText(names.branchName);
        ui->Select_Cust->setText(QString::number(v.SDT_WALKIN_CUST_BR));
        ui->Lb_Select_Cust->setText(names.custName);
    }
    ui->Select_Site->setText(QString::number(v.SDT_SITE));
    ui->Lb_Select_Site->setText(names.siteName);
    ui->Select_Dest->setText(QString::number(v.SDT_DESTINATION));
    ui->Lb_Select_Dest->setText(names.destName);
    // 8
    ui->Grp_Water_Prod->setVisible(v.SDT_PROD_Water_RATIO != 1);
    // With a ratio of 1 the produced and the ordered quantity are the same, so the second box
    // would add nothing.
    ui->Grp_Prod_Qnt->setVisible(v.SDT_PROD_RATIO != 1);
    ui->Pnl_Schedule->setEnabled(Item_Prod(v.SDT_ITEM));
    // 9
    fillSchedulePickers();
    ui->Select_Item->setText(v.SDT_ITEM);
    QString itemDesc;
    Get_Item_Desc(v.SDT_ITEM, itemDesc);
    ui->Lb_Select_Item->setText(itemDesc);
    showQuantities();
    ui->select_prod_item->setText(v.SDT_PROD_ITEM);
    select_prod_itemExit();
    ui->slct_transporter->setText(QString::number(v.SDT_TRANSPORTER));
    slct_transporterExit();
    ui->Select_Element->setText(QString::number(v.SDT_ELEMENT));
    ui->Select_Batch_Book->setText(QString::number(v.SDT_BATCH_BOOK));
    Select_Batch_BookExit();
    ui->Edt_trim_water->setText(num(v.SDT_TRIM_WATER));
    ui->edt_add_water->setText(num(v.SDT_ADD_WATER_ON_SITE));
    ui->edt_prod_trim_water->setText(num(v.Prod_Trim_Water));
    ui->edt_prod_add_water->setText(num(v.Prod_Add_Water));
    ui->Cbx_External->setChecked(v.SDT_EXTERNAL_SUPP > 0);
    // Called with changed false so that the truck and quantities just shown are kept. For a new
    // request it still clears the supplier and returned concrete fields.
    Enable_Disable_External(true, false);
    // 10
    if (Update_Mode) {
        if (!IS_LOCAL)
            setRadioItems(ui->rdg_select_option, m_optionGroup,
                          {word("Select Plant"), word("Select Dispatcher")});
        // Option to check for a stored request. With local plant 5 and dispatcher 3, plant 5 gives
        // 2 (terminals), plant 7 gives 0 (plants), -3 gives 2 because it is the request's own
        // dispatcher, and -4 gives 1 (dispatchers).
        int index = 0;
        if (v.SDT_REQ_PLANT == Local_Plant_frm)
            index = 2;
        else if (v.SDT_REQ_PLANT < 1)
            index = v.SDT_REQ_PLANT == -v.SDT_DISPATCHER ? 2 : 1;
        // Without terminals here a request of this plant is shown among the plants.
        setRadioIndex(m_optionGroup, index < m_optionGroup->buttons().size() ? index : 0);
        ui->Select_Ext_Supplier->setText(QString::number(v.SDT_EXTERNAL_SUPP));
        ui->Select_Ext_Supplier->Do_Tran(ui->Select_Ext_Supplier);
        ui->Select_Ret_Shd_Plant->setText(QString::number(v.SDT_RET_SHD_PLANT));
        ui->Select_Ret_Shd_Plant->Do_Tran(ui->Select_Ret_Shd_Plant);
        ui->Edt_REt_shd_No->setText(QString::number(v.SDT_RET_SHD_NO));
        ui->Edt_REt_Qnt->setText(num(v.SDT_RET_QNT));
    } else {
        // A new request starts without a remark, whatever the proposal held.
        v.SDT_REMARK.clear();
        if (IS_LOCAL) {
            setRadioIndex(m_optionGroup, 2);
        } else {
            setRadioItems(ui->rdg_select_option, m_optionGroup,
                          {word("Select Plant"), word("Select Dispatcher")});
            setRadioIndex(m_optionGroup, 0);
        }
    }
    // 11
    ui->edt_remark->setText(v.SDT_REMARK);
    // Reads the option checked in the step above, so it cannot run earlier.
    fillDestinations();
    ui->Pnl_Order_Details->setEnabled(false);
    ui->Pnl_Schedule->setEnabled(!ui->Cbx_External->isChecked() && Item_Prod(v.SDT_ITEM));
    Refresh_ORDER_ADD_Grid();
    ui->PageControl1->setCurrentIndex(0);
    // With the truck already known, or not open to change, entry continues at the quantity.
    if (v.SDT_TRUCK_ID > 0 || !ui->Select_Truck->isEnabled())
        ui->Edt_Qnt->setFocus();
    else
        ui->Select_Truck->setFocus();
    // 12
    fillReturnPlants();
    // 13
    ui->btn_start_now->setEnabled(v.SDT_REQ_DATETIME.days() > Now().days());
    // Another dispatcher's request can be returned but not deleted; Btn_DeleteClick makes the same
    // comparison.
    if (v.SDT_DISPATCHER != Local_dispatcher_frm)
        ui->Btn_Delete->setText(word("Return"));
    Timer1->start();
    // Last on purpose: from here on, the handlers treat changes as the dispatcher's own.
    In_Show = true;
}

// Loads the stored request into v and the truck and driver boxes. The key, SDT_DISPATCHER and
// SDT_Date, must already be in v; when no record is found, v stays as it was.
void TFrm_SHD_TEMP::showStoredRequest() {
    const auto stored = Read_Load_Request_Values(v.SDT_DISPATCHER, v.SDT_Date);
    if (stored)
        v = *stored;
    // Taken before any handler can change the quantity.
    Qnt_Begin = v.SDT_QNT;
    ui->Select_Driver->setText(QString::number(v.SDT_DRIVER_CODE));
    ui->Select_Driver->Do_Tran(ui->Select_Driver);
    ui->Edt_Driver_Name->setText(v.SDT_DRIVER_NAME);
    ui->Edt_Driver_Name->setEnabled(v.SDT_DRIVER_CODE == 0);
    ui->edt_truck_no->setText(v.SDT_TRUCK_NO);
    ui->Select_Truck->setText(QString::number(v.SDT_TRUCK_ID));
    ui->Select_Truck->Do_Tran(ui->Select_Truck);
    // Reads only the truck's limits. truckDetails would also replace the stored driver and
    // transporter with the truck's own.
    if (v.SDT_TRUCK_ID > 0) {
        TruckDetails details;
        if (Get_Truck_Details(v.SDT_TRUCK_NO, details)) {
            TRUCK_QNT = details.netQnt;
            truck_def_qnt = details.defLoadSize;
        }
        ui->edt_truck_no->setReadOnly(true);
    }
    ui->Btn_Delete->show();
}

// accept and reject both end here, so this one place releases the board on either way out.
// m_closed keeps a later show event from filling the form again.
void TFrm_SHD_TEMP::done(int r) {
    if (m_suspended)
        FormClose();
    m_closed = true;
    QDialog::done(r);
}

void TFrm_SHD_TEMP::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

void TFrm_SHD_TEMP::FormClose() {
    // Cleared first, so that neither done() nor the destructor can lower the shared count a second
    // time.
    m_suspended = false;
    Timer1->stop();
    m_destinations.clear();
    --appContext().Board_Refresh_Suspend_Count;
    // Asks for a board refresh in place of those held back while the form was open.
    appContext().Force_Board_Refresh = true;
}

void TFrm_SHD_TEMP::updateStatusClock() {
    if (isActiveWindow())
        Form_Activated(this);
}

// --- destinations

int TFrm_SHD_TEMP::effectivePlant(int plant) const {
    return Effective_Request_Plant(plant);
}

// Rebuilds the destination radios for the checked option and preselects one. The radio id is the
// index into m_destinations, so the list must have its final order before the captions are made.
// Without a source list for the option, the box stays empty.
void TFrm_SHD_TEMP::fillDestinations() {
    m_destinations.clear();
    const int option = m_optionGroup->checkedId();
    int selected = 0;
    if (option == 0 && Lst_Plants) {
        for (const auto& entry : *Lst_Plants)
            m_destinations.append(
                {Plant_Distance_Key(entry.second.Btt_Plant, v.tripKey(), entry.second.Dest_description),
                 entry.second});
        // Orders the plants by the distance key, which is also their caption. The stable sort
        // leaves plants with equal keys in the order of Lst_Plants.
        std::stable_sort(m_destinations.begin(), m_destinations.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < m_destinations.size(); ++i)
            if (m_destinations[i].second.Btt_Plant == v.SDT_REQ_PLANT) {
                selected = i;
                break;
            }
    } else if (option == 1 && Sons_Dispatchers) {
        // A copy, so turning the descriptions into captions leaves the opener's list untouched.
        m_destinations = *Sons_Dispatchers;
        for (auto& entry : m_destinations)
            entry.first = entry.second.Dest_description;
        // A dispatcher is stored as a negative plant number: a stored -12 selects the entry of
        // dispatcher 12.
        if (Update_Mode)
            for (int i = 0; i < m_destinations.size(); ++i)
                if (m_destinations[i].second.Dispatcher == -v.SDT_REQ_PLANT) {
                    selected = i;
                    break;
                }
    } else if (option == 2 && Lst_Batch_Terminals) {
        m_destinations = *Lst_Batch_Terminals;
        for (auto& entry : m_destinations)
            entry.first = entry.second.Dest_description;
        // With several terminals the second entry is preselected, with one the first. In update
        // mode the terminal stored in the request takes precedence when it is listed.
        selected = m_destinations.size() > 1 ? 1 : 0;
        if (Update_Mode)
            for (int i = 0; i < m_destinations.size(); ++i)
                if (m_destinations[i].second.Btt_terminal == v.SDT_REQ_Batch_TERMINAL) {
                    selected = i;
                    break;
                }
    }
    QStringList captions;
    for (const auto& entry : m_destinations)
        captions << entry.first;
    setRadioItems(ui->rdg_destination, m_destinationGroup, captions);
    setRadioIndex(m_destinationGroup, selected);
}

// Returns -1 when no button is checked, so callers test the range before using it as an index.
int TFrm_SHD_TEMP::destinationIndex() const {
    return m_destinationGroup->checkedId();
}
int TFrm_SHD_TEMP::returnPlantIndex() const {
    return m_returnGroup->checkedId();
}

// Lists the plants a truck can return to, ordered as in fillDestinations but captioned with the
// plain description. The request's return plant is preselected, or the nearest key when it is not
// listed.
void TFrm_SHD_TEMP::fillReturnPlants() {
    m_returnPlants.clear();
    if (Lst_Plants)
        for (const auto& entry : *Lst_Plants)
            m_returnPlants.append(
                {Plant_Distance_Key(entry.second.Btt_Plant, v.tripKey(), entry.second.Dest_description),
                 entry.second});
    std::stable_sort(m_returnPlants.begin(), m_returnPlants.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList captions;
    int selected = 0;
    for (int i = 0; i < m_returnPlants.size(); ++i) {
        captions << m_returnPlants[i].second.Dest_description;
        if (m_returnPlants[i].second.Btt_Plant == v.SDT_RETURN_TO_PLANT && selected == 0)
            selected = i;
    }
    setRadioItems(ui->rdg_return_plant, m_returnGroup, captions);
    setRadioIndex(m_returnGroup, selected);
}

void TFrm_SHD_TEMP::rdg_select_optionClick() {
    if (!In_Show)
        return;
    // Rebuilds only the destination buttons; the option button whose click is still being handled
    // is not deleted.
    fillDestinations();
    // Checking the preselected destination emits no click, so its effects on the return plant and
    // the times are applied by this call.
    rdg_destinationExit();
}

// Follows a change of destination: the return plant moves to the same plant, and a start that is
// too near is recalculated. The destination itself is not written to v here; Btn_OkClick and
// btn_start_nowClick do that.
void TFrm_SHD_TEMP::rdg_destinationExit() {
    const int index = destinationIndex();
    if (index < 0 || index >= m_destinations.size())
        return;
    const TDestination_obj& entry = m_destinations[index].second;
    const int plant = effectivePlant(entry.Btt_Plant);
    for (int i = 0; i < m_returnPlants.size(); ++i)
        if (m_returnPlants[i].second.Btt_Plant == plant) {
            setRadioIndex(m_returnGroup, i);
            break;
        }
    // Times are recalculated only for a different plant. The return plant was set above this test,
    // so picking the same destination again still restores it.
    if (plant == m_lastDestinationPlant)
        return;
    const DateTime now = Now();
    // Works back from the arrival, which stays fixed. A start at least kSchdMinutesAhead minutes
    // away is kept even though the plant changed.
    if (v.SDT_REQ_DATETIME.days() < now.days() + kSchdMinutesAhead / 1440.0) {
        int trip = 0;
        v.SDT_REQ_DATETIME =
            Calc_Load_Start_Time(v.SDT_TRUCK_ID, plant, v.tripKey(), v.SDT_REQ_ARRIVE_ON_JOB, trip);
        v.SDT_REQ_LEAVE_DATETIME = DateTime(v.SDT_REQ_ARRIVE_ON_JOB.days() - trip / 1440.0);
        // The calculated start has already passed, so loading starts now. The warning appears only
        // when there is a trip time and the order has a frequency above 0.
        if (v.SDT_REQ_DATETIME.days() < now.days()) {
            if (trip > 0 && order_freq > 0)
                Show_Msg(word("This Load will arrive too late"));
            v.SDT_REQ_DATETIME = now;
        }
    }
    fillSchedulePickers();
    m_lastDestinationPlant = plant;
}

// --- times

void TFrm_SHD_TEMP::fillSchedulePickers() {
    const auto put = [](QDateEdit* d, QTimeEdit* t, DateTime at) {
        // Without the blockers, filling the pickers would set Time_changed as if the dispatcher
        // had picked the times.
        const QSignalBlocker bd(d), bt(t);
        d->setDate(at.toDate());
        t->setTime(at.toTime());
    };
    put(ui->dtp_start_date, ui->dtp_start_time, v.SDT_REQ_DATETIME);
    put(ui->dtp_leave_date, ui->dtp_leave_time, v.SDT_REQ_LEAVE_DATETIME);
    put(ui->dtp_arrive_date, ui->dtp_arrive_time, v.SDT_REQ_ARRIVE_ON_JOB);
}

// Reads all three date and time pairs, whichever picker was left, because a DateTime in v is
// joined from two controls.
void TFrm_SHD_TEMP::timeExit() {
    const auto read = [](QDateEdit* d, QTimeEdit* t) {
        return DateTime::fromDateAndTime(d->date(), t->time());
    };
    v.SDT_REQ_DATETIME = read(ui->dtp_start_date, ui->dtp_start_time);
    v.SDT_REQ_LEAVE_DATETIME = read(ui->dtp_leave_date, ui->dtp_leave_time);
    v.SDT_REQ_ARRIVE_ON_JOB = read(ui->dtp_arrive_date, ui->dtp_arrive_time);
}

// Schedules the load from this moment forward. At 10:00 with 900 seconds of production and
// cleaning and a 30 minute trip, departure becomes 10:15 and arrival 10:45.
void TFrm_SHD_TEMP::btn_start_nowClick() {
    const DateTime now = Now();
    v.SDT_REQ_DATETIME = now;
    // Takes the checked destination into v first, since the production and trip times below depend
    // on its plant.
    const int index = destinationIndex();
    if (index >= 0 && index < m_destinations.size())
        v.SDT_REQ_PLANT = m_destinations[index].second.Btt_Plant;
    const int plant = effectivePlant(v.SDT_REQ_PLANT);
    // The production time is based on the average truck size from the settings, not on the
    // quantity in the form.
    const int average = ini::concrete::avarageTruckSize.whole();
    const int seconds =
        Get_Production_Time(v.SDT_TRUCK_ID, plant, 0, average) + Get_Clean_Time(v.SDT_TRUCK_ID, plant);
    v.SDT_REQ_LEAVE_DATETIME = DateTime(now.days() + seconds / 86400.0);
    int trip = 0, back = 0;
    // A negative result means no trip time was obtained; the arrival is then set equal to the
    // departure.
    if (Get_Trip_Time(plant, 0, v.tripKey(), now, trip, back) < 0)
        trip = 0;
    v.SDT_REQ_ARRIVE_ON_JOB = DateTime(v.SDT_REQ_LEAVE_DATETIME.days() + trip / 1440.0);
    fillSchedulePickers();
}

// --- truck, driver, transporter

void TFrm_SHD_TEMP::clearTruck() {
    ui->Select_Truck->setText(QStringLiteral("0"));
    ui->Lb_Select_Truck->clear();
    ui->edt_truck_no->clear();
    // A picked truck locks this box; without one, a number may be typed by hand.
    ui->edt_truck_no->setReadOnly(false);
    v.SDT_TRUCK_ID = 0;
    v.SDT_TRUCK_NO.clear();
    TRUCK_QNT = 0;
    // Driver and transporter were taken over from the truck, so they go with it.
    v.SDT_DRIVER_CODE = 0;
    v.SDT_DRIVER_NAME.clear();
    ui->Select_Driver->setText(QStringLiteral("0"));
    ui->Lb_Select_Driver->clear();
    ui->Edt_Driver_Name->clear();
    ui->Edt_Driver_Name->setEnabled(true);
    v.SDT_TRANSPORTER = 0;
    ui->slct_transporter->setText(QStringLiteral("0"));
    ui->Lb_slct_transporter->setText(word("By Customer"));
}

// Loads what belongs to the truck number in v: id, driver, transporter and load limits, replacing
// what the form held. SDT_TRUCK_NO must be set before the call.
void TFrm_SHD_TEMP::truckDetails() {
    TruckDetails d;
    Get_Truck_Details(v.SDT_TRUCK_NO, d);
    v.SDT_TRUCK_ID = d.id;
    v.SDT_DRIVER_NAME = d.driverName;
    truck_def_qnt = d.defLoadSize;
    TRUCK_QNT = d.netQnt;
    v.SDT_TRANSPORTER = d.owner;
    v.SDT_DRIVER_CODE = d.driverCode;
    int planCode = 0;
    QString planName;
    // A driver planned for the truck takes precedence over its regular one. The plan's name is
    // used only without a code; with a code, the name comes from the driver lookup below.
    if (Truck_Plan_Driver(v.SDT_TRUCK_ID, planCode, planName)) {
        v.SDT_DRIVER_CODE = planCode;
        if (planCode == 0)
            v.SDT_DRIVER_NAME = planName;
    }
    ui->Select_Driver->setText(QString::number(v.SDT_DRIVER_CODE));
    if (v.SDT_DRIVER_CODE > 0 && ui->Select_Driver->Do_Tran(ui->Select_Driver))
        v.SDT_DRIVER_NAME = ui->Lb_Select_Driver->text();
    ui->Edt_Driver_Name->setText(v.SDT_DRIVER_NAME);
    ui->Edt_Driver_Name->setEnabled(v.SDT_DRIVER_CODE <= 0);
    ui->slct_transporter->setText(QString::number(v.SDT_TRANSPORTER));
    ui->slct_transporter->Do_Tran(ui->slct_transporter);
    v.SDT_TRANSPORT = v.SDT_TRANSPORTER <= 0 ? QStringLiteral("T") : QStringLiteral("F");
}

void TFrm_SHD_TEMP::showPageOne() {
    ui->PageControl1->setCurrentIndex(0);
}

// Accepts a truck the lookup knows or, failing that, one whose number can be found by id. Anything
// else clears the truck along with its driver and transporter.
void TFrm_SHD_TEMP::Select_TruckExit() {
    bool isNumber = false;
    v.SDT_TRUCK_ID = ui->Select_Truck->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        v.SDT_TRUCK_ID = 0;
    if (v.SDT_TRUCK_ID > 0 && ui->Select_Truck->Do_Tran(ui->Select_Truck)) {
        v.SDT_TRUCK_NO = ui->Lb_Select_Truck->text();
        ui->edt_truck_no->setText(v.SDT_TRUCK_NO);
        truckDetails();
        ui->edt_truck_no->setReadOnly(true);
    } else if (v.SDT_TRUCK_ID > 0 && Get_Truck_No_By_ID(v.SDT_TRUCK_ID, v.SDT_TRUCK_NO)) {
        ui->edt_truck_no->setText(v.SDT_TRUCK_NO);
        ui->Lb_Select_Truck->setText(v.SDT_TRUCK_NO);
        truckDetails();
        ui->edt_truck_no->setReadOnly(true);
    } else {
        clearTruck();
        // During FormShow the page must not be switched, as the form is still being filled.
        if (In_Show)
            showPageOne();
        showQuantities();
        return;
    }
    // Must follow truckDetails, which supplies TRUCK_QNT and the default load. The order's maximum
    // load and its quantity not yet supplied are passed in as well, and the returned sizes replace
    // those in v.
    const LoadSize size = Cap_Load_Size(Max_load_size_from_order, TRUCK_QNT, v.SDT_PROD_RATIO,
                                        Qty_not_supp_from_order, {v.SDT_QNT, v.SDT_PROD_QNT, truck_def_qnt});
    v.SDT_QNT = size.qnt;
    v.SDT_PROD_QNT = size.prodQnt;
    truck_def_qnt = size.defLoad;
    showQuantities();
    // Looks at the ten minutes from the planned start, such as 10:00 to 10:10. The request's own
    // key is passed along. The message is only a warning: the truck stays chosen.
    if (In_Show && !Is_Truck_Free(v.SDT_TRUCK_NO, v.SDT_DISPATCHER, v.SDT_Date, v.SDT_REQ_DATETIME,
                                  v.SDT_REQ_DATETIME.addDays(10 / 1440.0))) {
        Show_Msg(word("Truck Is in Use!"));
        // The focus goes back to the truck only if this window is still the active one after the
        // message.
        if (isActiveWindow()) {
            showPageOne();
            ui->Select_Truck->setFocus();
        }
    }
}

// A typed number is looked up only while the box is editable, since a read-only box holds a picked
// truck; in update mode the details are reloaded in any case. The id found serves only as proof
// that the truck exists, as truckDetails reads it again.
void TFrm_SHD_TEMP::edt_truck_noExit() {
    v.SDT_TRUCK_NO = ui->edt_truck_no->text();
    int id = 0;
    if ((!ui->edt_truck_no->isReadOnly() && Get_Truck_ID(v.SDT_TRUCK_NO, id)) || Update_Mode) {
        truckDetails();
        ui->Select_Truck->setText(QString::number(v.SDT_TRUCK_ID));
        ui->Select_Truck->Do_Tran(ui->Select_Truck);
    }
}

void TFrm_SHD_TEMP::Select_DriverExit() {
    const int code = ui->Select_Driver->text().toInt();
    // Code 0 or an unknown code leaves the load without a coded driver and opens the name box for
    // free text; a known code fixes the name and locks the box.
    if (code <= 0 || !ui->Select_Driver->Do_Tran(ui->Select_Driver)) {
        v.SDT_DRIVER_CODE = 0;
        v.SDT_DRIVER_NAME.clear();
        ui->Edt_Driver_Name->clear();
        ui->Edt_Driver_Name->setEnabled(true);
        return;
    }
    v.SDT_DRIVER_CODE = code;
    v.SDT_DRIVER_NAME = ui->Lb_Select_Driver->text();
    ui->Edt_Driver_Name->setText(v.SDT_DRIVER_NAME);
    ui->Edt_Driver_Name->setEnabled(false);
}

void TFrm_SHD_TEMP::Edt_Driver_NameExit() {
    v.SDT_DRIVER_NAME = ui->Edt_Driver_Name->text();
}

void TFrm_SHD_TEMP::slct_transporterExit() {
    v.SDT_TRANSPORTER = ui->slct_transporter->text().toInt();
    // Code 0 stands for transport by the customer and need not be in the list, so its caption is
    // set here.
    if (!ui->slct_transporter->Do_Tran(ui->slct_transporter) && v.SDT_TRANSPORTER == 0)
        ui->Lb_slct_transporter->setText(word("By Customer"));
}

// --- quantities

void TFrm_SHD_TEMP::showQuantities() {
    ui->Edt_Qnt->setText(num(v.SDT_QNT));
    ui->edt_prod_qnt->setText(num(v.SDT_PROD_QNT));
}

// The ordered quantity leads and the produced one follows: with a ratio of 2.4, typing 5 gives 12.
// After the capacity check, a start that is too near is recalculated for the new production time.
void TFrm_SHD_TEMP::Edt_QntExit() {
    v.SDT_QNT = typed(ui->Edt_Qnt);
    v.SDT_PROD_QNT = v.SDT_PROD_RATIO != 1 ? round2(v.SDT_QNT * v.SDT_PROD_RATIO) : v.SDT_QNT;
    ui->edt_prod_qnt->setText(num(v.SDT_PROD_QNT));
    // The limit applies to the produced quantity. A capacity of 0 means there is none to compare
    // with, so no check is made.
    if (v.SDT_TRUCK_ID > 0 && TRUCK_QNT > 0 && v.SDT_PROD_QNT > TRUCK_QNT) {
        Show_Msg(word("Qnt Must Be Less Than Or Equel To TRUCK MAX WEIGHT"));
        ui->Edt_Qnt->setFocus();
        return;
    }
    const DateTime now = Now();
    if (v.SDT_REQ_DATETIME.days() >= now.days() + kSchdMinutesAhead / 1440.0)
        return;
    const int plant = effectivePlant(v.SDT_REQ_PLANT);
    const int seconds =
        Get_Production_Time(v.SDT_TRUCK_ID, plant, 0, v.SDT_PROD_QNT) + Get_Clean_Time(v.SDT_TRUCK_ID, plant);
    // First keeps the departure and counts the production and cleaning seconds back from it.
    v.SDT_REQ_DATETIME = DateTime(v.SDT_REQ_LEAVE_DATETIME.days() - seconds / 86400.0);
    // Too late for that, so the whole schedule moves and the trip keeps its length. At 10:00, with
    // departure 10:10, arrival 10:40 and 900 seconds, the start would be 09:55; it becomes 10:00,
    // departure 10:15 and arrival 10:45.
    if (v.SDT_REQ_DATETIME.days() < now.days()) {
        const double gap = v.SDT_REQ_ARRIVE_ON_JOB.days() - v.SDT_REQ_LEAVE_DATETIME.days();
        v.SDT_REQ_DATETIME = now;
        v.SDT_REQ_LEAVE_DATETIME = DateTime(now.days() + seconds / 86400.0);
        v.SDT_REQ_ARRIVE_ON_JOB = DateTime(v.SDT_REQ_LEAVE_DATETIME.days() + gap);
    }
    fillSchedulePickers();
}

void TFrm_SHD_TEMP::edt_prod_qntExit() {
    // With equal quantities either box may lead, and the other simply copies it.
    if (v.SDT_PROD_RATIO == 1) {
        v.SDT_PROD_QNT = typed(ui->edt_prod_qnt);
        v.SDT_QNT = v.SDT_PROD_QNT;
        ui->Edt_Qnt->setText(num(v.SDT_QNT));
        return;
    }
    if (v.SDT_TRUCK_ID > 0 && TRUCK_QNT > 0) {
        const int whole = ui->edt_prod_qnt->text().trimmed().toInt();
        if (whole > TRUCK_QNT) {
            Show_Msg(word("Qnt Must Be Less Than Or Equel To TRUCK MAX WEIGHT"));
            ui->edt_prod_qnt->setFocus();
            return;
        }
        v.SDT_PROD_QNT = typed(ui->edt_prod_qnt);
        // The ordered quantity is brought to its 0.05 step and the produced one is then
        // recalculated from it, so that both boxes agree with the ratio. With a ratio of 2.4 and
        // an ordered quantity of 4.15, the produced box shows 9.96, even if 10 was typed.
        v.SDT_QNT = round05(v.SDT_PROD_QNT / v.SDT_PROD_RATIO);
        v.SDT_PROD_QNT = round2(v.SDT_QNT * v.SDT_PROD_RATIO);
        showQuantities();
        const int seconds =
            Get_Production_Time(v.SDT_TRUCK_ID, effectivePlant(v.SDT_REQ_PLANT), 0, v.SDT_QNT);
        v.SDT_REQ_DATETIME = DateTime(v.SDT_REQ_LEAVE_DATETIME.days() - seconds / 86400.0);
        fillSchedulePickers();
        return;
    }
    v.SDT_QNT = typed(ui->edt_prod_qnt);
}

// Accepts concrete left in the truck and records the docket it came from. Zero or less clears that
// source; an external load or a failed check also resets the quantity and returns to the box.
void TFrm_SHD_TEMP::Edt_REt_QntExit() {
    v.SDT_RET_QNT = typed(ui->Edt_REt_Qnt);
    const auto clearSource = [this] {
        v.SDT_RET_SHD_PLANT = 0;
        v.SDT_RET_SHD_NO = 0;
        ui->Select_Ret_Shd_Plant->clear();
        ui->Lb_Select_Ret_Shd_Plant->clear();
        ui->Edt_REt_shd_No->clear();
    };
    if (v.SDT_RET_QNT <= 0) {
        clearSource();
        return;
    }
    const auto refuse = [&] {
        v.SDT_RET_QNT = 0;
        ui->Edt_REt_Qnt->clear();
        ui->Edt_REt_Qnt->setFocus();
        clearSource();
    };
    if (ui->Cbx_External->isChecked()) {
        Show_Msg(word("Returned Concrete is not valid For External Supplier ! "));
        refuse();
        return;
    }
    const ReturnedConcrete check =
        Check_Returned_Concrete(ui->edt_truck_no->text(), v.SDT_RET_QNT, max_minutes_for_ret_concrete);
    // Tested apart from accepted, so a message may also accompany a quantity that is taken.
    if (!check.message.isEmpty())
        Show_Msg(check.message);
    if (!check.accepted) {
        refuse();
        return;
    }
    // An earlier source is removed first, so that a check naming no docket leaves no old plant or
    // number in the boxes.
    clearSource();
    v.SDT_RET_SHD_PLANT = check.sourcePlant;
    v.SDT_RET_SHD_NO = check.sourceNumber;
    if (check.sourceNumber != 0) {
        ui->Select_Ret_Shd_Plant->setText(QString::number(check.sourcePlant));
        ui->Select_Ret_Shd_Plant->Do_Tran(ui->Select_Ret_Shd_Plant);
        ui->Edt_REt_shd_No->setText(QString::number(check.sourceNumber));
    }
}

// Keeps each ordered and produced water amount in step, deriving the other box from the one just
// left. With a ratio of 2, typing 10 as added water gives 20 produced, and typing 30 produced
// gives 15.
void TFrm_SHD_TEMP::waterExit(QObject* box) {
    // A ratio of 0 is treated as 1, which also keeps the two divisions below from dividing by
    // zero.
    const double ratio = v.SDT_PROD_Water_RATIO != 0 ? v.SDT_PROD_Water_RATIO : 1;
    if (box == ui->edt_add_water) {
        v.SDT_ADD_WATER_ON_SITE = typed(ui->edt_add_water);
        v.Prod_Add_Water = round2(v.SDT_ADD_WATER_ON_SITE * ratio);
        ui->edt_prod_add_water->setText(num(v.Prod_Add_Water));
    } else if (box == ui->Edt_trim_water) {
        v.SDT_TRIM_WATER = typed(ui->Edt_trim_water);
        v.Prod_Trim_Water = round2(v.SDT_TRIM_WATER * ratio);
        ui->edt_prod_trim_water->setText(num(v.Prod_Trim_Water));
    } else if (box == ui->edt_prod_add_water) {
        v.Prod_Add_Water = typed(ui->edt_prod_add_water);
        v.SDT_ADD_WATER_ON_SITE = round2(v.Prod_Add_Water / ratio);
        ui->edt_add_water->setText(num(v.SDT_ADD_WATER_ON_SITE));
    } else if (box == ui->edt_prod_trim_water) {
        v.Prod_Trim_Water = typed(ui->edt_prod_trim_water);
        v.SDT_TRIM_WATER = round2(v.Prod_Trim_Water / ratio);
        ui->Edt_trim_water->setText(num(v.SDT_TRIM_WATER));
    }
}

// --- book, produced item, external supply, remark

void TFrm_SHD_TEMP::Select_Batch_BookExit() {
    if (ui->Select_Batch_Book->text().toInt() > 0 && ui->Select_Batch_Book->Do_Tran(ui->Select_Batch_Book)) {
        v.SDT_BATCH_BOOK = ui->Select_Batch_Book->text().toInt();
        return;
    }
    // No book, or one the lookup does not know, is stored as 0, and the caption tells the
    // dispatcher that the plant's default applies.
    v.SDT_BATCH_BOOK = 0;
    ui->Lb_Select_Batch_Book->setText(word("Use plant default batch book"));
}

// An emptied box returns to the item the form opened with. A code the lookup rejects is dropped,
// and the box shows the item still held in v.
void TFrm_SHD_TEMP::select_prod_itemExit() {
    const QString typedItem = ui->select_prod_item->text().trimmed();
    if (typedItem.isEmpty()) {
        v.SDT_PROD_ITEM = SDT_PROD_ITEM_BASE;
    } else if (typedItem != SDT_PROD_ITEM_BASE && ui->select_prod_item->Do_Tran(ui->select_prod_item)) {
        v.SDT_PROD_ITEM = ui->select_prod_item->text();
    }
    ui->select_prod_item->setText(v.SDT_PROD_ITEM);
    QString desc;
    Get_Item_Desc(v.SDT_PROD_ITEM, desc);
    ui->Lb_select_prod_item->setText(desc);
    // The list of replacements depends on the current item, so it is rebuilt after each change.
    ui->select_prod_item->Sel_Sql = {Replacement_Items_Sql(v.SDT_PROD_ITEM)};
}

// A load from an external supplier is not produced here, whatever the item; the global function of
// the same name decides for the rest.
bool TFrm_SHD_TEMP::Item_Prod(const QString& item) const {
    return !ui->Cbx_External->isChecked() && ::Item_Prod(item);
}

// Sets the panels to match the external box. fromShow marks the call made while the form is
// filled, changed the dispatcher's own click; only the latter resets truck, quantities and
// captions.
void TFrm_SHD_TEMP::Enable_Disable_External(bool fromShow, bool changed) {
    const bool external = ui->Cbx_External->isChecked();
    const auto clearExternal = [this] {
        v.SDT_RET_QNT = 0;
        v.SDT_EXTERNAL_SUPP = 0;
        v.SDT_RET_SHD_PLANT = 0;
        v.SDT_RET_SHD_NO = 0;
        for (QLineEdit* e :
             {static_cast<QLineEdit*>(ui->Edt_REt_Qnt), static_cast<QLineEdit*>(ui->Select_Ext_Supplier),
              static_cast<QLineEdit*>(ui->Select_Ret_Shd_Plant), ui->Edt_REt_shd_No})
            e->clear();
        ui->Lb_Select_Ext_Supplier->clear();
        ui->Lb_Select_Ret_Shd_Plant->clear();
    };
    // A new request starts without a supplier or returned concrete, while a stored one keeps what
    // was read.
    if (fromShow && !Update_Mode)
        clearExternal();
    ui->Pnl_Schedule->setEnabled(!external && ::Item_Prod(v.SDT_ITEM));
    ui->Pnl_External->setEnabled(external);
    // Returned concrete can be entered only for a load of our own and only where IS_LOCAL is set.
    ui->Grp_Ret_Qnt->setEnabled(!external && IS_LOCAL);
    if (!changed)
        return;
    // The truck and quantities belonged to a load of our own, so they are dropped. The plant and
    // docket boxes for returned concrete now serve for the supplier's plant and docket, hence the
    // new titles.
    if (external) {
        clearTruck();
        v.SDT_QNT = 0;
        v.SDT_PROD_QNT = 0;
        v.SDT_RET_QNT = 0;
        ui->Edt_REt_Qnt->clear();
        showQuantities();
        ui->Grp_Ret_Shd_Plant->setTitle(word("External Supp. Plant"));
        ui->Grp_Ret_Shd->setTitle(word("Ship Dock Num."));
    } else {
        clearExternal();
        ui->Grp_Ret_Shd_Plant->setTitle(word("Returned Shd Plant "));
        ui->Grp_Ret_Shd->setTitle(word("Returned Shd"));
    }
}

void TFrm_SHD_TEMP::Select_Ext_SupplierExit() {
    if (!ui->Select_Ext_Supplier->Do_Tran(ui->Select_Ext_Supplier))
        return;
    v.SDT_EXTERNAL_SUPP = ui->Select_Ext_Supplier->text().toInt();
    // From here the plant lookup offers the supplier's sites in place of our plants, so both its
    // list and its code condition change.
    ui->Select_Ret_Shd_Plant->Sel_Sql = {
        QStringLiteral(
            "select SITE_NUMBER as CODE, SITE_DESCRIPTION as NAME from %1 where SITE_ACCOUNT_NO = %2")
            .arg(Site_Row_Shape().table())
            .arg(v.SDT_EXTERNAL_SUPP)};
    ui->Select_Ret_Shd_Plant->Loc_Sql = QStringLiteral(" and SITE_NUMBER=");
    // The supplier becomes the transporter only if it carries for this plant and no other
    // transporter was chosen.
    if (v.SDT_TRANSPORTER <= 0 && Supplier_Carries(v.SDT_EXTERNAL_SUPP, Local_Plant_frm)) {
        v.SDT_TRANSPORTER = v.SDT_EXTERNAL_SUPP;
        ui->slct_transporter->setText(QString::number(v.SDT_TRANSPORTER));
        ui->slct_transporter->Do_Tran(ui->slct_transporter);
    }
}

void TFrm_SHD_TEMP::Select_Ret_Shd_PlantExit() {
    if (ui->Select_Ret_Shd_Plant->Do_Tran(ui->Select_Ret_Shd_Plant))
        v.SDT_RET_SHD_PLANT = ui->Select_Ret_Shd_Plant->text().toInt();
}

void TFrm_SHD_TEMP::Edt_REt_shd_NoExit() {
    v.SDT_RET_SHD_NO = ui->Edt_REt_shd_No->text().trimmed().toInt();
}

void TFrm_SHD_TEMP::edt_remarkExit() {
    v.SDT_REMARK = ui->edt_remark->text().trimmed().left(kRemarkLength);
    // Shows the dispatcher the text as it will be kept, after trimming and cutting.
    ui->edt_remark->setText(v.SDT_REMARK);
}

// --- additions

void TFrm_SHD_TEMP::Refresh_ORDER_ADD_Grid() {
    const QStringList customer = {word("Confirm"), QStringLiteral("#"), word("Code"),
                                  word("Product"), word("Qty"),         word("Remark")};
    const QStringList technical = {word("Confirm"), QStringLiteral("#"), word("Code"), word("Qty"),
                                   word("Remark")};
    for (const auto& t : m_tabs) {
        t->table->setRowCount(0);
        // Cleared together with the rows, since each row finds its code by position in this list.
        t->objects.clear();
        t->table->setColumnCount(t->technical() ? 5 : 6);
        t->table->setHorizontalHeaderLabels(t->technical() ? technical : customer);
        // The confirm column is hidden, not removed, on the transporter tab, so its column numbers
        // stay the same as on the customer tab.
        t->table->setColumnHidden(0, t->grid == AdditionGrid::Transporter);
    }
    // A stored request has its own lines; a new one takes over those of the order.
    const QList<AdditionLine> lines = Update_Mode ? Request_Addition_Lines(v.SDT_DISPATCHER, v.SDT_Date)
                                                  : Order_Addition_Lines(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO);
    bool toConfirm = false;
    for (const AdditionLine& line : lines) {
        AdditionTab& t = tab(line.grid);
        const int row = t.table->rowCount();
        t.table->setRowCount(row + 1);
        t.objects.append(LineObjects{});
        // A new row has no items, and item() would return null for the writes below.
        for (int c = 0; c < t.table->columnCount(); ++c)
            t.table->setItem(row, c, new QTableWidgetItem);
        t.table->item(row, 1)->setText(QString::number(row + 1));
        // "_" marks a line awaiting confirmation. additionRowClicked turns it into "X", and
        // additionLines reads it back for the save.
        t.table->item(row, 0)->setText(line.toConfirm ? QStringLiteral("_") : QString());
        toConfirm = toConfirm || line.toConfirm;
        t.objects[row].code.Int_Val = line.code;
        QString desc = t.technical() ? Technical_Addition_Description(line.code) : QString();
        if (!t.technical()) {
            Get_Val_Desc(Addition_Value_Table(line.grid), line.code, desc);
            t.objects[row].item.Str_Val = line.item;
            QString itemDesc;
            Get_Item_Desc(line.item, itemDesc);
            t.table->item(row, 3)->setText(itemDesc);
        }
        t.table->item(row, 2)->setText(desc);
        t.table->item(row, t.qntColumn())->setText(num(line.qnt));
        t.table->item(row, t.remarkColumn())->setText(line.explain);
    }
    // The star on the tab tells the dispatcher that lines are waiting there before the tab is
    // opened.
    if (toConfirm)
        ui->PageControl1->setTabText(1, word("Customer Additions") + QStringLiteral("(*)"));
    // A grid with rows opens with its last line in the entry boxes, ready to update. An empty one
    // has only New enabled until its tab is shown.
    for (AdditionGrid grid : {AdditionGrid::Customer, AdditionGrid::Transporter}) {
        AdditionTab& t = tab(grid);
        const bool hasLines =
            t.table->rowCount() > 0 || (grid == AdditionGrid::Customer && !Update_Mode && !lines.isEmpty());
        if (hasLines) {
            t.newLine = false;
            if (t.table->rowCount() > 0) {
                t.table->setCurrentCell(t.table->rowCount() - 1, 1);
                showLine(grid, t.table->rowCount() - 1);
            }
            setAdditionButtons(grid, false);
        } else {
            t.newLine = true;
            t.btnNew->setEnabled(true);
            t.btnAdd->setEnabled(false);
            t.btnDelete->setEnabled(false);
        }
    }
    // The technical grid starts without a line in its entry row; showing its tab decides.
    tab(AdditionGrid::Technical).newLine = false;
    setAdditionButtons(AdditionGrid::Technical, false);
}

// Sets the captions and states of the three buttons; t.newLine is not touched, so callers set it
// themselves. Delete, also as Undo, needs at least one row.
void TFrm_SHD_TEMP::setAdditionButtons(AdditionGrid grid, bool newLine) {
    AdditionTab& t = tab(grid);
    t.btnNew->setEnabled(!newLine);
    t.btnAdd->setEnabled(true);
    t.btnAdd->setText(newLine ? word("Add") : word("Update"));
    t.btnDelete->setText(newLine ? word("Undo") : word("Delete"));
    t.btnDelete->setEnabled(t.table->rowCount() > 0);
}

void TFrm_SHD_TEMP::showLine(AdditionGrid grid, int row) {
    AdditionTab& t = tab(grid);
    // Also covers a current row of -1, when nothing is selected; the entry boxes then keep their
    // content.
    if (row < 0 || row >= t.objects.size())
        return;
    t.code->setText(QString::number(t.objects[row].code.Int_Val));
    t.code->Do_Tran(t.code);
    if (t.item) {
        t.item->setText(t.objects[row].item.Str_Val);
        t.itemLabel->setText(t.table->item(row, 3)->text());
    }
    t.qnt->setText(t.table->item(row, t.qntColumn())->text());
    t.explain->setText(t.table->item(row, t.remarkColumn())->text());
    t.code->setFocus();
}

// Pages 1 to 3 must follow the order of AdditionGrid, since the grid is the page index less one.
// Page 0 holds the main fields. FormShow's own page change is ignored because In_Show is still
// false.
void TFrm_SHD_TEMP::tabShown(int index) {
    if (!In_Show || index < 1 || index > 3)
        return;
    const AdditionGrid grid = AdditionGrid(index - 1);
    AdditionTab& t = tab(grid);
    if (t.table->rowCount() > 0) {
        t.table->setCurrentCell(0, 1);
        t.newLine = false;
        setAdditionButtons(grid, false);
        // Only the dispatcher's own click confirms a line, not the tab's first showing.
        showLine(grid, 0);
    } else {
        // An empty tab goes straight to entering its first line.
        additionNew(grid);
    }
}

void TFrm_SHD_TEMP::additionRowClicked(AdditionGrid grid, int row) {
    AdditionTab& t = tab(grid);
    // While a new line is being entered, a click in the table is ignored so that it does not
    // overwrite what was typed.
    if (row < 0 || row >= t.table->rowCount() || t.newLine)
        return;
    showLine(grid, row);
    // Clicking a waiting customer line counts as confirming it: "_" becomes "X" and the line no
    // longer counts as unconfirmed.
    if (grid == AdditionGrid::Customer && ui->PageControl1->currentWidget() == ui->Tab_Cust_Add &&
        t.table->item(row, 0)->text() == QLatin1String("_"))
        t.table->item(row, 0)->setText(QStringLiteral("X"));
}

// Only empties the entry boxes; the table row is added by additionAdd, so Undo has nothing to
// remove.
void TFrm_SHD_TEMP::additionNew(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    t.newLine = true;
    t.code->clear();
    t.codeLabel->clear();
    if (t.item) {
        t.item->clear();
        t.itemLabel->clear();
        // additionCodeExit locks the item once a code has supplied it, so a new line has to open
        // it again.
        t.itemGroup->setEnabled(true);
    }
    t.qnt->clear();
    t.explain->clear();
    t.btnNew->setEnabled(false);
    t.btnAdd->setEnabled(true);
    t.btnAdd->setText(word("Add"));
    t.btnDelete->setText(word("Undo"));
    t.btnDelete->setEnabled(t.table->rowCount() > 0);
    t.code->setFocus();
}

// For customer and transporter lines the code determines the item, which is filled in and locked.
// An unknown code, or one without an item, is cleared. Technical lines have no item and need only
// a known code.
void TFrm_SHD_TEMP::additionCodeExit(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    const bool known = t.code->Do_Tran(t.code);
    if (t.technical()) {
        if (!known)
            t.code->clear();
        return;
    }
    QString item;
    if (known && Addition_Item(grid, t.code->text().toInt(), item)) {
        t.item->setText(item);
        additionItemExit(grid);
        t.itemGroup->setEnabled(false);
        if (t.newLine)
            t.qnt->setFocus();
        return;
    }
    t.code->clear();
    t.codeLabel->clear();
}

void TFrm_SHD_TEMP::additionItemExit(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    QString desc;
    Get_Item_Desc(t.item->text().trimmed(), desc);
    t.itemLabel->setText(desc);
}

void TFrm_SHD_TEMP::additionItemPick(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ITEM"),
        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}}, true, this);
    // "0" is used when the picker hands back no ITEM_CODE field.
    t.item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
    additionItemExit(grid);
}

void TFrm_SHD_TEMP::additionQntExit(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    const double q = typed(t.qnt);
    // Customer and transporter quantities may be negative, so -2 passes there but not on the
    // technical tab. This only warns; additionAdd is where a line is refused.
    if (t.technical() && q <= 0)
        Show_Msg(word("Qty Must be Higher then 0"));
    else if (!t.technical() && q == 0)
        Show_Msg(word("Qty must be different then 0"));
}

// Reads a grid back into lines for the save. Code and item come from objects because the cells
// show descriptions; the quantity comes from the cell and so has the two decimals shown there.
QList<AdditionLine> TFrm_SHD_TEMP::additionLines(AdditionGrid grid) const {
    const AdditionTab& t = tab(grid);
    QList<AdditionLine> lines;
    for (int row = 0; row < t.table->rowCount(); ++row) {
        AdditionLine line;
        line.grid = grid;
        line.code = t.objects[row].code.Int_Val;
        line.item = t.objects[row].item.Str_Val;
        line.qnt = Str_To_Float_Def(t.table->item(row, t.qntColumn())->text(), 0);
        line.explain = t.table->item(row, t.remarkColumn())->text();
        line.toConfirm = t.table->item(row, 0)->text() == QLatin1String("_");
        lines << line;
    }
    return lines;
}

bool TFrm_SHD_TEMP::additionsToConfirm() const {
    // Only customer lines are examined, the same ones additionRowClicked can confirm.
    const auto lines = additionLines(AdditionGrid::Customer);
    return std::any_of(lines.begin(), lines.end(), [](const AdditionLine& l) { return l.toConfirm; });
}

void TFrm_SHD_TEMP::additionAdd(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    // With no row selected there is nothing to update, so the entry is added as a new line.
    const bool newLine = t.newLine || t.table->currentRow() < 0;
    QList<int> codes;
    for (const LineObjects& o : t.objects)
        codes << o.code.Int_Val;
    const double qnt = typed(t.qnt);
    // The codes already in the grid are passed with the row being updated, or -1 for a new line,
    // so that the check can tell that line from the others.
    const QString refusal =
        Addition_Refusal(grid, t.code->text(), qnt, codes, newLine ? -1 : t.table->currentRow());
    if (!refusal.isEmpty()) {
        Show_Msg(refusal);
        return;
    }
    int row = t.table->currentRow();
    if (newLine) {
        row = t.table->rowCount();
        t.table->setRowCount(row + 1);
        // Appended in the same step as the table row to keep both lists aligned.
        t.objects.append(LineObjects{});
        for (int c = 0; c < t.table->columnCount(); ++c)
            t.table->setItem(row, c, new QTableWidgetItem);
        t.table->item(row, 1)->setText(QString::number(row + 1));
        t.table->setCurrentCell(row, 1);
    }
    const int code = t.code->text().trimmed().toInt();
    t.objects[row].code.Int_Val = code;
    QString desc = t.technical() ? Technical_Addition_Description(code) : QString();
    if (!t.technical()) {
        Get_Val_Desc(Addition_Value_Table(grid), code, desc);
        t.objects[row].item.Str_Val = t.item->text().trimmed();
        QString itemDesc;
        Get_Item_Desc(t.objects[row].item.Str_Val, itemDesc);
        t.table->item(row, 3)->setText(itemDesc);
    }
    t.table->item(row, 2)->setText(desc);
    t.table->item(row, t.qntColumn())->setText(num(qnt));
    t.table->item(row, t.remarkColumn())->setText(t.explain->text());
    t.newLine = false;
    setAdditionButtons(grid, false);
    if (newLine)
        t.btnNew->setFocus();
    else
        t.code->setFocus();
}

// Acts as Undo while a line is being entered: the entry is dropped and the selected row is shown
// again. Otherwise it removes the selected row after a question.
void TFrm_SHD_TEMP::additionDelete(AdditionGrid grid) {
    AdditionTab& t = tab(grid);
    if (t.newLine) {
        t.newLine = false;
        setAdditionButtons(grid, false);
        showLine(grid, t.table->currentRow());
        return;
    }
    const int row = t.table->currentRow();
    if (row < 0) {
        Show_Msg(word("Can not delete the title"));
        return;
    }
    if (appContext().sink().ask(word("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    t.table->removeRow(row);
    // The same index must leave both lists, or the rows below would take on their neighbours'
    // codes.
    t.objects.removeAt(row);
    for (int r = 0; r < t.table->rowCount(); ++r)
        t.table->item(r, 1)->setText(QString::number(r + 1));
    if (t.table->rowCount() == 0) {
        additionNew(grid);
        return;
    }
    // Selects the row that moved into the gap, or the new last row when the last one was removed.
    t.table->setCurrentCell(std::min(row, t.table->rowCount() - 1), 1);
    showLine(grid, t.table->currentRow());
}

// --- save

void TFrm_SHD_TEMP::Btn_OkClick() {
    // The radio picks for return plant, destination and terminal are taken over here, at the last
    // moment. Without a valid pick, v keeps the value it had.
    const int returnIndex = returnPlantIndex();
    if (returnIndex >= 0 && returnIndex < m_returnPlants.size())
        v.SDT_RETURN_TO_PLANT = m_returnPlants[returnIndex].second.Btt_Plant;
    const int index = destinationIndex();
    if (index >= 0 && index < m_destinations.size()) {
        v.SDT_REQ_PLANT = m_destinations[index].second.Btt_Plant;
        v.SDT_REQ_Batch_TERMINAL = m_destinations[index].second.Btt_terminal;
    }
    // Collects v together with what lives only in controls or form fields, so the save works from
    // one structure.
    LoadRequestSave s;
    s.v = v;
    s.updateMode = Update_Mode;
    s.timeChanged = Time_changed;
    s.pickedStart = DateTime::fromDateAndTime(ui->dtp_start_date->date(), ui->dtp_start_time->time());
    s.qntBegin = Qnt_Begin;
    s.truckQnt = TRUCK_QNT;
    s.external = ui->Cbx_External->isChecked();
    s.walkIn = ui->rdb_walkin->isChecked();
    s.checkIn = ui->Cbx_Check_In->isChecked();
    s.batchNowEnabled = ui->btn_start_now->isEnabled();
    s.includeTransport = bCOR_INCLUDE_TRANS;
    s.prodItemText = ui->select_prod_item->text();
    s.siteText = ui->Select_Site->text();
    s.customerText = ui->Select_Cust->text();
    s.walkinBranchText = ui->Select_Branch->text();
    s.localPlant = Local_Plant_frm;
    s.localDispatcher = Local_dispatcher_frm;
    s.regionalDispatcher = Regional_dispatcher_frm;
    // Each line carries its grid, so the lines of all three tabs can share one list.
    for (AdditionGrid grid : {AdditionGrid::Customer, AdditionGrid::Technical, AdditionGrid::Transporter})
        s.additions << additionLines(grid);
    const LoadRequestSaveResult r = Save_Load_Request(s);
    if (!r.customerName.isEmpty())
        ui->Lb_Select_Cust->setText(r.customerName);
    // Takes the values back from the save structure, also after a refusal, so that a second
    // attempt continues from them.
    v = s.v;
    if (r.saved) {
        accept();
        return;
    }
    // The form stays open after a refused save, and the result names the page and box to go back
    // to.
    if (r.firstTab)
        showPageOne();
    if (r.focus == SaveFocus::Quantity)
        ui->Edt_Qnt->setFocus();
    else if (r.focus == SaveFocus::ProducedQuantity)
        ui->edt_prod_qnt->setFocus();
}

// --- delete and return

void TFrm_SHD_TEMP::Btn_DeleteClick() {
    // The dispatcher who made the request deletes it; any other returns it.
    const bool own = v.SDT_DISPATCHER == Local_dispatcher_frm;
    const int status = Read_Load_Request_Status(v.SDT_DISPATCHER, v.SDT_Date);
    // A negative status does not count as open, nor does one from TakenByPlant onwards.
    const bool open = status >= 0 && status < RequestStatus::TakenByPlant;
    const QString started = own ? word("Attention: Production Was Started, Load Request Will not be Deleted.")
                                : word("Attention: Production Was Started, Load will not be Deleted");
    const QString question =
        open ? (own ? word("Delete Current Load Request") : word("Return Current Load Request ?")) +
                   QLatin1Char('?')
             : started;
    // When the request is no longer open the box is still shown, but as a notice: either answer
    // ends here.
    if (appContext().sink().ask(question, MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) !=
            MessageSink::Ok ||
        !open)
        return;
    if (!own && !IS_LOCAL)
        return; // a return is written only where the request's plant runs
    // The status is judged again by the result, because the plant may act between the question and
    // the answer.
    const WithdrawResult result = own ? Delete_Load_Request(v.SDT_DISPATCHER, v.SDT_Date, IS_LOCAL)
                                      : Return_Load_Request(v.SDT_DISPATCHER, v.SDT_Date);
    if (result == WithdrawResult::Taken) {
        // The plant took it while the question was open.
        Show_Msg(started);
        return;
    }
    if (own)
        Show_Msg(word("Current Temp Ship Docket Deleted"));
    accept();
}

// --- opening

void Open_Shd_Temp(int orderPlant, int orderNumber, int truckId, int localPlant, int localDispatcher,
                   int regionalDispatcher, int requestedPlant, bool isLocal, DateTime requestedTime,
                   DateTime leaveTime, DateTime arriveTime, DestinationList* dispatchers,
                   DestinationList* plants, DestinationList* terminals) {
    // The order is tested before a form is created, so an inactive one ends with a message alone.
    const auto fields = New_Load_Request_Fields(
        {orderPlant, orderNumber, truckId, localPlant, localDispatcher, regionalDispatcher, requestedPlant,
         isLocal, requestedTime, leaveTime, arriveTime, dispatchers, plants, terminals});
    if (!fields) {
        Show_Msg(Translate_Word(QStringLiteral("Selected Order is NOT in an Active Status")));
        return;
    }
    Open_Form(QStringLiteral("TFrm_SHD_TEMP"), *fields, true);
}
