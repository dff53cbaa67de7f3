#pragma once
// What the contracts list decides: the text checks other screens share, the texts of its computed
// columns and details, the status groups that allow a change or a deletion, the plant of the cost
// price box, the deletion of a contract with its head-office request, and the SQL of a contract's
// lines and of the list.

#include "customers/rows/contract_rows.h"

#include <QString>
#include <QVariantList>

// Not empty; only digits, points and minus signs; a minus sign only first; at most two characters
// after the last point.
bool Is_Decimal_Text(const QString& text);
// Not empty and only the digits 0-9.
bool Is_Digit_Text(const QString& text);

// A price or discount as the grids show it: the value's text padded to two decimals. A text with
// two or more decimals is shown as it is.
QString Two_Decimals_Text(double value);

// The details' text of CTR_AUTO_INDEX, by its first letter.
QString Auto_Index_Text(const QString& autoIndex);
// The price grids' text of a discount type; empty for an unknown type.
QString Disc_Type_Text(int discountType);

// Membership of the status's group (value table 104 field MODIFY_GROUP or DELETE_GROUP; 0 or a
// missing field allows everybody).
bool Contract_Status_Allows(int status, const QString& groupField);

// The plant whose cost the cost price box shows: the line's own plant, else the typed one, else
// CONCRETE/PLANT_DEFAULT (1 when missing); a typed text that is not a number counts as empty.
int Cost_Price_Plant(int linePlant, const QString& typedPlant);

// Another contract names this one as its base contract.
bool Is_Base_Contract(int contract);

// Deletes the contract with its lines and queues the head-office request when this installation owns
// the contract's branch. Returns whether a request was queued.
bool Delete_Contract_Queued(int contract, int branch);

// The lines of one version of a contract, with the item's description, the plant's name and the
// joined base contract's description and payment terms.
QString Contract_Lines_Sql(int contract, int version);
// The contract list of a customer range. It carries the row-security marker over CTR_BRANCH, which
// Apply_Row_Security replaces before the list is opened.
QString Contract_List_Sql(int fromCustomer, int toCustomer);

// The contract's current state for the version operations and the editor; false when missing.
bool Read_Contract(int number, ContractRow& row);
