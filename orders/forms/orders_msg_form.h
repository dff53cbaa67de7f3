#pragma once
// "Order Messages": the office's mailbox of order messages, all orders of the branch at once. The
// outbox (order_num -1) lists what this office sent; the inbox (-2) what it received, where leaving a
// message's row marks it read, "Reply" answers it and "Go to Order" opens its order. A reply goes to
// the plant of the message's own row.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class RemarksColorDelegate;
class RemarksTableGrid;
class TRemarks_grid_manager;

inline const QString kOrdersMsgForm = QStringLiteral("TFrm_Orders_Msg");

class TFrm_Orders_Msg : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int order_num MEMBER order_num)
    Q_PROPERTY(int Local_Plant MEMBER Local_Plant)
public:
    explicit TFrm_Orders_Msg(QWidget* parent = nullptr);
    ~TFrm_Orders_Msg() override;

    int order_num = -2; // -1 outbox, -2 inbox
    int Local_Plant = 0;
    int ORDER_REMARK_DIRECTION = 3224;

    QTableWidget* STG_ORDER_REMARKS = nullptr;
    QGroupBox* grp_type = nullptr;
    TSlctAdo* edt_type_order_rem = nullptr;
    QGroupBox* grp_dest = nullptr;
    TSlctAdo* edt_dir_order_rem = nullptr;
    QGroupBox* grp_remark = nullptr;
    QLineEdit* edt_order_remark = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnReply = nullptr;
    QPushButton* btnOrder = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    TRemarks_grid_manager& manager() { return *rem_grid_manager; }

    void STG_ORDER_REMARKSSelectCell(int row);
    void BtnReplyClick();
    void BtnSaveClick();
    void btnOrderClick();
    bool SaveMsg();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    int currentRow() const;

    std::unique_ptr<TRemarks_grid_manager> rem_grid_manager;
    std::unique_ptr<RemarksTableGrid> m_grid;
    RemarksColorDelegate* m_delegate = nullptr;
    int lastRow = -1;
    bool m_destinations = false;
    bool m_shown = false;
};
