/*
 * Lists a customer's dockets that can still be invoiced and turns the chosen ones into invoice
 * lines and docket records. Open_Docket_Selection must have opened the query before Take_Dockets
 * walks it. Each row passes the production check, is built into a docket and an item, and goes
 * through Shd_To_Inv_Items, which works on the shared transaction list and item lines. The records
 * are written from that list at the end.
 */
#include "billing/invoices/docket_selection.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"

namespace {

// A docket whose production end is at or before this day number has none recorded.
constexpr double kNoProductionEnd = 40000;

// How recent an unfinished docket may be: "Continue" looks back 0.02 day, "Select All" 0.01.
double unfinishedSpan(DocketTaking how) {
    // In minutes, 0.02 day is 28.8 and 0.01 day is 14.4.
    return how == DocketTaking::Chosen ? 0.02 : 0.01;
}

QString docketName(int plant, int number) {
    return QStringLiteral("%1/%2").arg(plant).arg(number);
}

// Any answer other than Yes counts as a refusal.
bool yes(const QString& question) {
    return appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No) ==
           MessageSink::Yes;
}

// Whether the docket under the cursor is taken past the production check.
bool passesProductionCheck(TQZRZQQuery& q, DocketTaking how, DateTime now) {
    const double date = q.FieldByName(QStringLiteral("SHD_DATE")).AsFloat();
    const double endProd = q.FieldByName(QStringLiteral("SHD_END_PROD")).AsFloat();
    // A docket passes when it is old enough or has a production end. With now at 45000.50, one
    // dated 45000.485 without an end passes for All (limit 45000.49) but is stopped for Chosen
    // (limit 45000.48). A date later than now is stopped too, unless an end is recorded.
    if (date < now.days() - unfinishedSpan(how) || endProd > kNoProductionEnd)
        return true;
    const QString name = docketName(int(q.FieldByName(QStringLiteral("SHD_PLANT")).AsInteger()),
                                    int(q.FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger()));
    const QString text =
        Translate_Word(QStringLiteral("Ticket not finished production")) + QLatin1Char(' ') + name;
    if (how == DocketTaking::Chosen) {
        // The message offers only Ok and its answer is not used; the docket is skipped either way.
        appContext().sink().ask(text + QLatin1Char(' ') + Translate_Word(QStringLiteral("Continue.")),
                                MessageSink::Ok, MessageSink::Ok);
        return false;
    }
    return yes(text + Translate_Word(QStringLiteral(" Accept?")));
}

// The selection's rows as the invoice lines take them: the docket and the item it is billed on.
struct SelectedDocket {
    // Both builders read from the one joined row the query stands on, so they are made once and
    // the cursor is moved before each build. Only a reference to the query is held, so it must
    // outlive this object.
    explicit SelectedDocket(TQZRZQQuery& q)
        : q(q), docket(Docket_Row_Shape(), q), item(Item_Row_Shape(), q) {}
    TQZRZQQuery& q;
    const RowBuilder<DocketRow> docket;
    const RowBuilder<ItemRow> item;
};

void takeRow(const SelectedDocket& row, DocketTaking how, bool perDocket, DateTime now, TMyTranList& trans,
             TMyItemLines& items) {
    if (!passesProductionCheck(row.q, how, now))
        return;
    const DocketRow docket = row.docket.build();
    const ItemRow item = row.item.build();
    // A nonzero result finishes the docket. Zero leads to the zero price question, and Yes runs
    // the same docket again with the fifth argument true; otherwise nothing more is done for it.
    if (Shd_To_Inv_Items(trans, items, docket, item, false, perDocket) != 0)
        return;
    if (yes(Translate_Word(QStringLiteral("Zero price on")) + QLatin1Char(' ') +
            docketName(docket.plant, docket.number) + Translate_Word(QStringLiteral(" Accept?"))))
        Shd_To_Inv_Items(trans, items, docket, item, true, perDocket);
}

} // namespace

// The start is included and the end is not, so adjoining ranges never list a docket twice.
// Dividing the price as a double keeps the fraction: 1250 gives 12.5. A site of 0 is a filter like
// any other; only a negative one means every site.
void Open_Docket_Selection(TQZRZQQuery& q, const DocketSelectionFilter& f) {
    // A docket's empty walk-in branch is none (0), as the price and periodic runs read it.
    const QString sql =
        QStringLiteral("select S.*, I.*, P.B_P_NAME, cast(S.SHD_ITEM_PRICE as double precision) / 100 as "
                       "SHD_CALC_PRICE from %3 S, %1 I, %2 P "
                       "where I.ITEM_CODE = S.SHD_ITEM and P.B_P_NUM = S.SHD_PLANT and S.SHD_DATE >= :START "
                       "and S.SHD_DATE < :END and S.SHD_EXTRA_FACTOR >= 0 and S.SHD_CUST_CODE = :C and "
                       "coalesce(S.SHD_WALKIN_CUST_BR, 0) = :W and S.SHD_INVOICE_BRANCH <= 0")
            .arg(Item_Row_Shape().table(), Plant_Row_Shape().table(), Docket_Row_Shape().table()) +
        (f.site >= 0 ? QStringLiteral(" and S.SHD_SITE = :SITE") : QString()) +
        QStringLiteral(" order by S.SHD_PLANT, S.SHD_NUMBER");
    Show_Debug_Msg(sql);
    q.Close();
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("START")).setAsDateTime(f.start);
    q.ParamByName(QStringLiteral("END")).setAsDateTime(f.end);
    q.ParamByName(QStringLiteral("C")).setAsInteger(f.account);
    q.ParamByName(QStringLiteral("W")).setAsInteger(f.walkinCustomer);
    // The parameter exists only when the site condition was added to the statement, so both tests
    // must stay alike.
    if (f.site >= 0)
        q.ParamByName(QStringLiteral("SITE")).setAsInteger(f.site);
    q.Open();
}

void Take_Dockets(TQZRZQQuery& dockets, const QList<int>& chosenRows, DocketTaking how, bool perDocket,
                  DateTime now, TMyItemLines& items, Trecordlist& records) {
    // Results of an earlier taking are dropped first, so calling again replaces the selection
    // instead of adding to it.
    items.clear();
    records.Clearrecs();
    TMyTranList trans;
    const SelectedDocket selected(dockets);
    if (how == DocketTaking::All) {
        for (dockets.First(); !dockets.Eof(); dockets.Next())
            takeRow(selected, how, perDocket, now, trans, items);
    } else {
        // Lines follow the order of chosenRows, not that of the query. The cursor stays on the
        // last row taken.
        for (int row : chosenRows) {
            dockets.setRecNo(row);
            takeRow(selected, how, perDocket, now, trans, items);
        }
    }
    // Records come from the transaction list, not from the rows, so a docket stopped by the
    // production check gets none. The first field is the position in that list, counted from 0.
    for (int i = 0; i < trans.Count(); ++i) {
        const TMyTran& t = trans.tran(i);
        records.AddRecord(QString::number(i), t.Tran_OK ? 0 : -1, t.Plant_No, t.Tran_No, 0, 0, 0,
                          t.Tran_status);
    }
}
