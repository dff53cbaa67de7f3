#include "core/dockets/docket_notes.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/moment_keys.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"

namespace {

constexpr int kPieceLength = 80;
constexpr double kPieceStep = 0.00001; // day

} // namespace

QStringList Split_Docket_Note(const QString& text) {
    const QString trimmed = text.trimmed();
    QStringList pieces;
    for (qsizetype at = 0; at < trimmed.size(); at += kPieceLength)
        pieces << trimmed.mid(at, kPieceLength);
    return pieces;
}

void Insert_Shd_Remark(int plant, int docketNumber, const QString& text, DateTime time) {
    const QStringList pieces = Split_Docket_Note(text);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        try {
            // Its own transaction (a savepoint inside a caller's), so a failed row spoils nothing else.
            DbTransaction tx;
            TQZRZQQuery q;
            q.setSqlText(
                QStringLiteral("insert into XQ_SHD_REMARKS (SDR_PLANT, SDR_NUMBER, SDR_DATETIME, SDR_REMARK) "
                               "values (:P, :N, :T, :R)"));
            q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
            q.ParamByName(QStringLiteral("N")).setAsInteger(docketNumber);
            q.ParamByName(QStringLiteral("R")).setAsString(pieces[i]);
            // Another remark of the docket in the same moment: this piece follows it.
            Insert_At_Free_Moment(time.addDays(double(i) * kPieceStep), [&q](DateTime at) {
                q.ParamByName(QStringLiteral("T")).setAsDateTime(at);
                q.ExecSQL();
            });
            tx.commit();
        } catch (const DbError& e) {
            // The caller may hold a transaction: the box waits until it ends.
            const QString text = QStringLiteral("XQ_SHD_REMARKS: Shd_Number= ") +
                                 QString::number(docketNumber) + QStringLiteral(", Exception= ") +
                                 QString::fromUtf8(e.what());
            Log_Err(text, kLogPlainError);
            Show_Msg_When_Free(text);
        }
    }
}

void Insert_Shd_Explain(int plant, int docketNumber, int type, const QString& text, DateTime time, int code) {
    const QStringList pieces = Split_Docket_Note(text);
    if (pieces.isEmpty())
        return;
    DbTransaction tx;
    // Pieces of one note are written in time order; a note of the same reason in the same moment (two
    // credits of one docket) follows them a millisecond on.
    DateTime next = time;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "insert into XQ_SHD_EXPLAIN (SDE_PLANT, SDE_NUMBER, SDE_TYPE, SDE_CODE, SDE_DATETIME, "
            "SDE_EXPLAIN, SDE_USERID) values (:P, :N, :Y, :C, :T, :E, :U)"));
        q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
        q.ParamByName(QStringLiteral("N")).setAsInteger(docketNumber);
        q.ParamByName(QStringLiteral("Y")).setAsInteger(type);
        q.ParamByName(QStringLiteral("C")).setAsInteger(code);
        q.ParamByName(QStringLiteral("E")).setAsString(pieces[i]);
        q.ParamByName(QStringLiteral("U")).setAsInteger(Current_User_Id());
        DateTime wanted = time.addDays(double(i) * kPieceStep);
        if (next.days() > wanted.days())
            wanted = next;
        const DateTime at = Insert_At_Free_Moment(wanted, [&q](DateTime moment) {
            q.ParamByName(QStringLiteral("T")).setAsDateTime(moment);
            q.ExecSQL();
        });
        next = at.addMSecs(1);
    }
    tx.commit();
}
