#pragma once
// Messages between users and to trucks. Tfrm_Insert_Messages ("Messages") writes one new message to
// a user or, with "Truck Msg" ticked, to a truck (stored under minus the truck's id); opened for the
// dispatcher (Used_by_dispatcher) it starts on trucks and closes after one save. TFrm_Msg ("Message")
// lists the logged-in user's due open messages: "Done / Respond" closes the current one with the
// response typed, and passes it on as a follow-up when the date or time was moved forward.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kInsertMessagesForm = QStringLiteral("Tfrm_Insert_Messages");
inline const QString kDueMessagesForm = QStringLiteral("TFrm_Msg");

class Tfrm_Insert_Messages : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool Used_by_dispatcher MEMBER Used_by_dispatcher)
    Q_PROPERTY(bool Release_On_Close MEMBER Release_On_Close)
    Q_PROPERTY(qint64 Last_Inserted MEMBER Last_Inserted)
public:
    explicit Tfrm_Insert_Messages(QWidget* parent = nullptr);

    bool Used_by_dispatcher = false;
    bool Release_On_Close = true;
    qint64 Last_Inserted = -1;
    DateTime now_on_entry;

    TSlctAdo* Select_User_To = nullptr;
    QLabel* Lb_Select_User_To = nullptr;
    QDateEdit* Dtp_Date = nullptr;
    QTimeEdit* Dtp_time = nullptr;
    TSlctAdo* Select_Message_Type = nullptr;
    QLabel* Lb_Select_Message_Type = nullptr;
    QLineEdit* Edt_Remark = nullptr;
    QCheckBox* cbx_truck_msg = nullptr;
    QPushButton* Btn_Save = nullptr;
    QPushButton* Btn_Clear = nullptr;
    QPushButton* BTN_EXIT = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void Btn_SaveClick();
    void Btn_ClearClick();
    // Points the destination picker at trucks or users, as the truck box says.
    void cbx_truck_msgExit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

class TFrm_Msg : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Msg(QWidget* parent = nullptr);
    ~TFrm_Msg() override;

    int Tbl_View_Msg = 0;

    QWidget* Pn_Grid = nullptr;
    QTableView* Dbg_Msg = nullptr;
    TSlctAdo* Select_User_To = nullptr;
    QLabel* Lb_Select_User_To = nullptr;
    QDateEdit* Dtp_Date = nullptr;
    QTimeEdit* Dtp_time = nullptr;
    QLineEdit* Edt_Remark = nullptr;
    QPushButton* Btn_Done_Respond = nullptr;
    QPushButton* Btn_Insert_Messages = nullptr;
    QPushButton* BTN_EXIT = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    TQZRZQQuery* query() const { return Qry_List.get(); }

    void Btn_Done_RespondClick();
    void Btn_Insert_MessagesClick();
    void Qry_ListAfterScroll();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Makes the list anew; moves to the message numbered `locate` when above 0.
    void openList(qint64 locate);

    std::unique_ptr<TQZRZQQuery> Qry_List;
    QueryTableModel* m_model = nullptr;
    QWidget* Pn_Bottom = nullptr;
    bool m_shown = false;
};
