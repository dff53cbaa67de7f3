#pragma once
// One invoice item line built from docket money, and in the pricing routines one line of a price's
// calculation details (which contract priced which component, for how much). Money in hundredths.

#include <QList>
#include <QString>

struct TMyItem {
    int Ref_BRANCH = 0; // the customer account
    int Ref_Code_I = 0; // the contract
    // 1 item, 2 waiting, 3 transport, 4 short load, 5 addition; in calculation details 0 contract,
    // 1 order price, 2 fixed
    int ref_type_2 = 0;
    int ref_branch_2 = 0; // per docket: the docket's plant; in calculation details 0
    int ref_code_2 = 0;   // per docket: the docket's number; in calculation details the contract
    int Branch_No = 0;
    QString ITEM_CODE_I;
    int Item_taxation_grp = 0;
    bool Item_untaxed = false;
    double Quantity = 0;
    qint64 Amount_Net = 0;
    qint64 Unit_price_base = 0;
};

// The calculation details of a pricing: one line per priced component, in the order first priced.
using TMyItemList = QList<TMyItem>;
