#include "dockets/forms/shd_manag_form.h"

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/datetime.h"
#include "dockets/docket_close.h"
#include "dockets/forms/addition_grid.h"
#include "dockets/shd_manag.h"
#include "screens/forms/form_parts.h"
#include "screens/forms/slct_ado.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <climits>

namespace {

TSlctAdo* plantPicker(QWidget* parent, const char* name, QLabel* label) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = label;
    p->EMPTY_SELECT = Translate_Word(QStringLiteral("Not Selected"));
    p->Sel_Sql = {QStringLiteral("select B_P_NUM, B_P_NAME from XQ_BR_PL where B_P_NUM > -1")};
    p->Loc_Sql = QStringLiteral(" and B_P_NUM = ");
    p->Sel_Code_FNAME = QStringLiteral("B_P_NUM");
    p->Sel_Desc_FNAME = QStringLiteral("B_P_NAME");
    p->Sel_Order_By = QStringLiteral("B_P_NUM");
    return p;
}

QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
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

QHBoxLayout* withLabel(QWidget* edit, QLabel* label) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(label, 1);
    return row;
}

} // namespace

Tfrm_Shd_Manag::Tfrm_Shd_Manag(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Shd_Manag"));
    setWindowTitle(QStringLiteral("Ship Docket ManagMent"));
    // Without a whole number here the screen is not made; Get_INI_Int has said why.
    const int view =
        Get_INI_Int(QStringLiteral("Concrete"), QStringLiteral("A_ORDER_VIEW_TBL"), INT_MIN, false);
    m_createdOk = view != INT_MIN;
    Select_AORDER_VIEW_TBL = m_createdOk ? view : 0;

    Pc_Shd_Managment = new QTabWidget(this);
    Pc_Shd_Managment->setObjectName(QStringLiteral("Pc_Shd_Managment"));
    Ts_Shd_Id = buildIdentificationPage();
    Pc_Shd_Managment->addTab(Ts_Shd_Id, QStringLiteral("Identification"));
    m_close = makeOperationPage("Ts_Shd_Close", "Select_Plant_To_Close", "Edt_Shd_To_Close");
    m_cancel = makeOperationPage("Ts_Shd_Cancel", "Select_Plant_To_Cancel", "Edt_Shd_To_Cancel");
    m_changeDest = makeOperationPage("Ts_Shd_Change_Dest", "Select_Plant_To_Change", "Edt_Shd_To_Change");
    m_credit = makeOperationPage("Ts_Shd_Credit", "Select_Plant_To_Credit", "Edt_Shd_To_Credit");
    Ts_Shd_Close = m_close.page;
    Ts_Shd_Cancel = m_cancel.page;
    Ts_Shd_Change_Dest = m_changeDest.page;
    Ts_Shd_Credit = m_credit.page;
    buildClosePage();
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
    connect(Pc_Shd_Managment, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Ts_Shd_IdShow", [this] {
            if (after_form_show && Local_Disp && Pc_Shd_Managment->currentWidget() == Ts_Shd_Id)
                Edt_SHD->setFocus();
        });
    });
    The_Plant = 0;
    The_Shd = 0;
    From_Dispatch = false;
    after_form_show = false;
}

QWidget* Tfrm_Shd_Manag::buildIdentificationPage() {
    auto* page = new QWidget(Pc_Shd_Managment);
    page->setObjectName(QStringLiteral("Ts_Shd_Id"));
    Lbl_Plant_Desc = namedLabel(page, "Lbl_Plant_Desc");
    Select_Plant = plantPicker(page, "Select_Plant", Lbl_Plant_Desc);
    Edt_SHD = namedEdit(page, "Edt_SHD");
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
    connect(Edt_SHD, &QLineEdit::textChanged, this,
            [this] { guarded("Edt_SHDChange", [this] { hideOperationPages(false); }); });
    Select_Plant->OnExit = [this](QObject* sender) { Select_Plant->Do_Tran(sender); };
    return page;
}

