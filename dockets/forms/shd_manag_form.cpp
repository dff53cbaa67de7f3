/*
 * Finds one ship docket by plant and number and closes it, voids it, credits it or moves it to
 * another order; printing, samples and batch quantities start from the same two boxes. Each
 * operation has two halves: a Move_To method checks the docket, fills a hidden tab and shows it,
 * then a Bt_Do handler gathers that tab's boxes into an input structure for the docket functions.
 * The halves share members such as The_Shd and Shd_to_credit_qnt, so the preparation has to run
 * first. The first show event fills the boxes and starts the operation the caller chose.
 */
#include "dockets/forms/shd_manag_form.h"

#include "core/access/supervisor_pswd.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/frm_pswd.h"
#include "core/forms/modal.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/datetime.h"
#include "dockets/change_dest.h"
#include "dockets/docket_close.h"
#include "dockets/docket_void.h"
#include "dockets/forms/addition_grid.h"
#include "dockets/forms/docket_boxes.h"
#include "dockets/shd_manag.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// A code edit over the plants, with its description going to the given label. Used for the
// identification, the four operation pages, the return plant and the plant of the new order.
TSlctAdo* plantPicker(QWidget* parent, const char* name, QLabel* label) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = label;
    p->EMPTY_SELECT = Translate_Word(QStringLiteral("Not Selected"));
    // The select carries its own where clause because Loc_Sql below starts with " and": without a
    // condition here the appended text would not be valid SQL.
    p->Sel_Sql = {
        QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM > -1").arg(Plant_Row_Shape().table())};
    p->Loc_Sql = QStringLiteral(" and B_P_NUM = ");
    p->Sel_Code_FNAME = QStringLiteral("B_P_NUM");
    p->Sel_Desc_FNAME = QStringLiteral("B_P_NAME");
    p->Sel_Order_By = QStringLiteral("B_P_NUM");
    return p;
}

// A code edit over the lines of value table 3202 in a range of reasons.
TSlctAdo* reasonPicker(QWidget* parent, const char* name, QLabel* label, int from, int to) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = label;
    p->Sel_Sql = {QStringLiteral("select LINEID as code , DESCRIPTION from XQVALUES where TABLEID =3202 "
                                 "and LINEID >= %1 and LINEID <= %2")
                      .arg(from)
                      .arg(to)};
    // The condition has to name the column LINEID, since the alias "code" from the select list
    // cannot be used in a where clause. The result column, in contrast, is found by the alias.
    p->Loc_Sql = QStringLiteral(" and LINEID = ");
    p->Sel_Code_FNAME = QStringLiteral("code");
    p->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return p;
}

QCheckBox* namedCheck(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

QTimeEdit* timeEdit(QWidget* parent, const char* name) {
    auto* e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

// A moment shown as its date and its time of day.
void setMoment(QDateEdit* date, QTimeEdit* time, DateTime t) {
    date->setDate(t.toDate());
    time->setTime(t.toTime());
}

// The reverse of setMoment: joins the two boxes to one moment again when the closing is carried
// out.
DateTime momentOf(const QDateEdit* date, const QTimeEdit* time) {
    return DateTime::fromDateAndTime(date->date(), time->time());
}

QHBoxLayout* momentRow(QDateEdit* date, QTimeEdit* time) {
    auto* row = new QHBoxLayout;
    row->addWidget(date);
    row->addWidget(time);
    row->addStretch(1);
    return row;
}

// The label takes the spare width, so a long description has room while the edit keeps its size.
QHBoxLayout* withLabel(QWidget* edit, QLabel* label) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(label, 1);
    return row;
}

} // namespace

// Builds the whole screen once, with every operation page in place from the start; later only the
// visibility of the tabs and the contents change. The exception is the orders grid, which
// Move_To_Change_Dest makes anew for each docket.
Tfrm_Shd_Manag::Tfrm_Shd_Manag(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Shd_Manag"));
    setWindowTitle(QStringLiteral("Ship Docket ManagMent"));
    // Without a whole number here the screen is not made; Get_INI_Int has said why.
    const int view = ini::concrete::aOrderViewTbl.checked().value_or(INT_MIN);
    // INT_MIN marks a missing setting, so that 0 and ordinary negative numbers still count as
    // read. When it is missing, the constructor goes on and builds the controls, but setVisible
    // and exec refuse to open the screen.
    m_createdOk = view != INT_MIN;
    Select_AORDER_VIEW_TBL = m_createdOk ? view : 0;

    Pc_Shd_Managment = new QTabWidget(this);
    Pc_Shd_Managment->setObjectName(QStringLiteral("Pc_Shd_Managment"));
    Ts_Shd_Id = buildIdentificationPage();
    Pc_Shd_Managment->addTab(Ts_Shd_Id, QStringLiteral("Identification"));
    // The four page frames come first, because the build methods below work on the Ts_ pointers
    // and insert their controls into the layouts made here.
    m_close = makeOperationPage("Ts_Shd_Close", "Select_Plant_To_Close", "Edt_Shd_To_Close");
    m_cancel = makeOperationPage("Ts_Shd_Cancel", "Select_Plant_To_Cancel", "Edt_Shd_To_Cancel");
    m_changeDest = makeOperationPage("Ts_Shd_Change_Dest", "Select_Plant_To_Change", "Edt_Shd_To_Change");
    m_credit = makeOperationPage("Ts_Shd_Credit", "Select_Plant_To_Credit", "Edt_Shd_To_Credit");
    Ts_Shd_Close = m_close.page;
    Ts_Shd_Cancel = m_cancel.page;
    Ts_Shd_Change_Dest = m_changeDest.page;
    Ts_Shd_Credit = m_credit.page;
    buildClosePage();
    buildCancelPage();
    buildCreditPage();
    buildChangeDestPage();
    Pc_Shd_Managment->addTab(Ts_Shd_Close, QStringLiteral("Closing Details"));
    Pc_Shd_Managment->addTab(Ts_Shd_Cancel, QStringLiteral("Void Details"));
    Pc_Shd_Managment->addTab(Ts_Shd_Change_Dest, QStringLiteral("Change Destination"));
    Pc_Shd_Managment->addTab(Ts_Shd_Credit, QStringLiteral("Credit Details"));

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Pc_Shd_Managment, 1);
    main->addLayout(Button_Row({Btn_Exit}));
    main->addWidget(StatusBar1);

    connect(Btn_Exit, &QPushButton::clicked, this, [this] { guarded("Btn_ExitClick", [this] { close(); }); });
    // Connected after the tabs were added, so building the screen does not trigger it. Coming back
    // to the identification page puts a local dispatcher straight into the docket number;
    // after_form_show holds this back until onShow has finished its own choice of page and focus.
    connect(Pc_Shd_Managment, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Ts_Shd_IdShow", [this] {
            if (after_form_show && Local_Disp && Pc_Shd_Managment->currentWidget() == Ts_Shd_Id)
                Edt_SHD->setFocus();
        });
    });
    // Zero means "not given" for both numbers: onShow then leaves the matching box as it is.
    // Values for an opening have to be set between construction and the first show.
    The_Plant = 0;
    The_Shd = 0;
    From_Dispatch = false;
    after_form_show = false;
}

