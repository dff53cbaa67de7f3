#pragma once
// The price index screens: base indices and their typed values, complex indices built from up to three
// base indices, and the contract index update that moves a range of contracts into new versions.

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

// What both index screens show: the indices of one kind and, beside them, the values of the current one
// newest first.
class IndexScreen : public StartedForm<QDialog> {
    Q_OBJECT
public:
    TQZRZQQuery Qry_Index;
    TQZRZQQuery Qry_Values;
    QTableView* Dbg_Index;
    QTableView* Dbg_Values;
    QStatusBar* StatusBar1;

protected:
    // type: "B" or "C".
    IndexScreen(QWidget* parent, const char* type);
    void showEvent(QShowEvent* e) override;
    // Lists the indices again on `code`, or on the first when it is gone.
    virtual void open(int code) = 0;
    void openValues(int code);

private:
    bool m_shown = false;
};

class TFrm_Index_B : public IndexScreen {
    Q_OBJECT
public:
    explicit TFrm_Index_B(QWidget* parent = nullptr);

    QLineEdit* Edt_Code;
    QLineEdit* Edt_Desc;
    QPushButton* Btt_New;
    QPushButton* Btt_Add;
    QPushButton* Btt_Del;
    QLineEdit* Edt_Value;
    QDateEdit* Dtp_Date;
    QTimeEdit* Dtp_Time;
    QPushButton* Btt_Val_New;
    QPushButton* Btt_Val_Add;
    QPushButton* Btt_Val_Del;

    void IndexNew();
    void IndexAddUpdate();
    void IndexDelete();
    void ValueNew();
    void ValueAddUpdate();
    void ValueDelete();
    // More than two digits after the last "." is refused when the value edit is left.
    void ValueExit();

protected:
    void closeEvent(QCloseEvent* e) override;
    void open(int code) override;

private:
    void listValues();
    int currentCode();
};

class TFrm_Index_C : public IndexScreen {
    Q_OBJECT
public:
    explicit TFrm_Index_C(QWidget* parent = nullptr);

    QLineEdit* Edt_Code;
    QLineEdit* Edt_Desc;
    TSlctAdo* Sl_Src[3];
    QLineEdit* Edt_Perc[3];
    QPushButton* Btt_New;
    QPushButton* Btt_Add_Upd;
    QPushButton* Btt_Del;
    QPushButton* Bt_Recall;
    QPushButton* Btt_Exit;

    void New();
    void AddUpdate();
    void Delete();
    void Recalc();

protected:
    void open(int code) override;

private:
    void fillFromRow();
};

class TFrm_Contract_Index_Upd : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Contract_Index_Upd(QWidget* parent = nullptr);

    double New_Index = 0;
    double last_Index = 0;
    TSlctAdo* Sl_Index;
    QLabel* Edt_Value;
    QDateEdit* DTP_Date;
    TSlctAdo* Sl_From_Contract;
    TSlctAdo* Sl_To_Contract;
    TSlctAdo* Sl_From_Cust;
    TSlctAdo* Sl_To_Cust;
    QButtonGroup* RadioGroup1;
    QPushButton* BitBtn1;
    QLabel* Lbl_Progress;
    QStatusBar* StatusBar1;

    void IndexExit();
    void Ok();

protected:
    void showEvent(QShowEvent* e) override;
};
