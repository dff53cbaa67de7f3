#pragma once
// The operator's modifications dialog of a load's start: the card raw material by raw material, steps of
// 1, 5 and 10 on the selected row, "Clear", "Save" (modification type 1), "Continue" with the changed
// card, "Exit" without starting. The decisions are ModificationsModel's; the dialog shows them. It opens
// without blocking; its close tells the start whether to go on (Continue_Mode).

#include "core/forms/start_form.h"
#include "plant/batchunit/base/modifications.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class Tfrm_Modifications : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_Modifications(QWidget* parent = nullptr);
    ~Tfrm_Modifications() override;

    // Set by the caller before showing.
    BatchCard* Ticket_To_Modif = nullptr;
    int BU_MODIF_BOOK = 0;
    int Btt_BB_MODIF_TYPE = 0;

    bool Continue_Mode() const { return m_model && m_model->Continue_Mode; }
    ModificationsModel* Model() { return m_model.get(); }

    QLabel* pnl_info;
    QTableWidget* Stg_Modifications;
    QWidget* Pn_Operations;
    QToolButton *btn_up, *btn_down;
    TXQ_PIC_BTN *Inc_1, *Inc_5, *Inc_10, *Sub_1, *Sub_5, *sub_10, *Btn_Clear_Modif, *Btn_Save_Raw;
    TXQ_PIC_BTN *Btn_Continue, *BTN_EXIT;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    void Add_Value(double Inc_Value);
    void Btn_Clear_ModifClick();
    void Btn_Save_RawClick();
    void Btn_ContinueClick();
    void BTN_EXITClick();
    void btn_upClick();
    void btn_downClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Initial_Stg();
    void showRows();
    int selectedRow() const;

    std::unique_ptr<ModificationsModel> m_model;
};
