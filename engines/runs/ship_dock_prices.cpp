/*
 * Prices dockets, many in a run or one at a time, and stores the results. priceDockets selects
 * dockets joined to their sites and hands each row to priceDocket, which runs the pricing rules
 * over one DocketPricing and then writes the row and its calculation details in one transaction.
 * Price_Held_Docket takes the same path for a row already in memory and looks up only the site. A
 * DocketPriceRun lives through the whole run and carries the flags and the detail lines between
 * the steps, so the rules must come before writeDocket and writeDetails.
 */
#include "engines/runs/ship_dock_prices.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/time_frames.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/rounding.h"
#include "engines/pricing/customer_additions.h"
#include "engines/pricing/customer_transport.h"
#include "engines/pricing/docket_base_values.h"
#include "engines/pricing/docket_cost_side.h"
#include "engines/pricing/docket_distances.h"
#include "engines/pricing/docket_item_amount.h"
#include "engines/pricing/docket_pricing.h"
#include "engines/pricing/generated_additions.h"
#include "engines/runs/progress.h"

#include <QElapsedTimer>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

const QString kPerformance = QStringLiteral("PERFORMANCE");

// The columns of a shape that fill the members, in the shape's order.
template <class Row>
RowShape<Row> picked(const RowShape<Row>& whole, std::initializer_list<RowMember<Row>> members) {
    // Goes through the whole shape and not through the members, so a member the shape does not map
    // is left out without an error.
    std::vector<RowColumn<Row>> columns;
    for (const RowColumn<Row>& c : whole.columns())
        if (std::find(members.begin(), members.end(), c.member) != members.end())
            columns.push_back(c);
    return RowShape<Row>(whole.table(), whole.keyColumns(), std::move(columns));
}

// The docket's columns the run reads, not every column of the docket.
const RowShape<DocketRow>& pricedDocketShape() {
    using R = DocketRow;
    // A pricing rule that starts to read another DocketRow field needs that field here too, since
    // the run's query selects just these columns. Price_Held_Docket would not show the gap,
    // because its row comes from the caller.
    static const RowShape<R> shape = picked<R>(Docket_Row_Shape(), {&R::plant,
                                                                    &R::number,
                                                                    &R::physPlant,
                                                                    &R::status,
                                                                    &R::customer,
                                                                    &R::walkinBranch,
                                                                    &R::site,
                                                                    &R::destination,
                                                                    &R::transporter,
                                                                    &R::orderPlant,
                                                                    &R::orderNumber,
                                                                    &R::contract,
                                                                    &R::externalSupp,
                                                                    &R::retShdPlant,
                                                                    &R::batchBook,
                                                                    &R::cancelRef,
                                                                    &R::retPlantNum,
                                                                    &R::invoiceNumber,
                                                                    &R::custWaitTime,
                                                                    &R::tranWaitTime,
                                                                    &R::qnt,
                                                                    &R::custDist,
                                                                    &R::tranDist,
                                                                    &R::actualDist,
                                                                    &R::partialTranCust,
                                                                    &R::partialTranTrns,
                                                                    &R::itemPrice,
                                                                    &R::itemPriceBase,
                                                                    &R::transCost,
                                                                    &R::waitCost,
                                                                    &R::rawMatCost,
                                                                    &R::transPrice,
                                                                    &R::transPriceBase,
                                                                    &R::waitPrice,
                                                                    &R::waitPriceBase,
                                                                    &R::extraPrice,
                                                                    &R::extraPriceBase,
                                                                    &R::additionalsPrice,
                                                                    &R::additionalsCost,
                                                                    &R::item,
                                                                    &R::truckNo,
                                                                    &R::trailerNo,
                                                                    &R::transportFlag,
                                                                    &R::fixedPrice,
                                                                    &R::fixedTransPrice,
                                                                    &R::fixedTransCost,
                                                                    &R::date,
                                                                    &R::arrive,
                                                                    &R::leaveSite});
    return shape;
}

// The site's columns the run reads: its tax code and contract.
const RowShape<SiteRow>& pricedSiteShape() {
    static const RowShape<SiteRow> shape =
        picked<SiteRow>(Site_Row_Shape(), {&SiteRow::vatCode, &SiteRow::contract});
    return shape;
}

