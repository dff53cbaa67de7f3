/*
 * Shows customer orders in a grid and runs the actions on the current row: edit, copy, replace,
 * change status, close or reopen, transfer and add dockets. FormShow picks the view table, and
 * buildGrid makes the query, model and bottom panel anew on each load. CusAfterScroll then fits
 * the buttons to the row, and handlers that change an order finish with reopenGrid to reload and
 * find their place again. While the form lives it holds one count that suspends the board's
 * refresh, given back exactly once by done() or the destructor.
 */
#include "orders/forms/orders_view_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/values/value_readers.h"
#include "masterdata/accounts/accounts.h"
#include "orders/forms/cus_order_form.h"
#include "orders/lifecycle/order_close.h"
#include "orders/lifecycle/orders_view.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kOrderStatuses = 3220;
constexpr int kDispatchers = 3208;
// The status written when an order is closed. It has to stay above 99, the limit up to which
// CusAfterScroll offers Close rather than Reopen.
constexpr int kClosedStatus = 100;
const QString kManualDocketForm = QStringLiteral("TFrm_Man_Shd_Entry");

} // namespace

TFrm_Cus_Orders_View::TFrm_Cus_Orders_View(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Cus_Orders_View"));
    setWindowTitle(QStringLiteral("Customer Orders View"));
    Pn_Grid = Make_Named<QWidget>(this, "Pn_Grid");
    Dbg_Orders = Make_Named<QTableView>(Pn_Grid, "Dbg_Orders");
    Dbg_Orders->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Orders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* gridLayout = new QVBoxLayout(Pn_Grid);
    gridLayout->addWidget(Dbg_Orders, 1);

    Pn_Buttons = Make_Named<QWidget>(this, "Pn_Buttons");
    Btn_Update = Make_Named_Button(Pn_Buttons, "Btn_Update", "Update");
    Btn_New = Make_Named_Button(Pn_Buttons, "Btn_New", " New Order");
    Btn_Change_Stat = Make_Named_Button(Pn_Buttons, "Btn_Change_Stat", "Change Status");
    Btn_Close_Ord = Make_Named_Button(Pn_Buttons, "Btn_Close_Ord", "Close Order");
    Btn_Create_Like = Make_Named_Button(Pn_Buttons, "Btn_Create_Like", "Create Like");
    Btn_Transphere = Make_Named_Button(Pn_Buttons, "Btn_Transphere", "Transfer");
    Btn_Shd = Make_Named_Button(Pn_Buttons, "Btn_Shd", "Add Dockets");
    Btn_replace = Make_Named_Button(Pn_Buttons, "Btn_replace", "Replace");
    Btn_exit = Make_Named_Button(Pn_Buttons, "Btn_exit", "Exit");
    OMQBF1 = Make_Named_Captioned<TXQQBF>(Pn_Buttons, "OMQBF1", QStringLiteral("QBF"));
    OMPrint1 = Make_Named_Captioned<Txqprint>(Pn_Buttons, "OMPrint1", QStringLiteral("Print"));
    auto* buttons = Button_Row({Btn_Update, Btn_New, Btn_Change_Stat, Btn_Close_Ord, Btn_Create_Like,
                                Btn_Transphere, Btn_Shd, Btn_replace, OMQBF1, OMPrint1, Btn_exit});
    buttons->setContentsMargins(0, 0, 0, 0);
    Pn_Buttons->setLayout(buttons);

    buildDispatcherPanel();

    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_Grid, 1);
    layout->addWidget(Pn_Dispatcher);
    layout->addWidget(Pn_Buttons);
    layout->addWidget(StatusBar1);

    Timer1 = Make_Named<QTimer>(this, "Timer1");
    connect(Timer1, &QTimer::timeout, this, [this] {
        guarded("Timer1Timer", [this] {
            // The timer has two uses. After a failed start its first tick closes the form;
            // otherwise it keeps ticking and passes the form to Form_Activated each time.
            if (Main_qry_was_not_activated) {
                Timer1->stop();
                close();
                return;
            }
            Form_Activated(this);
        });
    });

    const auto wire = [this](QPushButton* b, const char* name, void (TFrm_Cus_Orders_View::*handler)()) {
        // The name and the handler are copied into the slot, which outlives this call to wire. The
        // inner lambda may use references because it runs within the click.
        connect(b, &QPushButton::clicked, this,
                [this, name, handler] { guarded(name, [&] { (this->*handler)(); }); });
    };
    wire(Btn_Update, "Btn_UpdateClick", &TFrm_Cus_Orders_View::Btn_UpdateClick);
    wire(Btn_New, "Btn_NewClick", &TFrm_Cus_Orders_View::Btn_NewClick);
    wire(Btn_Change_Stat, "Btn_Change_StatClick", &TFrm_Cus_Orders_View::Btn_Change_StatClick);
    wire(Btn_Close_Ord, "Btn_Close_OrdClick", &TFrm_Cus_Orders_View::Btn_Close_OrdClick);
    wire(Btn_Create_Like, "Btn_Create_LikeClick", &TFrm_Cus_Orders_View::Btn_Create_LikeClick);
    wire(Btn_Transphere, "Btn_TransphereClick", &TFrm_Cus_Orders_View::Btn_TransphereClick);
    wire(Btn_Shd, "Btn_ShdClick", &TFrm_Cus_Orders_View::Btn_ShdClick);
    wire(Btn_replace, "Btn_replaceClick", &TFrm_Cus_Orders_View::Btn_replaceClick);
    wire(Btn_exit, "Btn_exitClick", &TFrm_Cus_Orders_View::Btn_exitClick);
    wire(Bt_Ok, "Bt_OkClick", &TFrm_Cus_Orders_View::Bt_OkClick);
    wire(Bt_Cancl, "Bt_CanclClick", &TFrm_Cus_Orders_View::Bt_CanclClick);
    connect(Dbg_Orders, &QTableView::doubleClicked, this,
            [this] { guarded("Dbg_OrdersDblClick", [this] { Btn_UpdateClick(); }); });

    // An unopened query until FormShow builds the grid: currentOrder needs an object to ask, even
    // if the form never gets that far.
    Qry_Cus_Orders = std::make_unique<TQZRZQQuery>();
    // The board's background refresh waits while the view is open; the close gives it back.
    ++appContext().Board_Refresh_Suspend_Count;
}

