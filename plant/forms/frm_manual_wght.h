#pragma once
// "Manually Entered Materials": before a load is discharged the operator enters, silo by silo, what was
// added to the batch by hand. Each row shows the silo's quantity per unit and in total; its entry starts
// at "*" (nothing entered). "OK" writes every entry above 0 as the silo's actual total and closes.
// The dialog opens without blocking; the unit's discharge goes on when it closes.

#include "core/forms/start_form.h"
#include "plant/batchunit/load/loading.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>

// One silo row of the dialog.
struct TMan_Silo_Obj {
    int Silo_num = 0;
    int Silo_Serial = 0;
    QString silo_desc;
    double Qnt_Req = 0;
    QWidget* Grp_box = nullptr;
    QLabel* Pnl_Silo_Desc = nullptr;
    QLineEdit* Edt_Req_Unit = nullptr;
    QLineEdit* Edt_Req = nullptr;
    QLineEdit* Edt_Actual = nullptr;
};

class Tfrm_manual_wght : public StartedForm<QDialog> {
    Q_OBJECT
public:
    // The rows the dialog holds at most; further hand-fed silos are left out (and logged).
    static constexpr int kMaxRows = 20;

    explicit Tfrm_manual_wght(QWidget* parent = nullptr);

    // Set by the caller before showing.
    int Plant_num = 0;
    int Bu_num = 0;
    double prod_qnt = 0;

    int no_of_silos = 0;
    QList<TMan_Silo_Obj> silos;
    int Silo_height = 40;
    int font_size1 = 8;

    QScrollArea* Sb_Manual;
    QStatusBar* StatusBar1;
    TXQ_PIC_BTN* BTN_EXIT;
    QTimer* Timer1;

    void BTN_EXITClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRows();
    void showClock();

    QList<HandFedSilo> m_silos;
};
