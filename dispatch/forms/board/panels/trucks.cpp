/*
 * Runs the trucks' part of the board: which truck a new load takes, how long that pick stands, and
 * the link of a truck to an order. Clicks change the state shared through BoardState (No_Truck,
 * the trucks query), which chosenTruck reads later. The pick is held by a countdown that
 * startTruckChoice must set up first; tickTruckChoice lowers it, a click in the grid restarts it
 * and freeTruckChoice ends it. The panel does not change its own width: it emits a signal and is
 * told the result through showTrucksWidth.
 */
#include "dispatch/forms/board/panels/trucks.h"

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "core/forms/wrap_row.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "orders/supply/truck_choice.h"
#include "ui_board_trucks.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSignalBlocker>
#include <QSpinBox>

BoardTrucks::BoardTrucks(BoardState& state, QWidget* board)
    : QWidget(board), trk(std::make_unique<Ui::BoardTrucks>()), st(state), m_board(board) {
    trk->setupUi(this);
    Mark_Form_Part(this);
    // The narrow column puts its buttons in a second row rather than cut them.
    Wrap_Row(trk->Pn_Truck_Buttons);
    // The spinner holds the column's width, so the direction follows from comparing the two: at
    // width 180 a value of 181 gives 1 and 179 gives -1.
    connect(trk->Ud_Trucks, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { emit trucksWidthStep(v >= width() ? 1 : -1); });
}

BoardTrucks::~BoardTrucks() = default;

bool BoardTrucks::eventFilter(QObject* watched, QEvent* event) {
    // The height is touched only while the trucks really stand in the dockets: a plan is set, the
    // width setting is 0 and the group has that parent.
    if (watched == m_dockets && event->type() == QEvent::Resize && st.W_Plan_tbl >= 1 &&
        st.FRM_DISP_TR_W == 0 && trk->Grp_Trucks->parentWidget() == m_dockets)
        trk->Grp_Trucks->setFixedHeight(m_dockets->height() / 2);
    return QWidget::eventFilter(watched, event);
}

