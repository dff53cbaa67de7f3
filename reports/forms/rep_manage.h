#pragma once
// Report management: the report definitions of one screen (a user table's grid, or a string grid),
// printed, designed, written into a workbook or opened in the pivot view. One window per process,
// created hidden once the database is connected and shown modally by every print button.

#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

// A plain dialog: it is started once, at creation, as the program's first form start-up.
class Tfrm_rep_Manage : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_rep_Manage(QWidget* parent = nullptr);
    ~Tfrm_rep_Manage() override;

    // Set by the callers.
    QString Rep_Type;
    int Rep_Obj_No = 0;
    QPointer<TQZRZQQuery> Rep_Qry;
    QPointer<TQZRZQQuery> Rep_Qry_det;
    QPointer<QTableWidget> Rep_Stg;
    QString Stg_Desc_Sql;

    // The logged-in user has the right REP_MANAGE; the user may change the definition shown.
    bool Manag_Athorization = false;
    bool Enable_Btn = false;
    bool New_Mode = false;

    void Report_Manage(const QString& type, int objNo, TQZRZQQuery* detQry, TQZRZQQuery* mainQry);
    void Report_Manage_Stg(int objNo, QTableWidget* grid, const QString& descText);
    // Turns the grid's cells into the main query: one XQ_STRING_GRID row per data row, one calculated
    // field "Col_<c>" per column.
    void Build_Rep_Qry_from_Stg(QTableWidget* grid);

    // What showing the window does before it opens: rights, caption, the list.
    void FormShow();

    void Bt_NewClick();
    void Bt_AddClick();
    void Bt_DeleteClick();
    void Bt_DesignClick();
    void Bt_PrintClick();
    void Bt_PrintPdfClick();
    void Bt_DecisionClick();
    void Bt_ExcelClick();
    void Bt_ExportExcelClick();
    void Edt_Excel_File_PathDblClick();

    // Shows the definition on the list's current row (after scrolling).
    void Show_Current_Row();
    TQZRZQQuery* listQuery() const { return QRY_SELECT_REP; }
    // The header titles of the string grid's columns, by field name.
    const QHash<QString, QString>& stgLabels() const { return m_stgLabels; }

    QTableView* Grid = nullptr;
    QLineEdit* Edt_Description = nullptr;
    QLineEdit* Edt_Name = nullptr;
    QLineEdit* Edt_Excel_File_Path = nullptr;
    QLineEdit* Edt_From_Row = nullptr;
    QLineEdit* Edt_From_Col = nullptr;
    TSlctAdo* SELECT_GROUP = nullptr;
    QLabel* Lb_Group = nullptr;
    QLineEdit* Edt_dest = nullptr;
    QLabel* Img_Excel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* Bt_New = nullptr;
    QPushButton* Bt_Add = nullptr;
    QPushButton* Bt_Delete = nullptr;
    QPushButton* Bt_Design = nullptr;
    QPushButton* Bt_Print = nullptr;
    QPushButton* Bt_Print_Pdf = nullptr;
    QPushButton* Bt_Decision = nullptr;
    QPushButton* Bt_Excel = nullptr;
    QPushButton* Bt_Export_Excel = nullptr;
    QPushButton* Bt_Exit = nullptr;

private:
    void buildGrid();
    void buildFields();
    void buildButtons();
    void layOut();
    void openList();
    void setButtonsShowMode();
    void emptyEdits(const QString& groupLabel);
    // The status picture of the workbook path: "green", "disabled" or "red".
    void setExcelState(const QString& state);
    void pathChanged();
    void runReport(int copies, int mode);

    TQZRZQQuery* QRY_SELECT_REP = nullptr;
    QueryTableModel* m_model = nullptr;
    std::unique_ptr<TQZRZQQuery> m_stgQry;
    QHash<QString, QString> m_stgLabels;
    int m_shownRepNo = 0;
};

// The process's window: made on first use while the database is connected, else none.
Tfrm_rep_Manage* Rep_Manage_Form();
void Free_Rep_Manage_Form();
// Makes the window when the main data module has connected, and frees it with the module.
void Install_Rep_Manage_Step();
