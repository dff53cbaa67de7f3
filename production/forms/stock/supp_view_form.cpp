/*
 * Turns the typed range into an SQL condition, fills the docket grid from it and, when the lines
 * tab is opened, fills a second grid for the current docket. Btn_SelectClick keeps the condition
 * in m_condition, and buildDockets makes a new query, model and button strip from it; updating or
 * cancelling a docket runs it again with the same condition. The current record of Qry_Supp_Dock
 * is the shared state: the lines, update, print and cancel steps take their docket key from it, so
 * each first checks that the query is active and not empty.
 */
#include "production/forms/stock/supp_view_form.h"

#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "masterdata/accounts/accounts.h"
#include "production/stock/entry_view.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Reads the query's current record, so the caller must have made sure that there is one.
int intField(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}

} // namespace

TFRM_SUPP_VIEW::TFRM_SUPP_VIEW(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SUPP_VIEW"));
    setWindowTitle(Translated_Caption("Supp Dock View"));
    // The two settings bound the view tables the user may type. Without the second one the upper
    // bound equals the lower, which leaves a single view.
    Supp_Dock_view_TBL = ini::concrete::suppDockViewTbl.reported();
    Supp_Dock_view_TBL_to = ini::concrete::suppDockViewTblTo.valueOr(Supp_Dock_view_TBL);
    Supp_Dock_Lines_view_TBL = ini::concrete::suppDockLinesViewTbl();
    // Unopened queries stand here from the start, so the handlers can ask Active() before the
    // first Select without a null check.
    Qry_Supp_Dock = std::make_unique<TQZRZQQuery>();
    Qry_Lines = std::make_unique<TQZRZQQuery>();

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Range = new QWidget(PageControl1);
    Ts_Supp_Dock = new QWidget(PageControl1);
    Ts_Supp_Dock_Lines = new QWidget(PageControl1);
    PageControl1->addTab(Ts_Range, Translated_Caption("&Range"));
    PageControl1->addTab(Ts_Supp_Dock, Translated_Caption("&Supp dock"));
    PageControl1->addTab(Ts_Supp_Dock_Lines, Translated_Caption("Supp &Dock Lines"));

    Edt_View_Type = Make_Named_Edit(Ts_Range, "Edt_View_Type");
    Edt_View_Type->setText(QString::number(Supp_Dock_view_TBL));
    Edt_Branch_From = Make_Named_Edit(Ts_Range, "Edt_Branch_From");
    Edt_Branch_To = Make_Named_Edit(Ts_Range, "Edt_Branch_To");
    Dtp_From = dateEdit(Ts_Range, "Dtp_From");
    Dtp_To = dateEdit(Ts_Range, "Dtp_To");
    Edt_Supp_Dock_From = Make_Named_Edit(Ts_Range, "Edt_Supp_Dock_From");
    Edt_Supp_Dock_To = Make_Named_Edit(Ts_Range, "Edt_Supp_Dock_To");
    Edt_Docket_From = Make_Named_Edit(Ts_Range, "Edt_Docket_From");
    Edt_Docket_To = Make_Named_Edit(Ts_Range, "Edt_Docket_To");
    Btn_Select = Make_Named_Button(Ts_Range, "Btn_Select", "Select");
    Btn_Cancel = Make_Named_Button(Ts_Range, "Btn_Cancel", "Cancel");
    auto* range = new QFormLayout;
    range->addRow(Translated_Caption("View Type"), Edt_View_Type);
    range->addRow(Translated_Caption("Branch From"), Edt_Branch_From);
    range->addRow(Translated_Caption("Branch To"), Edt_Branch_To);
    range->addRow(Translated_Caption("Date From"), Dtp_From);
    range->addRow(Translated_Caption("Date To"), Dtp_To);
    range->addRow(Translated_Caption("Supplier Docket Number From"), Edt_Supp_Dock_From);
    range->addRow(Translated_Caption("Supplier Docket Number To"), Edt_Supp_Dock_To);
    range->addRow(Translated_Caption("Docket Number From"), Edt_Docket_From);
    range->addRow(Translated_Caption("Docket Number To"), Edt_Docket_To);
    auto* rangeLay = new QVBoxLayout(Ts_Range);
    rangeLay->addLayout(range);
    rangeLay->addLayout(Button_Row({Btn_Select, Btn_Cancel}));
    rangeLay->addStretch(1);

    // Must come before the button row and connectHandlers, because it also creates Btn_Exit and
    // the other buttons they use.
    buildListTabs();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(Button_Row({Btn_Exit}));

    connectHandlers();
    // Tabs 1 and 2 are the dockets and their lines, numbered by the order of the addTab calls
    // above. Btn_SelectClick shows them once there is a result.
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(2, false);
    PageControl1->setCurrentWidget(Ts_Range);
    // Doubles as the first fill of the range: it sets the default dates and the focus.
    Btn_CancelClick();
    move(127, 51);
}

