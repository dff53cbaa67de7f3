#pragma once
// What one unit of an item costs at a plant and distance: the material cost of its mix and the
// transport cost of one average load under the default transport contract, both from the pricing
// engine, and a fixed addition per plant from the ini file. Nothing here writes.

#include <QString>
#include <memory>

class ContractCache;
class TransContractCache;

// The plant a typed text names: a whole number, else GENERAL/PLANT_DEFAULT (1 when missing).
int Item_Cost_Plant(const QString& typed);
// The addition of plant 1, 2 or 3 (key TKAROT of PLANT1 .. PLANT3; missing or not a number: 0); 0 for
// any other plant.
double Plant_Addition(int plant);
// Whether a typed distance recalculates: digits and points, a leading minus allowed, at most two
// characters after the last point.
bool Range_Text_Recalculates(const QString& typed);
// The distance of a typed text: a whole number, else 0.
int Range_Distance(const QString& typed);

// The default transport contract, GENERAL/DEF_TRANS_CONTRACT (1 when missing).
int Default_Trans_Contract();
// Its description, or empty when there is no such contract.
QString Trans_Contract_Description(int number);

// TRU_NET_QNT of truck 0; when that is 0, missing or cannot be read, CONCRETE/AVARAGE_TRUCK_SIZE
// (9 when missing).
double Average_Truck_Size();

struct ItemCostFigures {
    double material = 0;
    double transport = 0;
    double addition = 0;
    double total = 0;
};

// The pricing engine's caches a screen keeps for its life.
struct ItemCostCaches {
    std::shared_ptr<ContractCache> contracts;
    std::shared_ptr<TransContractCache> transContracts;
};
ItemCostCaches Make_Item_Cost_Caches();

// The figures of one unit of the item at the plant and distance, now. An empty item costs only the
// addition. Without a truck size there is no load to divide, so the transport costs 0.
ItemCostFigures Item_Cost(const QString& item, int plant, int distance, int transContract, double truckSize,
                          const ItemCostCaches& caches);