// The model is a child of the form and would otherwise be deleted by the QObject base class, after
// the member Qry_Active_Order is already gone. Deleting it here also takes it out of the form's
// children, so it is not deleted twice.
Tfrm_Shd_Manag::~Tfrm_Shd_Manag() {
    // The grid's model reads the query: it goes first.
    delete m_ordersModel;
}

// The page where a docket is chosen. Its two boxes are the source for every Move_To method and for
// print, sample and batch quantities.
QWidget* Tfrm_Shd_Manag::buildIdentificationPage() {
    auto* page = new QWidget(Pc_Shd_Managment);
    page->setObjectName(QStringLiteral("Ts_Shd_Id"));
    Lbl_Plant_Desc = namedLabel(page, "Lbl_Plant_Desc");
    Select_Plant = plantPicker(page, "Select_Plant", Lbl_Plant_Desc);
    Edt_SHD = Docket_Edit(page, "Edt_SHD");
    Btn_Credit = Make_Named_Button(page, "Btn_Credit", "Credit Qnt");
    Btn_Change_Dest = Make_Named_Button(page, "Btn_Change_Dest", "Change Destination");
    Btn_Void = Make_Named_Button(page, "Btn_Void", "Void");
    Btn_Close = Make_Named_Button(page, "Btn_Close", "Close");
    Btn_Print = Make_Named_Button(page, "Btn_Print", "Print");
    Btn_Sample = Make_Named_Button(page, "Btn_Sample", "Sample");
    btn_build_batch_wght = Make_Named_Button(page, "btn_build_batch_wght", "Build Batch Qty");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Plant"), withLabel(Select_Plant, Lbl_Plant_Desc));
    form->addRow(QStringLiteral("Ship Docket"), Edt_SHD);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(Button_Row({Btn_Close, Btn_Void, Btn_Change_Dest, Btn_Credit}));
    layout->addLayout(Button_Row({Btn_Print, Btn_Sample, btn_build_batch_wght}));
    layout->addStretch(1);

    // Connects a button to a method under the name given to guarded. The click handler copies the
    // name and the method pointer, since the parameters of this helper are gone by the time of the
    // first click.
    auto on = [this](QPushButton* b, const char* where, void (Tfrm_Shd_Manag::*slot)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, slot] { guarded(where, [&] { (this->*slot)(); }); });
    };
    on(Btn_Close, "Btn_CloseClick", &Tfrm_Shd_Manag::Move_To_Close);
    on(Btn_Void, "Btn_VoidClick", &Tfrm_Shd_Manag::Move_To_Cancel);
    on(Btn_Change_Dest, "Btn_Change_DestClick", &Tfrm_Shd_Manag::Move_To_Change_Dest);
    on(Btn_Credit, "Btn_CreditClick", &Tfrm_Shd_Manag::Move_To_Credit);
    on(Btn_Print, "Btn_PrintClick", &Tfrm_Shd_Manag::Btn_PrintClick);
    on(Btn_Sample, "Btn_SampleClick", &Tfrm_Shd_Manag::Btn_SampleClick);
    on(btn_build_batch_wght, "btn_build_batch_wghtClick", &Tfrm_Shd_Manag::btn_build_batch_wghtClick);

    // A change of the identification hides the pages prepared for the docket shown before.
    connect(Select_Plant, &QLineEdit::textChanged, this,
            [this] { guarded("Select_PlantChange", [this] { hideOperationPages(true); }); });
    // A new number hides all four operation pages, a new plant only the closing page. The signal
    // textChanged also comes when the program sets the text, so filling or clearing the box in
    // code hides the pages too.
    connect(Edt_SHD, &QLineEdit::textChanged, this,
            [this] { guarded("Edt_SHDChange", [this] { hideOperationPages(false); }); });
    Select_Plant->OnExit = [this](QObject* sender) { Select_Plant->Do_Tran(sender); };
    return page;
}

