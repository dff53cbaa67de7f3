#pragma once
// "Supp Dock View": finds raw-material entry dockets by range and shows them and their lines in grids
// laid out by the installation's screen tables; opens a docket in the entry form that wrote it, prints
// it, and cancels it (production/stock/entry_view.h).

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class TFRM_SUPP_VIEW : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_SUPP_VIEW(QWidget* parent = nullptr);
    ~TFRM_SUPP_VIEW() override;

    int Supp_Dock_view_TBL = 0;
    int Supp_Dock_view_TBL_to = 0;
    int Supp_Dock_Lines_view_TBL = 0;

    QTabWidget* PageControl1;
    QWidget* Ts_Range;
    QWidget* Ts_Supp_Dock;
    QWidget* Ts_Supp_Dock_Lines;
    QLineEdit* Edt_View_Type;
    QLineEdit* Edt_Branch_From;
    QLineEdit* Edt_Branch_To;
    QDateEdit* Dtp_From;
    QDateEdit* Dtp_To;
    QLineEdit* Edt_Supp_Dock_From;
    QLineEdit* Edt_Supp_Dock_To;
    QLineEdit* Edt_Docket_From;
    QLineEdit* Edt_Docket_To;
    QPushButton* Btn_Select;
    QPushButton* Btn_Cancel;
    QTableView* Dbg_Supp_Dock;
    QWidget* Pn_Supp_Dock;
    QWidget* Pn_Supp_Dock_Bottom;
    QPushButton* Btn_Update;
    QPushButton* Btn_Cancel_Docket;
    QPushButton* Btn_Print_Document;
    TXQQBF* QBF_Supp_Dock;
    Txqprint* Print_Supp_Dock;
    QTableView* Dbg_Lines;
    QWidget* Pn_Lines;
    QWidget* Pn_Lines_Bottom;
    TXQQBF* QBF_Lines;
    Txqprint* Print_Lines;
    QPushButton* Btn_Exit;

    std::unique_ptr<TQZRZQQuery> Qry_Supp_Dock;
    std::unique_ptr<TQZRZQQuery> Qry_Lines;

    void Btn_SelectClick();
    void Btn_CancelClick();
    void Btn_UpdateClick();
    void Btn_Print_DocumentClick();
    void Btn_Cancel_DocketClick();
    void Set_XQ_SUPP_DOCK_LINES();

private:
    void buildListTabs();
    void connectHandlers();
    bool buildDockets(const QString& condition);
    void Bind_Sub_Table_Buttons();
    void Sub_Table_Btn_Click(const QString& name);
    int viewType() const;
    QueryTableModel* m_model = nullptr;
    QueryTableModel* m_linesModel = nullptr;
    QString m_condition;
};
