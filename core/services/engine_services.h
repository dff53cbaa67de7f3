#pragma once
// What the pricing, mix computation and stock posting subsystem offers the core services and the
// screen engine, which are built before it: the batch card, material and transport costs, contract
// prices and the shared progress window. Each program installs the subsystem's implementation in its
// main; until one is installed (or in a program that links none) the default answers every call
// with the operation's failure value and logs "not available".

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One load's batch card. The caller sets the fields, then computes and saves it.
class TBatch_card {
public:
    virtual ~TBatch_card() = default;

    int Plant_no = 0;
    QString Item_Code;
    int Batch_book = 0;
    int Date_time = 0;      // the load key under which the rows are stored (negative: a screen's own)
    DateTime Calc_datetime; // the moment for which mix, prices and modifications are valid
    double Prod_qnt = 0;
    int Cust_code = 0;
    int Mix_Plant = 0;
    int Mix_Batch_Unit = 0;
    bool Keep_Zero_qty = true;

    // Loads the item's mix and totals every raw material's quantity for Prod_qnt: 0, or 99 when the
    // item has no active mix version, 98 when its base item has none.
    virtual int Calc_qnt() = 0;
    // Prices every raw material of the card.
    virtual bool Calc_Cost(bool Get_Cost) = 0;
    // Replaces the card's rows of XQ_TEMP_MIX_COMP.
    virtual bool Save_batch_card(bool With_RM0, bool Per_Cube) = 0;
    // Empties the card; with Clear_mix its stored rows go too. A card that stores nothing has nothing to
    // drop.
    virtual void close(bool Clear_mix) { (void)Clear_mix; }
};

// The cache of up to ten open contracts that price look-ups share; owned by the pricing subsystem.
// A caller keeps one for a run of look-ups; a null cache stands for a cache of that one call.
class ContractCache;
// The cached transport contracts of the transport price routines.
class TransContractCache;

struct ContractPriceRequest {
    int walkinBranch = 0;
    int customer = 0;
    int site = 0;
    bool withIndex = false;
    DateTime date;
    QString itemCode;
    int plant = 0;
};

// One load of averageTruckSize carried the distance under the transport contract at `date`, without
// waiting or short-load billing. The transport contract decides whether it is a price or a cost;
// `price` and `priceDate` only tell the caller's purpose.
struct TransPriceRequest {
    double distance = 0;
    int transContract = 0;
    int plant = 0;
    bool price = true; // false: the cost
    DateTime date;
    DateTime priceDate;
    double averageTruckSize = 0;
    int contract = 0;
    int truckType = 0;
    int itemTransGroup = 0;
};

struct ItemTransCostRequest {
    QString itemCode;
    int plant = 0;
    int transContract = 0;
    double averageTruckSize = 0;
    DateTime date;
    double localDistance = 0;
};

// The shared progress window's state: callers set it, the window (when there is one) shows it.
struct ProgressState {
    bool running = false;
    int jobId = 0;    // a new number restarts the window's clock
    qint64 total = 0; // below 1 while there is no count
    qint64 done = 0;
    QString text; // the status line
};

class EngineServices {
public:
    virtual ~EngineServices() = default;

    virtual std::unique_ptr<TBatch_card> Create_Batch_card() = 0;
    // Material cost per unit of the item at the plant and date; 0 when it cannot be computed.
    virtual double Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date) = 0;
    // Status above 10: no price. contract is in and out (the resolved contract).
    virtual int Get_Contract_Item_Price(const ContractPriceRequest& request, ContractCache* cache,
                                        int& contract, double& price) = 0;
    // The slot 1..10 that holds the contract; 0 when it cannot be opened.
    virtual int Open_Contract_Slot(ContractCache* cache, int contract, DateTime valueDate) = 0;
    // True when a price was found. prices: the transport, waiting and short-load amounts (the load's
    // transport price is prices[0]); costs: the same before the index (the bases).
    virtual bool Calc_Trans_Price_Cost(const TransPriceRequest& request, ContractCache* contracts,
                                       TransContractCache* transContracts, QList<double>& prices,
                                       QList<double>& costs) = 0;
    // Transport cost per unit of the item; 0 when none is found.
    virtual double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache* contracts,
                                       TransContractCache* transContracts) = 0;
    // The transport contract of a contract; 0 when none.
    virtual int Contract_Trans_contract_no(int contract) = 0;
    // Empty caches for a run of look-ups; null where nothing prices.
    virtual std::shared_ptr<ContractCache> Create_Contract_Cache() = 0;
    virtual std::shared_ptr<TransContractCache> Create_Trans_Contract_Cache() = 0;
    // Prices the raw-material entry dockets the condition lines choose (program text, each beginning
    // with "and"): the material lines with `cost`, the hauler's transport with `transport`; with
    // `lines` the conditions may name the columns of each docket's first line.
    virtual void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport,
                                       bool lines) = 0;
    // Prices the delivery dockets the condition lines choose (program text, each beginning with
    // "and"): the customer side with `price`, the cost side with `cost`; the distance flags compute
    // that side's distance, waiting and short load again; `produced` gives status 1 to status 0.
    // Returns the number of dockets selected (0 where nothing prices).
    virtual int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                                      bool carrierDistance, bool produced) = 0;

    // The progress window that follows progress(): its caption, and the state from job 0 on.
    virtual void start_global_progress(const QString& frm_text_prm) = 0;
    virtual void stop_global_progress() = 0;
    virtual ProgressState& progress() = 0;
};

// What a program without the pricing subsystem answers.
class UnavailableEngineServices : public EngineServices {
public:
    std::unique_ptr<TBatch_card> Create_Batch_card() override;
    double Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date) override;
    int Get_Contract_Item_Price(const ContractPriceRequest& request, ContractCache* cache, int& contract,
                                double& price) override;
    int Open_Contract_Slot(ContractCache* cache, int contract, DateTime valueDate) override;
    bool Calc_Trans_Price_Cost(const TransPriceRequest& request, ContractCache* contracts,
                               TransContractCache* transContracts, QList<double>& prices,
                               QList<double>& costs) override;
    double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache* contracts,
                               TransContractCache* transContracts) override;
    int Contract_Trans_contract_no(int contract) override;
    std::shared_ptr<ContractCache> Create_Contract_Cache() override;
    std::shared_ptr<TransContractCache> Create_Trans_Contract_Cache() override;
    void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport, bool lines) override;
    int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                              bool carrierDistance, bool produced) override;
    // The state is kept, so callers that count work still see their numbers; no window shows it.
    void start_global_progress(const QString& frm_text_prm) override;
    void stop_global_progress() override;
    ProgressState& progress() override;

private:
    ProgressState m_progress;
};

EngineServices& Engine_Services();
// Installs the program's implementation (nullptr: back to the default).
void Set_Engine_Services(std::unique_ptr<EngineServices> services);
