/*
 * Lists app orders in a grid built from a configured view table and lets the user accept or reject
 * the current one. The constructor only lays out widgets and reads settings; the first show builds
 * the grid. From then on the query's current row drives everything: each scroll sets the two
 * buttons by the row's status and reloads its additions. Accept and Reject read the order from
 * that row and then rebuild the list, which replaces both query and model, so no pointer to either
 * may be kept across a rebuild.
 */
#include "orders/forms/orders_app_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "orders/entry/app_orders.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kErrCode = 9888;

} // namespace

TFrm_Orders_App::TFrm_Orders_App(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Orders_App"));
    setWindowTitle(QStringLiteral("App Orders"));
    Pn_Orders = Make_Named<QWidget>(this, "Pn_Orders");
    Dbg_Orders_App = Make_Named<QTableView>(Pn_Orders, "Dbg_Orders_App");
    Dbg_Orders_App->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Orders_App->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* top = new QVBoxLayout(Pn_Orders);
    top->addWidget(Dbg_Orders_App, 1);

    Grd_Additions = new QTableWidget(0, 4, this);
    Grd_Additions->setObjectName(QStringLiteral("additions"));
    Grd_Additions->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Quantity"),
                                              QStringLiteral("DESCRIPTION"), QStringLiteral("Code")});
    Grd_Additions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Additions->verticalHeader()->hide();

    Btn_Accept = Make_Named_Button(this, "Btn_Accept", "Accept");
    Btn_Reject = Make_Named_Button(this, "Btn_Reject", "Reject");
    btn_Delete = Make_Named_Button(this, "btn_Delete", "Delete");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_Orders, 3);
    layout->addWidget(Grd_Additions, 1);
    layout->addLayout(Button_Row({Btn_Accept, Btn_Reject, btn_Delete, Btn_Exit}));
    layout->addWidget(StatusBar1);
    Guarded_Clicks<TFrm_Orders_App>(this,
                                    {{Btn_Accept, "Btn_AcceptClick", &TFrm_Orders_App::Btn_AcceptClick},
                                     {Btn_Reject, "Btn_RejectClick", &TFrm_Orders_App::Btn_RejectClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { reject(); });

    // This unopened query stands in until the first show, because currentOrder uses the pointer
    // without a null check.
    Qry_Active_Order = std::make_unique<TQZRZQQuery>();
    guarded("FormCreate", [this] {
        APP_ORDER_VIEW_TBL = ini::concrete::appOrderViewTbl.reported();
        Local_Plant = ini::concrete::plant.reported();
        // A plant setting of 0 counts as not set, and the branch number takes its place.
        if (Local_Plant == 0)
            Local_Plant = ini::general::branch();
    });
}

TFrm_Orders_App::~TFrm_Orders_App() {
    // The model reads the query: it goes first.
    delete m_model;
}

// The list is built at the first show rather than in the constructor, so that a bDaily set in
// between still reaches the condition. Later shows keep the grid as it is.
void TFrm_Orders_App::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] {
        buildGrid();
        Dts_Orders_AppDataChange();
    });
}

// Builds the list from scratch with a new query, model and bottom panel. The condition is worked
// out from the current time on each call, so a rebuild also moves the time window. It does not
// refresh the buttons or the additions; the callers do that afterwards.
void TFrm_Orders_App::buildGrid() {
    const int days = ini::concrete::appOrderDisplayLastHours();
    QVariantList values{App_Orders_Condition(bDaily, Local_Plant, Now(), days)};
    // The old model goes first, since it reads the query that is replaced two lines below.
    delete m_model;
    m_model = nullptr;
    Qry_Active_Order = std::make_unique<TQZRZQQuery>();
    Qry_Active_Order->setDatabaseNumber(0);
    delete Pn_Orders_Bottom;
    Pn_Orders_Bottom = Make_Named<QWidget>(Pn_Orders, "Pn_Orders_Bottom");
    Pn_Orders->layout()->addWidget(Pn_Orders_Bottom);
    m_model = new QueryTableModel(Qry_Active_Order.get(), this);
    if (!Build_GrID_Sql_API(Dbg_Orders_App, Pn_Orders, Pn_Orders_Bottom, true, false, QString(), QString(),
                            values, APP_ORDER_VIEW_TBL, false, m_model, Qry_Active_Order.get()))
        return;
    TQZRZQQuery* q = Qry_Active_Order.get();
    Follow_Grid_Row(Dbg_Orders_App, q, m_model);
    // The hook belongs to the query object, so each new query needs its own. It is set after the
    // grid is built, which is why the callers run Dts_Orders_AppDataChange themselves for the
    // first row.
    q->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Dts_Orders_AppDataChange", [this] { Dts_Orders_AppDataChange(); });
    };
}

