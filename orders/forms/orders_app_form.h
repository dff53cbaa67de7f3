#pragma once
// "App Orders": the orders customers placed through the ordering app, for the dispatcher to accept
// or reject one by one, with the additions of the current order below. "Daily Orders" (bDaily) lists
// today's arrivals in any state; otherwise the open ones of the last days.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kOrdersAppForm = QStringLiteral("TFrm_Orders_App");

class TFrm_Orders_App : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool bDaily MEMBER bDaily)
public:
    explicit TFrm_Orders_App(QWidget* parent = nullptr);
    ~TFrm_Orders_App() override;

    bool bDaily = false;
    int APP_ORDER_VIEW_TBL = 0;
    int Local_Plant = 0;

    QWidget* Pn_Orders = nullptr;
    QWidget* Pn_Orders_Bottom = nullptr;
    QTableView* Dbg_Orders_App = nullptr;
    QTableWidget* Grd_Additions = nullptr; // columns Item, Quantity, DESCRIPTION, Code
    QPushButton* Btn_Accept = nullptr;
    QPushButton* Btn_Reject = nullptr;
    QPushButton* btn_Delete = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    TQZRZQQuery* query() const { return Qry_Active_Order.get(); }

    void Btn_AcceptClick();
    void Btn_RejectClick();
    void Dts_Orders_AppDataChange();
    void LoadAdditions(int Order_plant, int Order_num);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildGrid();
    bool currentOrder(int& plant, int& number) const;
    // Reads the list again and stays on the app order (plant, number).
    void reopen(int plant, int number);

    std::unique_ptr<TQZRZQQuery> Qry_Active_Order;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
