#pragma once
// The plant-relation screen: the plants that may supply a customer or a contract, or that a supplier
// serves, one row per plant (0 = every plant). The grid is the view table named by
// CONCRETE/PLANT_RELATION_VIEW_TBL; without a number there the screen says so and closes. Modified
// tells the opener that a row was added or deleted.

#include "customers/forms/sites/plant_lines_form.h"
#include "screens/forms/controls/forms_fwd.h"

struct RelationKey;

class Tfrm_cust_plant_relation : public TPlantLinesForm {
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
    QLabel* lbl_summary;
    QPushButton* btn_close;

protected:
    void showEvent(QShowEvent* e) override;
    RecordSave saveRecord() override;
    void recordStored(bool inserted) override;
    void showRecord() override;
    bool confirmDelete(int plant) override;
    void deleteRecord(int plant) override;
    void listReopened() override;

private:
    void showSummary();
    RelationKey key() const;
};
