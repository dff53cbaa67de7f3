#pragma once
// The docket management screen ("Ship Docket ManagMent"): identifies a delivery docket by plant and
// number and leads to its close, void, change of destination and credit, each on a page of its own,
// and from the identification page prints the docket, takes a fresh-concrete sample and rebuilds its
// raw-material quantities. An operation page is shown only after its preparation succeeded and is
// hidden again as soon as the identification fields change, so an operation always acts on the
// docket shown there. Closing the screen asks the dispatch board for a refresh at once.
//
// Presets (class name Tfrm_Shd_Manag): The_Plant, The_Shd, Opening_Operation (ShdOperation),
// From_Dispatch, Dispatcher, Local_Disp, Hashav.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class AdditionGridEditor;

inline const QString kShdManagForm = QStringLiteral("Tfrm_Shd_Manag");

class Tfrm_Shd_Manag : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int The_Plant MEMBER The_Plant)
    Q_PROPERTY(int The_Shd MEMBER The_Shd)
    Q_PROPERTY(int Opening_Operation MEMBER Opening_Operation)
    Q_PROPERTY(bool From_Dispatch MEMBER From_Dispatch)
    Q_PROPERTY(int Dispatcher MEMBER Dispatcher)
    Q_PROPERTY(bool Local_Disp MEMBER Local_Disp)
    Q_PROPERTY(bool Hashav MEMBER Hashav)