// The dispatcher an order is handed to ("Transfer"), with its Ok and Cancel.
void TFrm_Cus_Orders_View::buildDispatcherPanel() {
    Pn_Dispatcher = Make_Named<QWidget>(this, "Pn_Dispatcher");
    Select_Dispatcher = Make_Named<TSlctAdo>(Pn_Dispatcher, "Select_Dispatcher");
    auto* dispatcherLabel = Make_Named<QLabel>(Pn_Dispatcher, "Lb_Select_Dispatcher");
    Select_Dispatcher->DLabel = dispatcherLabel;
    // The locate clause below continues this WHERE and ends where the code goes: a typed 12 is
    // looked up with TABLEID=3208 AND LINEID=12.
    Select_Dispatcher->Sel_Sql = {
        QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
        QString::number(kDispatchers)};
    Select_Dispatcher->Loc_Sql = QStringLiteral(" AND LINEID=");
    Select_Dispatcher->Sel_Code_FNAME = QStringLiteral("Code");
    Select_Dispatcher->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    Bt_Ok = Make_Named_Button(Pn_Dispatcher, "Bt_Ok", "Ok");
    Bt_Cancl = Make_Named_Button(Pn_Dispatcher, "Bt_Cancl", "Cancel");
    auto* dispatcherRow = new QHBoxLayout(Pn_Dispatcher);
    dispatcherRow->addWidget(Select_Dispatcher);
    dispatcherRow->addWidget(dispatcherLabel, 1);
    dispatcherRow->addWidget(Bt_Ok);
    dispatcherRow->addWidget(Bt_Cancl);
}

TFrm_Cus_Orders_View::~TFrm_Cus_Orders_View() {
    // Covers a form destroyed without going through done(). Without the flag a normally closed
    // form would lower the count twice for its single increment.
    if (!m_closed)
        --appContext().Board_Refresh_Suspend_Count;
    // The model reads the query: it goes first.
    delete m_model;
}

// Loads once, at the first show, when the opener has had the chance to set the parameters that
// FormShow and buildGrid read.
void TFrm_Cus_Orders_View::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { FormShow(); });
}

