#pragma once
// The running quantity of a physical silo (XQ_PHIS_SILOS.PHS_RAW_MAT_QNT) as raw-material entry
// dockets move it: a delivery puts its material into the silo and adds its stock quantity, and the
// undo of an edited docket takes that quantity back from the silo it went to, only while the silo
// still holds that material.

#include "core/types/datetime.h"

#include <optional>

// What the entry checks read of a silo.
struct SiloInfo {
    int plant = 0, silo = 0;
    int rawMat = 0;     // 0: empty
    int rawMatBase = 0; // the raw-material group it is meant for
    double maxQnt = 0;  // 0 or less: no capacity limit
    double quantity = 0;
};
std::optional<SiloInfo> Read_Silo_Info(int plant, int silo);

// The first silo of the plant (by number) that holds the raw material; 0 when none does.
int First_Silo_Holding(int plant, int rawMat);

// The silo holds the raw material from now on and its quantity grows by the amount. False when the
// plant has no such silo.
bool Add_Silo_Entry(int plant, int silo, int rawMat, double quantity);

// Takes the amount back from the silo while it holds the raw material; false (nothing changed) when
// it does not.
bool Take_Back_Silo_Entry(int plant, int silo, int rawMat, double quantity);

// The moment of the silo's latest inventory count.
void Set_Silo_Last_Inventory(int plant, int silo, DateTime at);