// Writes the docket's values; `stored`, the docket as read, takes the values written.
void writeDocket(DocketPriceRun& run, const DocketPricing& d, DocketRow& stored) {
    // An invoiced docket can still take its costs, so only a run without the cost side has nothing
    // to write for it.
    if (d.invoiced && !run.cost)
        return;
    // The first VAT code of 1 or more wins: the site's, then d.vatType, then the plant's. With a
    // site VAT of 0 and a vatType of 3 the result is 3; the plant's value is taken as it is.
    const int vat = d.siteVat >= 1 ? d.siteVat : d.vatType >= 1 ? d.vatType : d.plantRow.vat;
    DocketRow r;
    r.plant = d.row.plant;
    r.number = d.row.number;
    r.actualDist = double(Delphi_Round(d.actualDist));
    r.invoiceBranch = -d.company;
    r.invoiceNumber = -d.invoiceAccount;
    r.status = d.status;
    r.contract = d.contract;
    // VAT code and payment term share one number, the term in the lower three digits: VAT 2 with a
    // term of 30 gives 2030. Without a term the value is -1, whatever the VAT code.
    r.extraFactor = d.paymentTerm > 0 ? vat * 1000 + d.paymentTerm : -1;
    r.custWaitTime = d.custWait;
    r.waitPrice = Pricing_Cents(d.wait);
    r.partialTranCust = d.custShort;
    r.itemPrice = Pricing_Cents(d.itemAmount);
    r.additionalsPrice = Pricing_Cents(d.additions);
    r.transPrice = Pricing_Cents(d.trans);
    r.extraPrice = Pricing_Cents(d.shortAmt);
    r.itemPriceBase = Pricing_Cents(d.itemBase);
    r.transPriceBase = Pricing_Cents(d.transBase);
    r.waitPriceBase = Pricing_Cents(d.waitBase);
    r.extraPriceBase = Pricing_Cents(d.shortBase);
    r.custDist = double(Delphi_Round(d.custDist));
    r.tranWaitTime = d.tranWait;
    r.waitCost = Pricing_Cents(d.waitCost);
    r.partialTranTrns = d.tranShort;
    r.additionalsCost = Pricing_Cents(d.additionsCost);
    r.rawMatCost = Pricing_Cents(d.rawCost);
    // The carrier's short-load cost is stored inside the transport cost; of its own only the
    // quantity is kept, in partialTranTrns.
    r.transCost = Pricing_Cents(d.transCost + d.carrierShortCost);
    r.tranDist = double(Delphi_Round(d.tranDist));
    // The same sides go to the write and to takePriced, so that stored follows what went to the
    // database. With different ones Price_Held_Docket could return a row that does not match the
    // table.
    const DocketPriceWrites::Sides sides{d.invoiced, run.price, run.cost, run.storeDetails};
    Show_Debug_Msg(run.writes.writePriced(r, sides));
    DocketPriceWrites::takePriced(stored, r, sides);
}

void writeDetails(const DocketPriceRun& run, const DocketPricing& d) {
    if (!run.price || !run.storeDetails)
        return;
    // Old lines go first, so pricing a docket again replaces its details instead of doubling them.
    // This happens inside priceDocket's transaction, so a failed insert does not leave the docket
    // without its earlier details.
    Exec_Sql(QStringLiteral("delete from XQ_SHD_PRICE_CALC where SPC_SHD_PLANT = :P and SPC_SHD_NUMBER = :N"),
             {{"P", d.row.plant}, {"N", d.row.number}});
    // SPC_CALC_REF is bound as text and carries ref_code_2 only for lines whose ref_type_2 is 0;
    // for the other types it is "0".
    for (const TMyItem& line : run.details)
        Exec_Sql(QStringLiteral(
                     "insert into XQ_SHD_PRICE_CALC (SPC_SHD_PLANT,SPC_SHD_NUMBER, SPC_ITEM, SPC_CALC_TYPE, "
                     "SPC_CALC_REF, SPC_ITEM_QTY, SPC_ITEM_PRICE)  values(:SPC_SHD_PLANT,:SPC_SHD_NUMBER, "
                     ":SPC_ITEM, :SPC_CALC_TYPE, :SPC_CALC_REF, :SPC_ITEM_QTY, :SPC_ITEM_PRICE) "),
                 {{"SPC_SHD_PLANT", d.row.plant},
                  {"SPC_SHD_NUMBER", d.row.number},
                  {"SPC_ITEM", line.ITEM_CODE_I},
                  {"SPC_CALC_TYPE", line.ref_type_2},
                  {"SPC_CALC_REF", QString::number(line.ref_type_2 == 0 ? line.ref_code_2 : 0)},
                  {"SPC_ITEM_QTY", line.Quantity},
                  {"SPC_ITEM_PRICE", line.Amount_Net}});
}

