/*
 * Prepares and runs the SQL that is stored for user tables. The builders share one pattern: load
 * the stored text into the query, get missing values through Ask_Tbl_Params, fill the placeholders
 * with Put_Sql_Params, then hand the query on. BuildSqlTable also tests the statement and leaves
 * the query closed, while Set_Tbl_Sql_With_Params opens it. The batch part recurses: a batch
 * table's rows supply the values for its sub-tables, which are batches or single statements
 * themselves. Refused tables are gathered in one list per run and told to the user at its end.
 */
#include "screens/query/table_sql.h"

#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_text.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/query/calc_fields.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"

#include <memory>

namespace {
constexpr int kBuildErrorCode = 170309;

// True for the programs in which reportBuildError shows no dialog and only writes to the log.
bool isServerProgram() {
    const AppContext& c = appContext();
    return c.program == ProgramKind::Pellux || c.title == QLatin1String("Kastell") || Is_Head_Office_App();
}

// The parameter count of a table: XQ_TBL_PARAM rows, counted once and kept in its stored-SQL entry.
int paramCount(int tableId) {
    // A negative No_of_Params means not counted yet, so a stored 0 is a real answer and saves the
    // query as well.
    TTbl_Sql_Info_Obj* info = Tbl_Sql_Info(tableId);
    if (info && info->No_of_Params >= 0)
        return info->No_of_Params;
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(
        QStringLiteral(" Select count(TBP_TBL_NO) NO_OF_PARAMS from XQ_TBL_PARAM Where TBP_TBL_NO=") +
        QString::number(tableId));
    q.Open();
    const int n = q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
    // Without a stored-SQL entry there is nowhere to keep the number, and the next call counts
    // again.
    if (info)
        info->No_of_Params = n;
    return n;
}

void currentTable(int tableId) {
    if (TDm_Values* dm = Dm_Values())
        dm->Filter_Queries(tableId);
}

// The text goes to the screen and to the log, so callers must pass it through Masked_Tbl_Sql
// first. A user number above 0 gets the short message alone; otherwise the statement is offered,
// with No as the default answer.
void reportBuildError(int tableId, const QString& sql, const QString& error) {
    if (!isServerProgram()) {
        if (Current_User_Id() > 0) {
            Show_Msg(Translate_Word(QStringLiteral("Data is Missing, Can Not Perform Query")));
        } else if (appContext().sink().ask(Translate_Word(QStringLiteral(
                                               "Data is Missing, Can Not Perform Query, Do You Want To View "
                                               "The Sql Syntax?")),
                                           MessageSink::Yes | MessageSink::No,
                                           MessageSink::No) == MessageSink::Yes) {
            Show_Msg(QStringLiteral("error on qry ") + QString::number(tableId) + QStringLiteral(":") + sql);
            Show_Msg(QStringLiteral("Message :") + error);
        }
    }
    Log_Err(appContext().title + QStringLiteral(": error on qry ") + QString::number(tableId) +
                QStringLiteral(":") + sql,
            kBuildErrorCode);
    Log_Err(QStringLiteral("Message :") + error, kBuildErrorCode);
}

// The parameter numbers of a table whose entry hides what is typed.
QList<int> passwordParams(int tableId) {
    QList<int> out;
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("SELECT TBP_PARAM_NO, TBP_PARAM_TYPE FROM XQ_TBL_PARAM WHERE TBP_TBL_NO = :T "
                                "AND TBP_PARAM_TYPE >= 10000 ORDER BY TBP_PARAM_NO"));
    q.ParamByName(QStringLiteral("T")).setAsInteger(tableId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // The type number carries the format in its ten-thousands: 60001 / 10000 gives format 6.
        // The WHERE clause keeps the result at 1 or more.
        const int format = int(q.Fields(1).AsInteger()) / 10000;
        bool password = false;
        if (Get_Val_Fld_Bool(6, format, QStringLiteral("PASSWORD"), password) && password)
            out << int(q.Fields(0).AsInteger());
    }
    return out;
}

