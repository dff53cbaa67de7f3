#pragma once
// One item's prices in the general price lists of a contract type, for all plants and each plant, as
// a matrix: two header rows (period, list names) and two header columns (plant number and name).

#include "core/forms/start_form.h"
#include "customers/prices/item_def_price.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_item_def_price_f : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Contract_type MEMBER Contract_type)
    Q_PROPERTY(QString item_code MEMBER item_code)
    Q_PROPERTY(QString item_desc MEMBER item_desc)
public:
    explicit TFrm_item_def_price_f(QWidget* parent = nullptr);

    int Contract_type = 0;
    QString item_code;
    QString item_desc;

    QTableWidget* Stg_def_prices;
    QPushButton* Btn_Save;
    QPushButton* Btn_Retrieve;
    QPushButton* Btn_Exit;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void loadPrices();
    void save();

    QList<DefPricePlant> m_plants;
    QList<DefPriceList> m_lists; // the TContract_obj of each price-list column
    bool m_shown = false;
};
