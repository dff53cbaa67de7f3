#pragma once
// The item-group browser and its dialogs: the root record, a new group and the change of a group.
// The browser walks the tree level by level (the path on the left, the level's groups on the right);
// while one of its child windows is open its buttons do nothing, and the child gives them back when
// it closes. Each browser window has its own items data module.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class TDM_ITEMS;

class TFRM_ITEM_GROUPS : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool Called_from_main MEMBER Called_from_main)
public:
    explicit TFRM_ITEM_GROUPS(QWidget* parent = nullptr);

    bool Called_from_main = true;
    TDM_ITEMS* Dm_Items;
    QStringList Father_stack{QString()}; // the codes of the path; the first, empty, is the root
    int LEN_count = 0;                   // characters of the listed level's father's code
    bool Child_Enabled = true;

    QListWidget* Lst_fathers;
    QTableView* DBGrID1;
    QLineEdit* Edt_Search;
    QPushButton* Btn_Exit;
    QPushButton* Btn_Zoom_Out;
    QPushButton* Btn_Zoom_In;
    QPushButton* Btn_Generate;
    QPushButton* Btn_Update;
    QPushButton* Btn_Delete;
    QPushButton* Btn_New_Group;
    QPushButton* Btn_Accounting;
    QPushButton* Btn_View_All;
    QPushButton* Btn_Root;

    // Lists the level the path stands on.
    void Qry_set();
    // The current child's column, empty when the level is empty.
    QString child(const char* field) const;
    int fatherNextKeyLen() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void zoomIn();
    void zoomOut();
    void viewAll();
    void openItems(const QString& groupCode);
    void newGroup();
    void updateGroup();
    void deleteGroup();
    void root();
    void showRootLine();
    void search(const QString& text);
    // A modeless child: the buttons rest until it closes.
    void openChild(QDialog* child);

    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};

class TFRM_GROUPS_ROOT : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_GROUPS_ROOT(QWidget* parent = nullptr);
    bool First_Line = true;

    QLineEdit* Edt_Description;
    QLineEdit* Edt_Next_Key_Len;
    TSlctAdo* Edt_Next_Select_From_Table; // a table definition, picked by a double click
    QLineEdit* Edt_From_Table;
    QLineEdit* Edt_To_Table;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ok();
    bool m_shown = false;
};

// The fields the new-group and update dialogs share.
class GroupDialog : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit GroupDialog(TFRM_ITEM_GROUPS* browser);

    TFRM_ITEM_GROUPS* Browser;
    QLineEdit* Edt_Next_Code_Len;
    // Codes shown with their descriptions: table definitions within the root's range, and lines of
    // the group-type (321), tax (302) and transport-group (311) value tables.
    TSlctAdo* Edt_Next_Select_From_Table;
    TSlctAdo* Edt_Group_Type;
    TSlctAdo* Edt_Tax_Group;
    TSlctAdo* Edt_Trns_Grp_Customer;
    TSlctAdo* Edt_Trns_Grp_Transporter;
    TSlctAdo* Edt_Properties_Table;
    QLineEdit* Edt_Description;
    QCheckBox* Chk_Next_Is_Item;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    // Shows the description of every code field's code.
    void Show_Code_Descriptions();

protected:
    void done(int result) override;
    struct Numbers {
        int nextLen = 0, nextTable = 0, type = 0, propTable = 0, tax = 0, trnsC = 0, trnsT = 0;
    };
    // The number fields (an empty one is 0); nothing, with the message shown, when one is not a whole
    // number or the next level's length would pass 16 characters.
    std::optional<Numbers> readNumbers();
    virtual void ok() = 0;
};

class TFRM_NEW_GROUP : public GroupDialog {
    Q_OBJECT
public:
    explicit TFRM_NEW_GROUP(TFRM_ITEM_GROUPS* browser);

    TSlctAdo* Sel_LOCAL_CODE;   // a line of the father's table of local codes
    QLineEdit* Medt_LOCAL_CODE; // typed

protected:
    void showEvent(QShowEvent* e) override;
    void ok() override;

private:
    bool m_shown = false;
    QString m_fatherDescription;
    int m_fatherTable = 0;
};

class TFrm_Update_Group : public GroupDialog {
    Q_OBJECT
public:
    explicit TFrm_Update_Group(TFRM_ITEM_GROUPS* browser);

    QLineEdit* Edt_Local_Code_Len;
    QString Group_Code;
    int Object_No_Initial = 0;
    int object_type_initial = 0;
    int Trns_grp_cust_initial = 0;
    int Trns_grp_supp_initial = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void ok() override;

private:
    bool m_shown = false;
};
