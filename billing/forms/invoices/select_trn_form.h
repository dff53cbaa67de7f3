#pragma once
// The choice of an invoice's dockets: the priced dockets of the customer in the period not yet
// invoiced. "Continue" takes the chosen rows, "Select All" every row, into the opener's item lines
// and docket records (refilled from nothing) and closes; "ReCalc" prices the docket under the cursor
// again; "Close" leaves the opener's lists as they were.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kSelectTrnForm = QStringLiteral("TFRM_SELECT_TRN");

inline constexpr int kDocketFilterDefinition = 81501;

class TFRM_SELECT_TRN : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_SELECT_TRN(QWidget* parent = nullptr);
    ~TFRM_SELECT_TRN() override;

    void setVisible(bool visible) override;
    // Builds and opens the docket query and reads the customer's break rule.
    void Open_Dockets();
    void Take(bool all);
    void ReCalc();

    QTableView* Dbg_Shd;
    QPushButton* Btn_Continue;
    QPushButton* Btn_select_all;
    QPushButton* Btn_calc;
    QPushButton* Bbtn_close;
    TXQQBF* Qbf_Shd;
    std::unique_ptr<TQZRZQQuery> Qry_Shd;
    bool break_by_docket = false;

private:
    QueryTableModel* m_model = nullptr;
    bool m_opened = false;
};
