#pragma once
// The plant-relation screen: the plants that may supply a customer or a contract, or that a supplier
// serves, one row per plant (0 = every plant). The grid is the view table named by
// CONCRETE/PLANT_RELATION_VIEW_TBL; without a number there the screen says so and closes. Modified
// tells the opener that a row was added or deleted.

#include "core/forms/start_form.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QueryTableModel;
class TQZRZQQuery;
class TSlctAdo;

class Tfrm_cust_plant_relation : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString Relation_type_Desc MEMBER Relation_type_Desc)
    Q_PROPERTY(QString Relation_Desc MEMBER Relation_Desc)
    Q_PROPERTY(int Relation_group MEMBER Relation_group)
    Q_PROPERTY(int Relation_number MEMBER Relation_number)
    Q_PROPERTY(int Relation_type_number MEMBER Relation_type_number)
    Q_PROPERTY(int Modified MEMBER Modified)
public:
    explicit Tfrm_cust_plant_relation(QWidget* parent = nullptr);

    QString Relation_type_Desc, Relation_Desc;
    int Relation_group = 0, Relation_number = 0, Relation_type_number = 0;
    int Modified = 0;

    QGroupBox* gb_relation;
    QLabel* lbl_relation;
    QTableView* DBGrid1;
    TQZRZQQuery* Qry_List;
    TSlctAdo* slct_plant;
    QLabel* lbl_plant;
    QLabel* lbl_summary;
    QPushButton *btn_new, *btn_add, *btn_delete, *btn_close;
    QStatusBar* StatusBar1;

    bool New_Plant = false;

    void New();
    void Add();
    void Delete();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showRow();
    void reopen(int plant);
    void setBrowse();
    void showSummary();
    bool m_shown = false;
    QueryTableModel* m_model = nullptr;
};
