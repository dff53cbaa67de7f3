#pragma once
// The item cost screen: what one unit of an item costs produced at a plant and carried a distance
// under the default transport contract, with the plant's fixed addition. Leaving the plant or the
// item, or typing a distance, recalculates; the screen writes nothing.

#include "core/forms/start_form.h"
#include "customers/prices/item_cost.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class Tfrm_Item_Cost : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit Tfrm_Item_Cost(QWidget* parent = nullptr);

    double avg_truck_size = 0;
    // True while the screen refreshes the plant and item labels itself, so their exit handlers do not
    // recalculate.
    bool bLocking = false;
    int transContract = 0;
    ItemCostCaches caches;

    TSlctAdo* Select_Plant;
    QLabel* Lbl_Plant;
    QLineEdit* Edt_Item;
    QLabel* Lbl_Item;
    QLineEdit* Edt_Range;
    QLineEdit* Edt_Contract;
    QLabel* Lbl_Contract;
    QLabel* Lbl_Material;
    QLabel* Lbl_Transport;
    QLabel* Lbl_Tkarot;
    QLabel* Lbl_Total;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;

    void Calculate();
    void PlantLeft();
    void ItemLeft();
    void RangeChanged();
    void PickItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A cost as the screen shows it: thousands separated, two decimals.
QString Item_Cost_Text(double value);