// QDialog brings accept, reject and the closing of a visible window through here, so this is where
// the board gets its refresh back. The flag makes a second call harmless to the count.
void TFrm_Cus_Orders_View::done(int result) {
    if (!m_closed) {
        m_closed = true;
        --appContext().Board_Refresh_Suspend_Count;
        // The board refreshes at its next tick with what this view changed.
        appContext().Force_Board_Refresh = true;
    }
    StartedForm<QDialog>::done(result);
}

// Settles the dispatcher and the view table first, because buildGrid and CusAfterScroll depend on
// them, then builds the grid, moves to the requested order and starts the regular timer. If the
// table or the grid cannot be had, the form is left to close itself.
void TFrm_Cus_Orders_View::FormShow() {
    // A dispatcher given by the opener wins; 0 means none was given, and the setting is used.
    if (local_Dispatcher == 0)
        local_Dispatcher = ini::concrete::dispatcher.reported();
    bDISP_CORDER_VIEW_TBL_NEW = Orders_View_New_Key();
    try {
        DISP_CORDER_VIEW_TBL = Orders_View_Table(Called_From_Menu, customer_prm);
    } catch (const std::exception&) {
        // Without its view the form cannot work: it reports why and closes at the first tick.
        Main_qry_was_not_activated = true;
        // Has to be started before the rethrow, since nothing after it runs.
        Timer1->start(1);
        throw;
    }
    Get_Val_Fld_Int(kDispatchers, local_Dispatcher, QStringLiteral("ZONE"), ZONE);
    // The dispatcher panel stays off until Transfer turns it on.
    Pn_Dispatcher->setEnabled(false);
    if (!buildGrid()) {
        Main_qry_was_not_activated = true;
        Timer1->start(1);
        return;
    }
    if (order_locate_prm > 0)
        Qry_Cus_Orders->Locate(QStringLiteral("COR_PLANT;COR_NUMBER"), {plant_locate_prm, order_locate_prm});
    // From here on the tick comes every six seconds.
    Timer1->start(6000);
    // Opened from an order, the view is only for looking: the actions that change orders are
    // hidden and Update reads "View". CusAfterScroll still enables and disables these buttons, but
    // that does not make a hidden one visible.
    if (from_cus_order) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{Btn_New, Btn_Create_Like, Btn_replace, Btn_Transphere, Btn_Shd,
                                             Btn_Change_Stat, Btn_Close_Ord, Pn_Dispatcher})
            w->setVisible(false);
        Btn_Update->setText(Translated_Caption("View"));
    } else {
        Btn_Create_Like->setEnabled(!User_Has_Right(QStringLiteral("DISABLE_ORDER_COPY")));
    }
    // The scroll hook is set only once the grid is built, so the first row is handled by this
    // direct call.
    CusAfterScroll();
}

// Replaces the query, the model and the bottom panel, then ties everything that refers to them to
// the new objects. Returns false when the grid could not be built or the query is not open.
// FormShow then closes the form, while reopenGrid just stops.
bool TFrm_Cus_Orders_View::buildGrid() {
    OrdersViewFilter f;
    f.newViewKey = bDISP_CORDER_VIEW_TBL_NEW;
    f.boardFilter = Called_From_Button_panel;
    f.customer = customer_prm;
    f.walkin = Walkin_prm;
    f.site = site_prm;
    f.item = Order_Item_Prm;
    f.client = client_locate_prm;
    // Taken anew on each build, so a reload filters by the present time and not by the time the
    // form was opened.
    f.now = Now();
    QVariantList values{Orders_View_Condition(f)};

    // The grid lets go of the old model before the query under it goes.
    delete m_model;
    m_model = nullptr;
    Qry_Cus_Orders = std::make_unique<TQZRZQQuery>();
    // The old panel takes its sub-table buttons and their click connections with it, so a reload
    // does not leave a button connected twice.
    delete Pn_Grid_Bottom;
    Pn_Grid_Bottom = Make_Named<QWidget>(Pn_Grid, "Pn_Grid_Bottom");
    Pn_Grid->layout()->addWidget(Pn_Grid_Bottom);
    m_model = new QueryTableModel(Qry_Cus_Orders.get(), this);
    const bool built =
        Build_GrID_Sql_API(Dbg_Orders, Pn_Grid, Pn_Grid_Bottom, true, Called_From_Menu, QString(), QString(),
                           values, DISP_CORDER_VIEW_TBL, false, m_model, Qry_Cus_Orders.get());
    if (!built || !Qry_Cus_Orders->Active())
        return false;
    TQZRZQQuery* q = Qry_Cus_Orders.get();
    // Both buttons keep a plain pointer to the query, so they are pointed at the new one on each
    // successful build.
    OMQBF1->XQ_QBF_QRY = q;
    OMQBF1->XQ_QBF_TYPE = QStringLiteral("T");
    OMQBF1->XQ_QBF_OBJ_NO = DISP_CORDER_VIEW_TBL;
    OMPrint1->XQ_REP_QRY = q;
    OMPrint1->XQ_REP_TYPE = QStringLiteral("T");
    OMPrint1->XQ_REP_OBJ_NO = DISP_CORDER_VIEW_TBL;
    Follow_Grid_Row(Dbg_Orders, q, m_model);
    q->AfterScroll = [this](TQZRZQQuery&) { guarded("CusAfterScroll", [this] { CusAfterScroll(); }); };
    Bind_Sub_Table_Buttons();
    return true;
}

