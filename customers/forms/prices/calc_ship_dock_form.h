#pragma once
// The two recalculation screens: delivery dockets and raw-material entry dockets priced again over a
// range of plants, dates and customers (suppliers, transporters) and a company. An opener may preset
// the customer (edt_cust) and, with Hashav, the period it has chosen itself.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

// The controls both screens share: plant range, period, company, Go and the status label.
class DockCalcForm : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(double Period_From READ periodFrom WRITE setPeriodFrom)
    Q_PROPERTY(double Period_To READ periodTo WRITE setPeriodTo)
public:
    DockCalcForm(QWidget* parent, const char* statusName);

    TSlctAdo* From_Station;
    TSlctAdo* To_Station;
    QDateTimeEdit* Period_From_Edit;
    QDateTimeEdit* Period_To_Edit;
    TSlctAdo* edt_company;
    QPushButton* Calc_Price;
    QLabel* lbl_status;
    QStatusBar* StatusBar1;

    double periodFrom() const;
    void setPeriodFrom(double days);
    double periodTo() const;
    void setPeriodTo(double days);

protected:
    // Puts the period's ends at midnight and 0.999999 day after it.
    void setDefaultPeriod(bool currentMonth);
    // Shows the descriptions of the codes an opener or the defaults put in.
    void describeCodes(const QList<TSlctAdo*>& codes);
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void Go() = 0;
};

class TFrm_Calc_Ship_dock : public DockCalcForm {
    Q_OBJECT
    Q_PROPERTY(QString edt_cust READ customerText WRITE setCustomerText)
    Q_PROPERTY(bool Hashav MEMBER Hashav)
public:
    explicit TFrm_Calc_Ship_dock(QWidget* parent = nullptr);

    bool bCustomerRange = false;
    bool Hashav = false;
    TSlctAdo* edt_cust_from;
    TSlctAdo* edt_cust_to;
    QCheckBox* CBX_Calc_price;
    QCheckBox* Cbx_Calc_Cost;
    QCheckBox* Cbx_Recalc_Trans_cust;
    QCheckBox* Cbx_Recalc_Trans_Carrier;

    QString customerText() const;
    void setCustomerText(const QString& text);
    void Go() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

class TFrm_Calc_Supp_Ship_dock : public DockCalcForm {
    Q_OBJECT
public:
    explicit TFrm_Calc_Supp_Ship_dock(QWidget* parent = nullptr);

    TSlctAdo* Select_Supplier;
    TSlctAdo* Select_Transporter;
    QCheckBox* CBX_Calc_Cost;
    QCheckBox* Cbx_Calc_Tran_Cost;

    void Go() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
