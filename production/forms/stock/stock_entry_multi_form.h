#pragma once
// "Stock Entry (Multiple)": one supplier delivery of several raw materials, a grid line per material.
// Each data row of the grid carries its group, raw material and silo codes as cell payloads that move
// with the row; the row's number is the line number saved. The save's checks and writes are
// production/stock/entry_save.h. After saving an edited docket the form closes, so a further save can
// never overwrite that docket.

#include "core/forms/start_form.h"
#include "core/types/cell_obj.h"
#include "production/stock/entry_records.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>

class QFrame;

class TFrm_Stock_Entry : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Entry_Type MEMBER Entry_Type)
    Q_PROPERTY(bool Update_Mode MEMBER Update_Mode)
    Q_PROPERTY(int SPD_DOCKET_TYPE MEMBER SPD_DOCKET_TYPE)
    Q_PROPERTY(int Spd_branch_no MEMBER Spd_branch_no)
    Q_PROPERTY(int Spd_docket_No MEMBER Spd_docket_No)
public:
    explicit TFrm_Stock_Entry(QWidget* parent = nullptr);

    int Entry_Type = EntryType::Supplier;
    bool Update_Mode = false;
    int SPD_DOCKET_TYPE = 0;
    int Spd_branch_no = 0;
    int Spd_docket_No = 0;
    int Local_Plant = 0;
    int spd_last_status = 0;
    int Group_Num = 0;
    bool New_Item = false;

    // The payloads of one data row: group, raw material and silo (columns 1, 2 and 4).
    struct RowCells {
        TCell_Obj group, rawMat, silo;
    };
    QList<RowCells> Cells; // Cells[n - 1] belongs to grid row n

    QDateEdit* Dtp_Entry_Date;
    QTimeEdit* Dtp_Entry_Time;
    TSlctAdo* Select_Supplier;
    TSlctAdo* Select_Supp_Plant;
    QLineEdit* Edt_Supp_Ticket;
    TSlctAdo* Select_Truck;
    QLineEdit* Edt_Trailer;
    TSlctAdo* Select_Transporter;
    QFrame* Pnl_Tran_Docket;
    QLineEdit* Edt_Tran_Docket;
    QFrame* Pnl_Plant;
    TSlctAdo* Select_Plant;
    TSlctAdo* Select_Group;
    TSlctAdo* Select_Raw_Mat;
    QLineEdit* Edt_Quantity;
    QFrame* Pnl_Silo;
    TSlctAdo* Select_Silo;
    QLineEdit* Edt_Cost;
    QLineEdit* Edt_Tran_Cost;
    QTableWidget* Stg_Items_List;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_OK;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;

    void New_Docket();
    void Extract_Docket_Detailes_Update();
    void Do_Clear_Item_Line();
    void Do_Select_Raw_Mat_Exit();
    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Btn_OKClick();
    // Loads a data row into the line fields.
    void Row_Click(int row);

    void SupplierExit();
    void PlantExit();
    void TransporterExit();
    void GroupExit();
    void RawMatExit();

    // Exit, Escape and the window's close: lines added or deleted since the docket was saved or opened
    // are dropped only when the user says so.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOutFields();
    void connectHandlers();
    bool m_linesChanged = false;
    void setRow(int row, const QString& quantity, const QString& cost, const QString& tranCost);
    void limitSilos();
    bool m_shown = false;
};