// Makes the frame common to the operation pages: a locked panel with the docket's plant and number
// on top and a stretch below. The build methods insert their own parts between the two, from
// layout index 1 on.
Tfrm_Shd_Manag::OperationPage Tfrm_Shd_Manag::makeOperationPage(const char* pageName, const char* plantName,
                                                                const char* numberName) {
    OperationPage p;
    p.page = new QWidget(Pc_Shd_Managment);
    p.page->setObjectName(QLatin1String(pageName));
    // The joined name is a temporary that lives to the end of this statement; that is enough,
    // because namedLabel copies it into the object name.
    p.plantDesc = namedLabel(p.page, (QByteArray(plantName) + "_Desc").constData());
    p.plant = plantPicker(p.page, plantName, p.plantDesc);
    p.number = Docket_Edit(p.page, numberName);
    auto* panel = new QWidget(p.page);
    panel->setObjectName(QLatin1String(pageName) + QStringLiteral("_Id_Panel"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Plant"), withLabel(p.plant, p.plantDesc));
    form->addRow(QStringLiteral("Ship Docket"), p.number);
    // Locked for the user only: showOperationPage still writes the boxes. The Bt_Do handlers read
    // the docket from here, so what they work on is the docket that was checked and not something
    // typed afterwards.
    panel->setEnabled(false);
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(panel);
    layout->addStretch(1);
    return p;
}

// The closing page holds three tabs: the times with return plant and sample, the customer's
// additions and the transporter's additions. Move_To_Close fills them and Bt_Do_CloseClick reads
// them back.
void Tfrm_Shd_Manag::buildClosePage() {
    QWidget* page = Ts_Shd_Close;
    Pc_Close = new QTabWidget(page);
    Pc_Close->setObjectName(QStringLiteral("Pc_Close"));
    Ts_Time_Entry = new QWidget(Pc_Close);
    Ts_Time_Entry->setObjectName(QStringLiteral("Ts_Time_Entry"));
    Dtp_Arrival_Date = dateEdit(Ts_Time_Entry, "Dtp_Arrival_Date");
    Dtp_Arrival_Time = timeEdit(Ts_Time_Entry, "Dtp_Arrival_Time");
    Dtp_Start_Unloading_Date = dateEdit(Ts_Time_Entry, "Dtp_Start_Unloading_Date");
    Dtp_Start_Unloading_Time = timeEdit(Ts_Time_Entry, "Dtp_Start_Unloading_Time");
    Dtp_Departure_Date = dateEdit(Ts_Time_Entry, "Dtp_Departure_Date");
    Dtp_Departure_Time = timeEdit(Ts_Time_Entry, "Dtp_Departure_Time");
    Dtp_Return_To_Plant_Date = dateEdit(Ts_Time_Entry, "Dtp_Return_To_Plant_Date");
    Dtp_Return_To_Plant_Time = timeEdit(Ts_Time_Entry, "Dtp_Return_To_Plant_Time");
    auto* retLabel = namedLabel(Ts_Time_Entry, "slct_Ret_Plant_Desc");
    slct_Ret_Plant = plantPicker(Ts_Time_Entry, "slct_Ret_Plant", retLabel);
    edt_shd_remark = Docket_Edit(Ts_Time_Entry, "edt_shd_remark");
    edt_water_added = Docket_Edit(Ts_Time_Entry, "edt_water_added");
    auto* times = new QFormLayout;
    times->addRow(QStringLiteral("Arrive on Job Site"), momentRow(Dtp_Arrival_Date, Dtp_Arrival_Time));
    times->addRow(QStringLiteral(" Start Pouring"),
                  momentRow(Dtp_Start_Unloading_Date, Dtp_Start_Unloading_Time));
    times->addRow(QStringLiteral("Leave Job Site"), momentRow(Dtp_Departure_Date, Dtp_Departure_Time));
    times->addRow(QStringLiteral(" Return To Plant"),
                  momentRow(Dtp_Return_To_Plant_Date, Dtp_Return_To_Plant_Time));
    times->addRow(QStringLiteral("Return Plant"), withLabel(slct_Ret_Plant, retLabel));
    times->addRow(QStringLiteral("Remark"), edt_shd_remark);
    times->addRow(QStringLiteral("Water Added on Site"), edt_water_added);

    QGroupBox* sample = buildSampleBox(Ts_Time_Entry);
    auto* timeLayout = new QVBoxLayout(Ts_Time_Entry);
    timeLayout->addLayout(times);
    timeLayout->addWidget(sample);
    timeLayout->addStretch(1);

    // The editor takes a description of the kind of additions, which also names the value table
    // used when Move_To_Close loads the lines, and the object names for its controls.
    Cust_Additions =
        new AdditionGridEditor(Close_Customer_Additions(),
                               {"Stg_cust_Additions", "Select_cust_Add_Code", "Edt_cust_Add_Item_Id",
                                "Edt_cust_Add_Item", "Edt_cust_Add_Qnt", "Edt_cust_Add_Explain"},
                               Pc_Close);
    Cust_Additions->setObjectName(QStringLiteral("Ts_Cust_Additions"));
    Trans_Additions =
        new AdditionGridEditor(Close_Carrier_Additions(),
                               {"stg_trans_additions", "Select_Trans_Add_Code", "edt_trans_add_item_id",
                                "edt_trans_add_item", "edt_trans_add_qnt", "edt_trans_add_explain"},
                               Pc_Close);
    Trans_Additions->setObjectName(QStringLiteral("Ts_Trans_Additions"));
    Pc_Close->addTab(Ts_Time_Entry, QStringLiteral("Time Entry"));
    Pc_Close->addTab(Cust_Additions, QStringLiteral("Customer Additions"));
    Pc_Close->addTab(Trans_Additions, QStringLiteral("Transporter Additions"));
    // Once the page is prepared, a grid's page shows its first line, or a new one when it has none.
    connect(Pc_Close, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Ts_AdditionsShow", [this] {
            auto* g = qobject_cast<AdditionGridEditor*>(Pc_Close->currentWidget());
            // The cast gives null on the time entry tab, which has no grid. Before Move_To_Close
            // has loaded a docket's lines there is nothing to select, so after_close_start holds
            // the rest back.
            if (!g || !after_close_start)
                return;
            if (g->lines.lines().isEmpty())
                g->newClick();
            else
                g->clickLine(1);
        });
    });

    Bt_Do_Close = Make_Named_Button(page, "Bt_Do_Close", "Do Close");
    connect(Bt_Do_Close, &QPushButton::clicked, this,
            [this] { guarded("Bt_Do_CloseClick", [this] { Bt_Do_CloseClick(); }); });
    // The cast relies on makeOperationPage having given the page a QVBoxLayout. After the two
    // inserts the order is panel 0, tabs 1, buttons 2, stretch 3.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    layout->insertWidget(1, Pc_Close, 1);
    layout->insertLayout(2, Button_Row({Bt_Do_Close}));
}

// The sample taken on site: by whom, the authority, the time and a remark.
QGroupBox* Tfrm_Shd_Manag::buildSampleBox(QWidget* parent) {
    auto* sample = new QGroupBox(QStringLiteral("Sample Information"), parent);
    sample->setObjectName(QStringLiteral("Gb_Sample"));
    edt_sample_taken_by = Docket_Edit(sample, "edt_sample_taken_by");
    // Qt cuts longer text to this length, for typed and for program-set text alike; the remark
    // below is held to 50 characters in the same way.
    edt_sample_taken_by->setMaxLength(30);
    edt_sample_remark = Docket_Edit(sample, "edt_sample_remark");
    edt_sample_remark->setMaxLength(50);
    auto* authLabel = namedLabel(sample, "slct_sampling_auth_Desc");
    slct_sampling_auth = new TSlctAdo(sample);
    slct_sampling_auth->setObjectName(QStringLiteral("slct_sampling_auth"));
    slct_sampling_auth->DLabel = authLabel;
    // A time without a date: Bt_Do_CloseClick takes the date from the start of pouring.
    dtp_smpl_time = timeEdit(sample, "dtp_smpl_time");
    auto* sampleForm = new QFormLayout(sample);
    sampleForm->addRow(QStringLiteral("Sample Taken By"), edt_sample_taken_by);
    sampleForm->addRow(QStringLiteral("Remark"), edt_sample_remark);
    sampleForm->addRow(QStringLiteral("Sampling Authority"), withLabel(slct_sampling_auth, authLabel));
    sampleForm->addRow(QStringLiteral("Sample Taken at"), dtp_smpl_time);
    return sample;
}

// The void page: a reason, a remark and two choices on what is cancelled together with the docket.
// Move_To_Cancel ticks both choices each time the page is prepared.
void Tfrm_Shd_Manag::buildCancelPage() {
    QWidget* page = Ts_Shd_Cancel;
    auto* reasonLabel = namedLabel(page, "slct_void_reason_code_Desc");
    slct_void_reason_code = reasonPicker(page, "slct_void_reason_code", reasonLabel, 100, 199);
    Edt_cancel_Explain = Docket_Edit(page, "Edt_cancel_Explain");
    cbx_cancel_PROD_qnt = namedCheck(page, "cbx_cancel_PROD_qnt", "Cancel Production");
    cbx_cancel_trans = namedCheck(page, "cbx_cancel_trans", "Cancel Transporter  payment");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Void Reason Code"), withLabel(slct_void_reason_code, reasonLabel));
    form->addRow(QStringLiteral("Remark"), Edt_cancel_Explain);
    form->addRow(QString(), cbx_cancel_PROD_qnt);
    form->addRow(QString(), cbx_cancel_trans);
    Bt_Do_Cancel = Make_Named_Button(page, "Bt_Do_Cancel", "Void");
    connect(Bt_Do_Cancel, &QPushButton::clicked, this,
            [this] { guarded("Bt_Do_CancelClick", [this] { Bt_Do_CancelClick(); }); });
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    layout->insertLayout(1, form);
    layout->insertLayout(2, Button_Row({Bt_Do_Cancel}));
}

