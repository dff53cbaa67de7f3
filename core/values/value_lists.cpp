/*
 * Reads value lines into text or pair lists, and writes value rows, user messages and sort-group
 * memberships. The list readers build plain string lists from query rows, while the writers bind
 * their values as parameters. Closing a message and refilling an object's sort groups take several
 * statements that belong together, so each runs them inside one transaction that counts once
 * committed. Insert_Message and Close_Message share one insert routine, which links a follow-up to
 * the message it came from.
 */
#include "core/values/value_lists.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/session.h"

#include <QRegularExpression>

void Load_Values_To_Memo(QStringList& lines, int tableId) {
    lines.clear();
    if (tableId == 0)
        return;
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("SELECT DATA FROM XQVALUES WHERE TABLEID = :TABLEID ORDER BY LINEID"));
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // The cut at 253 drops the end marker in characters 254 and 255, so the blanks in front of
        // it become trailing ones that can go: "SELECT A", 245 blanks and "**" come out as "SELECT
        // A" and one blank. That last blank keeps words of neighbouring lines apart when the lines
        // are joined.
        QString line = q.Fields(0).AsString().left(253);
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line + u' ';
    }
}

int Fill_Key_Value_List(const QString& tableExpression, const QString& keyField, const QString& valueField,
                        QStringList& list) {
    // Only the table's name may come from data; what follows it is written by the calling code.
    const QString expr = tableExpression.trimmed();
    // The name ends at the first whitespace: "XQVALUES where TABLEID =106" is checked as XQVALUES,
    // while the whole expression goes into the statement.
    const qsizetype space = expr.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString table = space < 0 ? expr : expr.left(space);
    if (!Dialect::isIdentifier(table))
        return -1;
    QString sql = QStringLiteral("SELECT ") + keyField + u',' + valueField + QStringLiteral(" FROM ") + expr;
    // Rows in key order, so the list reads the same on every database.
    if (const TableDef* def = Find_Table_Def(table);
        def && !def->primaryKey.isEmpty() && !expr.contains(QStringLiteral("order by"), Qt::CaseInsensitive))
        sql += QStringLiteral(" ORDER BY ") + def->primaryKey.join(u',');
    try {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(sql);
        q.Open();
        // Rows gather in a local list first, so an error halfway through the reading leaves the
        // caller's list whole.
        QStringList filled;
        for (q.First(); !q.Eof(); q.Next())
            filled << q.Fields(0).AsString() + u'=' + q.Fields(1).AsString();
        list = filled;
    } catch (const DbError&) {
        // the list stays as it was
    }
    return -1;
}

int Fill_Values_List(int tableId, QStringList& list) {
    return Fill_Key_Value_List(QStringLiteral("XQVALUES where TABLEID =") + QString::number(tableId),
                               QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION"), list);
}

qint64 Insert_Value_Row(int tableId, qint64 lineId, const QString& description, const QString& data) {
    // Drawn outside the try block: a database error from the counter reaches the caller, while a
    // refused insert gives -1.
    if (lineId < 0)
        lineId = Next_Counter(0, CounterType::valueRows(tableId));
    try {
        // Its own transaction (a savepoint inside the caller's), so a refused insert leaves the
        // caller's transaction usable on a server that aborts it after a failed statement.
        DbTransaction tx;
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(QStringLiteral("INSERT INTO XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA)"
                                    " VALUES (:TABLEID, :LINEID, :DESCRIPTION, :DATA)"));
        q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
        q.ParamByName(QStringLiteral("LINEID")).setAsInteger(lineId);
        q.ParamByName(QStringLiteral("DESCRIPTION")).setAsString(description);
        q.ParamByName(QStringLiteral("DATA")).setAsString(data);
        q.ExecSQL();
        tx.commit();
    } catch (const DbError&) {
        return -1;
    }
    return lineId;
}

namespace {

// Opens no transaction of its own, so Close_Message can commit the new row together with the
// closing update.
qint64 insertMessageRow(int destination, int messageType, const QString& text, DateTime toDoDate,
                        qint64 follows) {
    const qint64 number = Next_Counter(0, CounterType::Messages);
    // Blanks go before the cut, so they do not use up the limit: 245 characters and 20 blanks keep
    // all 245.
    QString stored = text;
    while (stored.endsWith(u' '))
        stored.chop(1);
    stored.truncate(kMessageTextMax);

    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral(
        "INSERT INTO XQ_MESSAGES (MSG_NUMBER, MSG_ENTER_BY, MSG_DESTINATION, MSG_ENTER_DATE, MSG_TO_DO_DATE,"
        " MSG_TYPE, MSG_DESCRIPTION, MSG_OPER_DATE, MSG_CREATED_BY, MSG_OPER_DESCRIPTION, MSG_STATUS)"
        " VALUES (:NUMBER, :ENTER_BY, :DESTINATION, :ENTER_DATE, :TO_DO_DATE, :TYPE, :DESCRIPTION, 0, "
        ":FOLLOWS, "
        "'', 0)"));
    q.ParamByName(QStringLiteral("NUMBER")).setAsInteger(number);
    q.ParamByName(QStringLiteral("ENTER_BY")).setAsInteger(Current_User_Id());
    q.ParamByName(QStringLiteral("DESTINATION")).setAsInteger(destination);
    q.ParamByName(QStringLiteral("ENTER_DATE")).setAsDateTime(Now());
    q.ParamByName(QStringLiteral("TO_DO_DATE")).setAsDateTime(toDoDate);
    q.ParamByName(QStringLiteral("TYPE")).setAsInteger(messageType);
    q.ParamByName(QStringLiteral("DESCRIPTION")).setAsString(stored);
    // MSG_CREATED_BY holds the number of the message this one follows, or 0 for a message that
    // stands alone.
    q.ParamByName(QStringLiteral("FOLLOWS")).setAsInteger(follows);
    q.ExecSQL();
    return number;
}

} // namespace

