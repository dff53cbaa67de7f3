/*
 * Passes the engine services on to the free functions of pricing and runs, turning requests into
 * their structures and their results into plain values. A cache given by the caller is used as it
 * is, so several calls can share what it holds. The object's own state is the global progress: a
 * state that callers change through progress() and a window opened on it. Install_Engines_Services
 * makes one instance the program's services.
 */
#include "engines/services/engines_services.h"

#include "core/types/rounding.h"
#include "engines/batch/batch_card.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/item_cost.h"
#include "engines/pricing/item_price.h"
#include "engines/pricing/trans_price.h"
#include "engines/runs/ship_dock_prices.h"
#include "engines/runs/supp_dock_prices.h"

EnginesServices::EnginesServices() = default;

EnginesServices::~EnginesServices() = default;

std::unique_ptr<TBatch_card> EnginesServices::Create_Batch_card() {
    return std::make_unique<BatchCard>();
}

namespace {

// The caller's cache, or one for this call alone.
template <class Cache> Cache& cacheOf(Cache* given, std::unique_ptr<Cache>& own) {
    if (given)
        return *given;
    // The new cache belongs to the calling method's local pointer, so the reference lasts until
    // that method returns.
    own = std::make_unique<Cache>();
    return *own;
}

} // namespace

// Prices a quantity of 1. `price` is set whatever the outcome, so the result has to be looked at
// before the price is used; the payment term found is dropped.
int EnginesServices::Get_Contract_Item_Price(const ContractPriceRequest& request, ContractCache* cache,
                                             int& contract, double& price) {
    std::unique_ptr<ContractCache> own;
    ItemPriceRequest r;
    r.walkinBranch = request.walkinBranch;
    r.account = request.customer;
    r.site = request.site;
    r.withIndex = request.withIndex;
    r.quantity = 1;
    r.date = request.date;
    r.itemCode = request.itemCode;
    r.plant = request.plant;
    int paymentTerm = 0;
    ItemPrice found;
    const int result = ::Get_Contract_Item_Price(r, cacheOf(cache, own), contract, paymentTerm, found);
    price = found.amount;
    return result;
}

int EnginesServices::Open_Contract_Slot(ContractCache* cache, int contract, DateTime valueDate) {
    std::unique_ptr<ContractCache> own;
    return ::Open_Contract_Slot(cacheOf(cache, own), contract, valueDate);
}

// Both lists hold three values in the same order: transport, wait, short. They are filled even
// when the answer is false.
bool EnginesServices::Calc_Trans_Price_Cost(const TransPriceRequest& request, ContractCache* contracts,
                                            TransContractCache* transContracts, QList<double>& prices,
                                            QList<double>& costs) {
    std::unique_ptr<ContractCache> ownContracts;
    std::unique_ptr<TransContractCache> ownTransContracts;
    TransPricing t;
    // The pricing takes a whole distance: 12.6 becomes 13.
    t.distance = int(Delphi_Round(request.distance));
    t.transContract = request.transContract;
    t.plant = request.plant;
    // The request has a single date, so leaving, arrival and pricing date are the same moment.
    t.leaveSite = t.arrival = t.date = request.date;
    t.itemGroup = request.itemTransGroup;
    t.truckType = request.truckType;
    t.quantity = request.averageTruckSize;
    t.waitMinutes = 0;
    t.contract = request.contract;
    const bool priced = ::Calc_Trans_Price_Cost(t, cacheOf(contracts, ownContracts),
                                                cacheOf(transContracts, ownTransContracts));
    prices = {t.transAmount, t.waitAmount, t.shortAmount};
    costs = {t.transBase, t.waitBase, t.shortBase};
    return priced;
}

int EnginesServices::Contract_Trans_contract_no(int contract) {
    return Contract_Trans_Contract(contract);
}

double EnginesServices::Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date) {
    return ::Get_Item_Mat_Cost(itemCode, plant, batchBook, date);
}

double EnginesServices::Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache* contracts,
                                            TransContractCache* transContracts) {
    std::unique_ptr<ContractCache> ownContracts;
    std::unique_ptr<TransContractCache> ownTransContracts;
    return ::Get_Item_Trans_Cost(request, cacheOf(contracts, ownContracts),
                                 cacheOf(transContracts, ownTransContracts));
}

// The caller keeps the cache alive and passes it as a plain pointer to the pricing calls that are
// to share it.
std::shared_ptr<ContractCache> EnginesServices::Create_Contract_Cache() {
    return std::make_shared<ContractCache>();
}

std::shared_ptr<TransContractCache> EnginesServices::Create_Trans_Contract_Cache() {
    return std::make_shared<TransContractCache>();
}

// Without the leading :: the call would find this method again and recurse without end.
void EnginesServices::Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport,
                                            bool lines) {
    ::Calc_Supp_Dock_Prices(conditions, cost, transport, lines);
}

int EnginesServices::Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost,
                                           bool custDistance, bool carrierDistance, bool produced) {
    return ::Calc_Ship_Dock_Prices(conditions, price, cost, custDistance, carrierDistance, produced);
}

// The old window is closed before the state it follows is overwritten, and the new state is
// complete before the next window gets it. A second start without a stop therefore begins again
// from zero.
void EnginesServices::start_global_progress(const QString& frm_text_prm) {
    m_globalWindow.reset();
    m_globalProgress = ProgressState{true, 0, 0, 0, {}};
    m_globalWindow = Open_Progress_Window();
    m_globalWindow->start_global_progress(frm_text_prm, m_globalProgress);
}

// Clears only the running flag; the other values stay as they were until the next start.
void EnginesServices::stop_global_progress() {
    m_globalWindow.reset();
    m_globalProgress.running = false;
}

// A reference to the live state, not a copy: what the caller changes in it is what the window
// follows.
ProgressState& EnginesServices::progress() {
    return m_globalProgress;
}

void Install_Engines_Services() {
    Set_Engine_Services(std::make_unique<EnginesServices>());
}
