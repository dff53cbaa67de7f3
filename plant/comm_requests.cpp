/*
 * Loads the queued requests and sends each one by its operation code to a deletion, a document
 * export or a plain ending. A worked request ends in Finish_Comm_Req, which may send the success
 * message and then deletes the row, so the row itself is the record of what is still to be done.
 * Codes from 1001 to 1999 are worked like the code 1000 lower, while the message is worded from
 * the code as stored.
 */
#include "plant/comm_requests.h"

#include "core/accounts/record_deletes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "platform/paths.h"
#include "reports/exchange/xml_export.h"

#include <QDir>
#include <exception>

namespace {

constexpr int kCommReqErrCode = 10002;

// Text that is no whole number, or is too large for an int, gives 0 instead of an error: " 12 "
// gives 12, "12a" gives 0.
int toInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Falls back to the station's number when its row is not found, so the message can still name the
// station.
QString stationName(int station) {
    const auto plant = Read_Plant(station);
    return plant ? plant->name : QString::number(station);
}

// The receipt (201) or invoice (203) file of a request; true when the request is done (written, or no
// definition), false when the export failed and the request is to be tried again.
bool exportDocument(const CommReqRow& r, int op, qint64 stamp, const QString& folder) {
    const int definition = op == 201 ? ini::concrete::rcptXmlE()

                                     : ini::concrete::invoiceXmlE();
    // With no definition set there is nothing to retry, so the request counts as done and its row
    // is deleted.
    if (definition <= 0)
        return true;
    // The keys fill the definition's SQL as they stand: only whole numbers are handed on. A request
    // whose keys are not numbers can never be written and is done, with an error-log line.
    QVariantList keys;
    for (const QString& text : {r.param1, r.param2, r.param3}) {
        bool ok = false;
        const qint64 key = text.trimmed().toLongLong(&ok);
        if (!ok) {
            Log_Err(QStringLiteral("COMM REQ ") + QString::number(r.number) + QStringLiteral(": key '") +
                        text + QStringLiteral("' is not a number, no file"),
                    kCommReqErrCode);
            return true;
        }
        // The key is written anew from the parsed number, so "007" reaches the definition as "7";
        // the file name below keeps the text as the row has it.
        keys << QString::number(key);
    }
    const CommReqFile target = Comm_Req_File(r, op, stamp, folder);
    QString local = Local_Path(target.folder);
    if (!local.endsWith(QLatin1Char('/')))
        local += QLatin1Char('/');
    QDir().mkpath(local);
    return Export_Xml_Def(definition, keys, local, target.name);
}

} // namespace

// With keys 5, 12 and 3, operation 201 and stamp 77 the name is T5_12_3#77.XML under \XMT\. With
// stamp 0 at station 4 it is T5_12_3.XML under \P4\XMT\. An operation other than 201 gets the
// prefix I.
CommReqFile Comm_Req_File(const CommReqRow& r, int op, qint64 stamp, const QString& folder) {
    const QString prefix = op == 201 ? QStringLiteral("T") : QStringLiteral("I");
    const QString name = prefix + r.param1 + QLatin1Char('_') + r.param2 + QLatin1Char('_') + r.param3;
    if (stamp != 0)
        return {folder + QStringLiteral("\\XMT\\"),
                name + QLatin1Char('#') + QString::number(stamp) + QStringLiteral(".XML")};
    return {folder + QStringLiteral("\\P") + QString::number(r.station) + QStringLiteral("\\XMT\\"),
            name + QStringLiteral(".XML")};
}

// A mode above 0 reads the row first, because the message is made from its fields and they are
// gone after the delete. Mode 0 only deletes, and a row no longer found gives no message.
void Finish_Comm_Req(int number, int mode) {
    if (mode > 0) {
        const auto r = Load_Comm_Req(number);
        if (r && r->terminal > 0) {
            QString operation;
            // A table number above 0 names the value list holding the operation's description;
            // otherwise a text such as "Operation Type 101" is translated.
            const int table = ini::comm::opCodeTbl();
            if (table > 0)
                Get_Val_Desc(table, r->opCode, operation);
            else
                operation = Translate_Word(QStringLiteral("Operation Type ") + QString::number(r->opCode));
            QString text = operation + QLatin1Char(' ') + r->param1 + QLatin1Char('/') + r->param2 +
                           QLatin1Char('/') + r->param3 + QLatin1Char(' ') +
                           Translate_Word(QStringLiteral("Station : ")) + stationName(r->station);
            if (mode == 1)
                text = Translate_Word(QStringLiteral("Success :")) + text;
            Insert_Message(r->terminal, ini::comm::msgType(), text, Now());
        }
    }
    Delete_Comm_Req(number);
}

void Exec_Comm_Req(qint64 stamp, const QString& folder) {
    try {
        Write_Log(QStringLiteral("Exec_Comm_Req - Before execute COMM_REQ"), QStringLiteral("COMMREQ"));
        const QList<CommReqRow> rows = Load_Comm_Reqs();
        Write_Log(QStringLiteral("Exec_Comm_Req - Afetr open XQ_COMM_REQ:") + QString::number(rows.size()),
                  QStringLiteral("COMMREQ"));
        for (const CommReqRow& r : rows) {
            int op = r.opCode;
            // Codes from 2000 up are taken off the queue with no action and no message.
            if (op >= 2000) {
                Finish_Comm_Req(r.number, 0);
                continue;
            }
            Write_Log(QStringLiteral("Comm_req:") + QString::number(op) + QStringLiteral(",params:") +
                          r.param1 + QLatin1Char(',') + r.param2 + r.param3,
                      QStringLiteral("COMM_REQ"));
            // Code 1203 is worked as 203. Code 1000 itself is not lowered and falls to the default
            // branch.
            if (op > 1000)
                op -= 1000;
            switch (op) {
            case 11:
                // The deletion comes before the end of the request, so an exception in it leaves
                // the row queued.
                Delete_Account(toInt(r.param1));
                Finish_Comm_Req(r.number, 0);
                break;
            case 12:
                Delete_Site(toInt(r.param1), toInt(r.param2), toInt(r.param3));
                Finish_Comm_Req(r.number, 0);
                break;
            case 13:
                Delete_Contract(toInt(r.param1));
                Finish_Comm_Req(r.number, 0);
                break;
            case 101:
                // This code has no work of its own; it is the one branch that asks for the success
                // message.
                Finish_Comm_Req(r.number, 1);
                break;
            case 201:
            case 203:
                if (exportDocument(r, op, stamp, folder))
                    Finish_Comm_Req(r.number, 0);
                break;
            case 202:
                Finish_Comm_Req(r.number, 0);
                break;
            default:
                break;
            }
        }
        Write_Log(QStringLiteral("Exec_Comm_Req - After execute COMM_REQ"), QStringLiteral("COMMREQ"));
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Error on exec COMM REQ:") + QString::fromUtf8(e.what()), kCommReqErrCode);
    }
}
