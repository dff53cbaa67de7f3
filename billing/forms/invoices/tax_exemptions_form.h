#pragma once
// "Tax Exemptions": the waivers of one tax code for an account, a walk-in customer and a job site, as
// its openers preset them (the main menu, the account, site and project forms). The load and the save
// live in core/money/tax_exemptions.h.

#include "core/forms/start_form.h"
#include "core/money/tax_exemptions.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

inline const QString kTaxExemptionsForm = QStringLiteral("TFrm_Tax_Exemptions");

class TFrm_Tax_Exemptions : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Tax_code_public MEMBER Tax_code_public)
    Q_PROPERTY(int Cust_code_public MEMBER Cust_code_public)
    Q_PROPERTY(int walkin_code_public MEMBER walkin_code_public)
    Q_PROPERTY(int Job_site_public MEMBER Job_site_public)
    Q_PROPERTY(QString cust_name_public MEMBER cust_name_public)
    Q_PROPERTY(QString Walkin_name_Public MEMBER Walkin_name_Public)
    Q_PROPERTY(QString Job_site_name_public MEMBER Job_site_name_public)
public:
    explicit TFrm_Tax_Exemptions(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    int Tax_code_public = -1;
    int Cust_code_public = 0, walkin_code_public = 0, Job_site_public = 0;
    QString cust_name_public, Walkin_name_Public, Job_site_name_public;
    int tax_code_selected = -1;

    QLabel* Lbl_Cust;
    QLabel* Lbl_Walkin;
    QLabel* Lbl_Site;
    QComboBox* cmbx_tax_code;
    QPushButton* Btn_load;
    QTableWidget* stg_exemptions;
    QGroupBox* Gb_Exemption;
    QLineEdit* Edt_Exempt_Code;
    QDateTimeEdit* Dtp_Expiry;
    QPushButton* Btn_Save;
    QPushButton* Btn_Exit;

    // "Retrieve": the chosen code's waivers.
    void Retrieve();
    void Load();
    void Save();
    const ExemptionGrid& grid() const { return m_grid; }

private:
    ExemptionScope scope() const;
    void cellChosen(int row, int column);
    void cellEdited(int row, int column);
    void storeDetails();
    Texempt_object* cell(int row, int column);

    ExemptionGrid m_grid;
    bool m_opened = false;
    bool m_filling = false;
};
