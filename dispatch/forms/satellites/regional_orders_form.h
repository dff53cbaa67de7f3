#pragma once
// "Regional Orders": while the head-office line is down, the board's dispatcher takes over the open
// orders of the region's master dispatcher one at a time. While the status file says the line is up
// the screen only says so and lists nothing. Closing it makes the board refresh.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kRegionalOrdersForm = QStringLiteral("Tfrm_Regional_Orders");

class Tfrm_Regional_Orders : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Dispatcher MEMBER Dispatcher)
    Q_PROPERTY(int Plant MEMBER Plant)
public:
    explicit Tfrm_Regional_Orders(QWidget* parent = nullptr);
    ~Tfrm_Regional_Orders() override;

    int Dispatcher = 0;
    int Plant = 0;
    int C_ORDER_VIEW_TBL = 32100;
    int Regional_Dispatcher = 0;
    QString Comm_Dir, Comm_Stat_File;

    QStatusBar* StatusBar1 = nullptr;
    QPushButton* BTN_EXIT = nullptr;
    QWidget* Pn_No_Communication = nullptr;
    QWidget* Pn_show_Orders = nullptr;
    QTableView* Dbg_Orders = nullptr;
    QPushButton* Btn_Change_Dispatcher_To_Local = nullptr;

    TQZRZQQuery* query() const { return Qry_Orders.get(); }

    void Btn_Change_Dispatcher_To_LocalClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void openGrid();

    std::unique_ptr<TQZRZQQuery> Qry_Orders;
    QueryTableModel* m_model = nullptr;
    QWidget* Pn_Orders_Bottom = nullptr;
    bool m_shown = false;
};
