#pragma once
// The records of a raw-material entry docket: its entry types and their counters, the header
// (XQ_SUPP_DOCK) and its lines (XQ_SUPP_DOCK_LINES), the raw-material columns the entry forms read,
// and the chain that turns a ticket quantity into a stock quantity:
//   ticket quantity x the alias item's ratio (1 without one), rounded by size = raw-material quantity
//   (entry unit); x Factor_M / Factor_D = stock quantity (stock unit).
// Money on the lines is in hundredths, taken from the typed text so that no binary double moves a
// half cent; the header keeps the typed amounts in currency units.

#include "core/db/typed_rows.h"
#include "core/records/supp_dock_writes.h"
#include "engines/runs/supp_dock_line_writes.h"

#include <QString>
#include <optional>
#include <vector>

namespace EntryType {
inline constexpr int Supplier = 1;  // receipt from an outside supplier
inline constexpr int Internal = 11; // internal receipt
} // namespace EntryType

inline constexpr int kQualityStatuses = 3402;       // value table of the quality-control statuses
inline constexpr int kUnitsOfMeasure = 301;         // value table of the units
inline constexpr int kEntryNotAccepted = 999999999; // both invoice keys of a line not accepted
inline constexpr int kEntryCancelled = 999999;      // both invoice keys of a cancelled line

// Counter 21 numbers the supplier receipts of a branch, 26 the internal ones.
int Entry_Counter_Type(int entryType);

// SuppDockKey, SuppDockRow and their writers: core/records/supp_dock_writes.h; SuppDockLineRow and its
// writers: engines/runs/supp_dock_line_writes.h.
std::optional<SuppDockRow> Read_Supp_Dock(const SuppDockKey& key);
// The docket's lines by line number (lines carry no type: branch and number name them).
std::vector<SuppDockLineRow> Read_Supp_Dock_Lines(int branch, int number);

// The laboratory sample taken of line 1; the docket's status goes back to 0 (sent again).
void Set_Supp_Dock_Sample(const SuppDockKey& key, int sampleNumber);

// True when a header has the key.
bool Supp_Dock_Exists(const SuppDockKey& key);
// Another docket of the supplier, supplier plant and ticket number, leaving out `except` (a
// number of 0 leaves out none); with a range, only dockets dated within it count.
bool Supp_Dock_Received(int account, int site, int ticket, const SuppDockKey& except,
                        std::optional<std::pair<DateTime, DateTime>> range = std::nullopt);

// Takes the docket's number from its counter. A number already held by a stored docket (the counter
// was behind) moves the counter past the highest stored number and a fresh one is taken, so the
// number handed out is free.
int Draw_Supp_Dock_Number(int type, int branch);

// What the entry forms read of a raw material (XQ_RAW_MAT).
struct EntryRawMat {
    int code = 0;
    int group = 0;
    QString description;
    QString itemCode;
    int entryUnit = 0, stockUnit = 0;
    qint64 factorM = 0, factorD = 0; // as stored
    bool inSilo = false;
    double maxEntry = 0; // 0 or less: no limit
};
std::optional<EntryRawMat> Read_Entry_Raw_Mat(int code);
// The raw material whose item code this is (without case); nothing when none.
std::optional<EntryRawMat> Read_Entry_Raw_Mat_Of_Item(const QString& itemCode);

// A material whose stock unit is 0 or less is not stock-managed: its dockets write no stock row.
bool Manage_Stock(const EntryRawMat& rm);
// The pair from entry unit to stock unit: the material's factors, or the units' ratio when either
// factor is 0.
void Entry_Factors(const EntryRawMat& rm, qint64& factorM, qint64& factorD);
// The raw-material quantity in the stock unit: x factorM / factorD, unchanged when either is 0.
double Stock_Quantity(double rmQuantity, qint64 factorM, qint64 factorD);
// The ticket quantity in the raw material's entry unit, rounded by size.
double Raw_Mat_Quantity(double ticketQuantity, double ratio);

// The supplier's own item for the raw material at a supplier plant.
struct ItemAlias {
    bool applies = false;
    QString item;         // the delivered item
    QString description;  // its description (the item's own when the alias gives a character or less)
    int purchaseUnit = 0; // the ticket's unit
    double ratio = 1;     // ticket unit to the raw material's entry unit
};
ItemAlias Find_Item_Alias(const EntryRawMat& rm, int supplier, int supplierPlant);

// The money of a typed amount in hundredths, a half cent to the even neighbour, worked on the decimal
// text itself ("0.125" gives 12, "0.135" gives 14). An empty text is 0. False for a text that is not
// a number ("." and "," are decimal separators).
bool Money_Hundredths(const QString& typed, qint64& hundredths);

// The line of value table 3402 accepts the delivery: its ACCEPTED field is true, or the line or field
// does not exist.
bool Quality_Status_Accepted(int status);
