#pragma once
// This subsystem's answers to what the core services and the screen engine ask of it. Each program
// installs it in its main; entries not built here keep the default's "not available" answer.

#include "core/services/engine_services.h"
#include "engines/runs/progress.h"

#include <memory>

class EnginesServices : public UnavailableEngineServices {
public:
    EnginesServices();
    ~EnginesServices() override;

    std::unique_ptr<TBatch_card> Create_Batch_card() override;

    // Item prices and transport prices through the pricing routines; a null cache stands for a cache
    // of that one call.
    int Get_Contract_Item_Price(const ContractPriceRequest& request, ContractCache* cache, int& contract,
                                double& price) override;
    int Open_Contract_Slot(ContractCache* cache, int contract, DateTime valueDate) override;
    bool Calc_Trans_Price_Cost(const TransPriceRequest& request, ContractCache* contracts,
                               TransContractCache* transContracts, QList<double>& prices,
                               QList<double>& costs) override;
    int Contract_Trans_contract_no(int contract) override;
    double Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date) override;
    double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache* contracts,
                               TransContractCache* transContracts) override;
    std::shared_ptr<ContractCache> Create_Contract_Cache() override;
    std::shared_ptr<TransContractCache> Create_Trans_Contract_Cache() override;
    void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport, bool lines) override;
    int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                              bool carrierDistance, bool produced) override;

    // The global progress window follows progress(); Dravik shows it, elsewhere nothing shows.
    void start_global_progress(const QString& frm_text_prm) override;
    void stop_global_progress() override;
    ProgressState& progress() override;

private:
    ProgressState m_globalProgress;
    // Declared after the state it follows, so it closes first.
    std::unique_ptr<ProgressWindow> m_globalWindow;
};

// Installs EnginesServices as the program's engine services.
void Install_Engines_Services();