void TFRM_SUPP_VIEW::buildListTabs() {
    Make_Grid_Panel(Ts_Supp_Dock, "Dbg_Supp_Dock", Pn_Supp_Dock, Dbg_Supp_Dock, Pn_Supp_Dock_Bottom,
                    "Pn_Supp_Dock_Bottom");
    Btn_Update = Make_Named_Button(Ts_Supp_Dock, "Btn_Update", "Update");
    Btn_Cancel_Docket = Make_Named_Button(Ts_Supp_Dock, "Btn_Cancel_Docket", "Cancel Docket");
    Btn_Print_Document = Make_Named_Button(Ts_Supp_Dock, "Btn_Print_Document", "Print Document");
    QBF_Supp_Dock = Make_Named_Captioned<TXQQBF>(Ts_Supp_Dock, "QBF_Supp_Dock", QStringLiteral("QBF"));
    Print_Supp_Dock =
        Make_Named_Captioned<Txqprint>(Ts_Supp_Dock, "Print_Supp_Dock", QStringLiteral("Print"));
    auto* dockTab = new QVBoxLayout(Ts_Supp_Dock);
    dockTab->addWidget(Pn_Supp_Dock, 1);
    dockTab->addLayout(
        Button_Row({Btn_Update, Btn_Cancel_Docket, Btn_Print_Document, QBF_Supp_Dock, Print_Supp_Dock}));

    Make_Grid_Panel(Ts_Supp_Dock_Lines, "Dbg_Lines", Pn_Lines, Dbg_Lines, Pn_Lines_Bottom);
    QBF_Lines = Make_Named_Captioned<TXQQBF>(Ts_Supp_Dock_Lines, "QBF_Lines", QStringLiteral("QBF"));
    Print_Lines = Make_Named_Captioned<Txqprint>(Ts_Supp_Dock_Lines, "Print_Lines", QStringLiteral("Print"));
    auto* linesTab = new QVBoxLayout(Ts_Supp_Dock_Lines);
    linesTab->addWidget(Pn_Lines, 1);
    linesTab->addLayout(Button_Row({QBF_Lines, Print_Lines}));

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
}

