#pragma once
// The generic window of one user table: a database table edited through a live query and its detail
// panel, a value list edited as packed value lines, or the rows of a stored SQL text (an SQL table,
// or a batch table whose rows can be run as operations). The opener sets the fields below, then shows
// the window: modeless from the menu and the table list, modal from sub-table buttons. Several can be
// open at once; each keeps its own queries and frees itself when closed.
//
// What the user may do comes from the table's user groups, combined with the opener's own rights when
// it gives them. A window that cannot be built (no view right, parameters cancelled, SQL that cannot
// be loaded, a failed grid build, an unknown type) hides everything and closes at its first tick.

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <memory>

class TDBCtrlGrid;
class TFrm_Get_Tbl_Params;

class TFrm_View_Tbl : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Tbl_Def_No MEMBER Tbl_Def_No)
    Q_PROPERTY(int db_Id MEMBER db_Id)
    Q_PROPERTY(bool Qbf_Before MEMBER Qbf_Before)
    Q_PROPERTY(QString FinalConditions MEMBER FinalConditions)
    Q_PROPERTY(QVariantList Received_Var_Array MEMBER Received_Var_Array)
    Q_PROPERTY(QVariantList Var_Arr MEMBER Var_Arr)
    Q_PROPERTY(bool Bypass_Range_Selection MEMBER Bypass_Range_Selection)
    Q_PROPERTY(int Special_Top MEMBER Special_Top)
    Q_PROPERTY(int Special_Left MEMBER Special_Left)
    Q_PROPERTY(int Special_Width MEMBER Special_Width)
    Q_PROPERTY(int Special_Height MEMBER Special_Height)
    Q_PROPERTY(bool Security_set MEMBER Security_set)
    Q_PROPERTY(bool do_Enable_Design MEMBER do_Enable_Design)
    Q_PROPERTY(bool do_Enable_Modify MEMBER do_Enable_Modify)
    Q_PROPERTY(bool Do_Enable_Add MEMBER Do_Enable_Add)
    Q_PROPERTY(bool Do_Enable_Delete MEMBER Do_Enable_Delete)
public:
    explicit TFrm_View_Tbl(QWidget* parent = nullptr);
    ~TFrm_View_Tbl() override;

    int Tbl_Def_No = 0;
    int db_Id = 0;
    bool Qbf_Before = false;
    QString FinalConditions;
    QVariantList Received_Var_Array;
    QVariantList Var_Arr;
    bool Bypass_Range_Selection = false;
    int Special_Top = 0, Special_Left = 0, Special_Width = 0, Special_Height = 0;
    bool Security_set = false;
    bool do_Enable_Design = false, do_Enable_Modify = false, Do_Enable_Add = false, Do_Enable_Delete = false;

    // The working state.
    QString View_type;
    TblDef QryTblDef;
    int Refresh_Rate = 0;
    int Refresh_Counter = 0;
    int Tbl_Dtls_no = 0;
    int Tbl_build_no = 0;
    bool NewMode = false;
    bool ValuesMode = false;
    bool SqlMode = false;
    bool Build_Success = false;
    QString OldDATA;
    int Old_Line_Id = 0;
    double Resize_Factor = 1.0;
    int Old_Width = 0;
    bool Enable_Design = false, Enable_Modify = false, Enable_Add = false, Enable_Delete = false;

    std::unique_ptr<TQZRZQQuery> MyQry;
    std::unique_ptr<TQZRZQQuery> My_dtl_qry;
    TFrm_Get_Tbl_Params* Frm_Get_Tbl_Params = nullptr;

    QWidget *Pn1, *Pn2, *Pn3;
    QTabWidget* MyPage;
    QTableView* DBGrid1;
    TDBCtrlGrid* DBCtrlGrid1 = nullptr; // instead of DBGrid1 for an object type that lays rows out as panels
    QWidget *Pn_Buttons, *Pn_Grid, *Pn_Db_Grid, *Pn_Tran_Grid, *Pn_Sql_Grid, *pn_right_btns_grid, *pn_det;
    QPushButton *Bt_Db_Details, *Bt_Db_Sort, *Bt_Db_Data, *Bt_Db_New, *Bt_Db_Delete;
    QPushButton *Bt_Tran_Details, *Bt_Tran_New, *Bt_Tran_Delete;
    QPushButton *Bt_Sql_Details, *Bt_Sql_Close, *Bt_Batch, *btn_view_sub_tbl;
    QCheckBox* Cb_Print_Sub_Tables;
    QPushButton *Bt_Exit, *Btn_Get_Params, *Bt_Det_Confirm, *Bt_Det_Cancel;
    Txqprint* omprint1;
    TXQQBF* OMQBF1;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    // Builds the window (called when it is first shown); the result is whether it succeeded.
    bool Build_View();
    void Timer1Timer();
    void Bt_Db_DetailsClick();
    void Bt_Db_NewClick();
    void Bt_Db_DeleteClick();
    void Bt_Db_SortClick();
    void Bt_Db_DataClick();
    void Bt_Tran_DetailsClick();
    void Bt_Tran_NewClick();
    void Bt_Tran_DeleteClick();
    void Bt_Sql_DetailsClick();
    void Bt_Sql_CloseClick();
    void Bt_BatchClick();
    void Bt_Det_ConfirmClick();
    void Bt_Det_CancelClick();
    void Btn_Get_ParamsClick();
    void omprint1Click();
    void btn_view_sub_tblClick();
    void DBGrid1DblClick();
    // A sub-table button of the grid's bottom panel (or of a sub-table panel) by its name.
    void Tbl_Btn_Click(QPushButton* button);
    // The query the grid shows: the table's own, or the value lines of a value list.
    TQZRZQQuery* Grid_Query() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGridButtons();
    void buildRightButtons();
    void wireButtons();
    void Enable_Rights_Design();
    void Dimentions_Of_Form();
    void Do_Hide_All_Panels();
    bool Settle_Params();
    bool Build_Grid(bool sqlType);
    void Build_Totals_And_Details();
    void Build_Tran_View();
    void Connect_Btn_Click_events(QWidget* panel);
    void Build_Pn_Tbl_Grid(QWidget* panel);
    void Show_Detail_Buttons(bool update);
    void Back_To_Grid();
    void Free_Refresh_List();
    void Reopen_Tran_Lines(int lineId);
    void Reopen_Main();
    void Do_Exit();

    QueryTableModel* m_model = nullptr;
    std::unique_ptr<TQZRZQQuery> m_lines; // a value list's lines
    int m_tranGridKind = -1, m_tranDetailKind = -1;
    TInfoList Infolist, InfolistLd;
    bool m_built = false;
    bool m_exited = false;
    // The sub-table panels shown inside a detail panel, each with its own query and refresh rate.
    struct SubPanel {
        QPointer<QWidget> panel;
        std::unique_ptr<TQZRZQQuery> query;
        QueryTableModel* model = nullptr;
        int rate = 0, counter = 0;
    };
    std::vector<std::unique_ptr<SubPanel>> Refresh_List;
};

// The sub-table action of a kind's field for the query's current row: opens the sub-table in a new
// window, modal (never in the server program), or runs its statement table, asking first when a user
// is logged in and through the SQL runner when not.
void Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery* query);
// The name of a sub-table button: "_" + kind + "X" + field at its end. False for another name.
bool Sub_Tbl_Btn_Numbers(const QString& name, int& kindId, int& fieldId);
// Registers the viewer under its class name.
void Register_View_Tbl_Form();