qint64 Insert_Message(int destination, int messageType, const QString& text, DateTime toDoDate) {
    return insertMessageRow(destination, messageType, text, toDoDate, 0);
}

qint64 Close_Message(qint64 number, const QString& response, std::optional<MessageFollowUp> followUp) {
    DbTransaction tx;
    TQZRZQQuery row;
    row.setDatabaseNumber(0);
    row.setSqlText(QStringLiteral("SELECT MSG_TYPE, MSG_DESCRIPTION FROM XQ_MESSAGES WHERE MSG_NUMBER = :N"));
    row.ParamByName(QStringLiteral("N")).setAsInteger(number);
    row.Open();
    // Leaves before any write, so the uncommitted transaction has nothing to lose.
    if (row.Eof())
        return -1;
    // Type and text are kept for the follow-up, which repeats them under its new number.
    const int type = int(row.Fields(0).AsInteger());
    const QString text = row.Fields(1).AsString();

    TQZRZQQuery close;
    close.setDatabaseNumber(0);
    close.setSqlText(QStringLiteral("UPDATE XQ_MESSAGES SET MSG_STATUS = 99, MSG_OPER_DESCRIPTION = :R,"
                                    " MSG_OPER_DATE = :NOW WHERE MSG_NUMBER = :N"));
    // Cut to the same limit as message text, but trailing blanks stay.
    close.ParamByName(QStringLiteral("R")).setAsString(response.left(kMessageTextMax));
    close.ParamByName(QStringLiteral("NOW")).setAsDateTime(Now());
    close.ParamByName(QStringLiteral("N")).setAsInteger(number);
    close.ExecSQL();
    qint64 next = 0;
    if (followUp)
        next = insertMessageRow(followUp->destination, type, text, followUp->toDoDate, number);
    tx.commit();
    return next;
}

int Delete_Sort_Group_Memberships(int objectType, int objectBranch, qint64 objectNumber) {
    // Type, branch and number identify the object together, so the same number in another branch
    // keeps its groups.
    return Exec_Sql(
        QStringLiteral("DELETE FROM XQ_SORT_GROUP_RELATION"
                       " WHERE OBJECT_TYPE = :TYPE AND OBJECT_BRANCH = :BRANCH AND OBJECT_NO = :NO"),
        {{"TYPE", objectType}, {"BRANCH", objectBranch}, {"NO", objectNumber}});
}

void Auto_Sort_Groups(int objectType, int objectBranch, qint64 objectNumber) {
    TQZRZQQuery groups;
    groups.setDatabaseNumber(0);
    groups.setSqlText(
        QStringLiteral("SELECT SORT_GROUP_CODE FROM XQ_SORTING_GROUPS"
                       " WHERE OBJECT_TYPE = :TYPE AND SORT_AUTO_ENTRY = 'T' ORDER BY SORT_GROUP_CODE"));
    groups.ParamByName(QStringLiteral("TYPE")).setAsInteger(objectType);
    groups.Open();
    // Must come before the delete: an object whose type has no automatic group keeps its manual
    // memberships.
    if (groups.IsEmpty())
        return;

    // The old memberships go and the new ones come together, or the object keeps what it had.
    DbTransaction tx;
    // Clearing first also prevents a second row for a group the object already belonged to.
    Delete_Sort_Group_Memberships(objectType, objectBranch, objectNumber);
    for (groups.First(); !groups.Eof(); groups.Next()) {
        TQZRZQQuery ins;
        ins.setDatabaseNumber(0);
        ins.setSqlText(QStringLiteral("INSERT INTO XQ_SORT_GROUP_RELATION"
                                      " (OBJECT_TYPE, SORT_GROUP_CODE, OBJECT_BRANCH, OBJECT_NO)"
                                      " VALUES (:TYPE, :CODE, :BRANCH, :NO)"));
        ins.ParamByName(QStringLiteral("TYPE")).setAsInteger(objectType);
        // The code is passed on as the value the query returned, without conversion to an integer.
        ins.ParamByName(QStringLiteral("CODE")).setValue(groups.Fields(0).Value());
        ins.ParamByName(QStringLiteral("BRANCH")).setAsInteger(objectBranch);
        ins.ParamByName(QStringLiteral("NO")).setAsInteger(objectNumber);
        ins.ExecSQL();
    }
    tx.commit();
}
