/*
 * Builds the customer order dialog out of its part widgets, loads one order into them and hands
 * the result back to the opener. The constructor sets up the parts and connects their signals. The
 * first show then runs FormShow, which reads the row for COR_PLANT and COR_NUMBER, lets each part
 * fill itself and settles the permissions. After that a snapshot of the entered values is taken
 * for reject to compare with. A save comes back through takeSavedOrder, which closes the form by
 * accept. Every accept or reject ends in done, which releases the board refresh count taken in the
 * constructor.
 */
#include "orders/forms/cus_order_form.h"
#include "core/runtime/settings.h"
#include "orders/forms/cus_order/parts.h"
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
#include "ui_dispatch.h"
#include "ui_item.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace CusOrderValues;

namespace {

// The loops over the addition tabs run through this list. None is left out because additions()
// maps it to the same tab as Item, which would then be handled twice.
constexpr OrderAdditionKind kAdditionKinds[] = {OrderAdditionKind::Item, OrderAdditionKind::Transport,
                                                OrderAdditionKind::Technical};

// Runs once, when the watched widget is first shown (after its opener set its fields).
class OnFirstShow : public QObject {
public:
    // The parent owns the filter, so it lives as long as the form it watches.
    OnFirstShow(QObject* parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // The exchange empties m_run before the step starts, so a second show, or one raised while
        // the step runs, finds nothing to call.
        if (event->type() == QEvent::Show && m_run)
            std::exchange(m_run, nullptr)();
        // False passes the event on. The filter comes before the form's own showEvent, so its step
        // is done before FormShow starts.
        return false;
    }

private:
    // Empty once it has run. It reads the form's fields when it is called, not when it is made,
    // which is why it sees values the opener sets after construction.
    std::function<void()> m_run;
};

} // namespace

// setupUi has to come first: the part getters return widgets that it creates. Whatever the opener
// sets is not known yet here, so anything that depends on it waits for FormShow.
Tfrm_Cus_Order::Tfrm_Cus_Order(QWidget* owner)
    : StartedForm<QDialog>(owner), ui(std::make_unique<Ui::Tfrm_Cus_Order>()) {
    ui->setupUi(this);
    setObjectName(kCusOrderForm);
    ui->Memo_Notes->clear();
    // The board's background refresh waits while an order form is open; the close gives it back.
    ++appContext().Board_Refresh_Suspend_Count;
    ui->lbl_employee->setText(Get_User_Full_Name(Current_User_Id()));
    // Set here and not in FormShow, so a value the opener assigns afterwards stays in force.
    Local_Dispatcher = ini::concrete::dispatcher.reported();

    remarks()->setup(*this);
    timing()->setup(*this);
    // The order's start is passed as a function and read when the site asks for it, so the site
    // gets the current start and not the one at construction.
    site()->setup(*this, ui->Pn_Contract, this, *customer(), *dispatch(),
                  [this] { return item()->orderStart(); });
    followCustomerInSite();
    // The "Ok" part works on the form's own part widgets and reaches the form only through the
    // three hooks: read the information fields, focus the reference, take the saved order. It is
    // declared after ui in the class, so it is destroyed before the widgets.
    m_ok = std::make_unique<CusOrderOk>(
        *this,
        CusOrderOkParts{*customer(),
                        *site(),
                        *item(),
                        *dispatch(),
                        *operations(),
                        {additions(OrderAdditionKind::Item), additions(OrderAdditionKind::Transport),
                         additions(OrderAdditionKind::Technical)},
                        *remarks()},
        CusOrderOkHooks{[this] { return orderInfo(); }, [this] { ui->Edt_Reference->setFocus(); },
                        [this](const OrderRow& o) { takeSavedOrder(o); }});
    dispatch()->setup(*this, this, *customer());
    item()->setup(*this, this, *customer(), *dispatch(), *site());
    customer()->setup(*this, this);
    connectParts();
    connectHandlers();
    connectSiteButtons();
    setupListTabs();
}

