/*
 * Writes single value lines with bound parameters, and turns the value lines of a user table into
 * a runnable query. Load_Tbl_Sql_To_Qry takes the joined text from a cache shared under a mutex,
 * or has buildSqlEntry read it and check the view group, then applies row security and macros to
 * the caller's query. The cached entry keeps the text as stored, so these last two steps run again
 * on every load. The remaining functions read single columns of the table's definition row.
 */
#include "screens/data/value_tables.h"

#include "core/access/row_security.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"
#include "core/values/value_readers.h"

#include <QHash>
#include <QMutex>
#include <memory>
#include <stdexcept>

namespace {
// value(0) gives an empty text for an empty list, so a missing entry reaches the parser like any
// other. Both callers run this before they build a query, so a bad number leaves the database
// untouched.
int lineNumberOf(const QStringList& codeEntries) {
    const QString text = codeEntries.value(0);
    const auto n = Read_Packed_Integer(text);
    if (!n)
        throw std::invalid_argument("line number is not an integer: " + text.toStdString());
    return *n;
}

} // namespace

void Insert_Values_Line(int tableId, const QStringList& codeEntries, const QString& data) {
    const int lineId = lineNumberOf(codeEntries);
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.addSql(QStringLiteral("Insert Into XQVALUES"));
    q.addSql(QStringLiteral("(TABLEID,LINEID,DESCRIPTION,DATA)"));
    q.addSql(QStringLiteral("Values(:TABLEID,:LINEID,:DESCRIPTION,:DATA)"));
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.ParamByName(QStringLiteral("LINEID")).setAsInteger(lineId);
    q.ParamByName(QStringLiteral("DESCRIPTION")).setAsString(codeEntries.value(1));
    // DATA is written with the Ascii setter and buildSqlEntry reads it with the Ascii getter; the
    // two must stay a pair.
    q.ParamByName(QStringLiteral("DATA")).setAsStringAscii(data);
    q.ExecSQL();
}

void Update_Values_Line(int tableId, int oldLineId, const QStringList& codeEntries, const QString& data,
                        const QString& /*oldData*/) {
    // The new line number is bound, not written into the text as typed.
    const int lineId = lineNumberOf(codeEntries);
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.addSql(QStringLiteral("Update XQVALUES"));
    q.addSql(QStringLiteral("Set DATA= :NEW_DATA ,"));
    q.addSql(QStringLiteral("LINEID= :NEW_LINEID , "));
    q.addSql(QStringLiteral("DESCRIPTION = :NEW_DESC"));
    q.addSql(QStringLiteral("Where (TABLEID= :TABLEID) "));
    q.addSql(QStringLiteral("And (LINEID= :OLD_LINEID)"));
    q.ParamByName(QStringLiteral("NEW_DATA")).setAsStringAscii(data);
    q.ParamByName(QStringLiteral("NEW_LINEID")).setAsInteger(lineId);
    q.ParamByName(QStringLiteral("NEW_DESC")).setAsString(codeEntries.value(1));
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.ParamByName(QStringLiteral("OLD_LINEID")).setAsInteger(oldLineId);
    q.ExecSQL();
}

void Delete_Values_Line(int tableId, int lineId) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.addSql(QStringLiteral("Delete From XQVALUES"));
    q.addSql(QStringLiteral("Where (TABLEID= :TABLEID) "));
    q.addSql(QStringLiteral("And (LINEID= :LINEID) "));
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.ParamByName(QStringLiteral("LINEID")).setAsInteger(lineId);
    q.ExecSQL();
}

// ----------------------------------------------------------------------------------------------
// Stored SQL

