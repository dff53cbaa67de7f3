#pragma once
// "Replacement Suppliers": the suppliers and plants allowed besides a book's source of one raw
// material, active ones and the inactivated history, with adding and inactivating
// (production/recipes/raw_sources.h).

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Tfrm_bbk_replace_supp : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Pblc_book_num MEMBER Pblc_book_num)
    Q_PROPERTY(QString Pblc_book_name MEMBER Pblc_book_name)
    Q_PROPERTY(int Pblc_raw_mat MEMBER Pblc_raw_mat)
    Q_PROPERTY(QString Pblc_raw_mat_desc MEMBER Pblc_raw_mat_desc)
public:
    explicit Tfrm_bbk_replace_supp(QWidget* parent = nullptr);

    int Pblc_book_num = 0;
    QString Pblc_book_name;
    int Pblc_raw_mat = 0;
    QString Pblc_raw_mat_desc;

    QLabel* Lbl_Title;
    QTabWidget* PageControl1;
    QTableWidget* Grd_Active;
    QTableWidget* Grd_History;
    QLabel* Lbl_Remarks;
    TSlctAdo* Select_Supplier;
    TSlctAdo* Select_Plant;
    QDateEdit* Dtp_Activation;
    QLineEdit* Edt_Remark_Activate;
    QLineEdit* Edt_Remark_Inactivate;
    QPushButton* Btn_Add;
    QPushButton* Btn_Inactivate;
    QPushButton* Btn_Exit;

    void Btn_AddClick();
    void Btn_InactivateClick();
    void Supplier_Exit();
    void Plant_Exit();
    // Reads both lists again.
    void List_Replacements();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rowSelected(QTableWidget* grid);
    bool m_shown = false;
};
