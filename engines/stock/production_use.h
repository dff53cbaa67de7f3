#pragma once
// The plant program's writes of a load's material use: the docket's use per physical silo
// (XQ_SHD_PQNT), the type-0 stock lines it posts as it produces (XQ_STOCK_TRAN), and the stored batch
// card (XQ_TEMP_MIX_COMP) that the end of production removes.

#include "core/types/datetime.h"

struct DocketUseRow {
    int plant = 0, number = 0; // the docket, or the negated request key before it has a number
    int rawMat = 0;
    int silo = 0; // negative: returned concrete
    double base = 0, req = 0, real = 0, target = 0, moisture = 0;
};
// Inserts the row; database errors reach the caller.
void Insert_Docket_Use(const DocketUseRow& row);
// Moves the rows written under one key to another.
void Rekey_Docket_Use(int fromPlant, int fromNumber, int toPlant, int toNumber);

// The production-use line of a plant's day (type 0, keyed by the receiving plant): take more use off
// it, or write it.
void Add_Use_To_Stock_Line(int plant, int transaction, int line, double use, DateTime at);
void Insert_Use_Stock_Line(int plant, int transaction, int line, int silo, int rawMat, DateTime at,
                           DateTime from, double use);

// Material a unit's controller reports drawn from a silo outside a load: one type-30 line taking the
// quantity off the silo. Its line is the tenth of a second of the drawing, or, when a drawing handled at
// the same moment took that one, the next free tenth; the line written is returned.
int Insert_Drawn_Stock_Line(int plant, int transaction, int line, int silo, int rawMat, DateTime at,
                            double drawn);

// Deletes the stored batch card of a load request.
void Delete_Stored_Card(int dispatcher, int requestNumber);
