#pragma once
// "Cash Closing View": a branch's cash closings over a date range, the balances at a closing, and for
// one payment type and currency the closing rows with the lines behind them and their "In" and "Out".
// The reads live in billing/cash/cash_closing.h.

#include "billing/cash/cash_closing.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

inline const QString kCashClosingViewForm = QStringLiteral("TFrm_Cash_Closing_View");

class TFrm_Cash_Closing_View : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Cash_Closing_View(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    // Leaving the branch: "Please enter a branch number" when empty or 0; a known code offers "Apply".
    void BranchExit();
    // Leaving a date: "Apply" hidden, the closings, balances and closing rows rebuilt.
    void DateExit();
    void Apply();
    void Closing_Chosen(int row);
    void Closing_Row_Chosen(int row);
    void Rebuild_Closing_Rows();

    TSlctAdo* Select_BRANCH;
    QDateTimeEdit* Dtp_from;
    QDateTimeEdit* Dtp_To;
    QPushButton* Btn_Apply;
    QTabWidget* Pc_Results;
    QTableWidget* Dbg_Closings;
    QTableWidget* Dbg_Balances;
    TSlctAdo* Select_Payment_TYPE;
    TSlctAdo* Select_Currency;
    QTableWidget* Dbg_Closing_Rows;
    QTableWidget* Dbg_Lines;
    QLineEdit* Edt_In;
    QLineEdit* Edt_Out;
    QPushButton* Btn_Exit;

private:
    void wireControls();
    void hideResults();
    void rebuildClosings();
    int branch() const;

    QList<CashClosing> m_closings;
    QList<CashBalanceRow> m_balances;
    QList<CashClosingRow> m_rows;
    bool m_shown = false;
};
