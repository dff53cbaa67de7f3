/*
 * Edits how an order is dispatched: the dispatcher, the supplying and pricing plants, agent,
 * pouring method, termination, automatic mode, remark and status. load or loadNewOrder fills the
 * controls, the pickers' exit steps check what is typed, and fillOrderRow and the getters give it
 * back for the order. setupPlantAndDispatcherChoice decides which plants and dispatchers may be
 * picked, going by the dispatcher and the state. The last accepted plant is remembered in
 * prev_req_plant as the one to return to. setup comes first, as the steps read the state and the
 * customer through pointers it stores.
 */
#include "orders/forms/cus_order/dispatch.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/parts.h"

#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "orders/entry/order_customer.h"
#include "orders/forms/value_picker.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_dispatch.h"

#include <QPushButton>

using namespace CusOrderValues;

CusOrderDispatch::CusOrderDispatch(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui::CusOrderDispatch>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defined where the generated Ui class is complete, which the unique_ptr needs to delete it.
CusOrderDispatch::~CusOrderDispatch() = default;

namespace {
constexpr int kPouringMethods = 3214, kAgents = 107;
}

// The state and the customer part are kept by address, so both must outlive this panel. The
// customer is asked for its allowed plants when a required plant is left.
void CusOrderDispatch::setup(const CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer) {
    f = &state;
    m_owner = owner;
    m_customer = &customer;
    const QString plants =
        QStringLiteral("Select B_P_NUM as CODE,B_P_NAME as PLANT from ") + Plant_Row_Shape().table();
    Value_Picker(ui->Select_Dispatcher, nullptr, kDispatchers);
    // This is a starting list. setupPlantAndDispatcherChoice replaces it where the plant may be
    // chosen, while the pricing plant below keeps the full list.
    pickList(ui->Select_Req_Plant, plants, QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    pickList(ui->select_calc_plant, plants, QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    Value_Picker(ui->slct_pouring_method, ui->lbl_pouring_method, kPouringMethods);
    Value_Picker(ui->slct_agent, ui->lbl_agent, kAgents);
    connect(ui->Edt_Rem, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_RemExit", [this] { Edt_RemExit(); }); });
    ui->Select_Dispatcher->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_DispatcherExit", [this] { Select_DispatcherExit(); });
    };
    ui->Select_Req_Plant->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Req_PlantExit", [this] { Select_Req_PlantExit(); });
    };
    ui->slct_agent->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_agentExit", [this] { slct_agentExit(); });
    };
    // A code that does not translate is cleared, so fillOrderRow stores 0 for the method.
    ui->slct_pouring_method->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_agentExit", [this] {
            if (!ui->slct_pouring_method->Do_Tran(ui->slct_pouring_method))
                ui->slct_pouring_method->clear();
        });
    };
    ui->select_calc_plant->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.select_calc_plantExit", [this] { select_calc_plantExit(); });
    };
    // The picker is captured by value because the loop variable is gone by the time of the double
    // click.
    for (TSlctAdo* e : {ui->Select_Dispatcher, ui->Select_Req_Plant, ui->slct_agent, ui->slct_pouring_method,
                        ui->select_calc_plant})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
}

int CusOrderDispatch::dispatcher() const {
    return intOr(ui->Select_Dispatcher->text(), 0);
}

QString CusOrderDispatch::dispatcherText() const {
    return ui->Select_Dispatcher->text();
}

void CusOrderDispatch::focus(Field field) const {
    switch (field) {
    case Field::Dispatcher:
        ui->Select_Dispatcher->setFocus();
        break;
    }
}

int CusOrderDispatch::requiredPlant() const {
    return intOr(ui->Select_Req_Plant->text(), 0);
}

QString CusOrderDispatch::requiredPlantText() const {
    return ui->Select_Req_Plant->text();
}

int CusOrderDispatch::pricingPlant() const {
    return intOr(ui->select_calc_plant->text(), 0);
}

QString CusOrderDispatch::agentText() const {
    return ui->slct_agent->text();
}

// Joins the date and the time editor into the one moment that the order row stores and followStart
// compares with.
DateTime CusOrderDispatch::termination() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Terminate_Date->date(), ui->Dtp_Terminate_Time->time()));
}