// Prices one docket: its rules in their order, its writes in one transaction (a savepoint inside the
// caller's). Returns the docket as it is stored afterwards.
DocketRow priceDocket(DocketPriceRun& run, const DocketRow& row, const SiteRow& site) {
    run.startDocket();
    DocketPricing d = Docket_Pricing_Of(row, site);
    DocketRow stored = row;
    // Opened ahead of the rules because additions are written as well as the row and the details,
    // and all have to commit together. An exception from a rule skips the commit below.
    DbTransaction tx;
    // The rules share d and run, and a later one can build on what the earlier ones left there, so
    // keep their order. writeDocket reads d and writeDetails reads run.details, hence both follow
    // the last rule.
    Price_Base_Values(d, run);
    Price_Item_Amount(d, run);
    Price_Generated_Additions(d, run);
    Price_Distances(d, run);
    Price_Cost_Side(d, run);
    Price_Customer_Transport(d, run);
    Price_Customer_Additions(d, run);
    writeDocket(run, d, stored);
    writeDetails(run, d);
    tx.commit();
    return stored;
}

// The automatic additions' rows are checked against the database once for the whole run.
struct AdditionsPass {
    // Remembers whether this object began the pass; if Begin_Additions_Pass returned false, the
    // destructor leaves the pass alone.
    bool began = Begin_Additions_Pass();
    // Runs on an exception too, so a docket that fails does not leave the pass open.
    ~AdditionsPass() {
        if (began)
            End_Additions_Pass();
    }
};

// The performance log of a run: its start, its count, and its rate at the end.
class RunLog {
public:
    RunLog() {
        Write_Log(QStringLiteral("Start Calc Ship Doc."), kPerformance);
        m_timer.start();
        Dm_additions();
    }
    void before(int count) {
        m_count = count;
        Write_Log(QStringLiteral("Before Calc (%1)").arg(count), kPerformance);
    }
    void after() {
        const double seconds = m_timer.elapsed() / 1000.0;
        // 50 dockets in 4 seconds give 12.5. A run shorter than a millisecond reads as 0 seconds,
        // and the rate is then 0 rather than a division by zero.
        const double rate = seconds > 0 ? Round_By(QStringLiteral("R"), m_count / seconds, 0.01) : 0;
        Write_Log(QStringLiteral("After Calc (%1 Trans Per Second)").arg(rate), kPerformance);
    }

private:
    QElapsedTimer m_timer;
    int m_count = 0;
};

