/*
 * Shows an order's remaining dockets in a grid and works through them by handing the current one
 * to docket management. The first show reads the view number and builds the list; Do_CloseClick
 * then rereads the docket and rebuilds the list when its status ends closed. The result gathers in
 * All_Closed, which the rebuild, Continue and done() can each turn on. Leaving through close()
 * also ends in done(), so the list is judged a last time there.
 */
#include "dockets/forms/dockets_to_close_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/dockets/docket_rows.h"
#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "dockets/docket_status.h"
#include "dockets/forms/shd_manag_form.h"
#include "dockets/shd_manag.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

TFrm_Ship_Dockets_To_Close::TFrm_Ship_Dockets_To_Close(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Ship_Dockets_To_Close"));
    setWindowTitle(QStringLiteral("Shipping Dockets To Close"));
    Pn_List_Top = new QWidget(this);
    Pn_List_Top->setObjectName(QStringLiteral("Pn_List_Top"));
    Dbg_List = new QTableView(Pn_List_Top);
    Dbg_List->setObjectName(QStringLiteral("Dbg_List"));
    Dbg_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_List->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* top = new QVBoxLayout(Pn_List_Top);
    top->addWidget(Dbg_List, 1);
    Btn_Do_Close = Make_Named_Button(this, "Btn_Do_Close", "Do Close");
    Btn_Continue = Make_Named_Button(this, "Btn_Continue", "Continue");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_List_Top, 1);
    layout->addLayout(Button_Row({Btn_Do_Close, Btn_Continue, Btn_Exit}));
    layout->addWidget(StatusBar1);
    connect(Btn_Do_Close, &QPushButton::clicked, this,
            [this] { guarded("Btn_Do_CloseClick", [this] { Do_CloseClick(); }); });
    connect(Btn_Continue, &QPushButton::clicked, this,
            [this] { guarded("Btn_ContinueClick", [this] { ContinueClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { guarded("Btn_ExitClick", [this] { close(); }); });
    Qry_List = std::make_unique<TQZRZQQuery>();
    All_Closed = false;
}

TFrm_Ship_Dockets_To_Close::~TFrm_Ship_Dockets_To_Close() {
    // The model reads the query: it goes first.
    delete m_model;
}

void TFrm_Ship_Dockets_To_Close::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog gets a show event again when it is hidden and shown, and the list must not be
    // rebuilt under the user then.
    if (m_shown)
        return;
    // Set before the work, so a failure while building the list is not repeated at the next show.
    m_shown = true;
    guarded("Frm_Ship_Dockets_To_CloseShow", [this] {
        SHIP_DOCK_VIEW_TBL = ini::concrete::shipDockToCloseViewTbl.reported();
        Refresh_And_Build();
    });
}

int TFrm_Ship_Dockets_To_Close::listedRows() const {
    return Qry_List && Qry_List->Active() ? Qry_List->RecordCount() : 0;
}

void TFrm_Ship_Dockets_To_Close::Refresh_And_Build() {
    // The grid lets go of the old model before the query under it goes.
    delete m_model;
    // Cleared at once, so that if a later step throws, the destructor does not delete the same
    // model twice.
    m_model = nullptr;
    Qry_List = std::make_unique<TQZRZQQuery>();
    delete Pn_List_Bottom;
    Pn_List_Bottom = new QWidget(Pn_List_Top);
    Pn_List_Bottom->setObjectName(QStringLiteral("Pn_List_Bottom"));
    Pn_List_Top->layout()->addWidget(Pn_List_Bottom);
    m_model = new QueryTableModel(Qry_List.get(), this);
    // The view takes its parameters by position: the order's plant first, then its number.
    QVariantList values{QString::number(Order_plant), QString::number(Order_number)};
    Build_GrID_Sql_API(Dbg_List, Pn_List_Top, Pn_List_Bottom, true, false, SHD_DESCRIPTION, QString(), values,
                       SHIP_DOCK_VIEW_TBL, false, m_model, Qry_List.get());
    // The or keeps an earlier true. Listing 2 dockets leaves the flag as it was, and listing 0
    // sets it.
    All_Closed = All_Closed || listedRows() == 0;
}

void TFrm_Ship_Dockets_To_Close::Do_CloseClick() {
    if (listedRows() == 0)
        return;
    // Plant and number are copied out of the row because they serve twice: as presets for docket
    // management and to read the docket back afterwards.
    const int plant = int(Qry_List->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
    const int number = int(Qry_List->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
    Open_Form(kShdManagForm,
              {{QStringLiteral("Opening_Operation"), ShdOperation::Close},
               {QStringLiteral("The_Plant"), plant},
               {QStringLiteral("The_Shd"), number},
               {QStringLiteral("From_Dispatch"), true},
               {QStringLiteral("Dispatcher"), Local_Dispatcher},
               {QStringLiteral("Local_Disp"), Is_Local}},
              true, this);
    // What the user did in the other form is judged by the docket's stored status, not by the
    // form's result. A docket that is gone or not ended closed leaves the list as it stands.
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d || !Ends_Closed(d->status))
        return;
    Refresh_And_Build();
    if (listedRows() == 0)
        close();
}

void TFrm_Ship_Dockets_To_Close::ContinueClick() {
    // Must come before close(), because done() can only add to this flag and the opener reads it
    // once the form has ended.
    All_Closed = true;
    close();
}

void TFrm_Ship_Dockets_To_Close::done(int result) {
    All_Closed = All_Closed || listedRows() == 0;
    QDialog::done(result);
}