// The credit page: one tab with quantity, waiting time and short load, one with the additions to
// credit. The object names given here matter, because Bt_Do_CreditClick looks up a refused field
// by name.
void Tfrm_Shd_Manag::buildCreditPage() {
    QWidget* page = Ts_Shd_Credit;
    Pc_Credit = new QTabWidget(page);
    Pc_Credit->setObjectName(QStringLiteral("Pc_Credit"));
    Ts_Credit_Detailes = new QWidget(Pc_Credit);
    Ts_Credit_Detailes->setObjectName(QStringLiteral("Ts_Credit_Detailes"));
    auto* reasonLabel = namedLabel(Ts_Credit_Detailes, "slct_credit_reason_code_Desc");
    slct_credit_reason_code =
        reasonPicker(Ts_Credit_Detailes, "slct_credit_reason_code", reasonLabel, 200, 299);
    Edt_Credit_Explain = Docket_Edit(Ts_Credit_Detailes, "Edt_Credit_Explain");
    Edt_Credit_Qnt = Docket_Edit(Ts_Credit_Detailes, "Edt_Credit_Qnt");
    Cbx_Credit_trans = namedCheck(Ts_Credit_Detailes, "Cbx_Credit_trans", "Credit Trasnportation");
    Edt_Waiting_time = Docket_Edit(Ts_Credit_Detailes, "Edt_Waiting_time");
    Edt_Partial_Customer_Trans = Docket_Edit(Ts_Credit_Detailes, "Edt_Partial_Customer_Trans");
    auto* qntRow = new QHBoxLayout;
    qntRow->addWidget(Edt_Credit_Qnt);
    qntRow->addWidget(Cbx_Credit_trans, 1);
    auto* form = new QFormLayout(Ts_Credit_Detailes);
    form->addRow(QStringLiteral("Credit Reason Code"), withLabel(slct_credit_reason_code, reasonLabel));
    form->addRow(QStringLiteral("Remark"), Edt_Credit_Explain);
    form->addRow(QStringLiteral("Credit Qnt"), qntRow);
    form->addRow(QStringLiteral("Wait Time (minutes)"), Edt_Waiting_time);
    form->addRow(QStringLiteral("Short Load (Units)"), Edt_Partial_Customer_Trans);
    // The leading :: calls the free function; inside the class the plain name means the member
    // that is being assigned.
    Credit_Additions =
        new AdditionGridEditor(::Credit_Additions(),
                               {"Stg_Order_Additions", "Select_Order_Add_Code", "Edt_Add_Item_Id",
                                "Edt_Add_Item", "Edt_Add_Qnt", "Edt_Add_Explain"},
                               Pc_Credit);
    Credit_Additions->setObjectName(QStringLiteral("Ts_Credit_Additions"));
    Pc_Credit->addTab(Ts_Credit_Detailes, QStringLiteral("Detailes"));
    Pc_Credit->addTab(Credit_Additions, QStringLiteral("Additions"));
    Bt_Do_Credit = Make_Named_Button(page, "Bt_Do_Credit", "Do Credit");
    connect(Bt_Do_Credit, &QPushButton::clicked, this,
            [this] { guarded("Bt_Do_CreditClick", [this] { Bt_Do_CreditClick(); }); });
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    layout->insertWidget(1, Pc_Credit, 1);
    layout->insertLayout(2, Button_Row({Bt_Do_Credit}));
}

// The page for moving a docket's load to another order: a grid of orders on top, the chosen order
// and the quantity below, and the order's additions on a second tab. The grid itself stays empty
// until Move_To_Change_Dest builds it for a docket.
void Tfrm_Shd_Manag::buildChangeDestPage() {
    QWidget* page = Ts_Shd_Change_Dest;
    lbl_item_desc = namedLabel(page, "lbl_item_desc");
    Pc_Change_Dest = new QTabWidget(page);
    Pc_Change_Dest->setObjectName(QStringLiteral("Pc_Change_Dest"));
    Ts_Change_Dest_Detailes = new QWidget(Pc_Change_Dest);
    Ts_Change_Dest_Detailes->setObjectName(QStringLiteral("Ts_Change_Dest_Detailes"));
    Pn_Active_Orders = new QWidget(Ts_Change_Dest_Detailes);
    Pn_Active_Orders->setObjectName(QStringLiteral("Pn_Active_Orders"));
    Dbg_Active_Orders = new QTableView(Pn_Active_Orders);
    Dbg_Active_Orders->setObjectName(QStringLiteral("Dbg_Active_Orders"));
    Dbg_Active_Orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Active_Orders->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* gridLayout = new QVBoxLayout(Pn_Active_Orders);
    gridLayout->addWidget(Dbg_Active_Orders, 1);
    Edt_Selected_Order = Docket_Edit(Ts_Change_Dest_Detailes, "Edt_Selected_Order");
    // The order and its plant cannot be typed: they follow the current row of the grid through
    // Orders_After_Scroll, which keeps the pair on an order that was listed.
    Edt_Selected_Order->setEnabled(false);
    auto* orderPlantLabel = namedLabel(Ts_Change_Dest_Detailes, "Select_Order_Plant_Desc");
    Select_Order_Plant = plantPicker(Ts_Change_Dest_Detailes, "Select_Order_Plant", orderPlantLabel);
    Select_Order_Plant->setEnabled(false);
    edt_change_dest_qty = Docket_Edit(Ts_Change_Dest_Detailes, "edt_change_dest_qty");
    edt_change_dest_qty->setToolTip(QStringLiteral("The Qty That the New Order will be Supplied with"));
    Edt_Change_Dest_Explain = Docket_Edit(Ts_Change_Dest_Detailes, "Edt_Change_Dest_Explain");
    cbx_cancel_first_trans =
        namedCheck(Ts_Change_Dest_Detailes, "cbx_cancel_first_trans", "Cancel first Transportation");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral(" New Order "), Edt_Selected_Order);
    form->addRow(QStringLiteral(" New Plant "), withLabel(Select_Order_Plant, orderPlantLabel));
    form->addRow(QStringLiteral("Credit Qty"), edt_change_dest_qty);
    form->addRow(QStringLiteral("Remark"), Edt_Change_Dest_Explain);
    form->addRow(QString(), cbx_cancel_first_trans);
    auto* details = new QVBoxLayout(Ts_Change_Dest_Detailes);
    details->addWidget(Pn_Active_Orders, 1);
    details->addLayout(form);
    Change_Dest_Additions = new AdditionGridEditor(
        ::Change_Dest_Additions(),
        {"Stg_Order_Additions_To_Change", "Select_Order_Add_Code_To_Change", "Edt_Add_Item_Id_To_Change",
         "Edt_Add_Item_To_change", "Edt_Add_Qnt_to_Change", "Edt_Add_Explain_To_Change"},
        Pc_Change_Dest);
    Change_Dest_Additions->setObjectName(QStringLiteral("Ts_change_Dest_Order_Additions"));
    Pc_Change_Dest->addTab(Ts_Change_Dest_Detailes, QStringLiteral("Details"));
    Pc_Change_Dest->addTab(Change_Dest_Additions, QStringLiteral("Additions"));
    Bt_Do_change_Dest = Make_Named_Button(page, "Bt_Do_change_Dest", "Change Destination");
    connect(Bt_Do_change_Dest, &QPushButton::clicked, this,
            [this] { guarded("Bt_Do_change_DestClick", [this] { Bt_Do_change_DestClick(); }); });
    // editingFinished comes when the user presses Enter or leaves the box, not on setText. Code
    // that fills the box therefore has to set Shd_to_credit_qnt itself.
    connect(edt_change_dest_qty, &QLineEdit::editingFinished, this,
            [this] { guarded("edt_change_dest_qtyExit", [this] { edt_change_dest_qtyExit(); }); });
    // A first, unopened query, so the pointer is set before any docket is prepared;
    // Move_To_Change_Dest replaces it.
    Qry_Active_Order = std::make_unique<TQZRZQQuery>();
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    // The item description takes index 1 on this page, which moves the tabs to 2 and the buttons
    // to 3, one further than on the other pages.
    layout->insertWidget(1, lbl_item_desc);
    layout->insertWidget(2, Pc_Change_Dest, 1);
    layout->insertLayout(3, Button_Row({Bt_Do_change_Dest}));
}

