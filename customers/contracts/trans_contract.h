#pragma once
// Transport contracts: a header with the calculation mode and the distance bands, and per version the
// cost lines (plant, transport group, truck type) with their band rates, waiting and short-load
// values and, for the fixed-ranges mode, a price per distance range. The pricing engine reads these
// rows on every docket, so what is stored here is exactly what its rules expect: the mode plus 10 when
// the amount is priced as the group's transport item, -1 for no short-load charge, whole distances
// (0 in the fixed-ranges mode) and the index share in hundredths of a percent.
//
// A save, a restore and a creation each run in one transaction: a failure part-way leaves the
// contract and its versions as they were, so the engine never prices from a half-written version.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <array>

// The calculation modes as the mode box lists them.
enum TransCalcMode { Progressive = 0, NotProgressive = 1, FixedRanges = 2 };

// One price of a distance range (a line of value table 3211) of a line.
struct TRange_Obj {
    int Rng = 0;
    double Fixed_Cost = 0;
    double Unit_Cost = 0;
};

// The rates of a line: F (fixed per km), U (per unit and km) and D (fixed per unit) of the base band
// and of bands 1 to 3, in that order, and the line's ranges in the order they are shown.
struct TCost_Obj {
    std::array<double, 12> rates{};
    QList<TRange_Obj> Lst_Ranges_Cost;
};

struct TransLine {
    int plant = 0;
    int group = 0;
    int truckType = 0;
    int waitBase = 0;
    int waitUnit = 0;
    double waitCost = 0;
    int minQnt = 0;
    double partialCost = -1; // -1: no short-load charge
    TCost_Obj cost;
};

struct TransHeader {
    int number = 0;
    QString description;
    DateTime date;
    DateTime lastModif;
    int account = 0; // the pricing contract
    std::array<int, 3> dist{};
    int calcMode = 0; // as stored: the mode, plus 10 when priced through the transport item
    bool waitOverride = false;
    int activeVer = 0;
    DateTime activeDate;
    int indexType = 0;
    int indexPercent = 0; // hundredths of a percent
};

// The stored mode of a mode box position and the "Calculate Trans. cost" box, and back.
int Stored_Calc_Mode(int mode, bool calcTransCost);
int Shown_Calc_Mode(int storedMode);
bool Calc_Trans_Cost(int storedMode);
// The index share as stored (2.5 % is 250) and as shown.
int Index_Percent_Stored(double percent);
double Index_Percent_Shown(int stored);

// The three distance fields as stored: an empty field is 0. Returns the refusal ("Invalid Distance n")
// of the first field that is not a whole number, else empty.
QString Read_Distances(const std::array<QString, 3>& texts, std::array<int, 3>& dist);

// The line editor's fields as typed.
struct TransLineTexts {
    QString plant, truckType, group;
    QString waitBase, waitUnit, waitCost, minQnt, partialCost;
};
// The refusal of the first field that does not pass, in the editor's order; empty when all pass.
QString Check_Trans_Line(const TransLineTexts& texts);
// The range editor's fields: the refusal of the first that does not pass; empty when all pass.
QString Check_Trans_Range(const QString& range, const QString& fixedCost, const QString& unitCost);
// A whole number (no sign other than a leading minus) other than -1; empty text is none.
bool Is_Trans_Int(const QString& text);
// A number other than -1; empty text is none.
bool Is_Trans_Number(const QString& text);

// Whether the lines already hold one for this plant, group and truck type.
bool Trans_Line_Exists(const QList<TransLine>& lines, int plant, int group, int truckType);
bool Trans_Range_Exists(const QList<TRange_Obj>& ranges, int range);

// The header; false when there is no such contract.
bool Read_Trans_Contract(int number, TransHeader& header);
// The lines of a version with their ranges (ascending), in the order of the table's key.
QList<TransLine> Read_Trans_Version(int number, int version);

// Writes the header as given (with the last modification now) and replaces the lines and ranges of
// its active version with these, dated by the date part of the active date. Returns the number of
// lines written. Database errors reach the caller with nothing changed.
int Save_Trans_Contract(const TransHeader& header, const QList<TransLine>& lines);

enum class TransRestoreResult { Restored, NoContract, NoVersions };
// Drops the lines of the active version and makes the newest version left active, dated by its
// lines (version 0 and now when no line is left). Database errors reach the caller with nothing
// changed.
TransRestoreResult Restore_Trans_Contract(int number);

// Inserts a new contract's header: dated now, no account, distances, mode, version, index; false when
// the number exists. Database errors reach the caller with nothing written.
bool Create_Trans_Contract(int number, const QString& description);
