#pragma once
// "Modifications Rules Set": one version of a modification book in a grid of nine columns, each line
// keeping the codes of its raw material or group and its set-off, and its type letter, with its
// cells. Every save stores the whole grid as the book's next version (production/recipes/
// modif_books.h); the opener reads Saved and MBK_LAST_VER back.
//
// The editor is in new-line mode (after New, or when the version has no ticket or its only line was
// deleted) or shows the selected line; clicks on the grid are ignored in new-line mode.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <optional>

struct ModifLine;

class TFrm_Modif_Ticket : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int MBK_NO MEMBER MBK_NO)
    Q_PROPERTY(int MBK_LAST_VER MEMBER MBK_LAST_VER)
    Q_PROPERTY(bool MBK_OPER_TYPE MEMBER MBK_OPER_TYPE)
    Q_PROPERTY(bool Update_Permission MEMBER Update_Permission)
    Q_PROPERTY(bool Saved MEMBER Saved)
public:
    explicit TFrm_Modif_Ticket(QWidget* parent = nullptr);

    int MBK_NO = 0;
    int MBK_LAST_VER = 0;
    bool MBK_OPER_TYPE = true; // a group book ("T")
    bool Update_Permission = false;
    bool Saved = false;
    bool New_Line = false;
    bool Changed = false;

    QTableWidget* Stg_Modif;
    TSlctAdo* Edt_Item_Mask; // the code edit for its double click and exit
    QLabel* Lbl_Item_Desc;
    QComboBox* Cmb_Type;
    QLabel* Lbl_Group;
    TSlctAdo* Select_Group;
    QLabel* Lbl_Set_Off;
    TSlctAdo* Select_Set_Off;
    QLineEdit* Edt_Mult;
    QLineEdit* Edt_Div;
    QLineEdit* Edt_Modif;
    QLineEdit* Edt_Explain;
    QLabel* Lbl_Employee;
    QDateTimeEdit* Dtp_Active_Date;
    QDateTimeEdit* Dtp_Modif_Date;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Save;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;

    // Reads the version of MBK_NO / MBK_LAST_VER into the grid; done on show.
    void Load_Ticket();
    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Btn_SaveClick();
    void Btn_CancelClick();
    void Btn_ExitClick();
    void Item_Mask_DblClick();
    void Item_Mask_Exit();
    // The grid's lines with their kept codes, in grid order.
    QList<ModifLine> Lines() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void layOutControls();
    void connectHandlers();
    void lineSelected();
    void fillFields(int row);
    void putLine(int row, const ModifLine& line, const QString& maskDesc, const QString& codeDesc,
                 const QString& setOffDesc);
    void setLineMode();
    void setButtons();
    QString codeDescription(int code) const;
    DateTime activeField() const;

    bool m_shown = false;
    std::optional<DateTime> m_loadedActive;
};