// Finds the locked boxes that belong to a tab. A reference has to be returned in every case, so an
// unknown widget gives the closing page; the callers here pass one of the four pages.
Tfrm_Shd_Manag::OperationPage& Tfrm_Shd_Manag::pageOf(QWidget* page) {
    for (OperationPage* p : {&m_close, &m_cancel, &m_changeDest, &m_credit})
        if (p->page == page)
            return *p;
    return m_close;
}

void Tfrm_Shd_Manag::setVisible(bool visible) {
    // A screen that could not be made never shows.
    if (visible && !m_createdOk)
        return;
    StartedForm<QDialog>::setVisible(visible);
}

// Needed beside setVisible: QDialog::exec would start its event loop even though the window
// refuses to show, and the program would wait for a dialog that nobody can close.
int Tfrm_Shd_Manag::exec() {
    return m_createdOk ? QDialog::exec() : int(QDialog::Rejected);
}

// Closing a visible QDialog with close() also ends here, by way of reject(), so the exit button
// and a finished operation both ask for the board refresh. It is asked for even when nothing was
// changed.
void Tfrm_Shd_Manag::done(int result) {
    appContext().Force_Board_Refresh = true;
    QDialog::done(result);
}

void Tfrm_Shd_Manag::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before onShow runs, because onShow can open messages and other forms; a further show
    // event arriving meanwhile must not start the opening operation a second time.
    m_shown = true;
    guarded("frm_Shd_ManagShow", [this] { onShow(); });
}

void Tfrm_Shd_Manag::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    Align_Grids(this);
}

bool Tfrm_Shd_Manag::pageShown(QWidget* page) const {
    return Pc_Shd_Managment->isTabVisible(Pc_Shd_Managment->indexOf(page));
}

// The tab is hidden, not removed: the page keeps its index, its controls and what they contain.
void Tfrm_Shd_Manag::showPage(QWidget* page, bool visible) {
    Pc_Shd_Managment->setTabVisible(Pc_Shd_Managment->indexOf(page), visible);
}

// With closePageOnly set the other three pages keep their state; otherwise all four are hidden.
void Tfrm_Shd_Manag::hideOperationPages(bool closePageOnly) {
    showPage(Ts_Shd_Close, false);
    if (closePageOnly)
        return;
    for (QWidget* page : {Ts_Shd_Cancel, Ts_Shd_Change_Dest, Ts_Shd_Credit})
        showPage(page, false);
}

// Runs once, at the first show. The order counts: the boxes are filled before the operation
// starts, because the Move_To methods read the docket from them, and because filling them hides
// operation pages again.
void Tfrm_Shd_Manag::onShow() {
    // Tabs are visible once added, so the operation pages have to be hidden before the user sees
    // them.
    hideOperationPages(false);
    if (The_Plant != 0) {
        Select_Plant->setText(QString::number(The_Plant));
        Select_Plant->Do_Tran(Select_Plant);
    }
    if (The_Shd != 0)
        Edt_SHD->setText(QString::number(The_Shd));
    // The operation chosen by the caller also decides which of these three buttons can be used;
    // the credit button is left alone.
    const ShdManagButtons b = Buttons_For_Operation(Opening_Operation);
    Btn_Close->setEnabled(b.close);
    Btn_Void->setEnabled(b.voidDocket);
    Btn_Change_Dest->setEnabled(b.changeDest);
    // Each Move_To method makes its own checks and can refuse with a message; the screen then
    // stays open on the identification page. Sample and print act at once and need no page of
    // their own.
    switch (Opening_Operation) {
    case ShdOperation::Identify:
        Pc_Shd_Managment->setCurrentWidget(Ts_Shd_Id);
        (Local_Disp ? static_cast<QWidget*>(Edt_SHD) : Select_Plant)->setFocus();
        break;
    case ShdOperation::Close:
        Move_To_Close();
        break;
    case ShdOperation::Void:
        Move_To_Cancel();
        break;
    case ShdOperation::ChangeDest:
        Move_To_Change_Dest();
        break;
    case ShdOperation::Credit:
        Move_To_Credit();
        break;
    case ShdOperation::Sample:
        Btn_SampleClick();
        break;
    case ShdOperation::Print:
        Btn_PrintClick();
        break;
    default:
        break;
    }
    // From here on, a return to the identification page may move the focus.
    after_form_show = true;
    // With Hashav set the closing is prepared after the opening operation, whichever that was.
    if (Hashav)
        Move_To_Close();
}

// Reads the docket from the identification boxes and shows the error itself, so callers only have
// to return on false. Plant and number are written only on success; numberMessage lets the caller
// choose the wording for a bad number.
bool Tfrm_Shd_Manag::identified(int& plant, int& number, const QString& numberMessage) {
    DocketId id;
    const QString error = Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id, numberMessage);
    if (!error.isEmpty()) {
        Show_Msg(Translate_Word(error));
        return false;
    }
    plant = id.plant;
    number = id.number;
    return true;
}