void TFRM_SUPP_VIEW::connectHandlers() {
    Guarded_Clicks<TFRM_SUPP_VIEW>(
        this, {{Btn_Select, "TFRM_SUPP_VIEW.Btn_SelectClick", &TFRM_SUPP_VIEW::Btn_SelectClick},
               {Btn_Cancel, "TFRM_SUPP_VIEW.Btn_CancelClick", &TFRM_SUPP_VIEW::Btn_CancelClick},
               {Btn_Update, "TFRM_SUPP_VIEW.Btn_UpdateClick", &TFRM_SUPP_VIEW::Btn_UpdateClick},
               {Btn_Print_Document, "TFRM_SUPP_VIEW.Btn_Print_DocumentClick",
                &TFRM_SUPP_VIEW::Btn_Print_DocumentClick},
               {Btn_Cancel_Docket, "TFRM_SUPP_VIEW.Btn_Cancel_DocketClick",
                &TFRM_SUPP_VIEW::Btn_Cancel_DocketClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // A double click on a docket does the same as the Update button.
    connect(Dbg_Supp_Dock, &QTableView::doubleClicked, this,
            [this] { guarded("TFRM_SUPP_VIEW.Dbg_Supp_DockDblClick", [this] { Btn_UpdateClick(); }); });
    // The lines are read when their tab becomes current, not with the docket grid. They therefore
    // belong to the docket current at that moment, and coming back after choosing another docket
    // builds them again.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Ts_Supp_Dock_Lines)
            guarded("TFRM_SUPP_VIEW.Ts_Supp_Dock_LinesShow", [this] { Set_XQ_SUPP_DOCK_LINES(); });
    });
}

// Defaulted here, where db_query.h is included, because the unique_ptr members need the complete
// query type to delete it.
TFRM_SUPP_VIEW::~TFRM_SUPP_VIEW() = default;

// A number outside the two bounds falls back to the first view, and text that is no number is
// tested as 0. With bounds 410 and 412, typing 411 gives 411, while 415 or an empty box gives 410.
int TFRM_SUPP_VIEW::viewType() const {
    const int typed = Edt_View_Type->text().trimmed().toInt();
    return typed >= Supp_Dock_view_TBL && typed <= Supp_Dock_view_TBL_to ? typed : Supp_Dock_view_TBL;
}

// Resets the range only: the typed view type, the stored condition and a grid already built stay
// as they are.
void TFRM_SUPP_VIEW::Btn_CancelClick() {
    const SuppViewRange r = Supp_View_Default_Range(Today().toDate());
    for (QLineEdit* e : {Edt_Branch_From, Edt_Branch_To, Edt_Supp_Dock_From, Edt_Supp_Dock_To,
                         Edt_Docket_From, Edt_Docket_To})
        e->clear();
    Dtp_From->setDate(r.dateFrom);
    Dtp_To->setDate(r.dateTo);
    Edt_Branch_From->setFocus();
}

void TFRM_SUPP_VIEW::Btn_SelectClick() {
    SuppViewRange r;
    r.branchFrom = Edt_Branch_From->text();
    r.branchTo = Edt_Branch_To->text();
    r.dateFrom = Dtp_From->date();
    r.dateTo = Dtp_To->date();
    r.suppFrom = Edt_Supp_Dock_From->text();
    r.suppTo = Edt_Supp_Dock_To->text();
    r.docketFrom = Edt_Docket_From->text();
    r.docketTo = Edt_Docket_To->text();
    QString refusal;
    const QString condition = Supp_View_Condition(r, refusal);
    // A refused range returns before m_condition is replaced, so a docket list already on screen
    // can still be rebuilt from the condition it was made with.
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    m_condition = condition;
    if (!buildDockets(condition))
        return;
    // With no docket found, the docket tab becomes visible but the form stays on the range, ready
    // for another try; the lines tab needs at least one docket.
    const bool any = Qry_Supp_Dock->Active() && !Qry_Supp_Dock->IsEmpty();
    PageControl1->setTabVisible(1, true);
    PageControl1->setTabVisible(2, any);
    if (any)
        PageControl1->setCurrentWidget(Ts_Supp_Dock);
}

// Rebuilds the docket grid from nothing and returns false when the grid could not be built. The
// old model goes before its query, because it was given a plain pointer to that query.
bool TFRM_SUPP_VIEW::buildDockets(const QString& condition) {
    delete m_model;
    m_model = nullptr;
    Qry_Supp_Dock = std::make_unique<TQZRZQQuery>();
    // Replacing the whole strip removes the buttons of the previous view together with their
    // connections, so none is bound twice.
    delete Pn_Supp_Dock_Bottom;
    Pn_Supp_Dock_Bottom = Make_Named<QWidget>(Pn_Supp_Dock, "Pn_Supp_Dock_Bottom");
    Pn_Supp_Dock->layout()->addWidget(Pn_Supp_Dock_Bottom);
    m_model = new QueryTableModel(Qry_Supp_Dock.get(), this);
    const QString heading =
        Build_Range_Desc(Translated_Caption("Branch"), Edt_Branch_From->text(), Edt_Branch_To->text()) +
        Build_Range_Desc(Translated_Caption("Date"), Rep_Date_Str(DateTime::fromDate(Dtp_From->date())),
                         Rep_Date_Str(DateTime::fromDate(Dtp_To->date()))) +
        Build_Range_Desc(Translated_Caption("Supplier Docket"), Edt_Supp_Dock_From->text(),
                         Edt_Supp_Dock_To->text()) +
        Build_Range_Desc(Translated_Caption("Docket"), Edt_Docket_From->text(), Edt_Docket_To->text());
    // A range with no bound at all chooses every docket.
    QVariantList values{condition.isEmpty() ? QStringLiteral("1 = 1") : condition};
    // Read once, so that the grid, the QBF button and the print button are given the same table
    // number.
    const int view = viewType();
    // The condition travels as the first of the values while the extra condition stays empty; the
    // lines grid does the reverse. It has to stand as a condition by itself, hence the always-true
    // text for an empty range.
    if (!Build_GrID_Sql_API(Dbg_Supp_Dock, Pn_Supp_Dock, Pn_Supp_Dock_Bottom, true, false, heading, QString(),
                            values, view, false, m_model, Qry_Supp_Dock.get()))
        return false;
    TQZRZQQuery* q = Qry_Supp_Dock.get();
    // These buttons are given a plain pointer to the query, which is a new object after every
    // rebuild, so they have to be set again each time.
    QBF_Supp_Dock->XQ_QBF_QRY = q;
    QBF_Supp_Dock->XQ_QBF_TYPE = QStringLiteral("T");
    QBF_Supp_Dock->XQ_QBF_OBJ_NO = view;
    Print_Supp_Dock->XQ_REP_QRY = q;
    Print_Supp_Dock->XQ_REP_TYPE = QStringLiteral("T");
    Print_Supp_Dock->XQ_REP_OBJ_NO = view;
    // The handlers read the docket from the query's current record, so the grid row and that
    // record have to move together.
    Follow_Grid_Row(Dbg_Supp_Dock, q, m_model);
    Bind_Sub_Table_Buttons();
    return true;
}

// Runs after the grid is built, since the strip was created empty just before and the buttons
// found here are those the build put in it. The name is copied into the handler because it is all
// that tells the buttons apart.
void TFRM_SUPP_VIEW::Bind_Sub_Table_Buttons() {
    for (QPushButton* b : Pn_Supp_Dock_Bottom->findChildren<QPushButton*>())
        connect(b, &QPushButton::clicked, this, [this, name = b->objectName()] {
            guarded("TFRM_SUPP_VIEW.Sub_Table_Btn_Click", [this, name] { Sub_Table_Btn_Click(name); });
        });
}

// The button's name carries the two numbers the report service needs; a name that does not yield
// them is ignored.
void TFRM_SUPP_VIEW::Sub_Table_Btn_Click(const QString& name) {
    int kind = 0, field = 0;
    if (Sub_Table_Button_Numbers(name, kind, field))
        Report_Service().Exec_Sub_Tbl_Btn(kind, field, viewType(), Qry_Supp_Dock.get());
}

// Follows the same order as buildDockets: the model is deleted before its query is replaced, and
// the strip is made anew.
void TFRM_SUPP_VIEW::Set_XQ_SUPP_DOCK_LINES() {
    if (!Qry_Supp_Dock->Active() || Qry_Supp_Dock->IsEmpty())
        return;
    const int branch = intField(*Qry_Supp_Dock, "SPD_BRANCH_NO");
    const int number = intField(*Qry_Supp_Dock, "SPD_DOCKET_NO");
    delete m_linesModel;
    m_linesModel = nullptr;
    Qry_Lines = std::make_unique<TQZRZQQuery>();
    delete Pn_Lines_Bottom;
    Pn_Lines_Bottom = new QWidget(Pn_Lines);
    Pn_Lines->layout()->addWidget(Pn_Lines_Bottom);
    m_linesModel = new QueryTableModel(Qry_Lines.get(), this);
    QVariantList values;
    // The leading "and" makes this a continuation of a condition, not a whole one. Branch 3 and
    // docket 120 give " and SPDL_BRANCH = 3 and SPDL_DOCKET_NO = 120"; both are ints, so no
    // quoting is needed.
    const QString condition =
        QStringLiteral(" and SPDL_BRANCH = %1 and SPDL_DOCKET_NO = %2").arg(branch).arg(number);
    Build_GrID_Sql_API(
        Dbg_Lines, Pn_Lines, Pn_Lines_Bottom, true, false,
        Build_Range_Desc(Translated_Caption("Branch"), QString::number(branch), QString::number(branch)) +
            Build_Range_Desc(Translated_Caption("Docket"), QString::number(number), QString::number(number)),
        condition, values, Supp_Dock_Lines_view_TBL, false, m_linesModel, Qry_Lines.get());
    QBF_Lines->XQ_QBF_QRY = Qry_Lines.get();
    QBF_Lines->XQ_QBF_TYPE = QStringLiteral("T");
    QBF_Lines->XQ_QBF_OBJ_NO = Supp_Dock_Lines_view_TBL;
    Print_Lines->XQ_REP_QRY = Qry_Lines.get();
    Print_Lines->XQ_REP_TYPE = QStringLiteral("T");
    Print_Lines->XQ_REP_OBJ_NO = Supp_Dock_Lines_view_TBL;
}

void TFRM_SUPP_VIEW::Btn_UpdateClick() {
    if (!Qry_Supp_Dock->Active() || Qry_Supp_Dock->IsEmpty())
        return;
    // The key is copied out now because the rebuild after the entry form replaces the query it
    // comes from.
    const SuppDockKey key{intField(*Qry_Supp_Dock, "SPD_DOCKET_TYPE"),
                          intField(*Qry_Supp_Dock, "SPD_BRANCH_NO"),
                          intField(*Qry_Supp_Dock, "SPD_DOCKET_NO")};
    // The docket is read again by its key, so the refusal and the choice of entry form rest on the
    // stored docket and not on the grid row. If it can no longer be read, nothing happens.
    const auto docket = Read_Supp_Dock(key);
    if (!docket)
        return;
    const QString refusal = Supp_Dock_Update_Refusal(*docket);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    Open_Form(Supp_Dock_Entry_Form(*docket),
              {{QStringLiteral("Update_Mode"), true},
               {QStringLiteral("SPD_DOCKET_TYPE"), key.type},
               {QStringLiteral("Entry_Type"), key.type},
               {QStringLiteral("Spd_docket_No"), key.number},
               {QStringLiteral("Spd_branch_no"), key.branch}},
              true, this);
    // The entry form may have changed the docket or moved it out of the range, so the list is read
    // again with the stored condition.
    if (!buildDockets(m_condition))
        return;
    // Returns to the edited docket in the new query by all three parts of its key. When the range
    // no longer holds it, the loop runs to the end without a match.
    for (Qry_Supp_Dock->First(); !Qry_Supp_Dock->Eof(); Qry_Supp_Dock->Next())
        if (intField(*Qry_Supp_Dock, "SPD_DOCKET_TYPE") == key.type &&
            intField(*Qry_Supp_Dock, "SPD_DOCKET_NO") == key.number &&
            intField(*Qry_Supp_Dock, "SPD_BRANCH_NO") == key.branch)
            break;
}

void TFRM_SUPP_VIEW::Btn_Print_DocumentClick() {
    if (!Qry_Supp_Dock->Active() || Qry_Supp_Dock->IsEmpty())
        return;
    Report_Service().Print_Obj_Document(ini::general::suppDockPrintTbl(), 0,
                                        intField(*Qry_Supp_Dock, "SPD_BRANCH_NO"), 2,
                                        intField(*Qry_Supp_Dock, "SPD_DOCKET_NO"));
}

void TFRM_SUPP_VIEW::Btn_Cancel_DocketClick() {
    if (!Qry_Supp_Dock->Active() || Qry_Supp_Dock->IsEmpty())
        return;
    // Anything but an explicit Ok leaves the docket alone.
    if (appContext().sink().ask(Translated_Caption("Are You Sure You Want To Delete This Supplier docket?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The key is filled by position, in the order type, branch, number as in Btn_UpdateClick. All
    // three are ints, so a swapped pair would compile and name another docket.
    Cancel_Supp_Dock({intField(*Qry_Supp_Dock, "SPD_DOCKET_TYPE"), intField(*Qry_Supp_Dock, "SPD_BRANCH_NO"),
                      intField(*Qry_Supp_Dock, "SPD_DOCKET_NO")},
                     appContext().login.userId);
    buildDockets(m_condition);
}
