#pragma once
// The form on which a user sets one object's sort groups: a grid of its memberships (group, its name,
// value, the value's description) and, for the current row, a pick of the group by its name and of
// the value by its description from the group's own value table. New starts a membership, Update
// stores the current one, Delete removes it after asking. The opener sets the object and shows it,
// not modally.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TDM_SORT_OBJ;

class TFRM_SORT_GROUP_ENTRY_OBJ : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_SORT_GROUP_ENTRY_OBJ(QWidget* parent = nullptr);
    ~TFRM_SORT_GROUP_ENTRY_OBJ() override;

    int OBJ_TYPE = 0;
    int Obj_BRANCH = 0;
    int Obj_Number = 0;
    TDM_SORT_OBJ* DM_SORT_OBJ_L;

    QLineEdit* Ed_Object;
    QTableView* DBGrid1;
    QComboBox* Cb_Group; // the current row's group, by name
    QComboBox* Cb_Value; // its value, by description
    QPushButton* Btn_New;
    QPushButton* Btn_Update;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;

    void NewClick();
    void UpdateClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void layoutColumns();
    void showCurrentRow();
    void fillValues();
    void selectCurrentRow();

    QueryTableModel* m_model;
    bool m_filling = false;
};