// Opens an operation page for the docket that was just checked, copying plant, description and
// number into its locked boxes. Only the identification boxes are connected to the hiding of
// pages, so these writes do not hide the page again.
void Tfrm_Shd_Manag::showOperationPage(QWidget* page) {
    OperationPage& p = pageOf(page);
    showPage(page, true);
    p.plant->setText(Select_Plant->text().trimmed());
    p.plantDesc->setText(Lbl_Plant_Desc->text());
    p.number->setText(Edt_SHD->text().trimmed());
    Pc_Shd_Managment->setCurrentWidget(page);
}

// Prepares the closing. All checks come before showOperationPage, so a refused docket leaves the
// closing page hidden. Unlike the other preparations it does not set The_Shd, and Bt_Do_CloseClick
// does not ask for it.
void Tfrm_Shd_Manag::Move_To_Close() {
    // Bt_Do_CloseClick passes these marks on together with the lines; clearing them keeps edits
    // made for an earlier docket from counting for this one.
    Cust_Additions->lines.setChanged(false);
    Trans_Additions->lines.setChanged(false);
    // A local dispatcher sees the return plant but cannot change it.
    slct_Ret_Plant->setEnabled(!Local_Disp);
    int plant = 0, number = 0;
    if (!identified(plant, number, QStringLiteral("Invalid Ship Dock Nr")))
        return;
    const CloseProposal p = Prepare_Close(plant, number);
    if (!p.message.isEmpty()) {
        Show_Msg(Translate_Word(p.message));
        return;
    }
    showOperationPage(Ts_Shd_Close);
    slct_Ret_Plant->setText(QString::number(p.docket.row.retPlantNum));
    slct_Ret_Plant->Do_Tran(slct_Ret_Plant);
    // The times are proposals from Prepare_Close, which the user may correct; only the return can
    // be locked, as the proposal decides below.
    setMoment(Dtp_Arrival_Date, Dtp_Arrival_Time, p.arrival);
    setMoment(Dtp_Start_Unloading_Date, Dtp_Start_Unloading_Time, p.startPouring);
    setMoment(Dtp_Departure_Date, Dtp_Departure_Time, p.leaving);
    setMoment(Dtp_Return_To_Plant_Date, Dtp_Return_To_Plant_Time, p.ret);
    Dtp_Return_To_Plant_Date->setReadOnly(p.returnReadOnly);
    Dtp_Return_To_Plant_Time->setReadOnly(p.returnReadOnly);
    // The letter selects the side: C loads the customer's additions and P the transporter's, each
    // with the value table of its own editor.
    Cust_Additions->load(
        AdditionLines::Docket_Lines(plant, number, QLatin1Char('C'), Close_Customer_Additions().valueTable));
    Trans_Additions->load(
        AdditionLines::Docket_Lines(plant, number, QLatin1Char('P'), Close_Carrier_Additions().valueTable));
    // The sample boxes do not come from the proposal, so they are emptied to keep the previous
    // docket's sample from being entered here.
    slct_sampling_auth->clear();
    edt_sample_taken_by->clear();
    edt_sample_remark->clear();
    Pc_Close->setCurrentWidget(Ts_Time_Entry);
    // Only now do the addition tabs hold this docket's lines, so from here opening one may select
    // its first line or start a new one.
    after_close_start = true;
    Dtp_Arrival_Time->setFocus();
}

// Gathers the closing page into one input and hands it to Do_Close. The docket comes from the
// page's locked boxes, not from the identification page. After a closing the screen stays open for
// the next docket, while the other operations close it.
void Tfrm_Shd_Manag::Bt_Do_CloseClick() {
    CloseInput in;
    in.plant = m_close.plant->text().trimmed().toInt();
    in.number = m_close.number->text().trimmed().toInt();
    in.times.arrival = momentOf(Dtp_Arrival_Date, Dtp_Arrival_Time);
    in.times.startPouring = momentOf(Dtp_Start_Unloading_Date, Dtp_Start_Unloading_Time);
    in.times.leaving = momentOf(Dtp_Departure_Date, Dtp_Departure_Time);
    in.times.ret = momentOf(Dtp_Return_To_Plant_Date, Dtp_Return_To_Plant_Time);
    // Return plant and water go on as typed text, so an empty box stays distinct from a typed 0.
    in.retPlantText = slct_Ret_Plant->text();
    in.waterText = edt_water_added->text();
    in.remark = edt_shd_remark->text();
    in.samplingAuthority = slct_sampling_auth->text().trimmed().toInt();
    in.sampleTakenBy = edt_sample_taken_by->text();
    in.sampleRemark = edt_sample_remark->text();
    // The sample has only a time box and borrows the date of the start of pouring. With pouring on
    // 05/03 at 23:50 and a sample time of 23:55:00 the moment is 05/03 23:55:00.
    in.sampleMoment = momentOf(Dtp_Start_Unloading_Date, dtp_smpl_time);
    in.custChanged = Cust_Additions->lines.changed();
    in.custLines = Cust_Additions->lines.rows();
    in.transChanged = Trans_Additions->lines.changed();
    in.transLines = Trans_Additions->lines.rows();
    const CloseResult r = Do_Close(in);
    // A message means that the closing was refused or failed, and the page stays as typed for a
    // correction. A result that is not closed and has no message also leaves the page open,
    // without a word.
    if (!r.message.isEmpty()) {
        Show_Msg(Translate_Word(r.message));
        return;
    }
    if (!r.closed)
        return;
    // Emptying the number raises textChanged, which hides the operation pages, so the closed
    // docket's page disappears with it.
    Edt_SHD->clear();
    Pc_Shd_Managment->setCurrentWidget(Ts_Shd_Id);
    after_close_start = false;
}

// True at once when no supervisor password is set up; otherwise the password form decides. The
// answer is read from the form after it has closed and while it still exists.
bool Tfrm_Shd_Manag::supervisorAllows() {
    if (appContext().supervisorPswd.isEmpty())
        return true;
    TFrmPswd check(this);
    Show_Modal(&check);
    return check.bPswdOK;
}

// Gives the docket of a prepared page to the void, credit and change handlers. The_Shd must be
// above zero, which Move_To_Cancel, Move_To_Credit and Move_To_Change_Dest see to after their
// checks; otherwise the handlers return without a message. Plant and number are written only on
// success.
bool Tfrm_Shd_Manag::pageDocket(const OperationPage& p, int& plant, int& number) const {
    DocketId id;
    if (The_Shd <= 0 || !Parse_Docket_Id(p.plant->text(), p.number->text(), id).isEmpty())
        return false;
    plant = id.plant;
    number = id.number;
    return true;
}

void Tfrm_Shd_Manag::operationDone() {
    // Cleared before closing, so a further click on a Bt_Do button finds no docket in pageDocket
    // and the operation cannot run twice.
    The_Shd = 0;
    close();
}

