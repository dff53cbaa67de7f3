/*
 * Voids or credits a docket in two stages. A preparation reads the docket and reports refusals;
 * the operation then reads it again inside its own transaction, because the answer may have
 * changed. Creating the counter docket yields the number that the additions, the order posting and
 * the reason texts need, so it comes before them. A refusal returns before the commit, and done is
 * set only after it.
 */
#include "dockets/docket_void.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dockets/docket_notes.h"
#include "core/dockets/docket_writes.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "dockets/counter_dockets.h"
#include "dockets/shd_manag.h"
#include "engines/runs/ship_dock_prices.h"
#include "engines/stock/docket_raw_qnt.h"

#include <algorithm>

namespace {

constexpr int kReasonExplainType = 1;
// A load request at this status or above is being batched.
constexpr int kRequestInProduction = 100;

// What void and credit read of the docket.
struct VoidState {
    std::optional<DocketRow> row;
    int externalSupp = 0;
};

// externalSupp stays 0 when the docket is missing, so callers test row before relying on anything
// else.
VoidState readState(int plant, int number) {
    VoidState s;
    s.row = Read_Docket(plant, number);
    if (s.row)
        s.externalSupp = s.row->externalSupp;
    return s;
}

// The refusals that hold whoever asks: a docket voided, invoiced or in a phase that cannot be voided.
QStringList stateRefusals(const VoidState& s) {
    QStringList out;
    // Needs a row that was found. The remainder drops only the sent mark, so 1003 counts as 3, but
    // the invoice digits stay: 29 is above 8, unlike with Trip_Phase. A closed docket, 9, passes
    // this first test only when it has an external supplier.
    const int phase = s.row->status % 1000;
    if (phase == 0 || (phase > 8 && s.externalSupp == 0))
        out << QStringLiteral("Ship Dock Can Not Be Canceled");
    if (s.row->invoiceNumber > 0)
        out << QStringLiteral("Ship Docket Is Allready Connected To An Invoice");
    // A docket at 999 without an external supplier collects two refusals, this one after "Can Not
    // Be Canceled". The void page's preparation returns both, while Do_Void reports just the
    // first.
    if (s.row->cancelRef == kNeverInvoiced || phase > 900)
        out << QStringLiteral("Ship Docket Is Allready Canceled");
    return out;
}

bool underProduction(int plant, int number) {
    // The first request of the docket in key order.
    const std::optional<LoadRequestKey> first = First_Load_Request_Of_Docket(plant, number);
    // A docket without a load request has nothing being batched, so it does not count as under
    // production.
    if (!first)
        return false;
    const std::optional<LoadRequestRow> request = Read_Load_Request(first->first, first->second);
    return request && request->status >= kRequestInProduction;
}

int targetPlant(int docketPlant) {
    // The configured plant takes precedence; the docket's own plant is the fallback. The counter
    // docket may therefore belong to another plant than the docket it reverses.
    return ini::concrete::plant.valueOr(docketPlant);
}

void explainBoth(int plant, int number, int counterPlant, int counterNumber, const QString& remark,
                 int code) {
    // The clock is read once so that both dockets carry the same moment for the reason.
    const DateTime now = Now();
    Insert_Shd_Explain(plant, number, kReasonExplainType, remark, now, code);
    Insert_Shd_Explain(counterPlant, counterNumber, kReasonExplainType, remark, now, code);
}

void printCounter(int plant, int number) {
    Report_Service().Print_Ship_Dock(plant, number, 0, 0, QString(), QString(), false, 0);
}

// A number as typed, or -1 when it is not one (or negative: nothing is credited back the other way).
double enteredAmount(const QString& text) {
    const double v = Str_To_Float_Def(text.trimmed(), -1);
    return v < 0 ? -1 : v;
}

} // namespace

