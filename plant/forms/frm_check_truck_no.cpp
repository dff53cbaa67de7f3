/*
 * Lets the operator keep or change the truck and driver of a request before loading. The caller's
 * values enter through setChoice, FormShow puts them on the controls, and the exit handlers write
 * each edit back to the SDT_ fields, looking up the truck's details when another one is picked. OK
 * runs the final checks and sets Truck_selected_ok; choice then hands the fields back. setChoice
 * has to come before the dialog is shown, because FormShow reads what it stored.
 */
#include "plant/forms/frm_check_truck_no.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/types/format_settings.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// Takes the untranslated text; callers pass the English words directly.
void say(const char* text) {
    Show_Msg(word(text));
}

} // namespace

Tfrm_Check_Truck_No::Tfrm_Check_Truck_No(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Check_Truck_No"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(word("Check Truck No"));
    // Without a close button in the title bar, the operator is led to OK or Cancel, whose handlers
    // settle Truck_selected_ok and stop the timer.
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);

    Grp_truck_id = new QGroupBox(word(" Truck Id"), this);
    Grp_truck_id->setObjectName(QStringLiteral("Grp_truck_id"));
    auto* truckRow = new QHBoxLayout(Grp_truck_id);
    slct_truck_id = Make_Named<TSlctAdo>(Grp_truck_id, "slct_truck_id");
    // These names must match the column aliases in the Sel_Sql that FormShow builds. The query
    // itself waits until then because it depends on the plant.
    slct_truck_id->Sel_Code_FNAME = QStringLiteral("CODE");
    slct_truck_id->Sel_Desc_FNAME = QStringLiteral("TRUCK_NO");
    slct_truck_id->Loc_Sql = QStringLiteral("AND TRU_ID=");
    // Hidden, but still needed: as the selector's DLabel it is where slct_truck_idExit reads the
    // number of the picked truck.
    Label1 = Make_Named<QLabel>(Grp_truck_id, "Label1");
    Label1->hide();
    slct_truck_id->DLabel = Label1;
    Edt_Truck_No = Make_Named<QLineEdit>(Grp_truck_id, "Edt_Truck_No");
    truckRow->addWidget(slct_truck_id);
    truckRow->addWidget(Label1);
    truckRow->addWidget(Edt_Truck_No, 1);
    layout->addWidget(Grp_truck_id);

    Grp_Select_Driver = new QGroupBox(word(" Select Driver "), this);
    Grp_Select_Driver->setObjectName(QStringLiteral("Grp_Select_Driver"));
    auto* driverRow = new QHBoxLayout(Grp_Select_Driver);
    Select_Driver = Make_Named<TSlctAdo>(Grp_Select_Driver, "Select_Driver");
    // This list does not depend on the plant, so it is set once here. The aliases CODE and DRIVER
    // are the names given to the selector below.
    Select_Driver->Sel_Sql = {
        QStringLiteral("Select LINEID as CODE,DESCRIPTION as DRIVER  from XQVALUES WHERE "
                       "TABLEID=3603")};
    Select_Driver->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_Driver->Sel_Desc_FNAME = QStringLiteral("DRIVER");
    Select_Driver->Loc_Sql = QStringLiteral("AND LINEID=");
    Lb_Select_Driver = Make_Named<QLabel>(Grp_Select_Driver, "Lb_Select_Driver");
    // Hidden like Label1; the exit handlers copy the driver's name from it into the visible field.
    Lb_Select_Driver->hide();
    Select_Driver->DLabel = Lb_Select_Driver;
    Edt_Driver_Name = Make_Named<QLineEdit>(Grp_Select_Driver, "Edt_Driver_Name");
    driverRow->addWidget(Select_Driver);
    driverRow->addWidget(Lb_Select_Driver);
    driverRow->addWidget(Edt_Driver_Name, 1);
    layout->addWidget(Grp_Select_Driver);

    auto* buttons = Make_Named<QWidget>(this, "Panel2");
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch(1);
    bt_Ok = new QPushButton(word("OK"), buttons);
    bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
    Bt_Cancel = new QPushButton(word("Cancel"), buttons);
    Bt_Cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    buttonRow->addWidget(bt_Ok);
    buttonRow->addWidget(Bt_Cancel);
    layout->addWidget(buttons);

    StatusBar1 = Make_Named<QStatusBar>(this, "StatusBar1");
    layout->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    // Six seconds between clock updates; the timer starts in FormShow, not here.
    Timer1->setInterval(6000);

    connect(Timer1, &QTimer::timeout, this, [this] { guarded("Timer1", [this] { Timer1Timer(); }); });
    Guarded_Clicks<Tfrm_Check_Truck_No>(this,
                                        {{bt_Ok, "bt_Ok", &Tfrm_Check_Truck_No::bt_OkClick},
                                         {Bt_Cancel, "Bt_Cancel", &Tfrm_Check_Truck_No::BTN_EXITClick}});
    slct_truck_id->OnDblClick = [this](QObject*) { slct_truck_id->Do_Select(slct_truck_id); };
    slct_truck_id->OnExit = [this](QObject*) { guarded("slct_truck_id", [this] { slct_truck_idExit(); }); };
    Select_Driver->OnDblClick = [this](QObject*) { Select_Driver->Do_Select(Select_Driver); };
    Select_Driver->OnExit = [this](QObject*) { guarded("Select_Driver", [this] { Select_DriverExit(); }); };
    Select_Driver->OnChange = [this](QObject*) { Select_DriverChange(); };
    connect(Edt_Truck_No, &QLineEdit::editingFinished, this, [this] { Edt_Truck_NoExit(); });
    connect(Edt_Driver_Name, &QLineEdit::editingFinished, this, [this] { Edt_Driver_NameExit(); });
}

