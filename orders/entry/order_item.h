#pragma once
// What is ordered: the item of a typed code with the unit it is sold in, and the production item
// and ratio when the item is stocked as another item (a base item), which the scheduled quantity
// and the plans use. A typed code is read bound; one that no item has finds nothing.

#include <QString>

struct OrderItemChoice {
    enum class Result { Empty, NotFound, NoUnit, Found };
    Result result = Result::Empty;
    QString code; // as stored
    QString description;
    int productionCode = 0;
    int unit = 0;
    QString unitDescription;
    QString productionItem;
    QString productionUnitDescription;
    double productionRatio = 1; // production units per ordered unit
    double trimWaterRatio = 1;
    QString aliasProposal; // the base item's description, when the item is stocked as one
};

OrderItemChoice Choose_Order_Item(const QString& typed);

// The customer's name for the item at its site, else the proposal; found tells which.
QString Order_Item_Alias(const OrderItemChoice& item, int customer, int site, bool& found);

// The production quantity of an ordered quantity, rounded half up to a hundredth.
double Scheduled_Quantity(double ordered, double productionRatio);
