#pragma once
// "Production Tickets": the recipes of one batch book item for each plant and batch unit, with "New"
// (a plant and unit, its recipe rebuilt as version 0 and then edited), "Update" (the status),
// "Rebuild" (the next version from the general recipe), "Ticket" (the recipe editor), "Design" (the
// mix design screen), the older versions and the sieve analyses of the unit's hot-bin materials.

#include "core/forms/start_form.h"
#include "production/design/prod_tickets.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>

class TFrm_Prod_Tickets : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Prod_Batch_Book_No MEMBER Prod_Batch_Book_No)
    Q_PROPERTY(QString Prod_Batch_Book_desc MEMBER Prod_Batch_Book_desc)
    Q_PROPERTY(QString Prod_Item_Code MEMBER Prod_Item_Code)
    Q_PROPERTY(int Prod_Grade_Type MEMBER Prod_Grade_Type)
    Q_PROPERTY(int Prod_Screen_Tbl MEMBER Prod_Screen_Tbl)
    Q_PROPERTY(bool enable_modif MEMBER enable_modif)
    Q_PROPERTY(bool Enable_Design MEMBER Enable_Design)
public:
    explicit TFrm_Prod_Tickets(QWidget* parent = nullptr);

    int Prod_Batch_Book_No = 0;
    QString Prod_Batch_Book_desc;
    QString Prod_Item_Code;
    int Prod_Grade_Type = 0;
    int Prod_Screen_Tbl = 0;
    bool enable_modif = false;
    bool Enable_Design = false;
    bool New_Batch_book_Item = false;

    QList<ProdTicketRow> Rows;
    QList<RecipeHeader> History;

    QLabel* Lbl_Header;
    QTabWidget* PageControl1;
    QWidget* Tbs_Items;
    QWidget* Tbs_History;
    QWidget* Tbs_Grading;
    QTableWidget* Dbg_Items;
    QPushButton* Btn_New;
    QPushButton* Btn_Update;
    QPushButton* Btn_Rebuild;
    QPushButton* Btn_Ticket;
    QPushButton* Btn_Design;
    TSlctAdo* Select_Status;
    QLabel* Lbl_History_Location;
    QTableWidget* Dbg_History;
    QPushButton* Btn_History_Ticket;
    QLineEdit* Edt_Remark;
    QTableWidget* Dbg_Sources;
    QPushButton* Btn_Grading;
    QPushButton* Btn_Exit;

    void Open_Rows();
    void Row_Changed();
    void Btn_NewClick();
    void Btn_UpdateClick();
    void Btn_RebuildClick();
    void Btn_TicketClick();
    void Btn_History_TicketClick();
    void Btn_DesignClick();
    void Show_Sources();
    void Btn_GradingClick();
    // The row of the plant and unit, or -1.
    int Row_Of(int plant, int batchUnit) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildTabs();
    void connectHandlers();
    const ProdTicketRow* current() const;
    void selectRow(int row);
    QString header() const;
    bool refused(ProdWrite outcome);

    QString m_itemDescription;
    QList<int> m_sourceMaterials;
    bool m_shown = false;
};
