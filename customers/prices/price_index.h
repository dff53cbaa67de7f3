#pragma once
// Price indices: base indices whose values the user types, complex indices computed from the
// movements of up to three base indices, and the index-linked update that moves a range of contracts'
// prices by their index into a new price-list version.
//
// The arithmetic is a set of pure functions; the rest reads and writes XQ_INDEX, XQ_INDEX_VALUES,
// XQ_CONTRACTS and XQ_PRICE_LIST. A contract's update (new version, its lines and the contract row)
// runs in one transaction; a run reports its progress between contracts only.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Two moments of a base index closer than this are the same moment.
inline constexpr double kIndexMomentWindow = 0.0001;

// The rounding of the complex-index arithmetic: the value truncated toward zero, plus one when the
// part cut off is above one half (so -40.7 gives -40, 2.5 gives 2 and 2.51 gives 3).
qint64 Index_Round(double value);

// The change of a base index in percent from the value before its newest one; 0 when that is 0.
double Base_Change(double newest, double before);

// One source of a complex index: its code, weight in percent, change in percent and newest date.
struct IndexSource {
    int code = 0;
    double percent = 0;
    double change = 0;
    DateTime date;
};

// The next value of a complex index from its last value `last` dated `lastDate`: only the sources
// that moved after lastDate count, each by its weight times its change, in hundredths of a percent.
double Next_Complex_Value(double last, DateTime lastDate, const QList<IndexSource>& sources);

// The three weights of a complex index add up to exactly 100 (to the hundredth typed).
bool Index_Percentages_Valid(double p1, double p2, double p3);

// The moment of a base-index value moved by ini GENERAL/INDEX_JUSTIFICATION: "BOM", "EOM", "BOD",
// "EOD" by its first three letters in any case; anything else leaves it as typed.
DateTime Justify_Index_Moment(const QString& rule, DateTime moment);

// An amount moved by the change of an index from lastIndex to newIndex (lastIndex must not be 0).
double Index_Amount(double amount, double newIndex, double lastIndex);

// What the contract index update moves.
enum class IndexUpdateMode { Reductions, Prices, ReductionsAndPrices };

// The amounts of one price line that the contract index update may move.
struct IndexedAmounts {
    double itemPrice = 0;
    double itemDiscount = 0;
    int itemDiscountType = 0;
    double qntDiscPrice = 0;
    int qntDiscountType = 0;
    double qnt1DiscPrice = 0;
    int qnt1DiscountType = 0;
};
IndexedAmounts Index_Price_Line(const IndexedAmounts& line, IndexUpdateMode mode, double newIndex,
                                double lastIndex);

// ---- Base indices ---------------------------------------------------------------------------
// Each returns the message to show, empty when done. Database errors reach the caller.

QString Add_Base_Index(const QString& codeText, const QString& description);
QString Update_Base_Index(int code, const QString& description);
QString Delete_Base_Index(int code);

// Adds a value at `moment` (already justified); "Illegal values" when the index has one within the
// window of it.
QString Add_Base_Index_Value(int code, DateTime moment, double value);
// Moves the values lying within the window of `current` to (moment, value).
void Update_Base_Index_Value(int code, DateTime current, DateTime moment, double value);
// Deletes the value at `current` and every later value; refused when it is the index's only value
// and a complex index is built on it.
QString Delete_Base_Index_Value(int code, DateTime current);

// ---- Complex indices ------------------------------------------------------------------------

struct ComplexIndexRow {
    int code = 0;
    QString description;
    int src[3] = {0, 0, 0};
    double percent[3] = {0, 0, 0};
};

// The sources of a complex index with their changes and dates as the database holds them now.
QList<IndexSource> Read_Index_Sources(const ComplexIndexRow& row);
// The newest date among the values of the filled sources; a null date when none.
DateTime Get_Latest_Date(const ComplexIndexRow& row);
// Stores a value at the whole date unless the index has one at that date; true when stored.
bool Add_Mod(int code, DateTime date, double value);
// Overwrites the value at the whole date.
void Upd_Mod(int code, DateTime date, double value);
// Add or Update of a complex index, with its first value (100) or its next one; returns the message.
QString Save_Complex_Index(const ComplexIndexRow& row, bool adding);
// Deletes a complex index and its values.
void Delete_Complex_Index(int code);
// Computes the newest value of every complex index again from its sources.
void Recalc_Complex_Indices();

// ---- Contract index update -------------------------------------------------------------------

struct ContractIndexSelection {
    int index = 0; // 0: every contract's own index
    DateTime date; // the new versions' date (whole day)
    int fromContract = 0, toContract = 0, fromCustomer = 0, toCustomer = 0; // 0: not filled
};

struct ContractRunResult {
    int updated = 0;
    QStringList notes; // contracts left out, each named
    QString error;     // the failure that stopped the run, naming its contract; empty when none
};

// Progress between contracts: done of total.
using ContractProgress = std::function<void(int done, int total)>;

// Runs a step per contract, each in a transaction of its own, and reports progress between them; the
// step returns whether it changed the contract. The first database error rolls that contract back and
// stops the run, naming it.
ContractRunResult Run_Per_Contract(const QList<int>& contracts, const ContractProgress& progress,
                                   const std::function<bool(int contract, ContractRunResult& result)>& step);

// The contracts the selection chooses, by number.
QList<int> Contracts_For_Index_Update(const ContractIndexSelection& selection);
// Moves the prices of the selected contracts by their index into a new version each.
ContractRunResult Contract_Index_Update(const ContractIndexSelection& selection, IndexUpdateMode mode,
                                        const ContractProgress& progress = {});
