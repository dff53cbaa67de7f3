#pragma once
// What an item costs a customer on a date: the contract that applies (the given one, else the
// site's, the plant's walk-in price list or the account's), the item's price line in the version in
// force, base contracts and discounts, base items and included items, and the price index. Result
// codes are those of the line search: 0, 1, 2 and 10 priced, 99 no line, 100 no contract or a
// recursion that came back to itself.
//
// Price runs share a cache of ten open contracts (and ten open transport contracts) between
// dockets. A slot is reused whenever another contract is asked for, also by a recursive call: a
// routine reads what it needs from its slot before it recurses.

#include "core/services/engine_services.h"
#include "core/types/datetime.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/my_item.h"
#include "engines/pricing/trn_contracts.h"

#include <QHash>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What a price run reads besides the contracts' own rows, kept for the run once it asks for it: the
// pricing fields of the items it meets, which contracts exist, the contract of a site, of an account
// and the walk-in price list of a plant. The run drops it at its end; it is never kept across runs.
struct PriceRunReads {
    struct Item {
        bool found = false;
        int prcCalc = 0;
        QString baseItem;
        double baseQuantity = 0;
    };
    QHash<QString, Item> items;
    QHash<int, bool> contractExists;
    // The contract rows read, by number; nothing for a number no contract has.
    QHash<int, std::optional<ContractRow>> contractRows;
    QHash<std::pair<int, std::pair<int, int>>, int> siteContracts; // (walk-in branch, (account, site))
    QHash<int, int> walkinLists;
    QHash<int, int> accountContracts;
};

// The contract's row, read once for the run that keeps its reads (`kept`), every time without.
std::optional<ContractRow> Run_Contract_Row(int contract, PriceRunReads* kept);

// The ten slots of a price run's contract modules. A run that keeps its reads also keeps each module a
// slot gives up for another contract, and hands it back when its contract is asked for again, so a
// contract met in the run is read once; the slot choice itself does not change.
template <class Module> class ModuleSlots {
public:
    static constexpr int kSlots = 10;
    // The module of slot 1 to 10, made when first asked for: most runs meet fewer contracts than slots.
    Module& slot(int n) {
        std::unique_ptr<Module>& m = m_modules.at(size_t(n - 1));
        if (!m)
            m = std::make_unique<Module>();
        return *m;
    }
    // What slot n holds and its hit counter, those of a new module while it has none.
    int contractOf(int n) const {
        const std::unique_ptr<Module>& m = m_modules.at(size_t(n - 1));
        return m ? m->Contract_No : 0;
    }
    int hitsOf(int n) const {
        const std::unique_ptr<Module>& m = m_modules.at(size_t(n - 1));
        return m ? m->Hit_Counter : Module::kNewHitCounter;
    }

    // Keeps the modules that slots give up from now on until the cache is dropped (see useFor).
    void keepModules() { m_keep = true; }
    // Called when slot n was chosen for the contract. While modules are kept and the slot holds another
    // contract, the slot's module is kept aside and the slot gets the module kept for this contract
    // (or a new one), with the slot's hit counter, so the slot choice runs as before and a contract met
    // earlier in the run is not read again. Modules kept aside live as long as the cache: a caller up
    // the stack may still read the one it started with.
    void useFor(int n, int contract) {
        if (!m_keep || contract == 0)
            return;
        slot(n);
        std::unique_ptr<Module>& held = m_modules.at(size_t(n - 1));
        if (held->Contract_No == contract)
            return;
        std::unique_ptr<Module> next;
        if (auto it = m_parked.find(contract); it != m_parked.end()) {
            next = std::move(it->second);
            m_parked.erase(it);
        } else {
            next = std::make_unique<Module>();
        }
        next->Hit_Counter = held->Hit_Counter;
        const int given = held->Contract_No;
        if (given != 0 && m_parked.find(given) == m_parked.end())
            m_parked.emplace(given, std::move(held));
        else
            m_spent.push_back(std::move(held));
        held = std::move(next);
    }

private:
    std::array<std::unique_ptr<Module>, kSlots> m_modules;
    bool m_keep = false;
    std::map<int, std::unique_ptr<Module>> m_parked;
    std::vector<std::unique_ptr<Module>> m_spent;
};

class ContractCache : public ModuleSlots<TDm_Contracts> {
public:
    // From now on until the cache is dropped, what pricing reads is kept: the contracts met, and the
    // items, sites, accounts and walk-in lists asked for. For a run that prices many documents and does
    // not change those rows meanwhile.
    void keepRunReads() {
        keepModules();
        if (!m_runReads)
            m_runReads = std::make_unique<PriceRunReads>();
    }
    // The reads kept, or nullptr when every look-up reads the database.
    PriceRunReads* runReads() { return m_runReads.get(); }
    // Whether pricing's own log is written, asked once for the cache's life.
    bool logsPricing();

private:
    std::unique_ptr<PriceRunReads> m_runReads;
    std::optional<bool> m_logsPricing;
};

class TransContractCache : public ModuleSlots<TDm_trn_Contracts> {
public:
    // From now on until the cache is dropped, the transport contracts met are kept.
    void keepRunReads() { keepModules(); }
};

// The context of one price request, handed down the recursion.
struct ItemPriceContext {
    ContractCache& cache;
    DateTime date;
    int plant = 0;
    bool allComponents = false; // an item priced through included items counts as priced when one is
    bool withIndex = true;
    TMyItemList* details = nullptr;
};

// The amount for the whole quantity and the list unit price it starts from.
struct ItemPrice {
    double amount = 0;
    double base = 0;
};

struct ItemPriceRequest {
    int walkinBranch = 0;
    int account = 0;
    int site = 0;
    TMyItemList* details = nullptr;
    bool allComponents = false;
    bool withIndex = true;
    double quantity = 1;
    DateTime date;
    QString itemCode;
    int plant = 0;
};

// Prices the item from the contract that applies; contract is in and out (the one chosen, possibly 0)
// and a payment term found replaces paymentTerm.
int Get_Contract_Item_Price(const ItemPriceRequest& request, ContractCache& cache, int& contract,
                            int& paymentTerm, ItemPrice& price);
// The recursive core: the item under the contract for the quantity. paymentTerm -1 means not yet
// known; the first line found sets it.
int Price_calc_r(int contract, const QString& item, bool withDetails, int depth, double quantity,
                 const ItemPriceContext& context, int& paymentTerm, ItemPrice& price);
// The unit price (quantity 1) through a cache of its own; 0 when not priced. contract is in and out.
double Get_item_price_full(int walkinBranch, int account, int site, bool allComponents, bool withIndex,
                           DateTime date, const QString& itemCode, int plant, int& contract, int& result);
// The same for a contract alone.
double Get_item_price(int contract, int plant, const QString& itemCode, bool allComponents, bool withIndex,
                      DateTime date, int& result);

// The slot 1 to 10 for the contract: the one that holds it, else the least hit.
int Find_Contract_Slot(ContractCache& cache, int contract);
int Find_Trn_Contract_Slot(TransContractCache& cache, int contract);
// Opens the contract at the date in its slot; the slot, or 0 when it does not open.
int Open_Contract_Slot(ContractCache& cache, int contract, DateTime date);
