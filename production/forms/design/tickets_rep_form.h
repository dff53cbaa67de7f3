#pragma once
// "Mix Designs Reports": the batch cards of a book's items at a chosen day, built into the form's own
// temporary rows and shown by item and by raw material in two table views. The rows are deleted
// when the form is shown, cleared or left.

#include "core/forms/start_form.h"
#include "production/design/mix_reports.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class Tfrm_Tickets_Rep : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_Tickets_Rep(QWidget* parent = nullptr);
    ~Tfrm_Tickets_Rep() override;

    int Random_No = 0;
    int Batch_Ticket_REP_ITEM_Tbl = 4002;
    int Batch_Ticket_REP_RM_Tbl = 4003;

    QTabWidget* PageControl1;
    QWidget* Tbs_Selections;
    QWidget* Tbs_Items;
    QWidget* Tbs_Raw_Mat;
    TSlctAdo* Select_Book;
    TSlctAdo* Select_Plant;
    QLineEdit* Edt_From_Item;
    QLineEdit* Edt_To_Item;
    QLineEdit* Edt_Mask;
    QCheckBox* Cbx_Base_Only;
    QCheckBox* Cbx_Calc_Gradation;
    QCheckBox* Cbx_Calc_Price;
    QCheckBox* Cbx_Zero_Qnt;
    QDateEdit* Dtp_Effective;
    QLineEdit* Edt_Back_Days;
    QPushButton* Btn_Build;
    QPushButton* Btn_Clear;
    QTableView* Dbg_Items;
    QTableView* Dbg_Raw_Mat;
    QPushButton* Btn_Clear_Items;
    QPushButton* Btn_Clear_Raw_Mat;
    QPushButton* Btn_Exit;

    void Btn_BuildClick();
    void Btn_ClearClick();
    void Clear_View(bool items);
    void Show_View(bool items);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildSelectionsTab();
    void connectHandlers();
    struct View {
        QTableView* grid = nullptr;
        QWidget* panel = nullptr;
        QWidget* bottom = nullptr;
        std::unique_ptr<TQZRZQQuery> query;
        QueryTableModel* model = nullptr;
    };
    void showTabs(bool on);

    View m_items, m_rawMat;
    bool m_shown = false;
    bool m_cleared = false;
};