// Clears Truck_selected_ok whatever the caller passed, so a choice counts as accepted only after
// bt_OkClick has approved it.
void Tfrm_Check_Truck_No::setChoice(const TruckChoice& c) {
    Shd_Temp_Disp = c.Shd_Temp_Disp;
    Shd_Temp_No = c.Shd_Temp_No;
    SDT_order_plant = c.SDT_order_plant;
    sdt_order_num = c.sdt_order_num;
    Old_Truck_No = c.Old_Truck_No;
    SDT_TRUCK_ID = c.SDT_TRUCK_ID;
    SDT_TRUCK_NO = c.SDT_TRUCK_NO;
    SDT_DRIVER_CODE = c.SDT_DRIVER_CODE;
    SDT_DRIVER_NAME = c.SDT_DRIVER_NAME;
    SDT_TRANSPORTER = c.SDT_TRANSPORTER;
    Expected_trip_time = c.Expected_trip_time;
    Allowed_to_change_truck = c.Allowed_to_change_truck;
    Truck_selected_ok = false;
}

// Returns the fields as they stand, edits included, even after a cancel or a refusal; read
// Truck_selected_ok before using the rest. The badge, the truck quantities and SDT_TRANSPORT are
// not handed back.
TruckChoice Tfrm_Check_Truck_No::choice() const {
    TruckChoice c;
    c.Shd_Temp_Disp = Shd_Temp_Disp;
    c.Shd_Temp_No = Shd_Temp_No;
    c.SDT_order_plant = SDT_order_plant;
    c.sdt_order_num = sdt_order_num;
    c.Old_Truck_No = Old_Truck_No;
    c.SDT_TRUCK_ID = SDT_TRUCK_ID;
    c.SDT_TRUCK_NO = SDT_TRUCK_NO;
    c.SDT_DRIVER_CODE = SDT_DRIVER_CODE;
    c.SDT_DRIVER_NAME = SDT_DRIVER_NAME;
    c.SDT_TRANSPORTER = SDT_TRANSPORTER;
    c.Expected_trip_time = Expected_trip_time;
    c.Allowed_to_change_truck = Allowed_to_change_truck;
    c.Truck_selected_ok = Truck_selected_ok;
    return c;
}

void Tfrm_Check_Truck_No::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("FormShow", [this] { FormShow(); });
}

void Tfrm_Check_Truck_No::FormShow() {
    // The trucks of the plant's current work plan.
    const int plant = ini::concrete::plant();

    // Joins the trucks to the work plan, limited to this plant, serial 0 and positive truck ids.
    // It is rebuilt at each show, so the plant setting is read afresh.
    slct_truck_id->Sel_Sql = {QStringLiteral("Select TRU_ID as CODE,TRU_NO as TRUCK_NO  from ") +
                                  Truck_Row_Shape().table() + QStringLiteral(",XQ_TRC_WORK_PLAN "),
                              QStringLiteral(" WHERE TRU_ID = TWP_TRUCK_ID "),
                              QStringLiteral(" and TWP_PLANT = ") + QString::number(plant),
                              QStringLiteral(" and TWP_SERIAL = 0 and TRU_ID>0 ")};
    slct_truck_id->setText(QString::number(SDT_TRUCK_ID));
    // Code 0 means no truck chosen, so there is nothing to look up; the driver below follows the
    // same rule.
    if (SDT_TRUCK_ID > 0)
        slct_truck_id->Do_Tran(slct_truck_id);
    Select_Driver->setText(QString::number(SDT_DRIVER_CODE));
    if (SDT_DRIVER_CODE > 0)
        Select_Driver->Do_Tran(Select_Driver);
    Edt_Truck_No->setText(SDT_TRUCK_NO);
    // The number follows the selected truck; slct_truck_idExit unlocks it when the code belongs to
    // no known truck.
    Edt_Truck_No->setReadOnly(true);
    Edt_Driver_Name->setText(SDT_DRIVER_NAME);
    // Fills the status bar at once; the first timeout is six seconds away.
    Timer1Timer();
    Timer1->start();
}

