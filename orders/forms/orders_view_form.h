#pragma once
// "Customer Orders View": a grid of customer orders from which the dispatcher opens, creates, copies,
// replaces, closes, reopens and transfers orders and enters dockets by hand. In reduced mode
// (from_cus_order) it only shows and picks. The openers choose the grid, the filters and the row to
// start on through the fields below; with plant_prm set (0 or more), "Exit" hands back the current
// order's plant and number in plant_prm and order_num_prm.
//
// The dispatcher panel and the button panel are never enabled at the same time.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QVariant>
#include <memory>

inline const QString kCusOrdersViewForm = QStringLiteral("TFrm_Cus_Orders_View");

class TFrm_Cus_Orders_View : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int local_Dispatcher MEMBER local_Dispatcher)
    Q_PROPERTY(bool Is_Local MEMBER Is_Local)
    Q_PROPERTY(bool Called_From_Menu MEMBER Called_From_Menu)
    Q_PROPERTY(int Called_From_Button_panel MEMBER Called_From_Button_panel)
    Q_PROPERTY(bool from_cus_order MEMBER from_cus_order)
    Q_PROPERTY(QVariant Dispatchers_Lst MEMBER Dispatchers_Lst)
    Q_PROPERTY(QVariant Plants_Lst MEMBER Plants_Lst)
    Q_PROPERTY(int customer_prm MEMBER customer_prm)
    Q_PROPERTY(int Walkin_prm MEMBER Walkin_prm)
    Q_PROPERTY(int site_prm MEMBER site_prm)
    Q_PROPERTY(QString Order_Item_Prm MEMBER Order_Item_Prm)
    Q_PROPERTY(int plant_locate_prm MEMBER plant_locate_prm)
    Q_PROPERTY(int order_locate_prm MEMBER order_locate_prm)
    Q_PROPERTY(int client_locate_prm MEMBER client_locate_prm)
    Q_PROPERTY(int plant_prm MEMBER plant_prm)
    Q_PROPERTY(int order_num_prm MEMBER order_num_prm)
    Q_PROPERTY(bool Release_on_close MEMBER Release_on_close)
public:
    explicit TFrm_Cus_Orders_View(QWidget* parent = nullptr);
    ~TFrm_Cus_Orders_View() override;

    int local_Dispatcher = 0;
    bool Is_Local = false;
    bool Called_From_Menu = false;
    int Called_From_Button_panel = 0;
    bool from_cus_order = false;
    QVariant Dispatchers_Lst, Plants_Lst; // the opener's, handed on to the order form
    int customer_prm = -1, Walkin_prm = -1, site_prm = -1;
    QString Order_Item_Prm;
    int plant_locate_prm = 0, order_locate_prm = 0, client_locate_prm = 0;
    int plant_prm = -1, order_num_prm = -1; // -1: the opener wants no order back
    bool Release_on_close = true;
    int ZONE = 0;

    QWidget* Pn_Grid = nullptr;
    QWidget* Pn_Grid_Bottom = nullptr;
    QTableView* Dbg_Orders = nullptr;
    QWidget* Pn_Buttons = nullptr;
    QPushButton* Btn_Update = nullptr;
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Change_Stat = nullptr;
    QPushButton* Btn_Close_Ord = nullptr;
    QPushButton* Btn_Create_Like = nullptr;
    QPushButton* Btn_Transphere = nullptr;
    QPushButton* Btn_Shd = nullptr;
    QPushButton* Btn_replace = nullptr;
    QPushButton* Btn_exit = nullptr;
    TXQQBF* OMQBF1 = nullptr;
    Txqprint* OMPrint1 = nullptr;
    QWidget* Pn_Dispatcher = nullptr;
    TSlctAdo* Select_Dispatcher = nullptr;
    QPushButton* Bt_Ok = nullptr;
    QPushButton* Bt_Cancl = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    TQZRZQQuery* query() const { return Qry_Cus_Orders.get(); }
    bool mainQueryFailed() const { return Main_qry_was_not_activated; }

    void Btn_UpdateClick();
    void Btn_NewClick();
    void Btn_Change_StatClick();
    void Btn_Close_OrdClick();
    void Btn_Create_LikeClick();
    void Btn_replaceClick();
    void Btn_TransphereClick();
    void Bt_OkClick();
    void Bt_CanclClick();
    void Btn_ShdClick();
    void Btn_exitClick();
    void CusAfterScroll();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildDispatcherPanel();
    void FormShow();
    // Builds the grid from its view; false when the builder failed.
    bool buildGrid();
    // Rebuilds the grid and moves back to the order (plant, number) when it is still listed.
    void reopenGrid(int plant, int number);
    bool currentOrder(int& plant, int& number) const;
    int rowInt(const char* field) const;
    // Opens the order form on the current order with create_like_option (0 edit, 1 copy, 2 replace).
    int openOrderForm(int createLike, int& plant, int& number);
    void setTransferMode(bool on);
    void Bind_Sub_Table_Buttons();
    void Sub_Table_Button_Click(const QString& name);

    std::unique_ptr<TQZRZQQuery> Qry_Cus_Orders;
    QueryTableModel* m_model = nullptr;
    int DISP_CORDER_VIEW_TBL = 0;
    bool bDISP_CORDER_VIEW_TBL_NEW = false;
    bool Close_Not_Reopen_Mode = true;
    bool Main_qry_was_not_activated = false;
    bool m_shown = false;
    bool m_closed = false;
};
