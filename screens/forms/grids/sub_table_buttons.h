#pragma once
// The sub-table buttons the grid builder puts on a grid's bottom panel ("BTN_<kind>X<field>"): a click
// runs the button's sub-table over the grid's query through the report service.

#include <functional>

class QObject;
class QWidget;
class TQZRZQQuery;

// Connects every button of the panel whose name carries a kind and a field; `table` and `query` are
// asked at the time of the click, since a view rebuilds its query and may change its definition.
void Wire_Sub_Table_Buttons(QWidget* panel, QObject* context, const char* where, std::function<int()> table,
                            std::function<TQZRZQQuery*()> query);