// The run over the dockets the conditions select; `params` binds their values, and a run of bound
// values only is kept prepared, so a docket priced one at a time is not parsed again each time.
int priceDockets(const QStringList& conditions, SqlParams params, bool price, bool cost, bool custDistance,
                 bool carrierDistance, bool produced, const ItemRow* knownItem = nullptr) {
    RunLog log;
    TQZRZQQuery dockets;
    dockets.setDatabaseNumber(0);
    dockets.addSql(QStringLiteral("Select ") + pricedDocketShape().columnList() + QStringLiteral(", ") +
                   pricedSiteShape().columnList() + QStringLiteral(" from ") + Docket_Row_Shape().table() +
                   QLatin1Char(',') + Site_Row_Shape().table() + QStringLiteral(" where "));
    // An inner join: a docket whose site row does not exist drops out here, so it is neither
    // priced nor counted.
    dockets.addSql(
        // No walk-in branch is 0, also where an older row or another program left it empty.
        QStringLiteral(
            " coalesce(SHD_WALKIN_CUST_BR, 0) = SITE_ACC_BRANCH and SHD_CUST_CODE = SITE_ACCOUNT_NO "
            "and SHD_SITE = SITE_NUMBER "));
    for (const QString& condition : conditions)
        dockets.addSql(condition);
    // Dockets with the same invoice number, site and item come one after another; plant and number
    // at the end settle the order of dockets with equal dates.
    dockets.addSql(
        QStringLiteral(" Order by SHD_INVOICE_NO , SHD_SITE , SHD_ITEM, SHD_DATE, SHD_PLANT, SHD_NUMBER"));
    if (params.size() > 0) {
        Keep_On_Server(dockets); // each value is compared with a column
        for (const auto& [name, value] : params)
            dockets.ParamByName(QString::fromLatin1(name)).setValue(value);
    }
    dockets.Open();
    const int count = dockets.RecordCount();
    // Eleven dockets or more make a large run, ten do not. Only a large run opens a progress
    // window, and only a small one accepts the caller's item.
    const bool many = count > 10;
    DocketPriceRun run(price, cost, custDistance, carrierDistance, produced, many);
    if (knownItem && !many)
        run.knowItem(*knownItem);
    std::unique_ptr<ProgressWindow> progress;
    if (many) {
        progress = Open_Progress_Window();
        progress->Prg_Start(count, Translate_Word(QStringLiteral("Calc. Price for Tickets")));
    }
    log.before(count);
    // The query view is a window: not while the caller holds a transaction (the plant program builds
    // a docket and prices it inside its own).
    if (Transactions_Held() == 0)
        Show_Debug_Qry(&dockets);
    {
        AdditionsPass pass;
        // Both builders read the same joined record, each through its own shape, and are made once
        // before the loop; build then takes the values of the current record.
        const RowBuilder<DocketRow> docket(pricedDocketShape(), dockets);
        const RowBuilder<SiteRow> site(pricedSiteShape(), dockets);
        for (dockets.First(); !dockets.Eof(); dockets.Next()) {
            priceDocket(run, docket.build(), site.build());
            if (progress)
                progress->Prg_Add(1);
        }
    }
    progress.reset();
    log.after();
    return count;
}

// The site of the docket, as the run's query joins it.
std::optional<SiteRow> siteOf(const DocketRow& d) {
    const RowShape<SiteRow>& sites = Site_Row_Shape();
    // Must find the same site as the join in priceDockets, on the same three columns; otherwise a
    // held docket and a selected one could be priced with different tax codes or contracts. The
    // text is static, so it is put together once.
    static const QString sql = QStringLiteral("select ") + sites.columnList() + QStringLiteral(" from ") +
                               sites.table() +
                               QStringLiteral(" where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A and "
                                              "SITE_NUMBER = :N");
    auto q = Open_Kept_Sql(sql, {{"B", d.walkinBranch}, {"A", d.customer}, {"N", d.site}});
    if (q->Eof())
        return std::nullopt;
    return RowBuilder<SiteRow>(sites, *q).build();
}

} // namespace

// Passes no bound values: the conditions carry theirs as text, so this statement is not one of
// those kept prepared.
int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                          bool carrierDistance, bool produced) {
    return priceDockets(conditions, {}, price, cost, custDistance, carrierDistance, produced);
}

// Binds plant and number, so the statement text is the same for every docket and can stay
// prepared. The result is 0 when the docket or its site is missing.
int Calc_One_Ship_Docket(int plant, int number, bool produced, const ItemRow* item) {
    return priceDockets({QStringLiteral("and SHD_PLANT = :SP"), QStringLiteral("and SHD_NUMBER = :SN")},
                        {{"SP", plant}, {"SN", number}}, true, true, true, true, produced, item);
}

std::optional<PricedDocket> Price_Held_Docket(const DocketRow& docket, bool produced, const ItemRow* item) {
    RunLog log;
    const std::optional<SiteRow> site = siteOf(docket);
    const int count = site ? 1 : 0;
    DocketPriceRun run(true, true, true, true, produced, false);
    if (item)
        run.knowItem(*item);
    log.before(count);
    std::optional<PricedDocket> priced;
    if (site) {
        AdditionsPass pass;
        // Braced initialisers are evaluated left to right, so the docket is priced before the
        // plant is looked up in the run.
        priced = PricedDocket{priceDocket(run, docket, *site), run.plantInfo(docket.plant).found};
    }
    // Logged without a site too, with a count of 0 and a rate of 0; priced is then still empty.
    log.after();
    return priced;
}

int Calc_One_Ship_Docket(const DocketRow& docket, bool produced, const ItemRow* item) {
    return Price_Held_Docket(docket, produced, item) ? 1 : 0;
}
