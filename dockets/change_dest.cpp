/*
 * Moves a ship docket's load, or a part of it, to another order by writing a replacement docket
 * for the new order and a counter docket against the old one. Prepare_Change_Dest decides whether
 * a docket may be offered, and Change_Dest_Qty_Exit checks the quantity while it is being entered.
 * Do_Change_Dest then runs checkMove, lets writeMove make all the writes in one transaction, and
 * prints both new dockets after the commit. ChangeDestResult carries the numbers from step to
 * step, and its done flag decides whether the transaction is committed.
 */
#include "dockets/change_dest.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/docket_notes.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "dockets/counter_dockets.h"
#include "dockets/shd_manag.h"
#include "engines/pricing/item_price.h"
#include "engines/stock/docket_raw_qnt.h"

namespace {

constexpr int kCustomerStatuses = 102;

// A move that reaches the share kWholeLoadShare of the total counts as the whole load.
// replacementRow measures against the stored docket quantity and writeMove against the input's
// total, so the two must be equal for both to take the same branch.
bool moveIsWhole(double qnt, double total) {
    return qnt >= kWholeLoadShare * total;
}

QString itemDescription(const QString& item) {
    const auto row = Lookup_Item_Code(item);
    return row ? row->description : QString();
}

// The refusals of a docket's state, in order; empty when its destination may change.
QString stateRefusal(const DocketRow& d) {
    // Only the last three digits of the status count: 2009 gives 9 and 3000 gives 0, both refused,
    // while 1003 gives 3 and goes on.
    const int phase = d.status % 1000;
    if (phase == 9 || phase == 0)
        return QStringLiteral("Destination Can Not Be Changed");
    // Only a positive reference refuses; 0 and the negative one that replacementRow writes both
    // pass.
    if (d.cancelRef > 0)
        return QStringLiteral("Ship Docket Is Allready Canceled");
    if (d.invoiceNumber > 0)
        return QStringLiteral("Ship Docket Is Allready Connected To An Invoice");
    return {};
}

// The replacement docket's row: from the old docket and the new order.
DocketRow replacementRow(const DocketRow& old, const OrderRow& order, int plant, int number,
                         double creditQty) {
    const double oldQnt = old.qnt;
    const bool whole = moveIsWhole(creditQty, oldQnt);
    // A move that counts as whole takes the docket's full quantity even when slightly less was
    // asked for, so no small remainder is left out of the replacement.
    const double qnt = whole ? oldQnt : creditQty;
    DocketRow r;
    r.plant = plant;
    r.number = number;
    r.physPlant = old.physPlant;
    r.date = Now();
    r.walkinBranch = order.walkinBranch;
    r.customer = order.customer;
    r.contract = order.contract;
    r.site = order.site;
    r.destination = order.destination;
    r.orderPlant = order.plant;
    r.orderNumber = order.number;
    r.item = order.item;
    r.itemProd = old.itemProd;
    r.qnt = qnt;
    // The produced quantity goes along only with a whole load, where moveWholeLoad sets the old
    // docket's to 0. On a partial move it stays with the old docket, so it is not held twice.
    r.qntProd = whole ? old.qntProd : 0.0;
    // The production times as the old docket had them; the trip's times are 0.
    r.reqTime = old.reqTime;
    r.startProd = old.startProd;
    r.endProd = old.endProd;
    r.leavePlant = old.leavePlant;
    r.element = order.element;
    r.truckNo = old.truckNo;
    r.driverCode = old.driverCode;
    r.transporter = old.transporter;
    r.taraWgt = old.taraWgt;
    r.totalWgt = old.totalWgt;
    r.dispatcher = old.dispatcher;
    r.retPlantNum = old.retPlantNum;
    r.dispEmpCode = Current_User_Id();
    r.batcher = old.batcher;
    r.prodUnit = old.prodUnit;
    r.status = ini::concrete::statusAfterChangeDest();
    r.transportFlag = old.transport ? QStringLiteral("T") : QStringLiteral("F");
    r.batchBook = old.batchBook;
    r.externalSupp = old.externalSupp;
    if (whole) {
        r.retShdPlant = old.retShdPlant;
        r.retShdNo = old.retShdNo;
        r.retQnt = old.retQnt;
        r.addWaterOnSite = old.addWaterOnSite;
    } else {
        // Water added on site is shared out by quantity: with 40 on a docket of 8, moving 2 takes
        // 2 * 40 / 8 = 10. The zero test avoids a division by zero.
        r.addWaterOnSite = oldQnt == 0 ? 0.0 : qnt * old.addWaterOnSite / oldQnt;
    }
    r.changedDest = QStringLiteral("T");
    // Negative, so the replacement can still be credited or redirected again.
    r.cancelRef = -old.number;
    r.fixedPrice = old.fixedPrice;
    r.fixedTransPrice = old.fixedTransPrice;
    // The order was read before this docket is posted to it, so its load count does not yet
    // include the replacement: after 3 loads this one is number 4.
    r.loadNum = order.loadNum + 1;
    // The order's running total with this docket, as the plant server writes it for a new load.
    r.totalQtySupp = order.qntSupp + qnt;
    r.orderSuppQnt = order.qntSupp + oldQnt;
    r.transCost = old.transCost;
    r.waitCost = old.waitCost;
    r.additionalsCost = old.additionalsCost;
    return r;
}

// The replacement takes the old docket's technical additions, its raw-material rows and production.
void moveWholeLoad(const ChangeDestInput& in, int newPlant, int newNumber) {
    // Only the "T" additions are copied here; the customer additions come from the edited lines,
    // which writeMove inserts for whole and partial moves alike.
    for (const DocketAdditionRow& t : Read_Docket_Additions(in.plant, in.number, QStringLiteral("T")))
        Insert_Docket_Addition(newPlant, newNumber, QStringLiteral("T"), t.code, t.item,
                               double(Trunc_Exact(t.qnt)));
    Move_Docket_Raw_Qnt(in.plant, in.number, newPlant, newNumber);
    Write_Docket_Qnt_Prod(in.plant, in.number, 0);
    // The replacement row already holds the transporter by now, so clearing it here affects the
    // old docket alone.
    if (in.cancelFirstTransport)
        Write_Docket_Transporter(in.plant, in.number, 0);
}

void copyFirstDriver(int plant, int number, int newPlant, int newNumber) {
    const auto q =
        Open_Sql(QStringLiteral("select SDD_DRIVER_NAME from XQ_SHD_DRIVERS where SDD_PLANT = :P and "
                                "SDD_NUMBER = :N"),
                 {{"P", plant}, {"N", number}});
    // One driver at most is carried over, the first row the query returns; a docket without
    // drivers copies nothing.
    if (!q->Eof())
        Insert_Docket_Driver(newPlant, newNumber,
                             q->FieldByName(QStringLiteral("SDD_DRIVER_NAME")).AsString());
}

// The checks before anything is written; the message of the first that fails. stopped: the user
// declined, nothing to show.
QString checkMove(const ChangeDestInput& in, int orderNumber, bool& stopped) {
    if (!Item_to_change_dest_Ok(in.plant, in.number, orderNumber, in.newOrderPlant)) {
        const QString refusal = QStringLiteral("New Order Item Can Not Be replaced By The Ship Dock Item");
        // With the setting on, the item mismatch becomes a question with No as its default.
        // Declining sets stopped and leaves the message empty, which is how the caller tells it
        // from a passed check.
        if (!ini::concrete::ignoreItemCheckCd())
            return refusal;
        const QString question =
            Translate_Word(refusal) + QStringLiteral(", ") + Translate_Word(QStringLiteral("Continue?"));
        if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No) !=
            MessageSink::Yes) {
            stopped = true;
            return {};
        }
    }
    // Both limits are allowed: of a total of 8, a move of 8 passes and 8.5 is refused.
    if (in.qnt < kMinMoveQnt || in.qnt > in.total)
        return QStringLiteral("Wrong Credit Qty");
    return Change_Dest_Credit_Check(in.newOrderPlant, orderNumber, in.total);
}

