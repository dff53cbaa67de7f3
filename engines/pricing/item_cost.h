#pragma once
// What one unit of an item costs the producer: the material of a mix produced at a plant (a card of
// 8 units with the plant's technical additions of its book period) and the transport of the item over
// a distance. Estimates only: neither writes anything.

#include "core/types/datetime.h"

#include <QString>

class ContractCache;
class TransContractCache;
struct ItemTransCostRequest;

// Material cost per unit of the item at the plant (0: the configured plant) and date; a book of 0
// takes the plant's book at the date, any other book than that takes no technical additions.
double Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date);
// Transport cost per unit of the item; 0 when the transport cannot be priced or the quantity is 0.
double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache& contracts,
                           TransContractCache& transContracts);
