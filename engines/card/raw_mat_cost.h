#pragma once
// What a unit of raw material costs at a plant on a day: the batch book's source of the material
// (supplier and supplier plant) with its default price, replaced by the supplier's latest general
// price and raised by the latest price for the plant itself, in the material's stock unit per usage
// unit. A price run keeps the costs it found (unknown ones too) for its whole run, per day.

#include "core/types/datetime.h"

#include <QHash>
#include <QString>
#include <optional>

struct RawMatRow;

struct Tcost_rec {
    int Plant_code = 0;
    DateTime Rec_Date; // the day, without time
    int Rm_code = 0;
    double Rm_cost = 0; // negative: unknown
};

// The costs of one run, keyed by material, batch book, plant and day.
using CostCache = QHash<QString, Tcost_rec>;

// The unit cost, and 0; or 0 and 999 when the book has no source for the material.
int Get_Raw_Mat_Unit_Cost(int rawMat, int batchBook, int plant, CostCache& cache, DateTime date,
                          double& cost);

// The latest price of the supplier's plant for the material at a plant (0: the general price) up to
// the date; nullopt when there is none.
std::optional<double> Latest_Raw_Price(int supplier, int supplierPlant, int rawMat, int plant, DateTime date);
// Stock units per usage unit: the material's own factor, else the ratio of its two units.
double Raw_Mat_Usage_Factor(const RawMatRow& rm);
// The same factor of the material of that code, read on its own (a look-up per silo line or per
// material of a load, so only its four columns are read); 1 for a material that is not on file.
double Raw_Mat_Stock_Factor(int rawMat);