QStringList Void_Refusals(int plant, int number, int dispatcher, bool localDisp) {
    const VoidState s = readState(plant, number);
    if (!s.row)
        return {kShdNotExist};
    QStringList out;
    // A negative dispatcher on the docket skips this check. Its refusal is placed ahead of those
    // from the docket's state.
    if (s.row->dispatcher >= 0 && !Dispatcher_Can_Cancel(dispatcher, s.row->dispatcher, localDisp))
        out << QStringLiteral("Sovrane Not The Same as Ship Dock Dispatcher");
    return out + stateRefusals(s);
}

VoidResult Do_Void(const VoidInput& in) {
    VoidResult r;
    if (underProduction(in.plant, in.number)) {
        r.message = QStringLiteral("Ship Docket under production, cant void !");
        return r;
    }
    // Returns with done false and no message, so a caller has to look at done and not only at the
    // text.
    if (in.plant <= 0 || in.number <= 0)
        return r;
    {
        DbTransaction tx;
        // Read again under the write lock: another station may have voided or billed it meanwhile.
        const VoidState s = readState(in.plant, in.number);
        // A missing docket becomes a refusal here, which is what allows s.row to be read further
        // down.
        const QStringList refusals = s.row ? stateRefusals(s) : QStringList{kShdNotExist};
        if (!refusals.isEmpty()) {
            r.message = refusals.first();
            return r;
        }
        bool cancelProduction = in.cancelProduction;
        // Material already batched overrides the user's choice. From here on the local flag
        // counts, not in.cancelProduction: it decides both the deletion of weighed quantities and
        // what the counter docket is told.
        if (cancelProduction && Docket_Real_Qnt_Total(in.plant, in.number) > 0) {
            cancelProduction = false;
            r.productionKept = true;
        }
        if (in.cancelTransporter) {
            Write_Docket_Transporter(in.plant, in.number, 0);
            // Reached only when the transporter is cancelled too; cancelling production alone
            // leaves the weighed quantities in place.
            if (cancelProduction)
                Delete_Docket_Weighed_Raw_Qnt(in.plant, in.number);
        }
        r.counterPlant = targetPlant(in.plant);
        CounterShd c;
        c.full = true;
        c.productionCancelled = cancelProduction;
        c.creditTransport = true;
        c.targetPlant = r.counterPlant;
        r.counterNumber = Create_Counter_Shd(in.plant, in.number, c);
        // The counter number comes before its plant here and in Post_Shd_To_Order, while
        // explainBoth takes the plant first. All are ints, so a swapped pair would still compile.
        Copy_Shd_Additions_Reversed(in.plant, in.number, false, r.counterNumber, r.counterPlant);
        Post_Shd_To_Order(in.plant, in.number, true, true, 0, r.counterNumber, r.counterPlant);
        explainBoth(in.plant, in.number, r.counterPlant, r.counterNumber, in.remark, in.reasonCode);
        Change_Truck_Destination(in.plant, in.number, 0, 0);
        Recalc_Customers_Debit({s.row->customer});
        tx.commit();
    }
    r.done = true;
    printCounter(r.counterPlant, r.counterNumber);
    return r;
}

CreditProposal Prepare_Credit(int plant, int number, int dispatcher, bool localDisp) {
    CreditProposal p;
    const std::optional<DocketRow> d =
        Read_Docket_For_Dispatcher(plant, number, dispatcher, localDisp, p.message);
    if (!d)
        return p;
    if (d->cancelRef > 0) {
        p.message = QStringLiteral("Ship Docket Is Allready Canceled");
        return p;
    }
    // Credits are counter dockets of the same order that refer to this docket, with negative
    // quantities.
    p.creditable = d->qnt + Sum_Docket_Credits_Qnt(d->orderPlant, d->orderNumber, number);
    if (p.creditable <= 0) {
        if (appContext().sink().ask(Translate_Word(QStringLiteral("All Qty was credited, Are you sure?")),
                                    MessageSink::Ok | MessageSink::Cancel,
                                    MessageSink::Cancel) != MessageSink::Ok) {
            // Declining sets stopped and leaves message empty, so the caller can tell it from a
            // refusal.
            p.stopped = true;
            return p;
        }
        p.creditable = d->qnt;
    }
    // Negative stored values become 0, so a limit is never below zero and an entry of 0 always
    // fits.
    p.waitMinutes = std::max(d->custWaitTime, 0);
    p.shortLoad = std::max(d->partialTranCust, 0.0);
    return p;
}

