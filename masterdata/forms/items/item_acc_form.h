#pragma once
// The ledger accounts of one item or item group per station: a grid of its rows and an editor of
// the station and eight accounts, in browsing or new-row mode.

#include "core/forms/start_form.h"
#include "masterdata/items/item_acc.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_Acc_Item_Def : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString The_Item_Code MEMBER The_Item_Code)
    Q_PROPERTY(QString The_Item_Description MEMBER The_Item_Description)
public:
    explicit TFrm_Acc_Item_Def(QWidget* parent = nullptr);

    QString The_Item_Code;
    QString The_Item_Description;
    bool New_Mode = false;

    QLabel* Lbl_Item_Description;
    QTableWidget* Grd_Item_Def;
    TSlctAdo* Slct_Station;
    std::array<TSlctAdo*, Item_Account_Count> Slct_Accounts{};
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Exit;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reload(int locateStation);
    void rowChanged();
    void newRow();
    void addOrUpdate();
    void deleteOrUndo();
    void browsing();

    QList<ItemAccountRow> m_rows;
    bool m_shown = false;
};
