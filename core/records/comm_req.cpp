/*
 * Keeps the request queue in XQ_COMM_REQ: adds requests, lists them, and removes them by number.
 * Insert_Comm_Req does the writing, and the two Queue functions only choose its station, due time
 * and parameters. Reads, including the check for a request already queued, go through
 * readCommReqs, so they share one column list and one order. Numbers come from the table itself,
 * which is why an insert waits its turn among the writers before it looks at the table.
 */
#include "core/records/comm_req.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"

namespace {

// Who asked: the logged-in user, or with nobody logged in the terminal's number negated, so the
// two are told apart by the sign.
int requestTerminal() {
    if (const int user = Current_User_Id())
        return user;
    return -ini::general::terminal();
}

// The condition is joined into the SQL as it stands, so it should hold fixed text with
// placeholders, and the values belong in params. An empty condition reads the whole queue.
QList<CommReqRow> readCommReqs(const QString& where, SqlParams params) {
    const auto q =
        Open_Sql(QStringLiteral("select CRQ_NUMBER, CRQ_TERMINAL, CRQ_STATION, CRQ_OP_CODE, CRQ_PARAM1, "
                                "CRQ_PARAM2, CRQ_PARAM3 from XQ_COMM_REQ ") +
                     where + QStringLiteral(" order by CRQ_NUMBER"),
                 params);
    QList<CommReqRow> rows;
    for (; !q->Eof(); q->Next()) {
        CommReqRow r;
        r.number = int(q->FieldByName(QStringLiteral("CRQ_NUMBER")).AsInteger());
        r.terminal = int(q->FieldByName(QStringLiteral("CRQ_TERMINAL")).AsInteger());
        r.station = int(q->FieldByName(QStringLiteral("CRQ_STATION")).AsInteger());
        r.opCode = int(q->FieldByName(QStringLiteral("CRQ_OP_CODE")).AsInteger());
        r.param1 = q->FieldByName(QStringLiteral("CRQ_PARAM1")).AsString();
        r.param2 = q->FieldByName(QStringLiteral("CRQ_PARAM2")).AsString();
        r.param3 = q->FieldByName(QStringLiteral("CRQ_PARAM3")).AsString();
        rows.append(r);
    }
    return rows;
}

// The parameters are stored without trailing blanks (as every text parameter is written).
QString storedParam(const QString& text) {
    qsizetype n = text.size();
    // Everything up to the blank in code order is cut, tabs and line breaks included, but only at
    // the end: " 12 \t" becomes " 12".
    while (n > 0 && text[n - 1].unicode() <= ' ')
        --n;
    return text.left(n);
}

// Compares with the trimmed form because that is what the table holds; an untrimmed "12 " would
// miss the stored "12" and let a duplicate in.
bool isQueued(int station, int opCode, const QString& p1, const QString& p2, const QString& p3) {
    return !readCommReqs(QStringLiteral("where CRQ_STATION = :STATION and CRQ_OP_CODE = :OP_CODE"
                                        " and CRQ_PARAM1 = :P1 and CRQ_PARAM2 = :P2 and CRQ_PARAM3 = :P3"),
                         {{"STATION", station},
                          {"OP_CODE", opCode},
                          {"P1", storedParam(p1)},
                          {"P2", storedParam(p2)},
                          {"P3", storedParam(p3)}})
                .isEmpty();
}

} // namespace

