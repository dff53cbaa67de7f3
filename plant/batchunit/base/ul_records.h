#pragma once
// The records a UL controller and a batch unit exchange: the ticket data of a load, built field by field
// from the ticket queries, and the controller's result record, stored onto the load request and read per
// silo. How the fields are laid out is installation data, not code: the field-definition set is read
// from four value tables when a unit is built (the README names them), so another controller needs new
// rows only.
//
// Invariants: a result line only ever reaches the database as a bound or quoted value, never as SQL; a
// result without a usable physical ticket number changes nothing.

#include "core/db/db_query.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

// The value tables of the set: the ticket queries and the result look-ups (line = the number of a
// table-view definition whose stored SQL is the query), the ticket fields and the result fields (in
// line order).
inline constexpr int kUlXmtQueriesTable = 3561;
inline constexpr int kUlXmtFieldsTable = 3562;
inline constexpr int kUlRcvQueriesTable = 3563;
inline constexpr int kUlRcvFieldsTable = 3564;

// A result record has at least this many lines.
inline constexpr int kUlResultMinLines = 85;

class Tul_Qry {
public:
    std::unique_ptr<TQZRZQQuery> Ul_xmt_qry = std::make_unique<TQZRZQQuery>();
    int Num_of_records = 0;
    int Tbl_Num = 0;
    QString Base_Sql;
};

struct Tul_xmt_field_def {
    QString Ul_xmt_fld_num;
    int Ul_tbl_number = 0; // 0 or less: the field is the constant Ul_Field_name
    QString Ul_Field_name;
    QChar Ul_Field_type;
    bool Ul_Calc_result = false;
    int Ul_REC_NUM = 0; // 0 or less: the query's current record
    int Ul_Copy_from_Pos = 0;
    int Ul_Copy_length = 0;
    QChar Ul_Justification = QLatin1Char('L');
    QChar Ul_Fill_char = QLatin1Char(' ');
};

struct Tul_rcv_field_def {
    int UL_field_num = 0; // line of the result record, from 1
    QChar Ul_Rcv_type = QLatin1Char('A');
    QString Ul_Rcv_Shd_temp_fld_name;
    int Ul_Get_RM_Silo_Num = 0;
    QString Ul_Get_RM_Fld_Name;
    QString Ul_Get_Silo_Num_Fld_Name;
    int Ul_actual_offset = 0;
    int Ul_Target_offset = 0;
    int Ul_Moisture_Offset = 0;
    int UL_Rm_code = 0;
    int UL_Silo_num = 0;
};

class TUL_Field_Set {
public:
    std::map<int, Tul_Qry> Xmt_Qrys; // by table number
    std::map<int, Tul_Qry> Rcv_Qrys;
    std::vector<Tul_xmt_field_def> Xmt_Fields;
    std::vector<Tul_rcv_field_def> Rcv_Fields;
    QVariantList Xmt_Params;
    QVariantList Rcv_Params;
};

// Reads the set from its value tables. A definition that cannot work (a query without stored SQL, a
// result column the load request does not have) is reported and left out.
void Load_UL_Field_Set(TUL_Field_Set& set);

// The ticket data of the request: one line per field with a value, its number first, each ended by CR.
// A field that cannot be read is reported (the message sink) and left out.
QString Build_UL_Ticket_Data(TUL_Field_Set& set, int dispatcher, int requestNumber, int plant, int unit);

// Stores the result record onto the request of its physical ticket number (line 2) and looks up each
// line's raw material and silo; the ticket number, or 0 when the result is not used. A database that did
// not answer (DbError::notAnswered) reaches the caller; other failures are logged.
int Save_UL_Result_To_Shd_Temp(TUL_Field_Set& set, const QStringList& lines, int plant, int unit);

// The actual, target and moisture quantities the result gives for the silo and raw material; false (all
// 0) when no result field was looked up to them.
bool Get_UL_Silo_Result(const TUL_Field_Set& set, const QStringList& lines, int silo, int rawMaterial,
                        double& actual, double& target, double& moisture);