// Loads the list again and returns to the given order. A number of 0 or less skips the search. The
// closing call brings the buttons in line with whichever row is current, whether the order was
// found or not.
void TFrm_Cus_Orders_View::reopenGrid(int plant, int number) {
    if (!buildGrid())
        return;
    if (number > 0)
        Qry_Cus_Orders->Locate(QStringLiteral("COR_PLANT;COR_NUMBER"), {plant, number});
    CusAfterScroll();
}

// Returns false with both arguments unchanged when the query is closed or empty. Handlers call it
// first, as it is also what makes rowInt usable.
bool TFrm_Cus_Orders_View::currentOrder(int& plant, int& number) const {
    if (!Qry_Cus_Orders->Active() || Qry_Cus_Orders->IsEmpty())
        return false;
    plant = rowInt("COR_PLANT");
    number = rowInt("COR_NUMBER");
    return true;
}

// Needs an open query with a current row, so call it only after currentOrder has returned true.
int TFrm_Cus_Orders_View::rowInt(const char* field) const {
    return int(Qry_Cus_Orders->FieldByName(QLatin1String(field)).AsInteger());
}

// Fits the form to the current row: the dispatcher shown, the wording of the close button and
// which actions are allowed. Without a row the dispatcher is blank and the row actions are off.
void TFrm_Cus_Orders_View::CusAfterScroll() {
    int plant = 0, number = 0;
    const bool hasRow = currentOrder(plant, number);
    const int status = hasRow ? rowInt("COR_STATUS") : 0;
    const int dispatcher = hasRow ? rowInt("COR_DISPATCHER") : 0;
    Select_Dispatcher->setText(hasRow ? QString::number(dispatcher) : QString());
    // Status 99 still offers Close and 100 offers Reopen. No row counts as status 0 and so reads
    // "Close Order", but the button is disabled below. Btn_Close_OrdClick relies on this flag
    // instead of reading the status again.
    Close_Not_Reopen_Mode = status <= 99;
    Btn_Close_Ord->setText(Close_Not_Reopen_Mode ? Translated_Caption("Close Order")
                                                 : Translated_Caption("Reopen Order"));
    // Whether this user may act on the row depends on the order's dispatcher and status as well as
    // on the form's own dispatcher and Is_Local.
    const bool handled = hasRow && Orders_View_Row_Handled(Is_Local, local_Dispatcher, dispatcher, status,
                                                           bDISP_CORDER_VIEW_TBL_NEW);
    for (QPushButton* b : {Btn_Change_Stat, Btn_Close_Ord, Btn_replace, Btn_Shd})
        b->setEnabled(handled);
    // Copying needs both a row that may be handled and a user without the right that switches
    // copying off.
    Btn_Create_Like->setEnabled(handled && !User_Has_Right(QStringLiteral("DISABLE_ORDER_COPY")));
}

