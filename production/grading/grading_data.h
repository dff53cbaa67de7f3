#pragma once
// Aggregate grading data without widgets: the sieves of a grading type, the limits curves
// (XQ_GRD_SPEC) and the sieve analyses of raw materials (XQ_RAW_TEST_RES).
//
// A grading type (a line of value table 3100) names in SCREENS_TBL the value table of its sieves,
// whose lines 0, 1, 2 ... (at most 13, smallest sieve first) carry SIZE; a sieve's line is its
// position in every grading record. Stored values are always percentages passing; the entry modes
// only change what the cells show and take. A test is found by its type, supplier, site, material
// and a date within 0.0001 day of the one asked for, so two saves seconds apart are one test.

#include "core/types/datetime.h"
#include "engines/card/grading_writes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

inline constexpr int kGradingTypes = 3100;

struct IniInt;
// The number of the view table a grading screen's list reads, from its setting; a setting that is
// not a whole number stops the screen from opening (the message names it): the list could not be read.
int Grading_View_Table(const IniInt& setting, const char* name);
struct Sieve {
    int line = 0;
    double size = 0;
};
// The type's sieve table (0 when it cannot be read; reported by the value-table reader).
int Grading_Screens_Tbl(int gradeType);
// The sieves of a sieve table in line order; none for table 0.
std::vector<Sieve> Read_Sieves(int screensTbl);

// A typed cell as a number: digits, "-" and the decimal separator kept; 0 when empty or not a number.
double Grade_Cell_Value(const QString& text);

// ---- Limits curves ----

// GradeCurve: engines/card/grading_writes.h. False when no curve has the code.
bool Read_Grade_Curve(int code, GradeCurve& curve);

enum class CurveSave { Saved, InvalidCode, CodeExists, NoSieves };
// The cells of the entry: per row (maximum, minimum, optimum, weight) one text per sieve.
struct CurveCells {
    QStringList max, min, opt, wgt;
};
// Saves a new curve (positions from the type's sieve count up hold 0) or the given existing one
// (positions from the sieve count up keep their values). A code that is not a whole number, a new
// code already taken, or a type without sieves saves nothing.
CurveSave Save_Grade_Curve(bool newCurve, const QString& codeText, int existingCode,
                           const QString& description, int gradeType, const CurveCells& cells);
void Delete_Grade_Curve(int code);

// ---- Sieve analyses ----

// "Grading By": how the cells show and take the values.
enum GradingBy { kPercentPass = 0, kPercentRemain = 1, kPercentAbs = 2 };

// The value a cell shows for position i of the stored passing values of a type with sieveCount sieves.
double Trn_From_Db(int gradingBy, int position, const GradeValues& passing, int sieveCount);
// The passing value stored for position i from the cells (one per sieve); 100 for a position without
// a sieve.
double Trn_to_Db(int gradingBy, int position, const QStringList& cells, int sieveCount);
// All thirteen stored values.
GradeValues Passing_From_Cells(int gradingBy, const QStringList& cells, int sieveCount);

// RawTestKey (type, supplier: a plant negated for a warm bin, site: the batch unit for a warm bin,
// material), RawTest and their writers: engines/card/grading_writes.h.
// A warm bin as a source: the plant negated and the batch unit.
RawTestKey Warm_Bin_Key(int type, int plant, int batchUnit, int rawMat);

// The key's tests, newest first.
std::vector<RawTest> Read_Raw_Tests(const RawTestKey& key);
// The limits curve a raw material's tests are charted against: the newest item's limits
// of the batch book for the material's item; 0 when there is none.
int Raw_Mat_Grade_Spec(int batchBook, int rawMat);
// The density as the entry shows it: half up to hundredths.
QString Density_Text(double density);