void BoardTrucks::wireTruckControls() {
    const auto wire = [this](QAbstractButton* button, const char* name, std::function<void()> click) {
        // The name is kept as a bare pointer for as long as the connection lives, so only string
        // literals may be passed.
        QObject::connect(button, &QAbstractButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(trk->Btn_No_Truck, "Btn_No_TruckClick", [this] { Btn_No_TruckClick(); });
    wire(trk->Btn_Truck_connect_disconnect, "Btn_Truck_connect_disconnectDblClick",
         [this] { Btn_Truck_connect_disconnectDblClick(); });
    wire(trk->bt_Truck_Return, "bt_Truck_ReturnClick", [this] { bt_Truck_ReturnClick(); });
    QObject::connect(trk->Dbg_Trucks, &QAbstractItemView::clicked, m_board,
                     [this] { guarded("Dbg_TrucksCellClick", [this] { Dbg_TrucksCellClick(); }); });
    QObject::connect(trk->Dbg_Trucks, &QAbstractItemView::doubleClicked, m_board,
                     [this] { guarded("Dbg_TrucksDblClick", [this] { Dbg_TrucksDblClick(); }); });
}

BoardGridPair BoardTrucks::trucksPair() {
    // The two nulls stand for no bottom panel and no double-click handler; wireTruckControls
    // connects the grid's double click itself.
    return {st.Qry_Trucks,      st.Qry_trucks_rfsh, trk->Dbg_Trucks,        trk->Grp_Trucks, nullptr,
            st.Dbg_Trucks_Ctrl, "Dbg_Trucks_Ctrl",  st.Is_Ctrl_Grid_Trucks, nullptr};
}

// Changes only what is seen and leaves st.No_Truck alone.
void BoardTrucks::hideTrucks() {
    hide();
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
}

void BoardTrucks::putTrucksInDockets(QWidget* dockets) {
    // The filter is installed once for a column, so repeated calls with the same dockets add
    // nothing.
    if (m_dockets != dockets) {
        m_dockets = dockets;
        m_dockets->installEventFilter(this);
    }
    auto* shdLayout = qobject_cast<QBoxLayout*>(m_dockets->layout());
    // The parent test keeps a second call from inserting the group again; without a box layout it
    // stays where it is.
    if (trk->Grp_Trucks->parentWidget() != m_dockets && shdLayout) {
        trk->Grp_Trucks->setParent(m_dockets);
        shdLayout->insertWidget(0, trk->Grp_Trucks);
    }
    trk->Grp_Trucks->setFixedHeight(m_dockets->height() / 2);
    trk->Grp_Trucks->show();
    hide();
    trk->Ud_Trucks->hide();
}

void BoardTrucks::showTrucksWidth(int width, int maximum) {
    // Both setMaximum, which may cut the value, and setValue could emit valueChanged, which would
    // come back as a step of the user.
    const QSignalBlocker block(trk->Ud_Trucks);
    if (maximum >= 0)
        trk->Ud_Trucks->setMaximum(maximum);
    trk->Ud_Trucks->setValue(width);
}

// A wait of 50 starts at 0, so a truck may be proposed at once; a wait of 0 gives -1, which
// switches the countdown off.
void BoardTrucks::startTruckChoice(int waitTime) {
    m_truckWait = waitTime;
    m_truckCountdown = m_truckWait > 0 ? 0 : -1;
}

void BoardTrucks::tickTruckChoice() {
    // Stops at 0, and the -1 of a board without a wait is never changed.
    if (m_truckCountdown > 0)
        --m_truckCountdown;
}

void BoardTrucks::freeTruckChoice() {
    if (m_truckWait > 0)
        m_truckCountdown = 0;
}

// Only exactly 0 counts as free, so without a wait (-1) the answer stays false.
bool BoardTrucks::truckChoiceFree() const {
    return m_truckCountdown == 0;
}

int BoardTrucks::truckChoiceCountdown() const {
    return m_truckCountdown;
}

void BoardTrucks::Dbg_TrucksCellClick() {
    trk->Dbg_Trucks->setSelectionMode(QAbstractItemView::SingleSelection);
    trk->Dbg_Trucks->setTabKeyNavigation(true);
    // Picking a truck takes back "No TrK"; with a wait of 50 the pick then stands for the next 50
    // ticks.
    st.No_Truck = false;
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: black;"));
    if (m_truckWait > 0)
        m_truckCountdown = m_truckWait;
}

void BoardTrucks::Dbg_TrucksDblClick() {
    // Held until the next "Create Load".
    if (m_truckWait > 0)
        m_truckCountdown = 1000000000;
}

void BoardTrucks::Btn_No_TruckClick() {
    trk->Dbg_Trucks->setSelectionMode(QAbstractItemView::NoSelection);
    trk->Dbg_Trucks->setTabKeyNavigation(false);
    emit ordersWanted();
    // From here chosenTruck gives 0 until a click in the grid clears the flag.
    st.No_Truck = true;
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
}

void BoardTrucks::TRucks_AfterScroll() {
    QPushButton* button = trk->Btn_Truck_connect_disconnect;
    if (!st.Qry_Trucks || !st.Qry_Trucks->Active())
        return;
    // A negative index means that the trucks' view lacks the column. Hiding the button also keeps
    // the message from coming back at each scroll.
    if (st.Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_PLANT")).index() < 0 ||
        st.Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_NUMBER")).index() < 0) {
        if (button->isVisible()) {
            Show_Msg(QStringLiteral("Trucks Query is not Defined to Support Trucks/Orders Connection"));
            button->hide();
        }
        return;
    }
    if (st.Qry_Trucks->IsEmpty())
        return;
    // An order plant of 0 marks a truck without an order, the same test by which the button's
    // handler chooses between linking and unlinking.
    button->setText(Translate_Word(boardIntField(st.Qry_Trucks, "TWP_ORDER_PLANT") == 0
                                       ? QStringLiteral("Connect")
                                       : QStringLiteral("Disconnect")));
}

namespace {

void tellSelectTruck() {
    Show_Msg(Translate_Word(QStringLiteral("Select a truck in the Trucks list first")));
}

} // namespace

void BoardTrucks::Btn_Truck_connect_disconnectDblClick() {
    if (!hasBoardRows(st.Qry_Trucks))
        return tellSelectTruck();
    // Truck and serial are copied now, because the query is closed and reopened before the truck
    // is sought again.
    const int truck = boardIntField(st.Qry_Trucks, "TWP_TRUCK_ID");
    const int serial = boardIntField(st.Qry_Trucks, "TWP_SERIAL");
    bool linked = false;
    if (boardIntField(st.Qry_Trucks, "TWP_ORDER_PLANT") != 0) {
        // Order 0, 0 takes the link away.
        linked = Link_Truck_To_Order(truck, serial, 0, 0);
    } else {
        if (!hasBoardRows(st.Qry_Active_Order))
            return Show_Msg(Translate_Word(QStringLiteral("Select the order to connect the truck to")));
        linked = Link_Truck_To_Order(truck, serial, boardIntField(st.Qry_Active_Order, "COR_PLANT"),
                                     boardIntField(st.Qry_Active_Order, "COR_NUMBER"));
    }
    if (!linked)
        return;
    // Reopened so that the new link is read. The truck is then sought again, and the caption is
    // set by a direct call that does not depend on a scroll event.
    st.Qry_Trucks->Close();
    st.Qry_Trucks->Open();
    st.Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    TRucks_AfterScroll();
}

void BoardTrucks::bt_Truck_ReturnClick() {
    if (st.W_Plan_tbl < 1)
        return;
    if (!hasBoardRows(st.Qry_Trucks))
        return tellSelectTruck();
    const int plant = boardIntField(st.Qry_Trucks, "TWP_SD_PLANT");
    const int docket = boardIntField(st.Qry_Trucks, "TWP_SD_NUMBER");
    // Docket 0 means the truck carries no docket, so there is nothing to open the docket screen
    // on.
    if (docket == 0)
        return Show_Msg(Translate_Word(QStringLiteral("Truck Not Ready To Return")));
    st.openBoardScreen(QStringLiteral("bt_Truck_Return"), trk->bt_Truck_Return->text(),
                       QStringLiteral("Tfrm_Shd_Manag"),
                       {{QStringLiteral("The_Plant"), plant},
                        {QStringLiteral("The_Shd"), docket},
                        {QStringLiteral("Opening_Operation"), 1},
                        {QStringLiteral("From_Dispatch"), false},
                        {QStringLiteral("Dispatcher"), st.Local_Dispatcher},
                        {QStringLiteral("Local_Disp"), true}});
}