// Opens the order form on an order: createLike 0 edits it, 1 copies it and 2 makes its
// replacement. Plant and number work both ways and come back as the form left them, so a caller
// that still needs the old order must save it first.
int TFrm_Cus_Orders_View::openOrderForm(int createLike, int& plant, int& number) {
    QVariantMap p{
        {QStringLiteral("COR_PLANT"), plant},       {QStringLiteral("COR_NUMBER"), number},
        {QStringLiteral("is_local"), Is_Local},     {QStringLiteral("Dispatchers_Lst"), Dispatchers_Lst},
        {QStringLiteral("Plants_Lst"), Plants_Lst}, {QStringLiteral("From_Cus_Order"), from_cus_order}};
    if (createLike > 0)
        p.insert(QStringLiteral("create_like_option"), createLike);
    const OpenedForm f = Open_Form(kCusOrderForm, p, true, this);
    // A form that cannot be opened counts as cancelled, so the callers change nothing and do not
    // reload.
    if (!f.available)
        return QDialog::Rejected;
    plant = f.fields.value(QStringLiteral("COR_PLANT"), plant).toInt();
    number = f.fields.value(QStringLiteral("COR_NUMBER"), number).toInt();
    return f.result;
}

void TFrm_Cus_Orders_View::Btn_UpdateClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    // The call below may overwrite plant and number, so the row to return to is kept aside.
    const int keepPlant = plant, keepNumber = number;
    if (openOrderForm(0, plant, number) == QDialog::Accepted)
        reopenGrid(keepPlant, keepNumber);
}

// Opens the order form with plant and number 0 and, once accepted, finds the new order by the
// numbers the form hands back. Does nothing when the view was opened from the menu.
void TFrm_Cus_Orders_View::Btn_NewClick() {
    if (Called_From_Menu)
        return;
    // A zero DateTime stands for no termination moment; it is split because the form takes date
    // and time separately.
    const DateTime none(0);
    QVariantMap p{{QStringLiteral("COR_PLANT"), 0},
                  {QStringLiteral("COR_NUMBER"), 0},
                  {QStringLiteral("is_local"), Is_Local},
                  {QStringLiteral("Update_Permission"), true},
                  {QStringLiteral("allow_create_load"), false},
                  {QStringLiteral("Local_Dispatcher"), local_Dispatcher},
                  {QStringLiteral("Local_Plant"), ini::concrete::plant.reported()},
                  {QStringLiteral("Regional_Dispatcher"), ini::concrete::dispatcher.reported()},
                  {QStringLiteral("Dispatchers_Lst"), Dispatchers_Lst},
                  {QStringLiteral("Plants_Lst"), Plants_Lst},
                  {QStringLiteral("Dtp_Terminate_Date"), none.toQDateTime().date()},
                  {QStringLiteral("Dtp_Terminate_Time"), none.toQDateTime().time()}};
    const OpenedForm f = Open_Form(kCusOrderForm, p, true, this);
    if (f.available && f.result == QDialog::Accepted)
        reopenGrid(f.fields.value(QStringLiteral("COR_PLANT")).toInt(),
                   f.fields.value(QStringLiteral("COR_NUMBER")).toInt());
}

void TFrm_Cus_Orders_View::Btn_Create_LikeClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    // After the call plant and number are those the form ended with, so the reload goes to that
    // order and not to the one copied from.
    if (openOrderForm(1, plant, number) == QDialog::Accepted)
        reopenGrid(plant, number);
}

void TFrm_Cus_Orders_View::Btn_replaceClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    // Both orders are needed afterwards: the old one to close and the new one to show.
    const int oldPlant = plant, oldNumber = number;
    if (openOrderForm(2, plant, number) != QDialog::Accepted)
        return;
    // The old order is closed only after its replacement has been accepted; cancelling the form
    // leaves it untouched.
    Change_Order_Status(oldPlant, oldNumber, kClosedStatus, false, Is_Local);
    reopenGrid(plant, number);
}

void TFrm_Cus_Orders_View::Btn_Change_StatClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    const int status = rowInt("COR_STATUS");
    const int next = Get_Next_Status(kOrderStatuses, status);
    // Getting the same status back means there is nothing to change, so no write is made. The list
    // is reloaded all the same.
    if (next != status)
        Change_Order_Status(plant, number, next, Order_Status_Is_Active(next), Is_Local);
    reopenGrid(plant, number);
}