// Prepares the void: first the supervisor, then the docket's number, then the rules. The password
// is therefore asked for even when the number turns out to be invalid.
void Tfrm_Shd_Manag::Move_To_Cancel() {
    if (!supervisorAllows())
        return;
    int plant = 0, number = 0;
    if (!identified(plant, number, QStringLiteral("Invalid Ship Dock Nr")))
        return;
    // Every reason against the void is shown, one message after another, before the method gives
    // up; with two refusals the user sees two messages.
    const QStringList refusals = Void_Refusals(plant, number, Dispatcher, Local_Disp);
    for (const QString& r : refusals)
        Show_Msg(Translate_Word(r));
    if (!refusals.isEmpty())
        return;
    // Marks the docket as prepared; pageDocket refuses to work without it.
    The_Shd = number;
    showOperationPage(Ts_Shd_Cancel);
    cbx_cancel_PROD_qnt->setChecked(true);
    cbx_cancel_trans->setChecked(true);
}

// Carries out the void with the choices on the page. The result's parts are handled separately: a
// message can appear with a void that was done as well as with one that was not, and only done
// closes the screen.
void Tfrm_Shd_Manag::Bt_Do_CancelClick() {
    int plant = 0, number = 0;
    if (!pageDocket(m_cancel, plant, number))
        return;
    VoidInput in;
    in.plant = plant;
    in.number = number;
    // An empty box or text that is no number becomes 0 through toInt, and max turns a negative
    // number into 0 as well: "150" gives 150, "abc" and "-5" give 0.
    in.reasonCode = std::max(slct_void_reason_code->text().trimmed().toInt(), 0);
    in.remark = Edt_cancel_Explain->text();
    in.cancelProduction = cbx_cancel_PROD_qnt->isChecked();
    in.cancelTransporter = cbx_cancel_trans->isChecked();
    const VoidResult r = Do_Void(in);
    // The box is set to what really happened, so the user sees that the production was kept
    // although the cancellation was ticked.
    if (r.productionKept)
        cbx_cancel_PROD_qnt->setChecked(false);
    if (!r.message.isEmpty())
        Show_Msg(Translate_Word(r.message));
    if (r.done)
        operationDone();
}

// Prepares the credit in the same order as the void: supervisor, number, then the docket's own
// rules.
void Tfrm_Shd_Manag::Move_To_Credit() {
    if (!supervisorAllows())
        return;
    int plant = 0, number = 0;
    if (!identified(plant, number, QStringLiteral("Invalid Ship Dock No")))
        return;
    const CreditProposal p = Prepare_Credit(plant, number, Dispatcher, Local_Disp);
    if (!p.message.isEmpty())
        Show_Msg(Translate_Word(p.message));
    // The proposal can also stop without a message; then nothing is shown and the page stays
    // hidden.
    if (!p.message.isEmpty() || p.stopped)
        return;
    The_Shd = number;
    // The three limits are kept until the user presses the button, where Check_Credit compares the
    // typed values with them. Shd_to_credit_qnt is shared with the change of destination, where it
    // holds the quantity to move instead.
    Shd_to_credit_qnt = p.creditable;
    Shd_to_credit_wait = p.waitMinutes;
    shd_to_credit_partial = p.shortLoad;
    showOperationPage(Ts_Shd_Credit);
    // Waiting time and short load start at their limits, so leaving them untouched credits them in
    // full: with 20 waiting minutes on the docket the box shows 20.
    Edt_Waiting_time->setText(QString::number(p.waitMinutes));
    Edt_Partial_Customer_Trans->setText(QString::number(p.shortLoad));
    Cbx_Credit_trans->setChecked(true);
    // Credits start from the customer's additions of the docket, letter C, read with the credit
    // page's own value table.
    Credit_Additions->load(
        AdditionLines::Docket_Lines(plant, number, QLatin1Char('C'), ::Credit_Additions().valueTable));
    Pc_Credit->setCurrentWidget(Ts_Credit_Detailes);
}

// Checks the typed values first and writes only when they pass, so a refused entry leaves the
// docket unchanged and the page open.
void Tfrm_Shd_Manag::Bt_Do_CreditClick() {
    int plant = 0, number = 0;
    if (!pageDocket(m_credit, plant, number))
        return;
    CreditInput in;
    in.plant = plant;
    in.number = number;
    in.qntText = Edt_Credit_Qnt->text();
    in.waitText = Edt_Waiting_time->text();
    in.shortLoadText = Edt_Partial_Customer_Trans->text();
    in.creditTransport = Cbx_Credit_trans->isChecked();
    in.reasonCode = std::max(slct_credit_reason_code->text().trimmed().toInt(), 0);
    in.remark = Edt_Credit_Explain->text();
    in.lines = Credit_Additions->lines.rows();
    // Only these three limits are filled in; the rest of the proposal keeps its defaults, so the
    // check must not depend on its other fields.
    CreditProposal limits;
    limits.creditable = Shd_to_credit_qnt;
    limits.waitMinutes = Shd_to_credit_wait;
    limits.shortLoad = shd_to_credit_partial;
    const CreditCheck check = Check_Credit(in, limits);
    if (!check.message.isEmpty()) {
        Show_Msg(Translate_Word(check.message));
        Pc_Credit->setCurrentWidget(Ts_Credit_Detailes);
        // The check names the wrong box by its object name. The tab with the details is brought
        // forward first, because the user may have pressed the button on the additions tab, where
        // the box could not take the focus.
        if (auto* w = Ts_Credit_Detailes->findChild<QWidget*>(check.field))
            w->setFocus();
        return;
    }
    const CreditResult r = Do_Credit(in);
    if (!r.message.isEmpty())
        Show_Msg(Translate_Word(r.message));
    if (r.done)
        operationDone();
}