public:
    explicit Tfrm_Shd_Manag(QWidget* parent = nullptr);
    ~Tfrm_Shd_Manag() override;

    int The_Plant = 0;
    int The_Shd = 0;
    int Opening_Operation = 0;
    bool From_Dispatch = false;
    int Dispatcher = 0;
    bool Local_Disp = false;
    bool Hashav = false;

    // The orders grid's table view; the screen is not created without a whole number there.
    int Select_AORDER_VIEW_TBL = 0;
    bool Created_Ok() const { return m_createdOk; }
    bool after_form_show = false;

    QTabWidget* Pc_Shd_Managment = nullptr;
    QWidget* Ts_Shd_Id = nullptr;
    QWidget* Ts_Shd_Close = nullptr;
    QWidget* Ts_Shd_Cancel = nullptr;
    QWidget* Ts_Shd_Change_Dest = nullptr;
    QWidget* Ts_Shd_Credit = nullptr;
    TSlctAdo* Select_Plant = nullptr;
    QLabel* Lbl_Plant_Desc = nullptr;
    QLineEdit* Edt_SHD = nullptr;
    QPushButton* Btn_Credit = nullptr;
    QPushButton* Btn_Change_Dest = nullptr;
    QPushButton* Btn_Void = nullptr;
    QPushButton* Btn_Close = nullptr;
    QPushButton* Btn_Print = nullptr;
    QPushButton* Btn_Sample = nullptr;
    QPushButton* btn_build_batch_wght = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The close page.
    QTabWidget* Pc_Close = nullptr;
    QWidget* Ts_Time_Entry = nullptr;
    QDateEdit* Dtp_Arrival_Date = nullptr;
    QTimeEdit* Dtp_Arrival_Time = nullptr;
    QDateEdit* Dtp_Start_Unloading_Date = nullptr;
    QTimeEdit* Dtp_Start_Unloading_Time = nullptr;
    QDateEdit* Dtp_Departure_Date = nullptr;
    QTimeEdit* Dtp_Departure_Time = nullptr;
    QDateEdit* Dtp_Return_To_Plant_Date = nullptr;
    QTimeEdit* Dtp_Return_To_Plant_Time = nullptr;
    TSlctAdo* slct_Ret_Plant = nullptr;
    QLineEdit* edt_shd_remark = nullptr;
    QLineEdit* edt_water_added = nullptr;
    QLineEdit* edt_sample_taken_by = nullptr;
    QLineEdit* edt_sample_remark = nullptr;
    TSlctAdo* slct_sampling_auth = nullptr;
    QTimeEdit* dtp_smpl_time = nullptr;
    AdditionGridEditor* Cust_Additions = nullptr;
    AdditionGridEditor* Trans_Additions = nullptr;
    QPushButton* Bt_Do_Close = nullptr;
    bool after_close_start = false;

    // The void page.
    TSlctAdo* slct_void_reason_code = nullptr;
    QLineEdit* Edt_cancel_Explain = nullptr;
    QCheckBox* cbx_cancel_PROD_qnt = nullptr;
    QCheckBox* cbx_cancel_trans = nullptr;
    QPushButton* Bt_Do_Cancel = nullptr;

    // The credit page.
    QTabWidget* Pc_Credit = nullptr;
    QWidget* Ts_Credit_Detailes = nullptr;
    TSlctAdo* slct_credit_reason_code = nullptr;
    QLineEdit* Edt_Credit_Explain = nullptr;
    QLineEdit* Edt_Credit_Qnt = nullptr;
    QCheckBox* Cbx_Credit_trans = nullptr;
    QLineEdit* Edt_Waiting_time = nullptr;
    QLineEdit* Edt_Partial_Customer_Trans = nullptr;
    AdditionGridEditor* Credit_Additions = nullptr;
    QPushButton* Bt_Do_Credit = nullptr;
    double Shd_to_credit_qnt = 0;
    int Shd_to_credit_wait = 0;
    double shd_to_credit_partial = 0;

    // The change of destination page.
    QTabWidget* Pc_Change_Dest = nullptr;
    QWidget* Ts_Change_Dest_Detailes = nullptr;
    QLabel* lbl_item_desc = nullptr;
    QTableView* Dbg_Active_Orders = nullptr;
    QWidget* Pn_Active_Orders = nullptr;
    QWidget* Pn_Active_Orders_Bottom = nullptr;
    QLineEdit* Edt_Selected_Order = nullptr;
    TSlctAdo* Select_Order_Plant = nullptr;
    QLineEdit* edt_change_dest_qty = nullptr;
    QLineEdit* Edt_Change_Dest_Explain = nullptr;
    QCheckBox* cbx_cancel_first_trans = nullptr;
    AdditionGridEditor* Change_Dest_Additions = nullptr;
    QPushButton* Bt_Do_change_Dest = nullptr;
    std::unique_ptr<TQZRZQQuery> Qry_Active_Order;
    double shd_total_qty = 0;

    // Page preparations: each checks the identification fields, reads the docket and shows its page.
    void Move_To_Close();
    void Move_To_Cancel();
    void Move_To_Credit();
    void Move_To_Change_Dest();
    bool Dispatcher_Can_Cancel(int dispatcher, int shdDispatcher) const;
    void Bt_Do_CloseClick();
    void Bt_Do_CancelClick();
    void Bt_Do_CreditClick();
    void Orders_After_Scroll();
    void edt_change_dest_qtyExit();
    void Bt_Do_change_DestClick();

    void Btn_PrintClick();
    void Btn_SampleClick();
    void btn_build_batch_wghtClick();

    // The operation pages, in the page control's order.
    bool pageShown(QWidget* page) const;

    void setVisible(bool visible) override;
    int exec() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildIdentificationPage();
    void onShow();
    void showPage(QWidget* page, bool visible);
    void hideOperationPages(bool closePageOnly);
    // The identification page's plant and number; false after a message.
    bool identified(int& plant, int& number, const QString& numberMessage);
    // Shows an operation page with the identification copied onto it.
    void showOperationPage(QWidget* page);
    void buildClosePage();
    QGroupBox* buildSampleBox(QWidget* parent);
    void buildCancelPage();
    void buildCreditPage();
    void buildChangeDestPage();
    // Asks for the supervisor password when one is set; false when it was not given.
    bool supervisorAllows();
    // After a void, credit or change: nothing is left to act on and the screen closes.
    void operationDone();
    QueryTableModel* m_ordersModel = nullptr;

    struct OperationPage {
        QWidget* page = nullptr;
        TSlctAdo* plant = nullptr;
        QLabel* plantDesc = nullptr;
        QLineEdit* number = nullptr;
    };
    OperationPage m_close, m_cancel, m_changeDest, m_credit;
    OperationPage& pageOf(QWidget* page);
    // The operation page's docket, or false when the page holds none.
    bool pageDocket(const OperationPage& p, int& plant, int& number) const;
    OperationPage makeOperationPage(const char* pageName, const char* plantName, const char* numberName);

    bool m_createdOk = false;
    bool m_shown = false;
};