int Insert_Comm_Req(int station, int opCode, const QString& param1, DateTime due, const QString& param2,
                    const QString& param3) {
    const int terminal = requestTerminal();
    // Taken once, outside the attempts, so a retry writes the same creation time and applies the
    // same one-day limit.
    const DateTime now = Now();

    // The check and the insert run in one write transaction, so a request queued by another
    // program in between is seen, and the number is computed under the write lock.
    auto attempt = [&]() -> int {
        DbTransaction tx;
        // Writers of the queue take turns; readers and Pellux's deletes are not held up.
        Take_Writers_Turn(QStringLiteral("XQ_COMM_REQ"));
        // Must follow the turn above, or two writers could both find the request missing and both
        // insert it.
        if (station > 0 && due >= now.addDays(-1) && isQueued(station, opCode, param1, param2, param3))
            return 0;
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        // An empty table gives 1, and a highest number of 41 gives 42. Once the highest row is
        // deleted its number is handed out again, so a number identifies a request only while it
        // is queued.
        q.setSqlText(QStringLiteral(
            "INSERT INTO XQ_COMM_REQ (CRQ_NUMBER, CRQ_TERMINAL, CRQ_CREATE, CRQ_DO, CRQ_STATION, CRQ_OP_CODE,"
            " CRQ_PARAM1, CRQ_PARAM2, CRQ_PARAM3, CRQ_RETRIES)"
            " SELECT COALESCE(MAX(CRQ_NUMBER), 0) + 1, :TERMINAL, :CREATE, :DUE, :STATION, :OP_CODE,"
            " :P1, :P2, :P3, :RETRIES FROM XQ_COMM_REQ"
            " RETURNING CRQ_NUMBER"));
        q.ParamByName(QStringLiteral("TERMINAL")).setAsInteger(terminal);
        q.ParamByName(QStringLiteral("CREATE")).setAsDateTime(now);
        q.ParamByName(QStringLiteral("DUE")).setAsDateTime(due);
        q.ParamByName(QStringLiteral("STATION")).setAsInteger(station);
        q.ParamByName(QStringLiteral("OP_CODE")).setAsInteger(opCode);
        q.ParamByName(QStringLiteral("P1")).setAsString(param1);
        q.ParamByName(QStringLiteral("P2")).setAsString(param2);
        q.ParamByName(QStringLiteral("P3")).setAsString(param3);
        // Stations below 0 get 50 retries; station 0 and those above get 3.
        q.ParamByName(QStringLiteral("RETRIES")).setAsInteger(station < 0 ? 50 : 3);
        q.Open();
        const int number = int(q.Fields(0).AsInteger());
        tx.commit();
        return number;
    };

    // Should another writer (an older program without the lock) take the same number, the key
    // refuses the second insert, which then takes the next number.
    constexpr int kTries = 5;
    // Each round runs the whole attempt in a new transaction, so the duplicate check and the
    // number are worked out afresh. Only a duplicate key or a deadlock is retried; the fifth such
    // failure, or any other error at once, reaches the caller.
    for (int i = 1;; ++i) {
        try {
            return attempt();
        } catch (const DbError& e) {
            if (i >= kTries ||
                (e.kind() != DbError::Kind::DuplicateKey && e.kind() != DbError::Kind::Deadlock))
                throw;
        }
    }
}

// The branch serves both as the station that acts and as the second parameter, between document
// type and number.
int Queue_Branch_Recalc(int opCode, int branch, int documentType, qint64 number) {
    return Insert_Comm_Req(branch, opCode, QString::number(documentType), Now(), QString::number(branch),
                           QString::number(number));
}

// Station 0 skips the duplicate check, so queuing the same deletion twice leaves two rows.
int Queue_Head_Office_Delete(int opCode, const QString& param1, const QString& param2,
                             const QString& param3) {
    return Insert_Comm_Req(0, opCode, param1, Now().addDays(-10), param2, param3);
}

bool Head_Office_Delete_Wanted(std::optional<int> recordBranch) {
    if (ini::concrete::commReqXml() <= 0)
        return false;
    const int plant = ini::concrete::plant();
    // With plant 3, a record of branch 3 gives true, while branch 4 or no branch gives false. A
    // plant below 0 never gives true.
    return plant == 0 || (plant > 0 && recordBranch && *recordBranch == plant);
}

QList<CommReqRow> Load_Comm_Reqs() {
    return readCommReqs(QString(), {});
}

std::optional<CommReqRow> Load_Comm_Req(int number) {
    const auto rows = readCommReqs(QStringLiteral("where CRQ_NUMBER = :N"), {{"N", number}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// A number no longer queued deletes nothing, and the caller is not told.
void Delete_Comm_Req(int number) {
    Exec_Sql(QStringLiteral("delete from XQ_COMM_REQ where CRQ_NUMBER = :N"), {{"N", number}});
}
