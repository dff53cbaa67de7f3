/*
 * Selects entry dockets with one query and prices them one after another through a single
 * SuppDockRun, whose truck, account, plant, item and contract caches last for the whole selection.
 * For each docket the header is read first, then the lines are priced, then the transport, and
 * last the header is written. The order matters: going through the lines fills in the contract,
 * the item group and the material total that the later steps use. Line costs are stored in
 * hundredths but handled here in whole units, as the docket's own costs are.
 */
#include "engines/runs/supp_dock_prices.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/dispatch/trip_times.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/supp_dock_writes.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "customers/rows/contract_rows.h"
#include "engines/pricing/item_price.h"
#include "engines/pricing/trans_price.h"
#include "engines/runs/progress.h"
#include "engines/runs/supp_dock_line_writes.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <optional>

namespace {

// Get_Site_Distance's answer when the receiving plant's own distance row served.
constexpr int kPlantOwnRow = -2;

// Cuts trailing characters up to and including the space, so tabs and control characters go too,
// while leading blanks stay. Both the map's keys and the docket's truck number pass through it, so
// "12 " and "12" meet.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= u' ')
        --n;
    return text.left(n);
}

// All trucks by number, read once per run; of trucks sharing a number the lowest id is the one found.
QHash<QString, TruckRow> trucksByNumber() {
    const RowShape<TruckRow>& shape = Truck_Row_Shape();
    const auto q =
        Open_Sql(QStringLiteral("select %1 from %2 order by TRU_ID").arg(shape.columnList(), shape.table()));
    const RowBuilder<TruckRow> builder(shape, *q);
    QHash<QString, TruckRow> trucks;
    for (; !q->Eof(); q->Next()) {
        TruckRow row = builder.build();
        const QString number = withoutTrailingBlanks(row.number);
        // Rows come in TRU_ID order, so the first one in has the lowest id; a plain insert would
        // replace it with a later truck.
        if (!trucks.contains(number))
            trucks.insert(number, std::move(row));
    }
    return trucks;
}

// An account's invoicing, read again only when the account changes from one docket to the next.
struct DocketAccount {
    // No account read yet: the first other code makes take() read.
    int code = -1;
    bool found = false;
    int invoiceAccount = 0; // the main account, else the account itself
    int contract = 0;

    // Sets the fields together, so they belong to one account. With main account 120, account 500
    // is invoiced to 120; with main account 0, to 500 itself. An account without a row is
    // remembered too, with `found` false and contract 0.
    void take(int account) {
        if (account == code)
            return;
        code = account;
        const auto row = Read_Account(account);
        found = row.has_value();
        const int main = found ? row->mainAccount : 0;
        invoiceAccount = main > 0 ? main : account;
        contract = found ? row->contract : 0;
    }
};

// One object serves a whole run, so a truck, plant or item changed after it was read is not seen
// until the next run. Supplier and hauler are held apart, so reading one does not push out the
// other.
class SuppDockRun {
public:
    SuppDockRun(bool cost, bool transport)
        : m_cost(cost), m_transport(transport), m_trucks(trucksByNumber()) {}

    void priceDocket(TQZRZQQuery& d);

private:
    // The working values of one docket. priceDocket makes a fresh one each time, so no contract,
    // item group or cost carries over from the docket before.
    struct Docket {
        int branch = 0;
        int number = 0;
        int plant = 0;
        int supplier = 0;
        int hauler = 0;
        int site = 0;
        DateTime date;
        int company = 0;
        // In a cost run it starts at 0 and the item pricing receives it by reference.
        int contract = 0;
        int itemGroup = 0; // the transport group of line 1's item
        double materialCost = 0;
    };

    void priceLines(Docket& k);
    // The hauler's transport cost, or the stored one when it cannot be priced.
    double transportCost(const Docket& k, TQZRZQQuery& d, double stored);

    bool m_cost;
    bool m_transport;
    // The company of a plant and the transport group of an item, each read once per run.
    int plantCompany(int plant);
    std::optional<int> itemTransportGroup(const QString& item);

    QHash<QString, TruckRow> m_trucks; // by number, trailing blanks dropped
    QHash<int, int> m_plantCompanies;
    QHash<QString, std::optional<int>> m_itemGroups; // nothing for a code no item has
    DocketAccount m_supplier;
    DocketAccount m_hauler;
    ContractCache m_contracts;
    TransContractCache m_transContracts;
};

// A plant without a row is kept as company 0, so it is not looked up again; the invoice branch
// written from it is then 0.
int SuppDockRun::plantCompany(int plant) {
    if (const auto found = m_plantCompanies.constFind(plant); found != m_plantCompanies.cend())
        return *found;
    const auto row = Read_Plant(plant);
    return *m_plantCompanies.insert(plant, row ? row->company : 0);
}

