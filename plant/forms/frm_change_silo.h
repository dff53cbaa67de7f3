#pragma once
// The change-silo dialog: a flow problem was found on a silo during a load, and the operator either goes
// on with it (option 0) or takes the rest of its quantity from another silo of the same raw material.
// The caller adds the options, sets the problem silo's label, shows the dialog and reads Confirmed and
// Option_selected when it closes.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>

class TFrm_Change_silo : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Change_silo(QWidget* parent = nullptr);
    ~TFrm_Change_silo() override;

    // The operator confirmed a valid choice.
    bool Confirmed = false;
    // The chosen option; 0 goes on with the problem silo.
    int Option_selected = 0;

    // One more option of the selection list.
    void Add_Option(const QString& text);
    int Option_Count() const { return int(m_options.size()); }

    QWidget* Panel1;
    QLabel *Lbl_empty_silo, *Label1, *Label2;
    QLineEdit* edt_select_silo;
    QGroupBox* rdg_options;
    TXQ_PIC_BTN *btn_confirm, *BTN_EXIT;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    void rdg_optionsClick(int index);
    void rdg_optionsExit();
    void edt_select_siloExit();
    void btn_confirmClick();
    void BTN_EXITClick();

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_options;
};
