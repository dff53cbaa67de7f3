#pragma once
// "Mix Recipe": one version of the recipe of a batch book's item, with the mix's properties computed by
// a batch card of the form's own. A save writes the edited recipe as the next version in one
// transaction (production/recipes/recipe_store.h); the opener reads Saved and BBM_VER_NO back and
// records the version on the item row itself.
//
// The editor shows the selected line, or is in new-line mode (after New, or when its only line was
// deleted); clicks on the grid are ignored in new-line mode. Without Update_Permission nothing can be
// changed. The card's temporary rows go when the form closes.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class BatchCard;
class TXqPrint_Stg;
struct TicketLine;

class TFrm_Batch_Ticket : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int BBM_BOOK_NO MEMBER BBM_BOOK_NO)
    Q_PROPERTY(int BBM_CUST_CODE MEMBER BBM_CUST_CODE)
    Q_PROPERTY(int BBM_SITE_NUMBER MEMBER BBM_SITE_NUMBER)
    Q_PROPERTY(QString BBM_ITEM_CODE MEMBER BBM_ITEM_CODE)
    Q_PROPERTY(int BBM_MIX_PLANT MEMBER BBM_MIX_PLANT)
    Q_PROPERTY(int BBM_MIX_BATCH_UNIT MEMBER BBM_MIX_BATCH_UNIT)
    Q_PROPERTY(int BBM_VER_NO MEMBER BBM_VER_NO)
    Q_PROPERTY(QString BBK_DESCRIPTION MEMBER BBK_DESCRIPTION)
    Q_PROPERTY(bool Update_Permission MEMBER Update_Permission)
    Q_PROPERTY(bool New_Mix MEMBER New_Mix)
    Q_PROPERTY(bool Saved MEMBER Saved)
    Q_PROPERTY(bool Do_Duplicate MEMBER Do_Duplicate)
    Q_PROPERTY(int Dup_Cust_Code MEMBER Dup_Cust_Code)
    Q_PROPERTY(QString Dup_Item_Code MEMBER Dup_Item_Code)
    Q_PROPERTY(int Dup_Plant MEMBER Dup_Plant)
    Q_PROPERTY(int Dup_Batch_Unit MEMBER Dup_Batch_Unit)
    Q_PROPERTY(int Dup_Ver_No MEMBER Dup_Ver_No)
public:
    explicit TFrm_Batch_Ticket(QWidget* parent = nullptr);
    ~TFrm_Batch_Ticket() override;

    int BBM_BOOK_NO = 0;
    int BBM_CUST_CODE = 0;
    int BBM_SITE_NUMBER = 0;
    QString BBM_ITEM_CODE;
    int BBM_MIX_PLANT = 0;
    int BBM_MIX_BATCH_UNIT = 0;
    int BBM_VER_NO = 0; // negative: the scope's newest
    QString BBK_DESCRIPTION;
    bool Update_Permission = false;
    bool New_Mix = false;
    bool Saved = false;
    // A new mix that starts as a copy: the grid is first loaded from this version (site 0), then the
    // editor turns to the scope above as a new mix.
    bool Do_Duplicate = false;
    int Dup_Cust_Code = 0;
    QString Dup_Item_Code;
    int Dup_Plant = 0;
    int Dup_Batch_Unit = 0;
    int Dup_Ver_No = 0;

    bool Lines_Changed = false;
    bool New_Mix_Comp = false;
    bool Mix_Loaded_to_grid = false;
    std::unique_ptr<BatchCard> Batch_calc_ticket;

    QLabel* Pnl_Title;
    QTableWidget* Stg_Mix;
    TSlctAdo* Select_Base_Item;
    TSlctAdo* Select_Weigh_Order;
    TSlctAdo* Select_Discharge;
    TSlctAdo* Select_Grd_Spec;
    QDateEdit* Dtp_Active_Date;
    QTimeEdit* Dtp_Active_Time;
    QLineEdit* Edt_Explain;
    QLineEdit* Edt_Max_Time_Return;
    QLabel* Lbl_Employee;
    QComboBox* Rg_Type;
    TSlctAdo* Select_Raw_Mat;
    TSlctAdo* Select_Modif_Book;
    QLineEdit* Edt_Quantity;
    QLineEdit* Edt_Max_Up;
    QLineEdit* Edt_Max_Down;
    QLabel* Lbl_Weight;
    QLabel* Lbl_Volume;
    QLabel* Lbl_Fineness;
    QLabel* Lbl_WC_Ratio;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Save;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Exit;
    TXqPrint_Stg* Btn_Print;
    QStatusBar* StatusBar1;

    // (Re)loads the header and lines of the scope and version held in the fields.
    void Refresh_Grid();
    // Loads the duplication source into the grid and leaves the editor on its own scope as a new mix.
    void Load_Duplicate();
    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Btn_SaveClick();
    void Btn_CancelClick();
    void Btn_ExitClick();
    void Type_Changed();
    void Quantity_Exit();
    // The grid's lines in grid order.
    QList<TicketLine> Lines() const;
    void Calc_Properties();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;

private:
    void layOutControls();
    void connectHandlers();
    void buildGrid();
    void limitBaseItems();
    void fitColumns();
    void rowSelected();
    void loadRow(int row);
    void putLine(int row, const TicketLine& line);
    void fillHidden(int row);
    void setRowCells(int row, QStringList texts);
    bool rawKind() const;
    void closeCard();

    bool m_shown = false;
};