Tfrm_Shd_Manag::OperationPage Tfrm_Shd_Manag::makeOperationPage(const char* pageName, const char* plantName,
                                                                const char* numberName) {
    OperationPage p;
    p.page = new QWidget(Pc_Shd_Managment);
    p.page->setObjectName(QLatin1String(pageName));
    p.plantDesc = namedLabel(p.page, (QByteArray(plantName) + "_Desc").constData());
    p.plant = plantPicker(p.page, plantName, p.plantDesc);
    p.number = namedEdit(p.page, numberName);
    auto* panel = new QWidget(p.page);
    panel->setObjectName(QLatin1String(pageName) + QStringLiteral("_Id_Panel"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Plant"), withLabel(p.plant, p.plantDesc));
    form->addRow(QStringLiteral("Ship Docket"), p.number);
    panel->setEnabled(false);
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(panel);
    layout->addStretch(1);
    return p;
}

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
    edt_shd_remark = namedEdit(Ts_Time_Entry, "edt_shd_remark");
    edt_water_added = namedEdit(Ts_Time_Entry, "edt_water_added");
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

    auto* sample = new QGroupBox(QStringLiteral("Sample Information"), Ts_Time_Entry);
    sample->setObjectName(QStringLiteral("Gb_Sample"));
    edt_sample_taken_by = namedEdit(sample, "edt_sample_taken_by");
    edt_sample_taken_by->setMaxLength(30);
    edt_sample_remark = namedEdit(sample, "edt_sample_remark");
    edt_sample_remark->setMaxLength(50);
    auto* authLabel = namedLabel(sample, "slct_sampling_auth_Desc");
    slct_sampling_auth = new TSlctAdo(sample);
    slct_sampling_auth->setObjectName(QStringLiteral("slct_sampling_auth"));
    slct_sampling_auth->DLabel = authLabel;
    dtp_smpl_time = timeEdit(sample, "dtp_smpl_time");
    auto* sampleForm = new QFormLayout(sample);
    sampleForm->addRow(QStringLiteral("Sample Taken By"), edt_sample_taken_by);
    sampleForm->addRow(QStringLiteral("Remark"), edt_sample_remark);
    sampleForm->addRow(QStringLiteral("Sampling Authority"), withLabel(slct_sampling_auth, authLabel));
    sampleForm->addRow(QStringLiteral("Sample Taken at"), dtp_smpl_time);
    auto* timeLayout = new QVBoxLayout(Ts_Time_Entry);
    timeLayout->addLayout(times);
    timeLayout->addWidget(sample);
    timeLayout->addStretch(1);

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
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    layout->insertWidget(1, Pc_Close, 1);
    layout->insertLayout(2, Button_Row({Bt_Do_Close}));
}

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

int Tfrm_Shd_Manag::exec() {
    return m_createdOk ? QDialog::exec() : int(QDialog::Rejected);
}

void Tfrm_Shd_Manag::done(int result) {
    appContext().Force_Board_Refresh = true;
    QDialog::done(result);
}

void Tfrm_Shd_Manag::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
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

void Tfrm_Shd_Manag::showPage(QWidget* page, bool visible) {
    Pc_Shd_Managment->setTabVisible(Pc_Shd_Managment->indexOf(page), visible);
}

void Tfrm_Shd_Manag::hideOperationPages(bool closePageOnly) {
    showPage(Ts_Shd_Close, false);
    if (closePageOnly)
        return;
    for (QWidget* page : {Ts_Shd_Cancel, Ts_Shd_Change_Dest, Ts_Shd_Credit})
        showPage(page, false);
}

void Tfrm_Shd_Manag::onShow() {
    hideOperationPages(false);
    if (The_Plant != 0) {
        Select_Plant->setText(QString::number(The_Plant));
        Select_Plant->Do_Tran(Select_Plant);
    }
    if (The_Shd != 0)
        Edt_SHD->setText(QString::number(The_Shd));
    const ShdManagButtons b = Buttons_For_Operation(Opening_Operation);
    Btn_Close->setEnabled(b.close);
    Btn_Void->setEnabled(b.voidDocket);
    Btn_Change_Dest->setEnabled(b.changeDest);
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
    after_form_show = true;
    if (Hashav)
        Move_To_Close();
}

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

void Tfrm_Shd_Manag::showOperationPage(QWidget* page) {
    OperationPage& p = pageOf(page);
    showPage(page, true);
    p.plant->setText(Select_Plant->text().trimmed());
    p.plantDesc->setText(Lbl_Plant_Desc->text());
    p.number->setText(Edt_SHD->text().trimmed());
    Pc_Shd_Managment->setCurrentWidget(page);
}

void Tfrm_Shd_Manag::Move_To_Close() {
    Cust_Additions->lines.setChanged(false);
    Trans_Additions->lines.setChanged(false);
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
    setMoment(Dtp_Arrival_Date, Dtp_Arrival_Time, p.arrival);
    setMoment(Dtp_Start_Unloading_Date, Dtp_Start_Unloading_Time, p.startPouring);
    setMoment(Dtp_Departure_Date, Dtp_Departure_Time, p.leaving);
    setMoment(Dtp_Return_To_Plant_Date, Dtp_Return_To_Plant_Time, p.ret);
    Dtp_Return_To_Plant_Date->setReadOnly(p.returnReadOnly);
    Dtp_Return_To_Plant_Time->setReadOnly(p.returnReadOnly);
    Cust_Additions->load(
        AdditionLines::Docket_Lines(plant, number, QLatin1Char('C'), Close_Customer_Additions().valueTable));
    Trans_Additions->load(
        AdditionLines::Docket_Lines(plant, number, QLatin1Char('P'), Close_Carrier_Additions().valueTable));
    slct_sampling_auth->clear();
    edt_sample_taken_by->clear();
    edt_sample_remark->clear();
    Pc_Close->setCurrentWidget(Ts_Time_Entry);
    after_close_start = true;
    Dtp_Arrival_Time->setFocus();
}

void Tfrm_Shd_Manag::Bt_Do_CloseClick() {
    CloseInput in;
    in.plant = m_close.plant->text().trimmed().toInt();
    in.number = m_close.number->text().trimmed().toInt();
    in.times.arrival = momentOf(Dtp_Arrival_Date, Dtp_Arrival_Time);
    in.times.startPouring = momentOf(Dtp_Start_Unloading_Date, Dtp_Start_Unloading_Time);
    in.times.leaving = momentOf(Dtp_Departure_Date, Dtp_Departure_Time);
    in.times.ret = momentOf(Dtp_Return_To_Plant_Date, Dtp_Return_To_Plant_Time);
    in.retPlantText = slct_Ret_Plant->text();
    in.waterText = edt_water_added->text();
    in.remark = edt_shd_remark->text();
    in.samplingAuthority = slct_sampling_auth->text().trimmed().toInt();
    in.sampleTakenBy = edt_sample_taken_by->text();
    in.sampleRemark = edt_sample_remark->text();
    in.sampleMoment = momentOf(Dtp_Start_Unloading_Date, dtp_smpl_time);
    in.custChanged = Cust_Additions->lines.changed();
    in.custLines = Cust_Additions->lines.rows();
    in.transChanged = Trans_Additions->lines.changed();
    in.transLines = Trans_Additions->lines.rows();
    const CloseResult r = Do_Close(in);
    if (!r.message.isEmpty()) {
        Show_Msg(Translate_Word(r.message));
        return;
    }
    if (!r.closed)
        return;
    Edt_SHD->clear();
    Pc_Shd_Managment->setCurrentWidget(Ts_Shd_Id);
    after_close_start = false;
}

void Tfrm_Shd_Manag::Move_To_Cancel() {
    int plant = 0, number = 0;
    if (identified(plant, number, QStringLiteral("Invalid Ship Dock Nr")))
        showOperationPage(Ts_Shd_Cancel);
}

void Tfrm_Shd_Manag::Move_To_Credit() {
    int plant = 0, number = 0;
    if (identified(plant, number, QStringLiteral("Invalid Ship Dock No")))
        showOperationPage(Ts_Shd_Credit);
}

void Tfrm_Shd_Manag::Move_To_Change_Dest() {
    int plant = 0, number = 0;
    if (identified(plant, number, QStringLiteral("Invalid Ship Dock No")))
        showOperationPage(Ts_Shd_Change_Dest);
}

bool Tfrm_Shd_Manag::Dispatcher_Can_Cancel(int dispatcher, int shdDispatcher) const {
    return ::Dispatcher_Can_Cancel(dispatcher, shdDispatcher, Local_Disp);
}

void Tfrm_Shd_Manag::Btn_PrintClick() {
    DocketId id;
    const QString error = Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id);
    if (!error.isEmpty()) {
        Show_Msg(Translate_Word(error));
        return;
    }
    Report_Service().Print_Ship_Dock(id.plant, id.number, 2, 0, QString(), QString(), true, 0);
}

void Tfrm_Shd_Manag::Btn_SampleClick() {
    DocketId id;
    if (!Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id).isEmpty())
        return;
    const QVariantMap presets = Sample_Presets(id.plant, id.number);
    if (!presets.isEmpty())
        Open_Form(kSampleEntryForm, presets, true, this);
}

void Tfrm_Shd_Manag::btn_build_batch_wghtClick() {
    DocketId id;
    QString message = Parse_Docket_Id(Select_Plant->text(), Edt_SHD->text(), id);
    if (message.isEmpty())
        message = Build_Batch_Qty(id.plant, id.number);
    if (!message.isEmpty())
        Show_Msg(Translate_Word(message));
}