// Covers a form destroyed without done having run. Without it the suspend count would stay one too
// high and the board would go on waiting.
Tfrm_Cus_Order::~Tfrm_Cus_Order() {
    if (!m_closed)
        --appContext().Board_Refresh_Suspend_Count;
}

// A dialog can get several show events. FormShow sets In_Show at its end, so later shows neither
// reload the order nor overwrite what the user typed.
void Tfrm_Cus_Order::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (In_Show)
        return;
    guarded("Tfrm_Cus_Order.FormShow", [this] { FormShow(); });
    // Taken after the load, so loaded values do not count as changes. The queued after-show step
    // runs later, so what it enters is compared with this snapshot like the user's own entries.
    m_shownValues = enteredOrder();
    // The after-show step runs once the form is on the screen.
    QTimer::singleShot(0, this, [this] { guarded("Tfrm_Cus_Order.WMAfterShow", [this] { WMAfterShow(); }); });
}

void Tfrm_Cus_Order::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    FormResize();
}

// m_closed lets the count go down only once, even if done is called again, and tells the
// destructor that nothing is left to release. The board refresh is forced after a cancel as well
// as after a save.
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
    // The two tabs are passed separately so their grids stay out of the comparison, then the text
    // in their editors is added back. A half-typed remark therefore still raises the question on
    // exit, while loading a grid does not.
    return enteredValues(this, {remarks(), timing()}) + remarks()->editorValues() + timing()->editorValues();
}