void Tfrm_Check_Truck_No::Timer1Timer() {
    const QDateTime now = appContext().clock().now();
    StatusBar1->showMessage(Format_Short_Date(now.date()) + QStringLiteral("   ") +
                            now.time().toString(QStringLiteral("HH:mm:ss")));
}

// Gives 0 for empty or non-numeric text, which the callers treat as no truck code: " 12 " gives
// 12, "A12" gives 0.
int Tfrm_Check_Truck_No::pickedTruckCode() const {
    bool ok = false;
    const int code = slct_truck_id->text().trimmed().toInt(&ok);
    return ok ? code : 0;
}

void Tfrm_Check_Truck_No::setTransport() {
    // Anything below 1 counts as no transporter: 0 gives "T", 5 gives "F".
    SDT_TRANSPORT = SDT_TRANSPORTER < 1 ? QStringLiteral("T") : QStringLiteral("F");
}

// Three outcomes: the same truck gets its stored number and driver back, another truck of the work
// plan brings its own details, and a code outside the plan falls through to the end. The "in
// production" messages only inform; bt_OkClick makes its own checks before accepting.
void Tfrm_Check_Truck_No::slct_truck_idExit() {
    if (slct_truck_id->Do_Tran(slct_truck_id)) {
        Edt_Truck_No->setReadOnly(true);
        const DateTime start = Now();
        // The trip time is added to a count of days, so a value of 1 puts the end 24 hours after
        // the start.
        const DateTime end(start.days() + Expected_trip_time);
        const int code = pickedTruckCode();
        // SDT_TRUCK_ID is the truck taken last, not always the one setChoice brought, since a
        // change below overwrites it.
        if (code == SDT_TRUCK_ID) {
            Edt_Truck_No->setText(SDT_TRUCK_NO);
            if (Is_Truck_Free(SDT_TRUCK_NO, Shd_Temp_Disp, Shd_Temp_No, start, end)) {
                Select_Driver->setText(QString::number(SDT_DRIVER_CODE));
                Edt_Driver_Name->setText(SDT_DRIVER_NAME);
                // A name may be typed only when no driver code stands behind it.
                Edt_Driver_Name->setEnabled(SDT_DRIVER_CODE == 0);
                setTransport();
            } else {
                say("Truck Is in Production !");
            }
            return;
        }
        SDT_TRUCK_ID = code;
        // Do_Tran has to run first, as Label1 holds the number of the truck it found.
        SDT_TRUCK_NO = Label1->text().trimmed();
        Edt_Truck_No->setText(SDT_TRUCK_NO);
        if (!Is_Truck_Free(SDT_TRUCK_NO, Shd_Temp_Disp, Shd_Temp_No, start, end)) {
            say("Truck Is in Production !");
            return;
        }
        // The truck's record now replaces the driver and transporter of the previous truck, so
        // these lines must stay ahead of the driver display and setTransport.
        TruckDetails d;
        Get_Truck_Details(SDT_TRUCK_NO, d);
        SDT_TRUCK_BADGE = d.badge;
        SDT_TRUCK_ID = d.id;
        SDT_DRIVER_NAME = d.driverName;
        Truck_def_qnt = d.defLoadSize;
        TRUCK_QNT = d.netQnt;
        SDT_TRANSPORTER = d.owner;
        SDT_DRIVER_CODE = d.driverCode;
        if (SDT_DRIVER_CODE != 0) {
            Edt_Driver_Name->setReadOnly(true);
            Edt_Driver_Name->setEnabled(false);
            Select_Driver->setText(QString::number(SDT_DRIVER_CODE));
            // The lookup comes before the next line, which reads the name from the label it fills.
            Select_Driver->Do_Tran(Select_Driver);
            Edt_Driver_Name->setText(Lb_Select_Driver->text());
        } else {
            Edt_Driver_Name->setReadOnly(false);
            Edt_Driver_Name->setEnabled(true);
            Edt_Driver_Name->setText(SDT_DRIVER_NAME);
            // Without a driver code the name from the truck's record is only a proposal, and the
            // field above is open for typing.
            Select_Driver->setText(QStringLiteral("0"));
            Lb_Select_Driver->clear();
        }
        setTransport();
        return;
    }
    // Not a truck of the work plan: a known truck's number is shown, else a number may be typed.
    const int code = pickedTruckCode();
    QString number;
    if (code >= 1 && Get_Truck_No_By_ID(code, number)) {
        Label1->setText(number);
        SDT_TRUCK_NO = number;
        Edt_Truck_No->setReadOnly(true);
    } else {
        // Code 0 together with an unlocked number field is how a truck typed by hand is marked;
        // bt_OkClick then skips the checks that need a code.
        slct_truck_id->setText(QStringLiteral("0"));
        Label1->clear();
        Edt_Truck_No->setReadOnly(false);
    }
    SDT_TRUCK_ID = 0;
    TRUCK_QNT = 0;
    SDT_DRIVER_CODE = 0;
}