// Returns false and leaves both arguments untouched when the query is closed or has no rows, so
// the callers start them at 0.
bool TFrm_Orders_App::currentOrder(int& plant, int& number) const {
    if (!Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty())
        return false;
    plant = int(Qry_Active_Order->FieldByName(QStringLiteral("CORT_PLANT")).AsInteger());
    number = int(Qry_Active_Order->FieldByName(QStringLiteral("CORT_ORDER_NUM")).AsInteger());
    return true;
}

void TFrm_Orders_App::Dts_Orders_AppDataChange() {
    int plant = 0, number = 0;
    const bool hasRow = currentOrder(plant, number);
    // The status is read only after hasRow has proved that there is a row; without one both
    // buttons go grey.
    const bool open =
        hasRow &&
        App_Order_Open(int(Qry_Active_Order->FieldByName(QStringLiteral("CORT_STATUS")).AsInteger()));
    Btn_Accept->setEnabled(open);
    Btn_Reject->setEnabled(open);
    try {
        // With no row this asks for plant 0 and order -1, which still clears the additions left by
        // the previous row.
        LoadAdditions(plant, hasRow ? number : -1);
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        // A failed load is reported inside LoadAdditions and does not get here; this handler
        // covers exceptions thrown outside that inner try block.
        Log_Err(QStringLiteral("Failed to display additions : ") + error, kErrCode);
        Show_Msg(Translate_Word(QStringLiteral("Failed to display additions")) + QStringLiteral(" : ") +
                 error);
    }
}

void TFrm_Orders_App::LoadAdditions(int Order_plant, int Order_num) {
    // Emptied before the load, so that a failure leaves an empty grid and not another order's
    // additions.
    Grd_Additions->setRowCount(0);
    QList<AppOrderAddition> rows;
    try {
        rows = Load_App_Additions(Order_plant, Order_num);
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        Log_Err(QStringLiteral("Failed to load app order additions : ") + error, 2012);
        Show_Msg(Translate_Word(QStringLiteral("Failed to load app order additions")) +
                 QStringLiteral(" : ") + error);
        return;
    }
    Grd_Additions->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const AppOrderAddition& a = rows[r];
        // The cells follow the header order: Item, Quantity, DESCRIPTION, Code. A code of 0 or
        // less gives an empty cell, while a quantity of 0 is shown as 0.
        const QStringList cells{a.item, QString::number(a.quantity), a.description,
                                a.code > 0 ? QString::number(a.code) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            Grd_Additions->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFrm_Orders_App::reopen(int plant, int number) {
    buildGrid();
    // The result is not checked: if the order has left the list, the buttons and additions follow
    // whichever row is current.
    Qry_Active_Order->Locate(QStringLiteral("CORT_PLANT;CORT_ORDER_NUM"), {plant, number});
    Dts_Orders_AppDataChange();
}

void TFrm_Orders_App::Btn_AcceptClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    const AppAcceptResult r = Accept_App_Order(plant, number);
    // A negative status leaves the list as it stands. The messages are shown in either case, after
    // any reload.
    if (r.status >= 0)
        reopen(plant, number);
    for (const QString& m : r.messages)
        Show_Msg(m);
}

void TFrm_Orders_App::Btn_RejectClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return;
    Reject_App_Order(plant, number);
    reopen(plant, number);
}
