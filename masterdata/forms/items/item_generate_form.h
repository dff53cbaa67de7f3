#pragma once
// Generation below the item-group browser's current group: the items of its value table with one
// unit chosen here, or, for a group whose level below holds groups, the whole tree after a question.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TDM_ITEMS;

class TFRM_GENERATE_ITEMS : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString GROUP_CODE MEMBER GROUP_CODE)
    Q_PROPERTY(int LEN_count MEMBER LEN_count)
public:
    explicit TFRM_GENERATE_ITEMS(QWidget* parent = nullptr);

    QString GROUP_CODE; // the browser's current child
    TDM_ITEMS* Dm_Items = nullptr;
    int LEN_count = 0;

    TSlctAdo* Sel_Item_Unit_Code;
    QLabel* Lbl_Unit_Desc;
    QLineEdit* Edt_Def_Item;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ok();
    // Runs the group generator after the question; false when the group holds items below it.
    bool generateGroupsInstead();

    bool m_shown = false;
};