// Must run inside the caller's transaction. Each early return leaves r.done false with a message
// set, and the caller then does not commit.
void writeMove(const ChangeDestInput& in, int orderNumber, int localPlant, ChangeDestResult& r) {
    // The docket is read and its state checked again, since it may have been cancelled or invoiced
    // after Prepare_Change_Dest looked at it. This row also keeps the old customer for the
    // recalculation at the end.
    const std::optional<DocketRow> old = Read_Docket(in.plant, in.number);
    const QString refusal = old ? stateRefusal(*old) : kShdNotExist;
    if (!refusal.isEmpty()) {
        r.message = refusal;
        return;
    }
    // Fills r.newNumber and r.newPlant, which the writes below use as their key, so it has to come
    // first.
    if (!Replace_Shd_Order(in.plant, in.number, r.newNumber, r.newPlant, in.qnt, localPlant, orderNumber,
                           in.newOrderPlant)) {
        r.message = kShdNotExist;
        return;
    }
    Insert_Customer_Additions(r.newPlant, r.newNumber, in.lines, 1);
    const bool whole = moveIsWhole(in.qnt, in.total);
    if (whole)
        moveWholeLoad(in, r.newPlant, r.newNumber);
    copyFirstDriver(in.plant, in.number, r.newPlant, r.newNumber);
    Change_Truck_Destination(in.plant, in.number, r.newNumber, r.newPlant);
    Post_Shd_To_Order(r.newPlant, r.newNumber, false, true, 0, 0, 0);
    // One moment is taken for all three remarks, so the old, the replacement and the counter
    // docket show the same time.
    const DateTime now = Now();
    Insert_Shd_Remark(r.newPlant, r.newNumber, in.remark, now);
    CounterShd c;
    c.full = whole;
    c.productionCancelled = true;
    c.creditTransport = true;
    c.creditQnt = in.qnt;
    c.targetPlant = localPlant;
    r.counterPlant = localPlant;
    // The counter docket's number is needed by the reversed additions, the posting of the old
    // docket and the last remark, so those steps must follow.
    r.counterNumber = Create_Counter_Shd(in.plant, in.number, c);
    Copy_Shd_Additions_Reversed(in.plant, in.number, false, r.counterNumber, localPlant);
    Post_Shd_To_Order(in.plant, in.number, true, whole, in.qnt, r.counterNumber, localPlant);
    Insert_Shd_Remark(in.plant, in.number, in.remark, now);
    Insert_Shd_Remark(localPlant, r.counterNumber, in.remark, now);
    const auto newDocket = Read_Docket(r.newPlant, r.newNumber);
    // The new order may belong to another customer, so both debits are recalculated, and only
    // after the dockets and postings above are written. A replacement that cannot be read back
    // gives customer 0.
    Recalc_Customers_Debit({old->customer, newDocket ? newDocket->customer : 0});
    r.done = true;
}

} // namespace

