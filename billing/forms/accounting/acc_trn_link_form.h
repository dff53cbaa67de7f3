#pragma once
// Linking documents to an accounting transaction. In range mode (the menu's) the user picks a company,
// a branch range, a date range and the kinds of documents; in list mode (opened modally by the
// invoices, receipts and deposits views with Perform_on_list 1, 2 or 3 and their chosen documents in
// the record_list preset, a Trecordlist*) only the company and the transaction are entered. An empty
// transaction number creates a new transaction.
//
// The one-document dialog links an invoice, a receipt or a deposit by its number and branch; its
// opener presets Company, DocKind, Internal and Acc_Trn_No.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <array>

inline const QString kAccTrnLinkForm = QStringLiteral("Tfrm_Acc_Trn_Lnk");
inline const QString kLinkDocForm = QStringLiteral("Tfrm_Link_Doc");

class Tfrm_Acc_Trn_Lnk : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Perform_on_list MEMBER Perform_on_list)
public:
    explicit Tfrm_Acc_Trn_Lnk(QWidget* parent = nullptr);

    int Perform_on_list = 0;

    TSlctAdo* Slct_Company;
    QLabel* Lbl_Company;
    TSlctAdo* Slct_From_Branch;
    QLabel* Lbl_From_Branch;
    TSlctAdo* Slct_To_Branch;
    QLabel* Lbl_To_Branch;
    QDateEdit* Dtp_From;
    QDateEdit* Dtp_To;
    QLineEdit* Edt_Trn_No;
    QGroupBox* Grp_Documents;
    QGroupBox* Grp_From_Branch;
    QGroupBox* Grp_To_Branch;
    QGroupBox* Grp_From_Date;
    QGroupBox* Grp_To_Date;
    std::array<QCheckBox*, 6> Boxes{}; // in the order they are linked
    QPushButton* Btn_Link;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Exit;

    void Link();
    void Clear();
    void Company_Left();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setBranchCandidates(const QString& condition);
    bool m_shown = false;
};

class Tfrm_Link_Doc : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Company MEMBER Company)
    Q_PROPERTY(int DocKind MEMBER DocKind)
    Q_PROPERTY(bool Internal MEMBER Internal)
    Q_PROPERTY(int Acc_Trn_No MEMBER Acc_Trn_No)
public:
    explicit Tfrm_Link_Doc(QWidget* parent = nullptr);

    int Company = 0;
    int DocKind = 0;
    bool Internal = false;
    int Acc_Trn_No = 0;

    QLineEdit* Edt_Doc_No;
    TSlctAdo* Slct_Branch;
    QLabel* Lbl_Branch;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void Ok();

protected:
    void showEvent(QShowEvent* e) override;
};