std::optional<int> SuppDockRun::itemTransportGroup(const QString& item) {
    // Codes compare without case, as the table's do.
    const QString key = item.toUpper();
    if (const auto found = m_itemGroups.constFind(key); found != m_itemGroups.cend())
        return *found;
    const auto row = Lookup_Item_Code(item);
    // An unknown code is stored as nothing, so its next appearance is answered from the map
    // without another query.
    return *m_itemGroups.insert(key, row ? std::optional<int>(row->transportGroupT) : std::nullopt);
}

// Goes through the lines by number, adding to the material total and writing each priced line at
// once. A line without an item code is neither priced nor added. Without `cost` the lines are not
// rewritten, and the total gathered here is not written by priceDocket.
void SuppDockRun::priceLines(Docket& k) {
    auto lines = Open_Sql(QStringLiteral("select * from XQ_SUPP_DOCK_LINES where SPDL_BRANCH = :B "
                                         "and SPDL_DOCKET_NO = :N order by SPDL_LINE_NO"),
                          {{"B", k.branch}, {"N", k.number}});
    for (; !lines->Eof(); lines->Next()) {
        // Hundredths to whole units: 12345 in the column is 123.45 here.
        const double stored = realOf(*lines, QStringLiteral("SPDL_COST")) / 100;
        // A line priced but not invoiced carries the negated company here, so the test is for
        // above 0, not for different from 0.
        if (intOf(*lines, QStringLiteral("SPDL_INV_BRANCH")) > 0) {
            k.materialCost += stored;
            continue;
        }
        const QString item = lines->FieldByName(QStringLiteral("SPDL_ITEM_CODE")).AsString().trimmed();
        if (item.isEmpty())
            continue;
        const int lineNo = intOf(*lines, QStringLiteral("SPDL_LINE_NO"));
        if (lineNo == 1) {
            // An unknown code leaves the group at 0.
            if (const auto group = itemTransportGroup(item))
                k.itemGroup = *group;
        }
        if (!m_cost)
            continue;
        ItemPriceRequest r;
        r.account = k.supplier;
        r.site = k.site;
        r.withIndex = true;
        r.quantity = realOf(*lines, QStringLiteral("SPDL_QNT"));
        r.date = k.date;
        r.itemCode = item;
        r.plant = k.plant;
        int paymentTerm = 0;
        ItemPrice price;
        // A result up to 10 takes the found amount; a higher one keeps the stored cost, which is
        // then written back and added like a new one. k.contract goes by reference through every
        // call, so what one line's pricing leaves there is what the next line's receives.
        const double cost = Get_Contract_Item_Price(r, m_contracts, k.contract, paymentTerm, price) <= 10
                                ? price.amount
                                : stored;
        // A cost of 12.5 is written as 1250. Company 3 and invoice account 120 go in as -3 and
        // -120, which the next run still takes as not invoiced. The docket's total adds the cost
        // before rounding.
        Set_Supp_Dock_Line_Cost(k.branch, k.number, lineNo, Delphi_Round(cost * 100), -k.company,
                                -m_supplier.invoiceAccount);
        k.materialCost += cost;
    }
}

// Without a known hauler, a transport contract or the plant's own distance, the stored cost is
// returned. Once those are there, a pricing that fails gives 0 and not the stored cost.
double SuppDockRun::transportCost(const Docket& k, TQZRZQQuery& d, double stored) {
    if (!m_hauler.found)
        return stored;
    int truckContract = 0;
    int truckType = 0;
    const QString truckNo = d.FieldByName(QStringLiteral("SPD_TRUCK_NO")).AsString();
    // An empty number skips the lookup, since a truck row with a blank number is held under the
    // empty key and would match it.
    const auto truck =
        truckNo.isEmpty() ? m_trucks.cend() : m_trucks.constFind(withoutTrailingBlanks(truckNo));
    if (truck != m_trucks.cend()) {
        truckType = truck->type;
        // The truck's type counts whoever owns it, but its transport contract only when the
        // docket's hauler is the owner.
        if (truck->owner == k.hauler)
            truckContract = truck->transportContract;
    }
    int transContract = truckContract;
    // The truck's own contract goes first; only at 0 does the contract of the hauler's account
    // supply one.
    if (transContract == 0) {
        const std::optional<ContractRow> c = Read_Contract_Row(m_hauler.contract);
        transContract = c ? c->transportContract : 0;
    }
    if (transContract <= 0)
        return stored;
    SiteDistance distance;
    // Only the receiving plant's own distance row prices: a site's defaults or another plant's row
    // would price a trip nobody measured.
    if (Get_Site_Distance(k.plant, TripKey{0, k.supplier, k.site, 0}, k.date, distance) != kPlantOwnRow)
        return stored;
    TransPricing t;
    t.distance = int(Delphi_Round(distance.carrierDistance));
    t.transContract = transContract;
    t.plant = k.plant;
    t.minimumFlag = false;
    t.waitMinutes = 0;
    t.quantity = realOf(d, QStringLiteral("SPD_RM_QNT"));
    t.date = k.date;
    t.contract = m_hauler.contract;
    t.truckType = truckType;
    // Found by priceLines, which therefore has to run before this.
    t.itemGroup = k.itemGroup;
    return Calc_Trans_Price_Cost(t, m_contracts, m_transContracts) ? t.transAmount : 0;
}

