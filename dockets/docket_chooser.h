#pragma once
// The docket chooser's list condition: the dockets of the caller's customer and site, order, plant
// and item, as far as the caller knows them. The item is a text from the caller's data: it goes in
// as a quoted literal, never as SQL.

#include <QString>

struct DocketChooserContext {
    int customer = 0; // 0 or less: no customer part
    int site = 0;     // part of the customer part, 0 included
    int order = -1;   // below 0: no order part
    int orderPlant = 0;
    int plant = 0; // the current docket's plant; 0 or less: no plant part
    QString item;  // empty: no item part
};

// The parts that apply, in the order customer, order, plant, item, joined by " and "; empty when
// none applies.
QString Docket_Chooser_Condition(const DocketChooserContext& c);
