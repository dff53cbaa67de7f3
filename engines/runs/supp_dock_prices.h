#pragma once
// The price run of raw-material entry dockets: each material line's cost from the supplier's
// contract, the docket's total material cost, the hauler's transport cost from a transport
// contract, and the negated invoice keys that mark lines and dockets as priced but not invoiced.
// Invoiced lines keep their cost; an invoiced docket keeps its invoice keys and transport cost.
// Each docket and its lines are written in one transaction.

#include <QStringList>

// Prices the entry dockets of type 1 with a receiving plant that the condition lines choose. Each
// line is program text beginning with "and" (its caller checked the numbers in it); with
// `lines` the selection goes through each docket's first line, so a condition may name line
// columns. `cost` prices the material lines, `transport` the hauler's transport.
void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport, bool lines);
// Prices one docket, material and transport.
void Calc_One_Supp_Docket(int type, int branch, int number);
