#pragma once
// "Dispatcher Operations": the open follow-up operations of the dispatcher's orders due before this
// time tomorrow, as the table view of Concrete/Disp_Oper_Tbl lays them out. "View Order" opens the
// current row's order; "Done" opens the entry panel, whose OK marks the operation done with the time
// chosen and the remark added after the old one. While the screen is open the board holds off its
// refresh.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kDispOperForm = QStringLiteral("TFrm_Disp_Oper");

class TFrm_Disp_Oper : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Local_Dispatcher MEMBER Local_Dispatcher)
    Q_PROPERTY(int Plant MEMBER Plant)
public:
    explicit TFrm_Disp_Oper(QWidget* parent = nullptr);
    ~TFrm_Disp_Oper() override;

    int Local_Dispatcher = 0;
    int Plant = 0;
    int DISP_OPER_TBL = 0;

    QStatusBar* StatusBar1 = nullptr;
    QWidget* Pn_Disp_Oper_Buttons = nullptr;
    TXQ_PIC_BTN* Btn_Exit = nullptr;
    TXQ_PIC_BTN* XQ_PIC_BTN1 = nullptr; // View Order
    TXQ_PIC_BTN* XQ_PIC_BTN2 = nullptr; // Done
    QWidget* Pn_Disp_Oper_Top = nullptr;
    QTableView* Dbg_Disp_Oper = nullptr;
    QWidget* Pn_Make_Done = nullptr;
    QDateEdit* dtp_Date_Done = nullptr;
    QTimeEdit* Dtp_Time_Done = nullptr;
    QLineEdit* Edt_Explain = nullptr;
    QPushButton* BitBtn2 = nullptr; // OK
    QPushButton* BitBtn1 = nullptr; // Cancel

    TQZRZQQuery* query() const { return Qry_Disp_oper.get(); }

    void XQ_PIC_BTN1Click();
    void XQ_PIC_BTN2Click();
    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openGrid();
    void showEntry(bool entry);

    std::unique_ptr<TQZRZQQuery> Qry_Disp_oper;
    QueryTableModel* m_model = nullptr;
    QWidget* Pn_Disp_Oper_Bottom = nullptr;
    bool m_shown = false;
};