// The dispatcher, the required plant and the status are not written here; a caller has to take
// them separately.
void CusOrderDispatch::fillOrderRow(OrderRow& o) const {
    o.agent = intOr(ui->slct_agent->text(), 0);
    // Trimming turns the blank entry into an empty text; load maps an empty text back to the blank
    // entry.
    o.termination = ui->Cmb_Term->currentText().trimmed();
    o.remark = ui->Edt_Rem->text();
    o.pouringMethod = intOr(ui->slct_pouring_method->text(), 0);
    o.calcPlant = pricingPlant();
    o.includeTransport = ui->chk_include_trans->isChecked();
    o.terminateDateTime = termination();
    // The second box counts only with the first: automatic off gives N whatever the second says,
    // automatic alone gives A, and both give S. load reads the letters back the same way.
    o.autoDispatchMode = !ui->chk_auto_dispatch->isChecked()  ? QStringLiteral("N")
                         : ui->chk_only_assigned->isChecked() ? QStringLiteral("S")
                                                              : QStringLiteral("A");
}

// Setting the pickers by code runs no exit step, so there is no plant warning and no
// siteDistanceDue, and prev_req_plant keeps its value.
void CusOrderDispatch::showPlanned(int dispatcher, int plant) {
    ui->Select_Dispatcher->setText(QString::number(dispatcher));
    ui->Select_Dispatcher->Do_Tran(ui->Select_Dispatcher);
    ui->Select_Req_Plant->setText(QString::number(plant));
    ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant);
}

void CusOrderDispatch::showAgent(int agent) {
    ui->slct_agent->setText(agent > 0 ? QString::number(agent) : QString());
    ui->slct_agent->Do_Tran(ui->slct_agent);
}

// Changes the value alone; the labels follow when showStatus runs.
void CusOrderDispatch::setStatus(int status) {
    order_status = status;
}

// ------------------------------------------------------------------------------------------------
// The show and the load

void CusOrderDispatch::placePlanButton(QPushButton* plan) {
    ui->pnl_dispatcher_layout->addWidget(plan, 0, 4);
}

// The first entry becomes a single space, the text that load searches for when an order has no
// termination.
void CusOrderDispatch::prepareShow() {
    ui->Cmb_Term->setItemText(0, QStringLiteral(" "));
}

void CusOrderDispatch::loadNewOrder() {
    ui->lbl_status_code->clear();
    ui->lbl_status_desc->setText(Translated_Caption("Creating New Order"));
    setTranslated(ui->Select_Dispatcher, QString::number(ini::concrete::dispatcher.reported()));
    // The setting is used as an index into the list, where 0 is the blank entry. A value outside 1
    // to 3 leaves the current entry as it is.
    const int term = ini::concrete::defTermination();
    if (term >= 1 && term <= 3)
        ui->Cmb_Term->setCurrentIndex(term);
    ui->Select_Req_Plant->setText(QStringLiteral("0"));
    endToday();
    ui->chk_auto_dispatch->setChecked(false);
    ui->chk_only_assigned->setChecked(false);
}

void CusOrderDispatch::load(const OrderRow& o) {
    setTranslated(ui->Select_Dispatcher, QString::number(o.dispatcher));
    setTranslated(ui->Select_Req_Plant, QString::number(o.reqPlant));
    // Remembered as the plant to fall back on when a dispatcher is entered that does not
    // translate.
    prev_req_plant = ui->Select_Req_Plant->text();
    // 0 means no pricing plant and is shown as an empty picker, which pricingPlant reads as 0
    // again.
    if (o.calcPlant != 0)
        setTranslated(ui->select_calc_plant, QString::number(o.calcPlant));
    else
        ui->select_calc_plant->clear();
    const QDateTime term = o.terminateDateTime.toQDateTime();
    ui->Dtp_Terminate_Date->setDate(term.date());
    ui->Dtp_Terminate_Time->setTime(term.time());
    const int termIndex = ui->Cmb_Term->findText(o.termination.trimmed().isEmpty() ? QStringLiteral(" ")
                                                                                   : o.termination.trimmed());
    // findText gives -1 for a text that is not in the list; max turns that into 0, the blank
    // entry.
    ui->Cmb_Term->setCurrentIndex(std::max(0, termIndex));
    setTranslated(ui->slct_agent, numberOrEmpty(o.agent));
    setTranslated(ui->slct_pouring_method, numberOrEmpty(o.pouringMethod));
    const QString mode = o.autoDispatchMode.trimmed();
    // S ticks both boxes, A just the first, and another value, N or empty, neither.
    ui->chk_auto_dispatch->setChecked(mode == QLatin1String("A") || mode == QLatin1String("S"));
    ui->chk_only_assigned->setChecked(mode == QLatin1String("S"));
    ui->chk_include_trans->setChecked(o.includeTransport);
    prev_order_status = order_status = o.status;
    showStatus();
    ui->Edt_Rem->setText(o.remark);
}