ChangeDestProposal Prepare_Change_Dest(int plant, int number, int dispatcher, bool localDisp,
                                       int fromBoardPlant) {
    ChangeDestProposal p;
    // A fromBoardPlant of 0 means that dockets of any plant are accepted.
    if (fromBoardPlant != 0 && plant != fromBoardPlant) {
        p.message = QStringLiteral("Can Not Change Destination To ship Dock From Another Plant");
        return p;
    }
    // The lookup receives p.message to fill, so a docket it does not return leaves with whatever
    // text it put there.
    const std::optional<DocketRow> d =
        Read_Docket_For_Dispatcher(plant, number, dispatcher, localDisp, p.message);
    if (!d)
        return p;
    p.message = stateRefusal(*d);
    if (!p.message.isEmpty())
        return p;
    // The docket is handed over only after every refusal has passed; until then the proposal
    // carries just the message.
    p.docket = *d;
    p.itemDesc = itemDescription(d->item);
    return p;
}

// Starts with AND, so it must be appended to an existing condition. It keeps the active orders of
// the docket's dispatcher and leaves out the order number the docket already has.
QString Change_Dest_Orders_Condition(const DocketRow& d) {
    return QStringLiteral(" AND ACO_DISPATCHER = %1 AND ACO_ACTIVE = 'T' AND ACO_NUMBER <> %2")
        .arg(d.dispatcher)
        .arg(d.orderNumber);
}

MoveQuantity Change_Dest_Qty_Exit(const QString& text, double total) {
    MoveQuantity m;
    const double v = Str_To_Float_Def(text.trimmed(), 0);
    // A quantity that reads as 0 or less falls back to the whole load: with a total of 8, "0"
    // becomes 8 and the text "8". An entry of 9 is kept as typed and only brings a warning;
    // checkMove is what refuses it later.
    if (v <= 0) {
        m.qnt = total;
        m.text = QString::number(total);
        return m;
    }
    m.qnt = v;
    m.text = text;
    if (v > total)
        m.warning = QStringLiteral("Credit Qty Can not Exceed the Total Qty!");
    else if (v < kMinMoveQnt)
        m.warning = QStringLiteral("Credit Qty Can not be Under 0.2");
    return m;
}

bool Item_to_change_dest_Ok(int shdPlant, int shdNumber, int orderNumber, int orderPlant) {
    const std::optional<DocketRow> d = Read_Docket(shdPlant, shdNumber);
    const std::optional<OrderRow> o = Read_Order(orderPlant, orderNumber);
    // Compares the item produced for the docket with the order's production item, not the items
    // sold. A missing docket or order also gives false; if the user continues past that,
    // Change_Dest_Credit_Check still reports the missing order.
    return d && o && Is_Same_Or_Replacement(d->itemProd, o->prodItem);
}

