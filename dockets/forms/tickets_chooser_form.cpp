/*
 * Lists delivery dockets in a grid and hands back the chosen one through the fields the caller
 * preset. The first show turns the presets into a condition and fills the grid from a query, so
 * they must be set before the dialog is shown. Moving through the grid moves the query's record
 * with it, and confirming reads the docket's key from that record.
 */
#include "dockets/forms/tickets_chooser_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "dockets/docket_chooser.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrm_tickets_chooser::Tfrm_tickets_chooser(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_tickets_chooser"));
    setWindowTitle(QStringLiteral("Select Document"));
    Pn_Grid = new QWidget(this);
    Pn_Grid->setObjectName(QStringLiteral("Pn_Grid"));
    Dbg_Tickets = new QTableView(Pn_Grid);
    Dbg_Tickets->setObjectName(QStringLiteral("Dbg_Tickets"));
    Dbg_Tickets->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Tickets->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Tickets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(Pn_Grid))->addWidget(Dbg_Tickets, 1);
    Btn_OK = Make_Named_Button(this, "Btn_OK", "OK");
    Btn_Close = Make_Named_Button(this, "Btn_Close", "Close");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_Grid, 1);
    layout->addLayout(Button_Row({Btn_OK, Btn_Close}));
    connect(Btn_OK, &QPushButton::clicked, this, [this] { guarded("Btn_OKClick", [this] { OKClick(); }); });
    connect(Btn_Close, &QPushButton::clicked, this,
            [this] { guarded("Btn_CloseClick", [this] { reject(); }); });
    connect(Dbg_Tickets, &QTableView::doubleClicked, this,
            [this] { guarded("Dbg_TicketsDblClick", [this] { OKClick(); }); });
    Qry_Tickets = std::make_unique<TQZRZQQuery>();
}

// The model is a child of this dialog, so Qt would delete it only in the base destructor, after
// the Qry_Tickets member is already gone.
Tfrm_tickets_chooser::~Tfrm_tickets_chooser() {
    // The grid's model reads the query: it goes first.
    delete m_model;
}

void Tfrm_tickets_chooser::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog can be shown again after being hidden. The list is built on the first show only, so
    // presets changed later do not alter it.
    if (m_shown)
        return;
    m_shown = true;
    guarded("frm_tickets_chooserShow", [this] { buildList(); });
}

void Tfrm_tickets_chooser::buildList() {
    SHIP_DOCK_VIEW_TBL = ini::concrete::shipDockViewTbl();
    // Without a view table the query is never opened here, so listedRows() gives 0 and OK hands
    // back 0 and 0.
    if (SHIP_DOCK_VIEW_TBL <= 0)
        return;
    DocketChooserContext c;
    c.customer = customer;
    c.site = site;
    c.order = order;
    c.orderPlant = order_plant;
    // Here ticket_plant is an input that helps narrow the list; OKClick() later overwrites it with
    // the result.
    c.plant = ticket_plant;
    c.item = Ticket_item;
    condition = Docket_Chooser_Condition(c);
    delete m_model;
    m_model = new QueryTableModel(Qry_Tickets.get(), this);
    Pn_Grid_Bottom = new QWidget(Pn_Grid);
    Pn_Grid_Bottom->setObjectName(QStringLiteral("Pn_Grid_Bottom"));
    Pn_Grid->layout()->addWidget(Pn_Grid_Bottom);
    // The docket views take a condition: with nothing to narrow by, every docket.
    QVariantList values{condition.isEmpty() ? QStringLiteral(" 1 = 1") : condition};
    Build_GrID_Sql_API(Dbg_Tickets, Pn_Grid, Pn_Grid_Bottom, true, false, QString(), QString(), values,
                       SHIP_DOCK_VIEW_TBL, false, m_model, Qry_Tickets.get());
    // A view has a selection model only once it has a model, so this connection has to follow the
    // grid build.
    if (Dbg_Tickets->selectionModel())
        connect(Dbg_Tickets->selectionModel(), &QItemSelectionModel::currentRowChanged, Dbg_Tickets,
                [q = Qry_Tickets.get()](const QModelIndex& current) {
                    // Grid rows count from 0 and records from 1, so row 0 is record 1. An invalid
                    // index, as when the current row is cleared, leaves the record where it was.
                    if (current.isValid() && q->Active())
                        q->setRecNo(current.row() + 1);
                });
}

int Tfrm_tickets_chooser::listedRows() const {
    return Qry_Tickets && Qry_Tickets->Active() ? Qry_Tickets->RecordCount() : 0;
}

// Shared by the OK button and a double click. The key comes from the query's current record, which
// the row-change handler set in buildList() keeps in step with the grid.
void Tfrm_tickets_chooser::OKClick() {
    if (listedRows() == 0) {
        ticket_num = 0;
        ticket_plant = 0;
    } else {
        ticket_num = int(Qry_Tickets->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        ticket_plant = int(Qry_Tickets->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
    }
    accept();
}
