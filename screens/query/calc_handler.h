#pragma once
// The calculation handler of every screen query: it fills the derived columns of the current row by
// decoding their names (calc_fields.h makes them): value-table fields, results of user tables' SQL,
// code-lookup descriptions, check and choice captions, trailer fields, fixed texts and the prices
// and costs of the pricing subsystem. Also the [%...] variables of default values and the field
// references ([NAME]) that SQL texts take from the current row.
//
// Invariants: a user table's query runs at most once per row and key (table and variables text);
// everything opened for a row is closed at the row's end. The handler never runs the event loop.
// Every value put into SQL text is quoted through the one quoting routine or written with ".".

#include "core/types/datetime.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>

class TQZRZQQuery;
class ContractCache;
class TransContractCache;

// The pricing caches and the generic truck the pricing columns share (owned for the host form).
struct ScreenPricing {
    double avg_truck_size = 0;
    int gen_truck_type = 0;
    int gen_trans_contract = 0;
    std::shared_ptr<ContractCache> Gen_contracts;
    std::shared_ptr<TransContractCache> gen_trans_contracts;
};
ScreenPricing& screenPricing();
// Creates the caches and reads the generic truck (row 0 of XQ_TRUCKS); without one the average truck
// is CONCRETE/AVARAGE_TRUCK_SIZE, 9 when that is missing. Read errors leave what was found.
void Load_Screen_Pricing();

// The user tables' queries opened while one row is calculated, keyed by table id and variables text.
using OpenQueryList = std::map<QString, std::unique_ptr<TQZRZQQuery>>;

void MyRealCalcFields(TQZRZQQuery& dataSet);

// The value of result column of the first row of the user table's SQL; false (result 0) without rows
// or on an error (shown). With a variables text the [&n] values come from the sending row
// (Fields_To_Params); without one the SQL's [NAME] references are filled from it.
bool Calc_Result(int sendTblId, TQZRZQQuery& sendQry, int userTblId, const QString& resultColumn,
                 OpenQueryList& openQueries, const QString& varsText, QVariant& result);
// The description of a code-lookup field's current code; "Error on SQL" when its SQL fails.
QString Calc_Dbselect(TQZRZQQuery& query, const QString& fieldName);
// LOOKUP_SQL_1 of the table's own field definition, its placeholders filled with nothing.
QString Get_Var_Str(int tableId, const QString& fieldName);
// The text with every [NAME] replaced by the SQL text of that field's value in the current row.
// [&n] placeholders and [%NAME] macros are left for their own fillers.
QString Fill_Field_Refs(TQZRZQQuery& query, const QString& text);
// The value of the text's first [%NAME] variable, or the text itself when it has none.
QString Eval_Sys_Var(const QString& text);

// --- the pricing columns; 0 whenever no price, slot or transport price is found
double C_401(const QString& itemCode, int plant, int batchBook, DateTime date);
double C_402_3(const QString& itemCode, int plant, int contract, int customer, int walkin, int site,
               DateTime date, bool withIndex);
double C_404(const QString& itemCode, int plant, int contract, int customer, int walkin, int site, int dest,
             int mirrorSite, DateTime date);
double C_405(const QString& itemCode, int plant, int transContract, int customer, int walkin, int site,
             int dest, int mirrorSite, DateTime date);
double C_414(const QString& itemCode, int plant, int transContract, double localDistance, DateTime date);
// A "Calc_400_" column: the handler of its type over the values (raw, as Fields_To_Params_N gives them).
double Calc_Pricing_Type(int type, const QVariantList& values, int count);