// An empty snapshot means the form was never shown, so it closes without asking. Any answer other
// than Yes, the preset No included, keeps the form open. A saved order leaves by accept and does
// not pass here.
void Tfrm_Cus_Order::reject() {
    if (!m_shownValues.isEmpty() && enteredOrder() != m_shownValues &&
        appContext().sink().ask(Translated_Caption("Exit Without Saving The Order ?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    StartedForm<QDialog>::reject();
}

void Tfrm_Cus_Order::connectHandlers() {
    // The inner lambda copies where and step, because both are gone by the time the button is
    // clicked.
    const auto on = [this](QAbstractButton* b, const char* where, std::function<void()> step) {
        connect(b, &QAbstractButton::clicked, this, [where, step] { guarded(where, step); });
    };
    // reject is virtual, so this connection reaches the form's own reject and its question about
    // unsaved changes.
    connect(ui->Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    on(ui->Btn_Ok, "Tfrm_Cus_Order.Btn_OkClick", [this] { m_ok->Btn_OkClick(); });
    on(ui->btn_ok_with_load, "Tfrm_Cus_Order.btn_ok_with_loadClick",
       [this] { m_ok->btn_ok_with_loadClick(); });
    on(ui->btn_prev_page, "Tfrm_Cus_Order.Btn_prev_pageDblClick", [this] { Btn_prev_pageDblClick(); });
    on(ui->btn_next_page, "Tfrm_Cus_Order.btn_next_pageClick", [this] { btn_next_pageClick(); });
    // Made in code with the dispatcher panel as its parent, which owns it. The object name lets
    // findChild find it like the controls from the .ui.
    Btn_Plan = new QPushButton(QStringLiteral("Plan"), dispatch());
    Btn_Plan->setObjectName(QStringLiteral("Btn_Plan"));
    dispatch()->placePlanButton(Btn_Plan);
    on(Btn_Plan, "Tfrm_Cus_Order.Btn_PlanClick", [this] { item()->Btn_PlanClick(); });
    // An order opened from a plan is not planned again from here.
    installEventFilter(new OnFirstShow(this, [this] { Btn_Plan->setVisible(!From_Plan); }));
    connect(ui->Pg_Orders, &QTabWidget::currentChanged, this, &Tfrm_Cus_Order::tabShown);
}

// ------------------------------------------------------------------------------------------------
// The after-show step and the small field handlers

void Tfrm_Cus_Order::WMAfterShow() {
    // Going through the button keeps the guarded handler. A click on a disabled button does
    // nothing, so the status step is skipped where FormShow has disabled it.
    if (FORCE_CHANGE_STATUS)
        ui->Btn_Change_Status->click();
    Enable_Panel(dispatch(), Disp_Update_Permission);
    // The opener's item is entered only now, when all parts hold their loaded values; entered
    // earlier, the load could overwrite it. An empty id enters nothing.
    if (!Wait_and_Update_ItemID.isEmpty())
        item()->enterItem(Wait_and_Update_ItemID);
}

bool Tfrm_Cus_Order::itemAliasModified() const {
    return item()->aliasModified();
}

void Tfrm_Cus_Order::setItemAliasModified(bool modified) {
    item()->markAliasModified(modified);
}

// ------------------------------------------------------------------------------------------------
// The pickers and the wiring of the handlers

// What happens to the customer, followed by the site group at once where the customer's step stood.
void Tfrm_Cus_Order::followCustomerInSite() {
    CusOrderCustomer* c = customer();
    CusOrderSite* s = site();
    connect(c, &CusOrderCustomer::customerNotFound, s, &CusOrderSite::followNoCustomer);
    connect(c, &CusOrderCustomer::walkinEntered, s, &CusOrderSite::lockDestination);
    connect(c, &CusOrderCustomer::walkinLookedUp, s, &CusOrderSite::followWalkinLookup);
    connect(c, &CusOrderCustomer::accountKnown, s, &CusOrderSite::listCustomerSites);
    connect(c, &CusOrderCustomer::customerChecked, s, &CusOrderSite::takeCustomerContract);
    connect(c, &CusOrderCustomer::codeCleared, s, &CusOrderSite::takeClearedCode);
    connect(c, &CusOrderCustomer::codeAccepted, s, &CusOrderSite::openSiteCodes);
    // focus needs an argument that the signal does not carry, hence the lambda. The site is the
    // context object, so the connection ends with it.
    connect(c, &CusOrderCustomer::nameSkipped, s, [s] { s->focus(CusOrderSite::Field::Site); });
    connect(c, &CusOrderCustomer::codeEdited, s, &CusOrderSite::resetSiteCodes);
}

// What a part asks of another part, run at once as the call it replaces was.
void Tfrm_Cus_Order::connectParts() {
    CusOrderSite* s = site();
    CusOrderDispatch* d = dispatch();
    connect(d, &CusOrderDispatch::siteDistanceDue, s, &CusOrderSite::Refresh_Site_Distance);
    connect(item(), &CusOrderItem::siteDistanceDue, s, &CusOrderSite::Refresh_Site_Distance);
    connect(d, &CusOrderDispatch::defaultContractDue, s, &CusOrderSite::Set_Default_Contract);
    connect(s, &CusOrderSite::accountChosen, customer(), &CusOrderCustomer::takeAccount);
    connect(s, &CusOrderSite::agentFound, d, &CusOrderDispatch::showAgent);
    connect(item(), &CusOrderItem::planAccepted, d, &CusOrderDispatch::showPlanned);
    connect(item(), &CusOrderItem::startChanged, d, &CusOrderDispatch::followStart);
    // The site's steps on the form's own buttons and truck features.
    connect(s, &CusOrderSite::distancesShown, ui->btn_distances, &QWidget::setVisible);
    connect(s, &CusOrderSite::directionsShown, ui->btn_dist_directions, &QWidget::setVisible);
    connect(s, &CusOrderSite::truckFeaturesFound, this, &Tfrm_Cus_Order::tickTruckFeatures);
}

// The bottom row's buttons that run a part's step.
void Tfrm_Cus_Order::connectSiteButtons() {
    const auto wire = [this](QAbstractButton* b, const char* where, std::function<void()> step) {
        connect(b, &QAbstractButton::clicked, this, [where, step] { guarded(where, step); });
    };
    // Both buttons start hidden and appear when the site sends distancesShown or directionsShown.
    // Refresh_Order_Oper_Grid hides them again before each load.
    ui->btn_distances->hide();
    ui->btn_dist_directions->hide();
    wire(ui->Btn_Change_Status, "Tfrm_Cus_Order.Btn_Change_StatusClick",
         [this] { dispatch()->Btn_Change_StatusClick(); });
    wire(ui->btn_distances, "Tfrm_Cus_Order.btn_distancesClick", [this] { site()->btn_distancesClick(); });
    wire(ui->btn_dist_directions, "Tfrm_Cus_Order.btn_dist_directionsClick",
         [this] { site()->btn_dist_directionsClick(); });
    wire(ui->btn_site_info, "Tfrm_Cus_Order.btn_site_infoClick", [this] { site()->btn_site_infoClick(); });
}

// Ticks the truck features given by their numbers, clears the others.
void Tfrm_Cus_Order::tickTruckFeatures(const QList<int>& features) {
    // Walks the list and not the given numbers, so old ticks are cleared, a repeated number
    // changes nothing and a number without a line is ignored.
    for (int i = 0; i < ui->clb_truck_features->count(); ++i) {
        QListWidgetItem* item = ui->clb_truck_features->item(i);
        // The number is the text before the first "->": "7->Pump" gives 7. Text that does not
        // start with a number gives 0.
        const int number = item->text().section(QStringLiteral("->"), 0, 0).trimmed().toInt();
        item->setCheckState(features.contains(number) ? Qt::Checked : Qt::Unchecked);
    }
}

// ------------------------------------------------------------------------------------------------
// What the parts read from the dispatcher panel

// ------------------------------------------------------------------------------------------------
// The show and the load of the order

namespace {
// The value table whose lines loadValueLists turns into the truck feature list.
constexpr int kTruckFeatures = 3605;
} // namespace

// ------------------------------------------------------------------------------------------------
// The show

void Tfrm_Cus_Order::FormShow() {
    // The order of steps matters. Local_Plant must be settled before the load, which compares the
    // order's plant with it, and the feature list must be filled before the load ticks its lines.
    const int search = ini::general::customerSearch();
    customer()->showSearchMode(search);
    site()->lockBlockedContract();
    remarks()->showDestinations();
    // The opener's plant wins. Zero means not given: then the concrete setting is tried, and after
    // that the branch.
    if (Local_Plant == 0)
        Local_Plant = ini::concrete::plant.reported();
    if (Local_Plant == 0)
        Local_Plant = ini::general::branch();
    dispatch()->prepareShow();
    loadValueLists();
    item()->translatePriorities();
    Refresh_Order_Oper_Grid();
    ui->Pg_Orders->setCurrentIndex(0);
    // Tested before the copy branch below clears COR_NUMBER, so a copy still carries its source's
    // number here and does not get this button. The same holds for the new-order defaults that
    // follow.
    ui->btn_ok_with_load->setVisible(COR_NUMBER == 0 && allow_create_load);
    if (COR_NUMBER == 0) {
        customer()->chooseRegular();
        item()->startWithoutPriority();
    }
    // View only: a local form on another dispatcher's order, or one opened from an order form,
    // cannot save or change the status. It must follow the line that shows the load button, or
    // that button would come back.
    if ((is_local && dispatch()->dispatcher() != Local_Dispatcher) || From_Cus_Order) {
        ui->Btn_Ok->hide();
        ui->Btn_Change_Status->setEnabled(false);
        ui->btn_ok_with_load->hide();
    }
    // The source order has been loaded in full under its own number. Clearing the key only now
    // keeps its values in the fields and makes the save treat them as a new order.
    if (create_like_option > 0) {
        New_Order = true;
        Update_Permission = true;
        COR_NUMBER = 0;
        COR_PLANT = 0;
        // A start that has passed is moved to now, with the end set to today; a source planned for
        // tomorrow keeps its start.
        if (item()->orderStart() < Now()) {
            item()->startNow();
            dispatch()->endToday();
        }
    }
    // Comes after the copy branch, which sets the plant to 0, so a copy too gets the local plant.
    if (New_Order)
        COR_PLANT = Local_Plant;
    site()->startShown();
    // Timing notes are kept under the order's number, which a new order does not have yet.
    timing()->setButtonsEnabled(COR_NUMBER != 0);
    In_Show = true;
    if (!Disp_Update_Permission)
        item()->focusStart();
}

// The truck features to tick and the site statuses that count as active, from their value tables.
void Tfrm_Cus_Order::loadValueLists() {
    ui->clb_truck_features->clear();
    for (const auto& [line, desc] : valueLines(kTruckFeatures)) {
        auto* item = new QListWidgetItem(QString::number(line) + QStringLiteral("->") + desc);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows its check box only once it has a check state, so this is needed even
        // for an unticked one.
        item->setCheckState(Qt::Unchecked);
        ui->clb_truck_features->addItem(item);
    }
    site()->loadActiveStatuses();
}

void Tfrm_Cus_Order::FormResize() {
    Align_Grids(this);
}

void Tfrm_Cus_Order::Btn_prev_pageDblClick() {
    // Stops at the first page: from index 0 the result is max(0, -1) = 0.
    ui->Pg_Orders->setCurrentIndex(std::max(0, ui->Pg_Orders->currentIndex() - 1));
}

void Tfrm_Cus_Order::btn_next_pageClick() {
    ui->Pg_Orders->setCurrentIndex(std::min(ui->Pg_Orders->count() - 1, ui->Pg_Orders->currentIndex() + 1));
}

// ------------------------------------------------------------------------------------------------
// The load

void Tfrm_Cus_Order::Refresh_Order_Oper_Grid() {
    // Everything is allowed at first, and a new order keeps that. loadStoredOrder narrows the
    // flags, and the panels are enabled from them at the end.
    Update_Permission = true;
    Disp_Update_Permission = true;
    The_Same_Plant = true;
    ui->btn_distances->hide();
    ui->btn_dist_directions->hide();
    // No row found means the form shows a new order's defaults; the required plant then stays 0.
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
    dispatch()->setupPlantAndDispatcherChoice(dispatcher, reqPlant);
    ui->Btn_Ok->setEnabled(true);
    Enable_Panel(customer(), Update_Permission);
    Enable_Panel(item(), Update_Permission);
    Enable_Panel(dispatch(), Disp_Update_Permission);
}

void Tfrm_Cus_Order::loadNewOrderDefaults() {
    Prev_active = false;
    setWindowTitle(Translated_Caption("Customer Order") + QLatin1Char(' ') + Translated_Caption("New Order"));
    item()->loadNewOrder();
    dispatch()->loadNewOrder();
    site()->loadNewOrder();
    operations()->loadNewOrder();
    for (OrderAdditionKind kind : kAdditionKinds)
        additions(kind)->loadNewOrder();
}

// Each part fills its fields from the stored row; the dispatcher panel first (the site reads its plant),
// then the customer, the site (whose numbers the item's alias reads) and the item.
void Tfrm_Cus_Order::loadStoredOrder(const OrderRow& o) {
    ui->Memo_Notes->setPlainText(o.notes);
    Prev_active = o.active == QLatin1String("T");
    dispatch()->load(o);
    // Order_Has_Terminal_Load_Request is asked only when no quantity is supplied. The flag has to
    // be final before loadPermissions, which reads it.
    Qnt_Not_Supplied = o.qntSupp == 0;
    if (Qnt_Not_Supplied) {
        // A request on a batch terminal, handed back or produced counts as supplied.
        Qnt_Not_Supplied = !Order_Has_Terminal_Load_Request(o.plant, o.number);
    }
    // An order of another plant counts as local when its dispatcher is ours and it is for today.
    // With local plant 3, our order at plant 5 qualifies today but not if it is dated tomorrow.
    if (o.plant == Local_Plant)
        The_Same_Plant = true;
    else
        The_Same_Plant =
            o.dispatcher == Local_Dispatcher && o.reqDate.toQDateTime().date() == Now().toQDateTime().date();
    setWindowTitle(Translated_Caption("Customer Order") + QLatin1Char(' ') + QString::number(o.plant) +
                   QLatin1Char('/') + QString::number(o.number));
    New_Order = false;
    customer()->loadCustomer(o);
    site()->load(o);
    ui->Edt_Placed_By->setText(o.placedBy);
    ui->Edt_Reference->setText(o.reference);
    loadPermissions(o);
    item()->load(o);
    loadOrderLists();
}

// Who may change the order and its dispatch here, and the start a changeable order keeps.
void Tfrm_Cus_Order::loadPermissions(const OrderRow& o) {
    // The plant restricts only a local form; a form that is not local may change orders of any
    // plant.
    const bool plantMayChange = The_Same_Plant || !is_local;
    // For a copy it does not matter whether the source was already supplied, and its dispatch can
    // be set even on a local form.
    if (create_like_option != 0) {
        Update_Permission = plantMayChange;
        Disp_Update_Permission = true;
    } else {
        Disp_Update_Permission = !is_local;
        const bool modifyActive = ini::concrete::canModifyActiveOrder();
        // Without the setting, an order also needs to be unsupplied. An order of this plant with
        // 10 supplied can be changed when the setting is on, and not when it is off.
        Update_Permission = modifyActive ? plantMayChange : Qnt_Not_Supplied && plantMayChange;
    }
    if (Update_Permission)
        Req_DateTime = o.reqDate;
}

void Tfrm_Cus_Order::loadOrderLists() {
    operations()->load(COR_PLANT, COR_NUMBER);
    for (OrderAdditionKind kind : kAdditionKinds)
        additions(kind)->load(COR_PLANT, COR_NUMBER);
    timing()->LoadOrderTimingToGrid();
    site()->loadOrderContact(COR_PLANT, COR_NUMBER);
    // A database error here is logged and the form still opens, with the features left unticked.
    // Other exceptions are passed on.
    try {
        const QList<int> features = Read_Order_Truck_Features(COR_PLANT, COR_NUMBER);
        tickTruckFeatures(features);
        Show_Debug_Msg(QStringLiteral("ORDER_TRUCK_FEATURES:") + QString::number(features.size()));
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("ORDER_TRUCK_FEATURES: ") + e.text(), 0);
    }
}

CusOrderInfo Tfrm_Cus_Order::orderInfo() const {
    CusOrderInfo info{
        ui->Memo_Notes->toPlainText(), ui->Edt_Placed_By->text(), ui->Edt_Reference->text(), {}};
    for (int i = 0; i < ui->clb_truck_features->count(); ++i) {
        const QListWidgetItem* item = ui->clb_truck_features->item(i);
        // Reads back the numbers that loadValueLists wrote in front of "->", in list order;
        // unticked lines are left out.
        if (item->checkState() == Qt::Checked)
            info.truckFeatures << item->text().section(QStringLiteral("->"), 0, 0).toInt();
    }
    return info;
}

// The form takes the numbers the save gave the order and its new masters, and closes.
void Tfrm_Cus_Order::takeSavedOrder(const OrderRow& o) {
    // The opener reads the number after the form closes, so it has to be set before accept.
    COR_NUMBER = o.number;
    customer()->takeSaved(o);
    site()->takeSaved(o);
    Req_DateTime = o.reqDate;
    New_Order = false;
    accept();
}

void Tfrm_Cus_Order::fillListGrids() {
    operations()->fillGrid();
    for (OrderAdditionKind kind : kAdditionKinds)
        additions(kind)->fillGrid();
    // Last, because the buttons depend on each list's current row, which the grids above have just
    // set.
    setListButtons();
}

// The list tabs (operations and the three kinds of additions) and the item group's usage, batch book,
// "Mix" and "Prev. Orders": the editors under each grid work on the in-memory lists, which the save
// writes with the order. Nothing here writes to the database.

// ------------------------------------------------------------------------------------------------
// The list tabs

CusOrderItem* Tfrm_Cus_Order::item() const {
    return ui->grp_item;
}

CusOrderDispatch* Tfrm_Cus_Order::dispatch() const {
    return ui->pnl_dispatcher;
}

CusOrderCustomer* Tfrm_Cus_Order::customer() const {
    return ui->grp_customer;
}

CusOrderSite* Tfrm_Cus_Order::site() const {
    return ui->grp_site;
}

CusOrderOperationsTab* Tfrm_Cus_Order::operations() const {
    return ui->ts_order_oper;
}

CusOrderAdditionTab* Tfrm_Cus_Order::additions(OrderAdditionKind kind) const {
    // Item and None both end at the order additions tab, so the result is never null. There is no
    // default label, so a compiler can warn when a new kind is not handled.
    switch (kind) {
    case OrderAdditionKind::Transport:
        return ui->ts_trans_additions;
    case OrderAdditionKind::Technical:
        return ui->ts_tech_additions;
    case OrderAdditionKind::Item:
    case OrderAdditionKind::None:
        break;
    }
    return ui->ts_order_additions;
}

CusOrderRemarksTab* Tfrm_Cus_Order::remarks() const {
    return ui->ts_order_remarks;
}

CusOrderTimingTab* Tfrm_Cus_Order::timing() const {
    return ui->ts_order_timing;
}

// The buttons of all list tabs follow the permission, each list's mode and its current row; a change in
// one tab sets them all again.
void Tfrm_Cus_Order::setListButtons() {
    // Runs on every listButtonsDue, so a tab's setButtons must not send that signal itself, or the
    // two would call each other without end.
    operations()->setButtons();
    for (OrderAdditionKind kind : kAdditionKinds)
        additions(kind)->setButtons();
}

// A tab page shown: the list tabs and the remarks tab show their current row.
void Tfrm_Cus_Order::tabShown(int index) {
    // Compares the page itself and not its index, so pages can be reordered in the .ui. Pages not
    // named here, such as the timing notes loaded with the order, need no step when shown.
    QWidget* tab = ui->Pg_Orders->widget(index);
    if (tab == ui->ts_order_remarks)
        guarded("Tfrm_Cus_Order.ts_order_remarksShow", [this] { remarks()->ts_order_remarksShow(); });
    else if (tab == ui->ts_order_oper)
        guarded("Tfrm_Cus_Order.Ts_ORDER_OPERShow", [this] { operations()->Ts_ORDER_OPERShow(); });
    else if (tab == ui->ts_order_additions)
        guarded("Tfrm_Cus_Order.Ts_Orders_AdditionsShow",
                [this] { ui->ts_order_additions->additionTabShow(); });
    else if (tab == ui->ts_trans_additions)
        guarded("Tfrm_Cus_Order.tbs_trans_addShow", [this] { ui->ts_trans_additions->additionTabShow(); });
}

// Each tab is connected after its own setup, so a listButtonsDue sent during that setup does not
// reach the form. The first setting of the buttons comes from fillListGrids during the load.
void Tfrm_Cus_Order::setupListTabs() {
    operations()->setup(*this, [this] { return item()->orderStart(); });
    connect(operations(), &CusOrderOperationsTab::listButtonsDue, this, &Tfrm_Cus_Order::setListButtons);
    for (OrderAdditionKind kind : kAdditionKinds) {
        additions(kind)->setup(*this, this);
        connect(additions(kind), &CusOrderAdditionTab::listButtonsDue, this, &Tfrm_Cus_Order::setListButtons);
    }
}