void Tfrm_Check_Truck_No::Select_DriverExit() {
    // A code that is not found leaves the stored driver as it was.
    if (!Select_Driver->Do_Tran(Select_Driver))
        return;
    SDT_DRIVER_CODE = Select_Driver->text().trimmed().toInt();
    SDT_DRIVER_NAME = Lb_Select_Driver->text();
    Edt_Driver_Name->setText(SDT_DRIVER_NAME);
}

void Tfrm_Check_Truck_No::Select_DriverChange() {
    const QString code = Select_Driver->text().trimmed();
    // Text that is not a number converts to 0 as well, so it also leaves the name open for typing.
    Edt_Driver_Name->setEnabled(code.isEmpty() || code.toInt() == 0);
}

void Tfrm_Check_Truck_No::Edt_Truck_NoExit() {
    SDT_TRUCK_NO = Edt_Truck_No->text().trimmed();
}

void Tfrm_Check_Truck_No::Edt_Driver_NameExit() {
    SDT_DRIVER_NAME = Edt_Driver_Name->text().trimmed();
}

bool Tfrm_Check_Truck_No::Truck_Exists(const QString& truckNo) const {
    // The id is required by the call but not used; only whether the lookup succeeded matters.
    int truckId = 0;
    return Get_Truck_ID(truckNo, truckId);
}

// The request's own dispatcher and number are passed along so that the truck's place on this very
// request is not what is asked about.
bool Tfrm_Check_Truck_No::Already_buzy(int dispatcher, int requestNumber, const QString& truckNo) const {
    return Is_Truck_On_Other_Request(truckNo, dispatcher, requestNumber, Now());
}

// Each check runs only while ok is still true, so the operator sees the first reason for a refusal
// and no further ones.
void Tfrm_Check_Truck_No::bt_OkClick() {
    // The dialog closes whatever the verdict; a refused truck is not offered again.
    Edt_Truck_NoExit();
    // Takes over both text fields again, so that the stored values match what is on screen when OK
    // is pressed.
    Edt_Driver_NameExit();
    bool ok = true;
    const int code = pickedTruckCode();
    const QString typed = Edt_Truck_No->text().trimmed();
    MessageSink& sink = appContext().sink();
    // A typed number without a code is enough to go on; it is the missing of both that is refused.
    if (code == 0 && typed.isEmpty()) {
        say("Truck # Is Missing");
        ok = false;
    }
    if (ok && code > 0 && !Truck_Exists(typed)) {
        say("Truck Does Not Exist");
        ok = false;
    }
    if (ok && code > 0) {
        // A busy truck can be accepted by answering Yes, with No as the default. The order's load
        // quantity is looked up only for a truck that is not busy.
        if (Already_buzy(Shd_Temp_Disp, Shd_Temp_No, typed))
            ok = sink.ask(word("Truck Already In Use, Continue?"), MessageSink::Yes | MessageSink::No,
                          MessageSink::No) == MessageSink::Yes;
        else if (Get_Truck_Load_Qnt(SDT_order_plant, sdt_order_num, SDT_TRUCK_ID) <= 0) {
            say("Truck can not serve the order");
            ok = false;
        }
    }
    bool oldIsNumber = false;
    const int oldNumber = Old_Truck_No.trimmed().toInt(&oldIsNumber);
    // Only an old truck number that is a positive whole number is compared: "1234" changed to
    // "1250" leads to the question or the refusal, while an old value of "AB-12", "0" or nothing
    // skips this step. The comparison is by text, so "0123" and "123" count as different.
    if (ok && oldIsNumber && oldNumber > 0 && typed != Old_Truck_No.trimmed()) {
        if (Allowed_to_change_truck) {
            ok = sink.ask(word("Truck was changed, Confirm ?"),
                          MessageSink::Yes | MessageSink::No | MessageSink::Cancel,
                          MessageSink::Cancel) == MessageSink::Yes;
        } else {
            say("Truck can not be Changed");
            ok = false;
        }
    }
    Truck_selected_ok = ok;
    Timer1->stop();
    // The dialog result is Accepted even for a refused truck, so the caller has to go by
    // Truck_selected_ok.
    accept();
}

void Tfrm_Check_Truck_No::BTN_EXITClick() {
    // Only the verdict is withdrawn; edits already written to the fields stay there.
    Truck_selected_ok = false;
    Timer1->stop();
    reject();
}
