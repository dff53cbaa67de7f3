#pragma once
// Value lines (XQVALUES) as the value-table screens write them, and the stored SQL texts of user
// tables, which are value lines under the user table's own TABLEID.

#include "core/db/db_query.h"
#include <QString>
#include <QStringList>

class TQZRZQQuery;

// Value-line statements, each on a query of its own. codeEntries holds the texts of the line-number
// edit (entry 0) and the description edit (entry 1). A line number that is not an integer throws
// std::invalid_argument (the screens check it before they call); database errors throw DbError.
void Insert_Values_Line(int tableId, const QStringList& codeEntries, const QString& data);
// Rewrites one line; the line number may change. oldData is not used.
void Update_Values_Line(int tableId, int oldLineId, const QStringList& codeEntries, const QString& data,
                        const QString& oldData = QString());
void Delete_Values_Line(int tableId, int lineId);

// A user table's definition row (XQTBLDEF): its TABLETYPE, and for a value-list table the kinds of
// its grid (INPUT_TYPE_ID_G) and of its detail panel (INPUT_TYPE_ID_D). False or 0 without a row.
bool Get_Tbl_Type(int tableId, QString& type);
int Get_Tran_Grid_Kind(int tableId);
int Get_Tran_Detail_Kind(int tableId);

// One cached stored SQL text.
struct TTbl_Sql_Info_Obj {
    int Db_Id = 0;
    int Tableid = 0;
    QString SqlText;
    int No_of_Params = -1; // counted by the table SQL builder
};

// The stored-SQL cache of the screen engine: filled on first use per table, kept until the engine's
// host form closes (Clear), so a changed SQL or view right is seen after a restart.
TTbl_Sql_Info_Obj* Tbl_Sql_Info(int tableId); // nullptr when not cached yet
void Clear_Tbl_Sql_Cache();

// Puts the stored SQL of a user table into the query with its database, the user's row security
// (Apply_Row_Security) and its [%NAME] macros expanded; false (query left with an empty SQL) when
// there is no usable SQL or the user is not in the table's view group.
bool Load_Tbl_Sql_To_Qry(int tableId, TQZRZQQuery& query);
