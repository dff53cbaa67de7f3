#pragma once
// The object data form: the data types an object type has, from which the user opens the record
// (a data type with one record per object) or the list of records of the current object. The
// opener sets the four public fields and shows it, not modally.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_DATA : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_DATA(QWidget* parent = nullptr);
    ~TFRM_DATA() override;

    int Tbl_View_ID = 0;
    int Obj_TYPE = 0;
    int Obj_BRANCH = 0;
    int Obj_number = 0;
    bool no_records_found = false;

    QLineEdit* Ed_Object;
    QTableView* DBGrid1;
    QPushButton* Btn_Update;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;
    TQZRZQQuery* QryObjDef;

    // Opens the current data type for the form's object; the window opened, or nullptr.
    QWidget* Update_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QueryTableModel* m_model;
};

// Opens one data type of an object: the list of its records, or (single "T") the editor of its one
// record. Both open not modally and free themselves when closed; the window is returned.
QWidget* Open_Trlr_Data(int branch, int code, int objectType, const QString& single, int tblViewId,
                        int gridKind, int entryKind, int dataType);