void TFrm_Cus_Orders_View::Btn_Close_OrdClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    // Follows the mode CusAfterScroll set for the current row, so the action matches the caption
    // on the button.
    if (Close_Not_Reopen_Mode)
        Change_Order_Status(plant, number, kClosedStatus, false, Is_Local);
    else
        Reopen_Order(plant, number, Now());
    reopenGrid(plant, number);
}

// Exactly one of the two panels is enabled at a time, so no other button action can start while a
// dispatcher is being chosen.
void TFrm_Cus_Orders_View::setTransferMode(bool on) {
    Pn_Dispatcher->setEnabled(on);
    Pn_Buttons->setEnabled(!on);
}

// Only prepares the transfer: it checks that the order is active and opens the dispatcher panel.
// The order is handed over in Bt_OkClick.
void TFrm_Cus_Orders_View::Btn_TransphereClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    if (Qry_Cus_Orders->FieldByName(QStringLiteral("COR_ACTIVE")).AsString() != QLatin1String("T"))
        return Show_Msg(Translated_Caption("The Order is not Active!"));
    if (Is_Local) {
        // A local form proposes its own dispatcher. Otherwise the edit keeps the row's dispatcher,
        // put there by CusAfterScroll, and gets the focus for typing.
        Select_Dispatcher->setText(QString::number(local_Dispatcher));
        Select_Dispatcher->Do_Tran(Select_Dispatcher);
    }
    setTransferMode(true);
    // Comes after the panel is enabled, because a disabled widget cannot take the focus.
    if (!Is_Local)
        Select_Dispatcher->setFocus();
}

void TFrm_Cus_Orders_View::Bt_OkClick() {
    const std::optional<int> dispatcher = Transfer_Dispatcher(Select_Dispatcher->text());
    // A text that gives no dispatcher leaves the panel open for another try.
    if (!dispatcher)
        return Show_Msg(QStringLiteral("Invalid Dispatcher No"));
    int plant = 0, number = 0;
    // The order is read again here, so the transfer applies to the row that is current when Ok is
    // pressed.
    if (!currentOrder(plant, number))
        return;
    Transfer_Order(plant, number, *dispatcher);
    setTransferMode(false);
    reopenGrid(plant, number);
}

void TFrm_Cus_Orders_View::Bt_CanclClick() {
    setTransferMode(false);
    // Puts the row's own dispatcher back in place of what was typed.
    CusAfterScroll();
}

void TFrm_Cus_Orders_View::Btn_ShdClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return Show_Msg(Translated_Caption("No Orders"));
    if (!Is_Form_Registered(kManualDocketForm))
        return Tell_Not_Available(QStringLiteral("TFrm_Cus_Orders_View Add Dockets"), Btn_Shd->text(),
                                  kManualDocketForm);
    // Nothing is read back from this form and the list is not reloaded after it, unlike the order
    // form's handlers.
    Open_Form(kManualDocketForm,
              {{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}}, false);
}

void TFrm_Cus_Orders_View::Btn_exitClick() {
    int plant = 0, number = 0;
    // The choice goes back to the opener through these two members. A negative plant_prm turns
    // this off, and with no current row both keep their values.
    if (plant_prm >= 0 && currentOrder(plant, number)) {
        plant_prm = plant;
        order_num_prm = number;
    }
    close();
}

// Connects the buttons found in the bottom panel. Must run after each build, because the panel and
// its buttons are new each time.
void TFrm_Cus_Orders_View::Bind_Sub_Table_Buttons() {
    for (QPushButton* b : Pn_Grid_Bottom->findChildren<QPushButton*>())
        connect(b, &QPushButton::clicked, this, [this, name = b->objectName()] {
            guarded("Sub_Table_Button_Click", [this, name] { Sub_Table_Button_Click(name); });
        });
}

void TFrm_Cus_Orders_View::Sub_Table_Button_Click(const QString& name) {
    int kind = 0, field = 0;
    // The button's object name carries the two numbers that say what to run; a name that does not
    // yield them is ignored. The query is passed along so that the action can work on the current
    // row.
    if (Sub_Table_Button_Numbers(name, kind, field))
        Report_Service().Exec_Sub_Tbl_Btn(kind, field, DISP_CORDER_VIEW_TBL, Qry_Cus_Orders.get());
}