void CusOrderDispatch::endToday() {
    const QDateTime end = End_Of_Day(Now()).toQDateTime();
    ui->Dtp_Terminate_Date->setDate(end.date());
    ui->Dtp_Terminate_Time->setTime(end.time());
}

// ------------------------------------------------------------------------------------------------
// The panel's steps

void CusOrderDispatch::slct_agentExit() {
    if (!ui->slct_agent->Do_Tran(ui->slct_agent))
        ui->slct_agent->clear();
}

void CusOrderDispatch::select_calc_plantExit() {
    if (!ui->select_calc_plant->Do_Tran(ui->select_calc_plant))
        ui->select_calc_plant->clear();
}

namespace {

// Gives 0 when the lookup writes no zone for the dispatcher.
int zoneOf(int dispatcher) {
    int zone = 0;
    Get_Val_Fld_Int(kDispatchers, dispatcher, QStringLiteral("ZONE"), zone);
    return zone;
}

} // namespace

// Leaving the dispatcher also settles the plant. One that does not translate brings back the last
// accepted plant; a known one puts in its own plant, if it has one, and then goes through the
// plant's check.
void CusOrderDispatch::Select_DispatcherExit() {
    if (!ui->Select_Dispatcher->Do_Tran(ui->Select_Dispatcher)) {
        ui->Select_Req_Plant->setText(prev_req_plant);
        ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant);
        return;
    }
    int plant = 0;
    // A dispatcher stored with plant 7 puts 7 in the picker; without a plant, or with 0, the plant
    // already there stays.
    if (Get_Val_Fld_Int(kDispatchers, intOr(ui->Select_Dispatcher->text(), 0), QStringLiteral("Plant"),
                        plant) &&
        plant > 0)
        ui->Select_Req_Plant->setText(QString::number(plant));
    // Called directly, because a text set by code does not trigger the picker's exit.
    Select_Req_PlantExit();
}

// A plant that does not translate is cleared, but prev_req_plant is left alone, so
// Select_DispatcherExit can still go back to the last good one.
void CusOrderDispatch::Select_Req_PlantExit() {
    if (!ui->Select_Req_Plant->Do_Tran(ui->Select_Req_Plant)) {
        ui->Select_Req_Plant->clear();
        return;
    }
    prev_req_plant = ui->Select_Req_Plant->text();
    // Sent once the plant is accepted, so a slot that asks for requiredPlant gets the new one.
    emit siteDistanceDue();
    // A warning only: the plant stays chosen and the save decides.
    if (!Customer_Plant_Allowed(m_customer->allowedPlants(), requiredPlant()))
        Show_Msg(Translated_Caption("The Customer Can't be Suppllied from the Required Plant"));
}

// Termination_For_Start decides whether the end has to move. An empty result leaves both editors
// untouched.
void CusOrderDispatch::followStart(DateTime start) {
    if (const auto moved = Termination_For_Start(start, termination())) {
        const QDateTime end = moved->toQDateTime();
        ui->Dtp_Terminate_Date->setDate(end.date());
        ui->Dtp_Terminate_Time->setTime(end.time());
    }
}

// Steps on from the status held here, so repeated clicks walk through the statuses;
// prev_order_status keeps the loaded one.
void CusOrderDispatch::Btn_Change_StatusClick() {
    order_status = Get_Next_Status(kOrderStatuses, order_status);
    showStatus();
}

void CusOrderDispatch::Edt_RemExit() {
    // Trimming before cutting matters: 3 leading spaces and 80 characters keep all 80, while
    // cutting first would lose the last 3.
    ui->Edt_Rem->setText(ui->Edt_Rem->text().trimmed().left(80));
}

void CusOrderDispatch::showStatus() {
    ui->lbl_status_code->setText(QString::number(order_status));
    QString desc;
    Get_Val_Desc(kOrderStatuses, order_status, desc);
    ui->lbl_status_desc->setText(desc);
}