// Runs the statement once so that it returns no rows: its errors and its columns without its rows.
void checkStatement(TQZRZQQuery& query, const QString& sql) {
    // The line break before the closing parenthesis matters: if the stored SQL ends in a "--"
    // comment, the parenthesis would otherwise become part of that comment.
    query.setSqlText(QStringLiteral("select * from (") + sql + QStringLiteral("\n) sov_check where 1=0"));
    query.Open();
}
} // namespace

// Works on the finished text: each hidden value is rendered with the same Put_Sql_Params that
// filled the statement, and every occurrence of that rendering is replaced. Equal text elsewhere
// in the statement is therefore masked too.
QString Masked_Tbl_Sql(int tableId, const QVariantList& values, const QString& sql) {
    QString text = sql;
    try {
        for (int n : passwordParams(tableId)) {
            // A parameter number is the index into values, counted from 0; numbers without a value
            // have nothing to mask.
            if (n < 0 || n >= values.size() || !values[n].isValid())
                continue;
            const QString value = values[n].toString();
            const bool quoted = value.startsWith(QLatin1Char('"'));
            // A leading quote belongs to the notation of the value, not to its content, so a lone
            // quote counts as empty.
            if (value.size() <= (quoted ? 1 : 0))
                continue;
            const QString shown = Put_Sql_Params(QStringLiteral("[&0]"), {value});
            const QString masked = Put_Sql_Params(
                QStringLiteral("[&0]"), {quoted ? QStringLiteral("\"****") : QStringLiteral("****")});
            // Replacing an empty text would insert the mask at every position of the statement.
            if (!shown.isEmpty())
                text.replace(shown, masked);
        }
    } catch (const std::exception&) {
        // The definitions cannot be read: nothing of the values is shown.
        return Translate_Word(QStringLiteral("(the statement is not shown)"));
    }
    return text;
}

// One handler for the whole program, created empty on first use. The reference lets the host
// assign it, and BuildSqlTable tests it before use.
std::function<void(TQZRZQQuery&)>& Screen_Calc_Handler() {
    static std::function<void(TQZRZQQuery&)> handler;
    return handler;
}

// The words are searched in the joined text, so a WHERE inside the condition also counts. Example:
// "select * from T" with " and A=1" has its AND at position 16; the result is the first 16
// characters, " where " and the text from position 20, "A=1".
QString Add_Sql_Condition(const QString& sql, const QString& condition) {
    const QString text = sql + condition;
    const QList<SqlWord> words = Sql_Words(text);
    for (const SqlWord& w : words)
        if (w.depth == 0 &&
            QStringView(text).mid(w.pos, w.length).compare(u"WHERE", Qt::CaseInsensitive) == 0)
            return text;
    for (const SqlWord& w : words) {
        // Only an AND that lies in the appended part may be changed; one in the stored SQL, such
        // as in a join, starts before sql.size() and is passed over.
        if (w.pos < sql.size() || w.depth != 0 ||
            QStringView(text).mid(w.pos, w.length).compare(u"AND", Qt::CaseInsensitive) != 0)
            continue;
        // "AND" and the character after it become " where ".
        return text.left(w.pos) + QStringLiteral(" where ") + text.mid(w.pos + 4);
    }
    return text;
}

// On refusal the list is emptied, so that the caller does not go on with half of the answers.
bool Ask_Tbl_Params(int dbNumber, int tableId, const QString& sqlText, QVariantList& values) {
    if (Report_Service().Get_Tbl_Params(dbNumber, tableId, sqlText, values))
        return true;
    values.clear();
    return false;
}