// Prepares the move to another order. No supervisor is asked here, in contrast to void and credit.
// The plant is checked before the number, so a wrong plant is reported first.
void Tfrm_Shd_Manag::Move_To_Change_Dest() {
    DocketId id;
    // The fixed "1" stands in for the docket number, so that an error can only concern the plant;
    // the real number is checked further down.
    const QString plantError = Parse_Docket_Id(Select_Plant->text(), QStringLiteral("1"), id);
    if (!plantError.isEmpty()) {
        Show_Msg(Translate_Word(plantError));
        return;
    }
    // Opened from dispatch with a plant, the screen moves only that plant's dockets: with
    // The_Plant 3, a typed plant 5 is refused. A The_Plant of 0 sets no such limit.
    if (From_Dispatch && The_Plant != 0 && id.plant != The_Plant) {
        Show_Msg(
            Translate_Word(QStringLiteral("Can Not Change Destination To ship Dock From Another Plant")));
        return;
    }
    int plant = 0, number = 0;
    if (!identified(plant, number, QStringLiteral("Invalid Ship Dock No")))
        return;
    const ChangeDestProposal p = Prepare_Change_Dest(plant, number, Dispatcher, Local_Disp, 0);
    if (!p.message.isEmpty()) {
        Show_Msg(Translate_Word(p.message));
        return;
    }
    The_Shd = number;
    lbl_item_desc->setText(p.itemDesc);
    showOperationPage(Ts_Shd_Change_Dest);
    // The whole load is proposed for the move: with 8 on the docket, 8 of 8. The quantity is set
    // directly because setText below does not run edt_change_dest_qtyExit.
    Shd_to_credit_qnt = p.docket.qnt;
    shd_total_qty = p.docket.qnt;
    edt_change_dest_qty->setText(QString::number(shd_total_qty));
    // Emptied so that no order of an earlier docket remains when the grid turns out to have no
    // rows.
    Edt_Selected_Order->clear();
    Select_Order_Plant->clear();
    // The orders grid is made again for this docket.
    delete m_ordersModel;
    m_ordersModel = nullptr;
    // This assignment destroys the former query. The model that reads from it had to be deleted
    // first, or it would be left with a pointer to a query that no longer exists.
    Qry_Active_Order = std::make_unique<TQZRZQQuery>();
    // The panel under the grid goes with all its child controls, so rebuilding the grid does not
    // add a second set. Deleting a widget also takes it out of its layout.
    delete Pn_Active_Orders_Bottom;
    Pn_Active_Orders_Bottom = new QWidget(Pn_Active_Orders);
    Pn_Active_Orders_Bottom->setObjectName(QStringLiteral("Pn_Active_Orders_Bottom"));
    Pn_Active_Orders->layout()->addWidget(Pn_Active_Orders_Bottom);
    m_ordersModel = new QueryTableModel(Qry_Active_Order.get(), this);
    const QString condition = Change_Dest_Orders_Condition(p.docket);
    QVariantList values{condition};
    // The condition from the docket goes along in the values for every view; the view 33100 gets
    // it a second time as the extra text.
    const QString extra = Select_AORDER_VIEW_TBL == 33100 ? condition : QString();
    Build_GrID_Sql_API(Dbg_Active_Orders, Pn_Active_Orders, Pn_Active_Orders_Bottom, true, false, QString(),
                       extra, values, Select_AORDER_VIEW_TBL, false, m_ordersModel, Qry_Active_Order.get());
    // Connected only after the grid is built, since a table view gets a new selection model
    // whenever a model is set and a connection to the former one would be lost.
    if (Dbg_Active_Orders->selectionModel())
        connect(Dbg_Active_Orders->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    guarded("Qry_Active_OrderAfterScroll", [this, current] {
                        if (current.isValid() && Qry_Active_Order && Qry_Active_Order->Active()) {
                            // Grid rows count from 0 and query records from 1, so the third row,
                            // index 2, is record 3. The query has to stand on the row before
                            // Orders_After_Scroll reads its fields.
                            Qry_Active_Order->setRecNo(current.row() + 1);
                            Orders_After_Scroll();
                        }
                    });
                });
    // Takes over the first order without waiting for the user to move in the grid. With no rows
    // the order box stays empty and no additions are loaded.
    if (Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty()) {
        Qry_Active_Order->First();
        Orders_After_Scroll();
    }
    Pc_Change_Dest->setCurrentWidget(Ts_Change_Dest_Detailes);
}

// Takes the order under the query's cursor as the new destination. The caller has to have placed
// the cursor, as the fields come from the current record and not from the grid's selection.
void Tfrm_Shd_Manag::Orders_After_Scroll() {
    const int plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
    const int number = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
    Edt_Selected_Order->setText(QString::number(number));
    Select_Order_Plant->setText(QString::number(plant));
    Select_Order_Plant->Do_Tran(Select_Order_Plant);
    // These additions belong to the order and not to the docket, so they are read again for each
    // order the user moves to.
    Change_Dest_Additions->load(
        AdditionLines::Order_Lines(plant, number, ::Change_Dest_Additions().valueTable));
}

// Turns the typed quantity into the number that will be moved, measured against the docket's
// total. The number is stored before any warning is shown, so it is already in force while the
// message is open.
void Tfrm_Shd_Manag::edt_change_dest_qtyExit() {
    const MoveQuantity m = Change_Dest_Qty_Exit(edt_change_dest_qty->text(), shd_total_qty);
    Shd_to_credit_qnt = m.qnt;
    // Written back only when the text was corrected, which avoids a needless change of the box.
    if (m.text != edt_change_dest_qty->text())
        edt_change_dest_qty->setText(m.text);
    if (!m.warning.isEmpty())
        Show_Msg(Translate_Word(m.warning));
}

// Carries out the move to the order shown below the grid. As with void and credit, a message does
// not decide about closing; only done does.
void Tfrm_Shd_Manag::Bt_Do_change_DestClick() {
    int plant = 0, number = 0;
    if (!pageDocket(m_changeDest, plant, number))
        return;
    ChangeDestInput in;
    in.plant = plant;
    in.number = number;
    in.newOrderText = Edt_Selected_Order->text();
    in.newOrderPlant = Select_Order_Plant->text().trimmed().toInt();
    // The quantity comes from the member, not from the box: edt_change_dest_qtyExit has already
    // brought it in line with the docket's total, which goes along for comparison.
    in.qnt = Shd_to_credit_qnt;
    in.total = shd_total_qty;
    in.remark = Edt_Change_Dest_Explain->text();
    in.cancelFirstTransport = cbx_cancel_first_trans->isChecked();
    in.lines = Change_Dest_Additions->lines.rows();
    const ChangeDestResult r = Do_Change_Dest(in);
    if (!r.message.isEmpty())
        Show_Msg(Translate_Word(r.message));
    if (r.done)
        operationDone();
}

bool Tfrm_Shd_Manag::Dispatcher_Can_Cancel(int dispatcher, int shdDispatcher) const {
    // The leading :: calls the free function, which this method's own name hides; the method only
    // adds Local_Disp.
    return ::Dispatcher_Can_Cancel(dispatcher, shdDispatcher, Local_Disp);
}

// Prints straight from the identification boxes; no page has to be prepared and The_Shd plays no
// part.
void Tfrm_Shd_Manag::Btn_PrintClick() {
    DocketId id;
    const QString error = Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id);
    if (!error.isEmpty()) {
        Show_Msg(Translate_Word(error));
        return;
    }
    Report_Service().Print_Ship_Dock(id.plant, id.number, 2, 0, QString(), QString(), true, 0);
}

// An invalid plant or number ends this without a message, unlike printing. Empty presets also mean
// that the sample form is not opened.
void Tfrm_Shd_Manag::Btn_SampleClick() {
    DocketId id;
    if (!Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id).isEmpty())
        return;
    const QVariantMap presets = Sample_Presets(id.plant, id.number);
    if (!presets.isEmpty())
        Open_Form(kSampleEntryForm, presets, true, this);
}

// One text carries both kinds of failure: the identification's error if there is one, otherwise
// what Build_Batch_Qty reports. The batch quantities are built only for a valid docket, and an
// empty text at the end shows nothing.
void Tfrm_Shd_Manag::btn_build_batch_wghtClick() {
    DocketId id;
    QString message = Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id);
    if (message.isEmpty())
        message = Build_Batch_Qty(id.plant, id.number);
    if (!message.isEmpty())
        Show_Msg(Translate_Word(message));
}