// Returns an empty text when the order may take the load. The order of the tests matters: walk-in
// orders leave before any account is read, and customers whose status lets them exceed their
// credit leave before a price is worked out.
QString Change_Dest_Credit_Check(int orderPlant, int orderNumber, double totalQty) {
    const std::optional<OrderRow> o = Read_Order(orderPlant, orderNumber);
    if (!o)
        return QStringLiteral("Invalid Order No");
    if (o->walkinBranch != 0)
        return {};
    const std::optional<AccountRow> a = Read_Account(o->customer);
    if (!a || !a->isCustomer)
        return QStringLiteral("Customer not found in database");
    bool ok = false;
    if (!Get_Val_Fld_Bool(kCustomerStatuses, a->customerStatus, QStringLiteral("OK"), ok) || !ok)
        return QStringLiteral("Customer status not active");
    bool mayExceed = false;
    if (!Get_Val_Fld_Bool(kCustomerStatuses, a->customerStatus, QStringLiteral("EXCEED_MAX_CREDIT"),
                          mayExceed) ||
        mayExceed)
        return {};
    double price = o->itemPrice;
    // An order without its own price gets a calculated one, for the calculation plant or, when
    // that is 0, the requested plant. The contract is copied to a local because the call takes a
    // variable there, and the order row stays unchanged.
    if (price == 0) {
        int contract = o->contract, result = 0;
        const int plant = o->calcPlant != 0 ? o->calcPlant : o->reqPlant;
        price = Get_item_price_full(o->walkinBranch, o->customer, o->site, true, true, Now(), o->item, plant,
                                    contract, result);
    }
    const double exposure =
        a->debitShippingDocuments + a->debitInvoiceReceipt + a->debitDelayedCheque + price * totalQty;
    // The exposure must stay strictly below the limit. Debits of 1500 plus 8 at a price of 100
    // make 2300; a credit of 2000 with 300 additional is also 2300, so the move is refused.
    if (exposure < a->maximumCredit + a->additionalCredit)
        return {};
    return QStringLiteral("Customer exceeded max. credit");
}

// Creates the replacement docket and returns its plant and number through the references; when the
// old docket or the new order is missing it returns false and leaves both untouched.
bool Replace_Shd_Order(int oldPlant, int oldNumber, int& newNumber, int& newPlant, double creditQty,
                       int localPlant, int newOrderNo, int newOrderPlant) {
    const std::optional<DocketRow> old = Read_Docket(oldPlant, oldNumber);
    const std::optional<OrderRow> order = Read_Order(newOrderPlant, newOrderNo);
    if (!old || !order)
        return false;
    // A local plant of 0 means none is set, and the old docket's physical plant is used.
    const int plant = localPlant != 0 ? localPlant : old->physPlant;
    int branch = 0, company = 0;
    Get_Factory_Branch(order->customer, branch, company);
    // The company comes from the new order's customer; the configured one stands in when that
    // gives 0.
    if (company == 0)
        company = ini::general::company();
    // logical starts as the plant itself, so it keeps that value if the mapping assigns nothing.
    int printer = 0, groupType = 0, logical = plant;
    Get_Plant_Mapping(plant, company, order->item, printer, groupType, logical);
    newPlant = logical;
    // The number is drawn from the counter of the mapped plant, the same plant the row is stored
    // under; taking it from the unmapped one would mix two number series.
    newNumber = int(Next_Counter(newPlant, CounterType::Dockets));
    Insert_Docket(NewDocket::Replacement, replacementRow(*old, *order, newPlant, newNumber, creditQty));
    return true;
}

// done is the only sign of success: an empty message also comes back when the plant or number is
// not positive, or when the user declined the question.
ChangeDestResult Do_Change_Dest(const ChangeDestInput& in) {
    ChangeDestResult r;
    if (in.plant <= 0 || in.number <= 0)
        return r;
    bool whole = false;
    const int orderNumber = in.newOrderText.trimmed().toInt(&whole);
    // Here whole tells that the text read as an integer; it has nothing to do with moving a whole
    // load.
    if (!whole) {
        r.message = QStringLiteral("Invalid Order No");
        return r;
    }
    bool stopped = false;
    // The checks, with their possible question to the user, run before the transaction opens, so
    // no transaction waits for an answer.
    r.message = checkMove(in, orderNumber, stopped);
    if (stopped || !r.message.isEmpty())
        return r;
    // The configured plant receives the counter docket and is the starting plant for the
    // replacement; without one, the docket's own plant serves.
    const int localPlant = ini::concrete::plant.valueOr(in.plant);
    {
        DbTransaction tx;
        writeMove(in, orderNumber, localPlant, r);
        if (!r.done)
            return r;
        // Reached only with r.done set. The block closes the transaction before printing, so the
        // reports are made from committed dockets and a print problem cannot undo the move.
        tx.commit();
    }
    const auto print = [](int plant, int number) {
        Report_Service().Print_Ship_Dock(plant, number, 0, 0, QString(), QString(), false, 0);
    };
    print(r.newPlant, r.newNumber);
    print(r.counterPlant, r.counterNumber);
    return r;
}