CreditCheck Check_Credit(const CreditInput& in, const CreditProposal& limits) {
    const double qnt = enteredAmount(in.qntText);
    // Comparing with -1 exactly is sound, because enteredAmount returns that literal for every
    // rejected entry.
    if (qnt == -1)
        return {QStringLiteral("Invalid Quantity"), QStringLiteral("Edt_Credit_Qnt")};
    bool whole = false;
    // Empty text is not a whole number, so no waiting time has to be entered as 0. All three
    // entries are parsed before a limit is tested, so a malformed short load is reported ahead of
    // a quantity that is too high.
    const int wait = in.waitText.trimmed().toInt(&whole);
    if (!whole || wait < 0)
        return {QStringLiteral("Invalid Waiting Time"), QStringLiteral("Edt_Waiting_time")};
    const double shortLoad = enteredAmount(in.shortLoadText);
    if (shortLoad == -1)
        return {QStringLiteral("Invalid Partial Customer Trans"),
                QStringLiteral("Edt_Partial_Customer_Trans")};
    // The quantity has to stay below the limit: with 5 creditable, 4.5 passes and 5 is refused.
    // Waiting minutes and short load may equal theirs.
    if (!(qnt < limits.creditable))
        return {QStringLiteral("Quantity too high"), QStringLiteral("Edt_Credit_Qnt")};
    if (wait > limits.waitMinutes)
        return {QStringLiteral("Waiting Time too high"), QStringLiteral("Edt_Waiting_time")};
    if (shortLoad > limits.shortLoad)
        return {QStringLiteral("Partial Customer Trans too high"),
                QStringLiteral("Edt_Partial_Customer_Trans")};
    return {};
}

CreditResult Do_Credit(const CreditInput& in) {
    CreditResult r;
    if (in.plant <= 0 || in.number <= 0)
        return r;
    // The texts are parsed again but not checked again. Check_Credit must have passed first, or a
    // malformed amount would go on as -1 and a malformed waiting time as 0.
    const double qnt = enteredAmount(in.qntText);
    const int wait = in.waitText.trimmed().toInt();
    const double shortLoad = enteredAmount(in.shortLoadText);
    {
        DbTransaction tx;
        const std::optional<DocketRow> d = Read_Docket(in.plant, in.number);
        if (!d) {
            r.message = kShdNotExist;
            return r;
        }
        // Voided or itself a counter docket meanwhile.
        if (d->cancelRef > 0 || d->status % 1000 > 900) {
            r.message = QStringLiteral("Ship Docket Is Allready Canceled");
            return r;
        }
        r.counterPlant = targetPlant(in.plant);
        CounterShd c;
        c.full = false;
        c.creditTransport = in.creditTransport;
        c.shortLoad = shortLoad;
        c.waitMinutes = wait;
        c.creditQnt = qnt;
        c.targetPlant = r.counterPlant;
        r.counterNumber = Create_Counter_Shd(in.plant, in.number, c);
        explainBoth(in.plant, in.number, r.counterPlant, r.counterNumber, in.remark, in.reasonCode);
        Post_Shd_To_Order(in.plant, in.number, true, false, qnt, r.counterNumber, r.counterPlant);
        Insert_Customer_Additions(r.counterPlant, r.counterNumber, in.lines, -1);
        // Pricing follows the additions so that they are part of it, and precedes the customer's
        // recalculation, which needs the priced counter docket.
        Calc_One_Ship_Docket(r.counterPlant, r.counterNumber, true);
        Recalc_Customers_Debit({d->customer});
        tx.commit();
    }
    r.done = true;
    printCounter(r.counterPlant, r.counterNumber);
    return r;
}
