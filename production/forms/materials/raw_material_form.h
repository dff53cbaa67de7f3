#pragma once
// "Raw Material ": the raw-material groups (value table 3401, read-only) on one tab and, on the other,
// the raw materials of the group chosen there with the edit panel. The panel is in New mode (after
// "New", or when the group has none) or shows the selected row; its decisions live in
// production/recipes/raw_material.h. Picking another row leaves New mode and shows that row.

#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/dialogs/list_record_form.h"

struct RawMaterialPanel;

class TFrm_Raw_Material : public TListRecordForm {
    Q_OBJECT
public:
    explicit TFrm_Raw_Material(QWidget* parent = nullptr);
    ~TFrm_Raw_Material() override;

    int Current_Group = 0;

    QTabWidget* PageControl1;
    QWidget* Ts_Groups;
    QWidget* Ts_Raw_Material;
    QTableView* Grd_Groups;
    TQZRZQQuery* Qry_Groups;
    QLabel* Lbl_Group;
    QTableView* Grd_Raw_Mat;
    TQZRZQQuery* Qry_Raw_Mat;
    QLineEdit* Edt_Id;
    QLineEdit* Edt_Description;
    QLineEdit* Edt_Description_Eng;
    TSlctAdo* Select_Entry_Unit;
    TSlctAdo* Select_Stock_Unit;
    TSlctAdo* Select_Usage_Unit;
    TSlctAdo* Select_Mix_Unit;
    QLineEdit* Edt_Entry_Factor_M;
    QLineEdit* Edt_Entry_Factor_D;
    QLineEdit* Edt_Max_Entry;
    QLineEdit* Edt_Usage_Factor_M;
    QLineEdit* Edt_Usage_Factor_D;
    QCheckBox* Chk_In_Silo;
    QCheckBox* Chk_Weighed;
    QCheckBox* Chk_Exit_Weigh;
    TSlctAdo* Select_Relative_Mat_Group;
    QLineEdit* Edt_Relative_M;
    QLineEdit* Edt_Relative_D;
    TSlctAdo* Select_Relative_Group;
    TSlctAdo* Select_Modif_Group;
    TSlctAdo* Select_Rm_Replace;
    TSlctAdo* Select_Linked_Rm;
    TSlctAdo* Edt_Item_Code; // the code edit for its double click and exit; no list of its own
    QLabel* Lbl_Item_Desc;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Exit;

    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Item_DblClick();
    void Item_Exit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void clearRecord() override;
    void newStarted() override;
    RecordSave saveRecord() override;
    void showRecord() override { rawMaterialMoved(); }
    QString deleteRefusal(int) override;
    bool confirmDelete(int code) override;
    void deleteRecord(int code) override;
    void listReopened() override;

    void buildRawMaterialTab();
    void connectHandlers();
    TSlctAdo* makeItemEdit(QWidget* parent);
    void groupMoved();
    void rawMaterialTabShown();
    void rawMaterialMoved();
    void fillPanel();
    RawMaterialPanel panel() const;
    void listGroup(int selectCode);
    void setUpdateMode();
    QList<TSlctAdo*> pickers() const;

    QueryTableModel* m_groups;
    bool m_shown = false;
};