// On success the query is closed and holds the real statement, with its extra fields defined. On
// an exception it is closed as well and holds the text as far as it was filled.
bool BuildSqlTable(TQZRZQQuery& query, int tableId, bool keepSql, const QString& extraText,
                   QVariantList& values) {
    bool registeredHere = false;
    // Tag 0 means the query is not registered yet. The flag makes a cancelled dialog undo only a
    // registration made by this call, not one the caller already had.
    if (query.Tag == 0) {
        Register_Tbl_Qry(query, tableId);
        registeredHere = true;
    }
    query.Close();
    currentTable(tableId);
    if (!keepSql && !Load_Tbl_Sql_To_Qry(tableId, query))
        return false;
    QString sql = query.sqlText();
    try {
        if (sql.contains(QLatin1String("[&"))) {
            const int count = paramCount(tableId);
            // Asks only when values are too few: with 3 parameters, 2 values open the dialog and 3
            // do not.
            if (count > 0 && values.size() < count &&
                !Ask_Tbl_Params(query.DatabaseNumber(), tableId, sql, values)) {
                if (registeredHere)
                    Rollback_Tbl_Registration(query);
                return false;
            }
        }
        // The caller's text is filled from an empty list, apart from the stored SQL, so the
        // table's values never go into it. Filling comes first because the search for WHERE needs
        // the final text.
        sql = Add_Sql_Condition(Put_Sql_Params(sql, values), Put_Sql_Params(extraText, {}));
        // Fields of an earlier build must go before the check opens the query. The new ones are
        // defined while the check is still open, when the columns of the result are known.
        query.clearExtraFields();
        checkStatement(query, sql);
        Create_Tbl_Calc_Fields(tableId, query, values);
        query.Close();
        // The check left its wrapped statement in the query; without this the caller would open
        // one that returns no rows.
        query.setSqlText(sql);
        if (Screen_Calc_Handler())
            query.OnCalcFields = Screen_Calc_Handler();
        Write_Log(QString::number(tableId) + QStringLiteral(" (BuildSqlTable): ") +
                      Masked_Tbl_Sql(tableId, values, sql),
                  QStringLiteral("DebugSQL"));
        return true;
    } catch (const std::exception& e) {
        query.Close();
        query.setSqlText(sql);
        reportBuildError(tableId, Masked_Tbl_Sql(tableId, values, sql), QString::fromUtf8(e.what()));
        return false;
    }
}

// The values are a copy, so what the user types does not reach the caller. The dialog comes up
// only for an empty list, with no comparison to the parameter count. The extra text is appended as
// it stands: a leading AND is not turned into WHERE here.
bool Set_Tbl_Sql_With_Params(TQZRZQQuery& query, int tableId, bool keepSql, const QString& extraText,
                             QVariantList values) {
    try {
        query.Close();
        if (!keepSql)
            Load_Tbl_Sql_To_Qry(tableId, query);
        QString sql = query.sqlText();
        if (sql.contains(QLatin1String("[&")) && values.isEmpty() &&
            !Ask_Tbl_Params(query.DatabaseNumber(), tableId, sql, values))
            return false;
        query.setSqlText(Put_Sql_Params(sql, values) + Put_Sql_Params(extraText, {}));
        query.Open();
        return true;
    } catch (const std::exception&) {
        Show_Msg(Translate_Word(QStringLiteral("InvalID Sql Operations:")) +
                 Masked_Tbl_Sql(tableId, values, query.sqlText()));
        return false;
    }
}

// Typed values go back through the reference, which lets execBatchTbl pass them on to the
// sub-tables.
bool Prepare_Sql_Tbl_Qry(TQZRZQQuery& query, int tableId, QVariantList& values) {
    if (!Load_Tbl_Sql_To_Qry(tableId, query))
        return false;
    const QString sql = query.sqlText();
    if (sql.contains(QLatin1String("[&")) && values.isEmpty() &&
        !Ask_Tbl_Params(query.DatabaseNumber(), tableId, sql, values))
        return false;
    query.setSqlText(Put_Sql_Params(sql, values));
    return true;
}

// When the preparation returns false, nothing is executed and no message is shown here.
void Exec_Sql_Tbl(int dbNumber, int tableId, QVariantList values) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    if (Prepare_Sql_Tbl_Qry(q, tableId, values))
        q.ExecSQL();
}

