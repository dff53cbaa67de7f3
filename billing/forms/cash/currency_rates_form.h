#pragma once
// "New Rates", the daily entry of each currency's rate from its latest one, and "Set Rates", the rates
// of one day or of one currency with adding, correcting and deleting. The rows' rules live in
// billing/cash/currency_rates.h.

#include "billing/cash/currency_rates.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

inline const QString kNewRatesForm = QStringLiteral("TFrm_New_Rates");
inline const QString kSetRatesForm = QStringLiteral("TFrm_Set_Rate");

// The editor both screens share: units, the three rates and their checks.
struct RateEditor {
    QLineEdit* Edt_Units;
    QLineEdit* Edt_Buy_Rate;
    QLineEdit* Edt_Mid_Rate;
    QLineEdit* Edt_Sell_Rate;
};

class TFrm_New_Rates : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_New_Rates(QWidget* parent = nullptr);

    // Every activation: the editor cleared, the grid reloaded.
    void FormActivate();
    void New();
    void Add_Click();
    void Row_Chosen(int row);

    QTableWidget* DBG_Curr;
    TSlctAdo* Sl_Curr_Code;
    QDateTimeEdit* DTP_Date;
    RateEditor editor;
    QPushButton* Btt_Add;
    QPushButton* Btt_Exit;
    bool addMode = true;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<CurrencyRateRow> m_rows;
};

class TFrm_Set_Rate : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Set_Rate(QWidget* parent = nullptr);

    enum class View { None, ByDate, ByCurrency };

    // Every activation: folded back to the upper part, nothing viewed.
    void FormActivate();
    void View_By_Date();
    void View_By_Currency();
    void New();
    void Add_Click();
    void Delete_Click();
    void Row_Chosen(int row);

    TSlctAdo* Sl_Curr;
    QDateTimeEdit* DTP_Date;
    QPushButton* Btt_By_Date;
    QPushButton* Btt_View_Curr;
    QWidget* Pnl_Lower;
    QTableWidget* DBG_Rates;
    QLabel* Lbl_Curr_Date;
    TSlctAdo* Sl_Curr_Curr_Code;
    QDateTimeEdit* DTP_Curr_Date;
    RateEditor editor;
    QPushButton* Btt_New;
    QPushButton* Btt_Delete;
    QPushButton* Btt_Add;
    QPushButton* Btt_Exit;
    View view = View::None;
    bool addMode = true;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showView(const QString& sql);
    void reopen();
    void rerunView();
    QList<CurrencyRateRow> m_rows;
};
