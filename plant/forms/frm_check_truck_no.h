#pragma once
// "Check Truck No": before a load is discharged the operator confirms its truck or chooses one: a truck
// of the plant's current work plan by its code, or a truck number typed with the code at 0, and its
// driver. OK closes the dialog in every case; Truck_selected_ok is its verdict. Only the caller's
// choice changes; nothing is written. The dialog opens without blocking; the unit's discharge goes on
// when it closes.

#include "core/forms/start_form.h"
#include "plant/batchunit/load/truck_check.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Tfrm_Check_Truck_No : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_Check_Truck_No(QWidget* parent = nullptr);

    // The fields the caller sets before showing and reads back after the close.
    int Shd_Temp_Disp = 0, Shd_Temp_No = 0;
    int SDT_order_plant = 0, sdt_order_num = 0;
    QString Old_Truck_No;
    int SDT_TRUCK_ID = 0;
    QString SDT_TRUCK_NO;
    QString SDT_TRUCK_BADGE;
    int SDT_DRIVER_CODE = 0;
    QString SDT_DRIVER_NAME;
    int SDT_TRANSPORTER = 0;
    QString SDT_TRANSPORT;
    double TRUCK_QNT = 0, Truck_def_qnt = 0;
    double Expected_trip_time = 0;
    bool Truck_selected_ok = false;
    bool Allowed_to_change_truck = false;

    void setChoice(const TruckChoice& c);
    TruckChoice choice() const;

    QStatusBar* StatusBar1;
    QGroupBox* Grp_truck_id;
    TSlctAdo* slct_truck_id;
    QLabel* Label1;
    QLineEdit* Edt_Truck_No;
    QGroupBox* Grp_Select_Driver;
    TSlctAdo* Select_Driver;
    QLabel* Lb_Select_Driver;
    QLineEdit* Edt_Driver_Name;
    QPushButton* bt_Ok;
    QPushButton* Bt_Cancel;
    QTimer* Timer1;

    void FormShow();
    void Timer1Timer();
    void bt_OkClick();
    void BTN_EXITClick();
    void slct_truck_idExit();
    void Select_DriverExit();
    void Select_DriverChange();
    void Edt_Truck_NoExit();
    void Edt_Driver_NameExit();

    // Whether a truck of that number exists.
    bool Truck_Exists(const QString& truckNo) const;
    // Whether another request of the truck, asked for before now, has no docket yet.
    bool Already_buzy(int dispatcher, int requestNumber, const QString& truckNo) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int pickedTruckCode() const;
    void setTransport();
};