namespace {
// A table whose group the user is outside gives no statement to run: it is named here, once, and
// said when the run ends rather than left to happen silently for every row.
bool mayRun(const TblDef& def, QStringList& refused) {
    if (Is_User_In_Group(def.TBD_RT_VIEW_GRP))
        return true;
    const QString name = QString::number(def.TABLEID) + u' ' + def.TABLEDESCRIPTION.trimmed();
    if (!refused.contains(name))
        refused << name;
    return false;
}

// A table's field definitions are kept under its negated number: table 120 has kind -120. Checking
// the groups here, before the row loop, drops a refused sub-table once instead of at every row.
std::vector<KindFieldDef> subTables(int tableId, QStringList& refused) {
    std::vector<KindFieldDef> subs;
    for (KindFieldDef& d : Read_Kind_Field_Defs(-tableId, false)) {
        if (d.FIELDTYPEID != FieldTypeCode::SubTable && d.FIELDTYPEID != FieldTypeCode::SubTablePanel)
            continue;
        TblDef def;
        // A sub-table without a definition stays in the list; execBatchTbl finds none either and
        // returns.
        if (!Read_Tbl_Def(d.SELECTID, def) || mayRun(def, refused))
            subs.push_back(std::move(d));
    }
    return subs;
}

void execBatchTbl(int tableId, QVariantList& values, QStringList& refused);

// Goes row by row and, within a row, in the order of the definitions: 3 rows and 2 sub-tables make
// 6 calls. Each call gets values filled from the current row.
void runSubTables(TQZRZQQuery& rows, int tableId, const std::vector<KindFieldDef>& subs, QVariantList& values,
                  QStringList& refused) {
    for (rows.First(); !rows.Eof(); rows.Next())
        for (const KindFieldDef& d : subs) {
            Fields_To_Params(d.LOOKUP_SQL_1, tableId, rows, values);
            execBatchTbl(d.SELECTID, values, refused);
        }
}

// Tables of other types are left without a message. KINDID serves as the number of the database.
// The recursion ends at a statement table, or at a batch with no rows or no sub-tables.
void execBatchTbl(int tableId, QVariantList& values, QStringList& refused) {
    TblDef def;
    if (!Read_Tbl_Def(tableId, def))
        return;
    const bool statement = def.type() == TableType::ExecSql;
    if ((!statement && def.type() != TableType::Batch) || !mayRun(def, refused))
        return;
    if (statement) {
        // The statement works on a copy of the values, so answers typed for it are not kept for
        // the next one.
        Exec_Sql_Tbl(def.KINDID, tableId, values);
        return;
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(def.KINDID);
    if (!Prepare_Sql_Tbl_Qry(q, tableId, values))
        return;
    q.Open();
    runSubTables(q, tableId, subTables(tableId, refused), values, refused);
}

void tellRefused(const QStringList& refused) {
    if (refused.isEmpty())
        return;
    Write_Log(QStringLiteral("Statement tables not run: the user is outside their view group: ") +
              refused.join(QStringLiteral(", ")));
    Show_Msg(Translate_Word(QStringLiteral("You are not allowed to run this operation")) +
             QStringLiteral(": ") + refused.join(QStringLiteral(", ")));
}
} // namespace

void Exec_Batch_Tbl(int tableId, QVariantList& values) {
    QStringList refused;
    execBatchTbl(tableId, values, refused);
    tellRefused(refused);
}

// The query must be open already; it is read from its first row and left at its end. The values
// start empty and come from the rows.
void Exec_Batch_Tbl_Rows(TQZRZQQuery& query, int tableId) {
    QStringList refused;
    const std::vector<KindFieldDef> subs = subTables(tableId, refused);
    QVariantList values;
    runSubTables(query, tableId, subs, values, refused);
    tellRefused(refused);
}

void Close_Tbl_Qry(TQZRZQQuery& query) {
    query.Close();
    query.clearExtraFields();
    Free_Tbl_Object(query);
}

// Accepts null and sets the caller's pointer to null, so a second call does nothing.
void Free_Tbl_Qry(TQZRZQQuery*& query) {
    if (!query)
        return;
    Close_Tbl_Qry(*query);
    delete query;
    query = nullptr;
}