namespace {
// The mutex guards the hash, not the entries in it. Shared pointers let a load that is under way
// keep its entry when the cache is cleared.
struct SqlCache {
    QMutex mutex;
    QHash<int, std::shared_ptr<TTbl_Sql_Info_Obj>> entries;
};

// Both statics are made on the first call, so the clearing function is registered once, together
// with the cache it clears.
SqlCache& sqlCache() {
    static SqlCache cache;
    static const ResetStep reset(Clear_Tbl_Sql_Cache);
    return cache;
}

// Runs without the cache lock; the caller stores the result. The stored text is cut into lines, so
// the order by LINEID is what puts the pieces together correctly.
std::shared_ptr<TTbl_Sql_Info_Obj> buildSqlEntry(int tableId) {
    auto entry = std::make_shared<TTbl_Sql_Info_Obj>();
    entry->Tableid = tableId;
    {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(QStringLiteral("Select * from XQVALUES WHERE TABLEID = :TABLEID Order By LINEID"));
        q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
        q.Open();
        QStringList datas;
        for (q.First(); !q.Eof(); q.Next())
            datas << q.FieldByName(QStringLiteral("DATA")).AsStringAscii();
        entry->SqlText = Join_Stored_Sql(datas);
    }
    TblDef def;
    Read_Tbl_Def(tableId, def);
    // A user outside the view group gets no SQL at all; the answer holds for the run, like the text.
    if (Is_User_In_Group(def.TBD_RT_VIEW_GRP)) {
        entry->Db_Id = def.KINDID;
    } else {
        // The emptied text is what makes Load_Tbl_Sql_To_Qry return false for this user, through
        // its length test.
        entry->Db_Id = 0;
        entry->SqlText.clear();
    }
    return entry;
}
} // namespace

// The cache owns the entry and the lock ends on return, so the pointer must not be kept beyond a
// Clear_Tbl_Sql_Cache.
TTbl_Sql_Info_Obj* Tbl_Sql_Info(int tableId) {
    SqlCache& c = sqlCache();
    QMutexLocker locker(&c.mutex);
    const auto it = c.entries.constFind(tableId);
    return it == c.entries.constEnd() ? nullptr : it->get();
}

void Clear_Tbl_Sql_Cache() {
    SqlCache& c = sqlCache();
    QMutexLocker locker(&c.mutex);
    c.entries.clear();
}

bool Load_Tbl_Sql_To_Qry(int tableId, TQZRZQQuery& query) {
    // The query is emptied before anything can fail, so an error while building the entry does not
    // leave the previous table's SQL in it.
    query.Close();
    query.clearSql();
    std::shared_ptr<TTbl_Sql_Info_Obj> entry;
    {
        SqlCache& c = sqlCache();
        QMutexLocker locker(&c.mutex);
        entry = c.entries.value(tableId);
    }
    if (!entry) {
        // Built outside the lock so that database reads do not hold up other loads; two threads
        // may therefore build the same table at once.
        entry = buildSqlEntry(tableId);
        SqlCache& c = sqlCache();
        QMutexLocker locker(&c.mutex);
        // If another thread stored an entry meanwhile, value() returns that one and it is put
        // back, so both threads go on with the same object.
        entry = *c.entries.insert(tableId, c.entries.value(tableId, entry)); // the first entry stays
    }
    query.setDatabaseNumber(entry->Db_Id);
    query.setSqlText(entry->SqlText);
    // Four characters or fewer after trimming count as no SQL, which covers both missing lines and
    // a text emptied for lack of the view right.
    if (entry->SqlText.trimmed().size() <= 4) {
        query.clearSql();
        return false;
    }
    try {
        Apply_Row_Security(query);
        // Expansion starts from the query's text as row security left it, not from the cached
        // text; starting from the latter would drop whatever that step changed.
        query.setSqlText(Expand_Sql_Macros(query.sqlText()));
        return true;
    } catch (const std::exception&) {
        Show_Msg(QStringLiteral("error:") + query.objectName() + QStringLiteral(":") + entry->SqlText);
        Show_Msg(QStringLiteral("error:") + query.objectName() + QStringLiteral(":") + query.sqlText());
        return false;
    }
}

namespace {

// No row gives an invalid QVariant, an empty column a valid empty text. Get_Tbl_Type needs that
// difference for its result; the two kind readers turn both into 0.
QVariant tblDefColumn(int tableId, const QString& column) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("Select * From XQTBLDEF where XQTBLDEF.TABLEID=") + QString::number(tableId));
    q.Open();
    return q.IsEmpty() ? QVariant() : QVariant(q.FieldByName(column).AsString());
}

} // namespace

bool Get_Tbl_Type(int tableId, QString& type) {
    const QVariant v = tblDefColumn(tableId, QStringLiteral("TABLETYPE"));
    type = v.toString();
    return v.isValid();
}

int Get_Tran_Grid_Kind(int tableId) {
    return tblDefColumn(tableId, QStringLiteral("INPUT_TYPE_ID_G")).toInt();
}

int Get_Tran_Detail_Kind(int tableId) {
    return tblDefColumn(tableId, QStringLiteral("INPUT_TYPE_ID_D")).toInt();
}
