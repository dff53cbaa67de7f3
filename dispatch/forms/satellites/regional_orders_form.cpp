/*
 * Lets a dispatcher take over a regional master dispatcher's orders one at a time while the line
 * to head office is down. The first show looks up the master dispatcher and tests the line; only
 * when it is down does the order panel appear and the grid get built. A confirmed takeover acts on
 * the query's current record and then builds the grid again. Grid, model and query are tied
 * together by raw pointers, so they are torn down and rebuilt in a fixed order. Dispatcher has to
 * be set before the first show.
 */
#include "dispatch/forms/satellites/regional_orders_form.h"

#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/db/query_table_model.h"
#include "core/dispatch/dispatchers.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "dispatch/board/satellite_screens.h"
#include "orders/lifecycle/orders_view.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {} // namespace

Tfrm_Regional_Orders::Tfrm_Regional_Orders(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Regional_Orders"));
    setWindowTitle(QStringLiteral("Regional Orders"));
    auto* Panel1 = Make_Named<QWidget>(this, "Panel1");
    BTN_EXIT = Make_Named_Button(Panel1, "BTN_EXIT", "Exit");
    StatusBar1 = Make_Status_Bar1(Panel1);
    auto* panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addLayout(Button_Row({BTN_EXIT}));
    panel1Layout->addWidget(StatusBar1);
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { close(); });

    Pn_No_Communication = Make_Named<QWidget>(this, "Pn_No_Communication");
    Pn_show_Orders = Make_Named<QWidget>(Pn_No_Communication, "Pn_show_Orders");
    Dbg_Orders = Make_Named<QTableView>(Pn_show_Orders, "Dbg_Orders");
    // A takeover handles one order, so the grid allows one whole row to be selected and no
    // editing.
    Dbg_Orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Orders->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Orders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(Pn_show_Orders))->addWidget(Dbg_Orders, 1);
    auto* Pn_select_New_Dispatcher = Make_Named<QWidget>(Pn_No_Communication, "Pn_select_New_Dispatcher");
    Btn_Change_Dispatcher_To_Local = Make_Named_Button(
        Pn_select_New_Dispatcher, "Btn_Change_Dispatcher_To_Local", "Change Dispatcher to Local");
    Pn_select_New_Dispatcher->setLayout(Button_Row({Btn_Change_Dispatcher_To_Local}));
    connect(Btn_Change_Dispatcher_To_Local, &QPushButton::clicked, this, [this] {
        guarded("Btn_Change_Dispatcher_To_LocalClick", [this] { Btn_Change_Dispatcher_To_LocalClick(); });
    });
    auto* commLayout = new QVBoxLayout(Pn_No_Communication);
    commLayout->setContentsMargins(0, 0, 0, 0);
    commLayout->addWidget(Pn_show_Orders, 1);
    commLayout->addWidget(Pn_select_New_Dispatcher);
    // Hidden until FormShow finds the line down, so neither the list nor the takeover button can
    // be reached before that test.
    Pn_No_Communication->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_No_Communication, 1);
    layout->addWidget(Panel1);
    resize(800, 500);

    Comm_Dir = ini::concrete::commDir();
    Comm_Stat_File = ini::concrete::commStatFile();

    // The configured number replaces the default given in the class; openGrid passes it to the
    // grid builder.
    C_ORDER_VIEW_TBL = ini::concrete::cOrderViewTbl();
    // Made here so that query() and the click handler have an object to ask even before openGrid
    // has run; openGrid replaces it.
    Qry_Orders = std::make_unique<TQZRZQQuery>();
}

Tfrm_Regional_Orders::~Tfrm_Regional_Orders() {
    // The model is also a child of this dialog, but Qt would delete it only after the members,
    // Qry_Orders among them, are gone. Deleting it here keeps it from outliving the query it
    // points to.
    delete m_model;
    // The board shows the orders taken over.
    appContext().Force_Board_Refresh = true;
}

void Tfrm_Regional_Orders::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog gets a show event each time it is shown again, so the line test and the grid build
    // are held to the first one.
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { FormShow(); });
}

void Tfrm_Regional_Orders::FormShow() {
    // Cleared before the lookup, which fills it with the master of the dispatcher set on this
    // form; openGrid builds its condition from the result.
    Regional_Dispatcher = 0;
    Get_Val_Fld_Int(kDispatcherTable, Dispatcher, QStringLiteral("MASTER_DISPATCHER"), Regional_Dispatcher);
    // With the line up the method ends here: the panel stays hidden, no grid is built and the user
    // gets only the message.
    if (Head_Office_Line_Up(Comm_Dir, Comm_Stat_File)) {
        Pn_No_Communication->hide();
        return Show_Msg(
            Translate_Word(QStringLiteral("Communication Ok ! No Reason For changing Dispatchers")));
    }
    Pn_No_Communication->show();
    openGrid();
    // Has to follow openGrid, which replaces the query object; a pointer taken earlier would be
    // dangling.
    Show_Debug_Qry(Qry_Orders.get());
}

void Tfrm_Regional_Orders::openGrid() {
    // The old model goes first because it holds a raw pointer to the query that is replaced two
    // lines below. On the first call it is null and the delete does nothing.
    delete m_model;
    m_model = nullptr;
    Qry_Orders = std::make_unique<TQZRZQQuery>();
    Qry_Orders->setDatabaseNumber(0);
    // The builder gets a fresh bottom panel on each call. Deleting the old widget also takes it
    // out of the layout, so rebuilding after a takeover does not stack panels under the grid.
    delete Pn_Orders_Bottom;
    Pn_Orders_Bottom = Make_Named<QWidget>(Pn_show_Orders, "Pn_Orders_Bottom");
    Pn_show_Orders->layout()->addWidget(Pn_Orders_Bottom);
    m_model = new QueryTableModel(Qry_Orders.get(), this);
    // The master dispatcher's number, not the local dispatcher's, decides which orders are listed.
    QVariantList values{Regional_Orders_Condition(Regional_Dispatcher)};
    Build_GrID_Sql_API(Dbg_Orders, Pn_show_Orders, Pn_Orders_Bottom, true, false, QString(), QString(),
                       values, C_ORDER_VIEW_TBL, false, m_model, Qry_Orders.get());
    TQZRZQQuery* q = Qry_Orders.get();
    // The takeover reads its order from the query's current record, not from the grid's selection,
    // so the two must stay in step.
    Follow_Grid_Row(Dbg_Orders, q, m_model);
}

void Tfrm_Regional_Orders::Btn_Change_Dispatcher_To_LocalClick() {
    const int answer = appContext().sink().ask(Translate_Word(QStringLiteral("Are You Sure ? ")),
                                               MessageSink::Yes | MessageSink::No, MessageSink::No);
    // Anything but an explicit Yes leaves the order alone, and No is the preset answer.
    if (answer != MessageSink::Yes)
        return;
    TQZRZQQuery* q = Qry_Orders.get();
    // An inactive or empty query has no current record to read the plant and order number from.
    if (!q->Active() || q->IsEmpty())
        return;
    // Plant and number together name the order; Dispatcher is the one who receives it, and the
    // current time goes with the call.
    Take_Over_Order(int(q->FieldByName(QStringLiteral("COR_PLANT")).AsInteger()),
                    int(q->FieldByName(QStringLiteral("COR_NUMBER")).AsInteger()), Dispatcher, Now());
    openGrid();
}