// Sets the plant, its list and the dispatcher list for the given dispatcher. The state's flags for
// a new and a local order must be set by then, as they choose the branch. A master dispatcher, or
// a form that is not local, may choose the plant; otherwise it is fixed to the local one.
void CusOrderDispatch::setupPlantAndDispatcherChoice(int originalDispatcher, int orderReqPlant) {
    Original_Dispatcher = originalDispatcher;
    const int dispatcher = Original_Dispatcher;
    DestinationList d;
    const bool master = Is_Master_Dispatcher(dispatcher);
    if (master || !f->is_local) {
        setTranslated(ui->Select_Req_Plant, QString::number(orderReqPlant));
        ui->Select_Req_Plant->setEnabled(true);
        Build_Dispatcher_Destinations(f->Local_Dispatcher, 0, true, d);
        QString zones;
        // Without destinations the dispatcher's own zone is used, for example B_P_ZONE=4.
        if (d.isEmpty()) {
            zones = QStringLiteral("B_P_ZONE=") + QString::number(zoneOf(dispatcher));
        } else {
            QStringList each;
            for (const auto& entry : d)
                each << QStringLiteral("B_P_ZONE=") + QString::number(zoneOf(entry.second.Dispatcher));
            // Destinations in zones 4 and 5 give ( B_P_ZONE=4 OR B_P_ZONE=5). The brackets are
            // needed because AND conditions follow, and AND binds tighter than OR in SQL.
            zones = QStringLiteral("( ") + each.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
        const QString plants = QStringLiteral(" AND (B_P_IS_COMPANY='F')");
        const QString notLocal =
            QStringLiteral(" AND (Not(B_P_NUM=") + QString::number(f->Local_Plant) + QStringLiteral("))");
        // A master dispatcher supplies from the other plants of its zones; where the zones hold no other
        // plant (an installation of one plant) its own plant stays, or no order could name a plant.
        const QString select = QStringLiteral("Select B_P_NUM as CODE,B_P_NAME as PLANT ,B_P_ZONE from ") +
                               Plant_Row_Shape().table() + QStringLiteral(" WHERE ") + zones;
        // The query is skipped for a dispatcher that is no master, so the local plant then stays
        // in the list. Not being at Eof right after opening means at least one other plant was
        // found.
        const bool others =
            master && !Open_Sql(QStringLiteral("select B_P_NUM from ") + Plant_Row_Shape().table() +
                                QStringLiteral(" WHERE ") + zones + notLocal + plants)
                           ->Eof();
        // For a master at plant 3 whose zones hold 3 and 8 the list offers 8; if they hold just 3,
        // it offers 3.
        const QString sql = select + (others ? notLocal : QString()) + plants;
        ui->Select_Req_Plant->Sel_Sql = {sql};
        // Starts with AND, unlike the text given in setup, because the select above already has
        // its WHERE.
        ui->Select_Req_Plant->Loc_Sql = QStringLiteral(" AND B_P_NUM=");
        // A new order taken on the board starts on the board's plant where the list offers it.
        if (f->New_Order && f->is_local && orderReqPlant == 0 && f->Local_Plant > 0 && !others)
            setTranslated(ui->Select_Req_Plant, QString::number(f->Local_Plant));
    } else {
        // The order's own plant is not used here: a local dispatcher who is no master supplies
        // from the local plant, and the picker is locked on it.
        setTranslated(ui->Select_Req_Plant, QString::number(f->Local_Plant));
        ui->Select_Req_Plant->setEnabled(false);
        int masterOf = 0;
        Get_Val_Fld_Int(kDispatchers, dispatcher, QStringLiteral("MASTER_DISPATCHER"), masterOf);
        // The destinations are those of this dispatcher's master; they limit the dispatcher list
        // built below.
        Build_Dispatcher_Destinations(masterOf, 0, true, d);
    }
    // Taken after both branches, so the plant to fall back on is the one just set.
    prev_req_plant = ui->Select_Req_Plant->text();
    // Follows the plant's setting, so that a slot reading the required plant finds the settled
    // one.
    emit defaultContractDue();
    if (!f->New_Order) {
        QString sql = QStringLiteral(
            "Select LINEID as CODE,DESCRIPTION as DISPATCHER From XQVALUES WHERE TABLEID=3208");
        // Destinations 12 and 15 add AND ( (LINEID=12)OR (LINEID=15)). With none, the list is left
        // unrestricted, since an empty pair of brackets would not be valid SQL.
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