// Accounts and company are settled first because the lines are written with them. The commit comes
// last, so an error on the way leaves this docket's writes uncommitted, while dockets committed
// earlier in the run keep their prices.
void SuppDockRun::priceDocket(TQZRZQQuery& d) {
    Docket k;
    k.branch = intOf(d, QStringLiteral("SPD_BRANCH_NO"));
    k.number = intOf(d, QStringLiteral("SPD_DOCKET_NO"));
    k.plant = intOf(d, QStringLiteral("SPD_PLANT"));
    k.supplier = intOf(d, QStringLiteral("SPD_ACCOUNT"));
    k.hauler = intOf(d, QStringLiteral("SPD_TRANSPORTER"));
    k.site = intOf(d, QStringLiteral("SPD_SITE"));
    k.date = d.FieldByName(QStringLiteral("SPD_DATETIME")).AsDateTime();
    m_supplier.take(k.supplier);
    if (k.hauler > 0)
        m_hauler.take(k.hauler);
    // Without a hauler, m_hauler still holds an earlier docket's account, so it must not be asked;
    // the key is then 0.
    const int haulerInvoice = k.hauler > 0 ? m_hauler.invoiceAccount : 0;
    k.company = plantCompany(k.plant);
    if (!m_cost) {
        k.materialCost = realOf(d, QStringLiteral("SPD_COST"));
        k.contract = intOf(d, QStringLiteral("SPD_CONTRACT_NO"));
    }
    const double storedTransport = realOf(d, QStringLiteral("SPD_TRAN_COST"));
    const bool newTransport = m_transport && k.hauler > 0;

    DbTransaction tx;
    priceLines(k);
    const double transport = newTransport ? transportCost(k, d, storedTransport) : storedTransport;

    SuppDockPricing pricing{k.branch, k.number, std::nullopt, std::nullopt};
    // The marks are written in a cost-only run too, then with the stored transport cost. On an
    // invoiced docket they stay empty, and a transport cost just worked out is dropped.
    if (intOf(d, QStringLiteral("SPD_INV_NUMBER")) <= 0)
        pricing.marks = SuppDockPricing::Marks{-k.company, -haulerInvoice, transport};
    if (m_cost)
        pricing.cost = SuppDockPricing::Cost{k.contract, k.materialCost};
    Write_Supp_Dock_Pricing(pricing);
    tx.commit();
}

} // namespace

// The conditions are appended to a where clause that is already open, which is why they begin with
// "and"; the order clause has to come after them.
void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport, bool lines) {
    TQZRZQQuery dockets;
    dockets.setDatabaseNumber(0);
    if (lines) {
        dockets.addSql(
            QStringLiteral("select * from XQ_SUPP_DOCK, XQ_SUPP_DOCK_LINES where SPDL_BRANCH = SPD_BRANCH_NO "
                           "and SPDL_DOCKET_NO = SPD_DOCKET_NO "));
        dockets.addSql(QStringLiteral(" and SPD_PLANT > 0 and SPD_DOCKET_TYPE = 1 and SPDL_LINE_NO = 1 "));
    } else {
        dockets.addSql(
            QStringLiteral("select * from XQ_SUPP_DOCK where SPD_PLANT > 0 and SPD_DOCKET_TYPE = 1 "));
    }
    for (const QString& condition : conditions)
        dockets.addSql(condition);
    dockets.addSql(QStringLiteral("order by SPD_DOCKET_TYPE, SPD_BRANCH_NO, SPD_DOCKET_NO"));
    dockets.Open();

    SuppDockRun run(cost, transport);
    std::unique_ptr<ProgressWindow> progress;
    // Up to 10 dockets run without a window; `progress` then stays null and the loop passes over
    // it.
    if (dockets.RecordCount() > 10) {
        progress = Open_Progress_Window();
        progress->Prg_Start(dockets.RecordCount(), Translate_Word(QStringLiteral("Calc. In Bound Tickets")));
    }
    for (dockets.First(); !dockets.Eof(); dockets.Next()) {
        run.priceDocket(dockets);
        if (progress)
            progress->Prg_Add(1);
    }
}

// The type given here is tested on top of the selection's fixed type 1, so another type selects
// nothing.
void Calc_One_Supp_Docket(int type, int branch, int number) {
    Calc_Supp_Dock_Prices({QStringLiteral("and SPD_DOCKET_TYPE = %1").arg(type),
                           QStringLiteral("and SPD_BRANCH_NO= %1").arg(branch),
                           QStringLiteral("and SPD_DOCKET_NO = %1").arg(number)},
                          true, true, false);
}
