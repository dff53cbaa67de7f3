#pragma once
// This subsystem's answers to what the core services and the screen engine ask of it. Each program
// installs it in its main; entries not built here keep the default's "not available" answer.

#include "core/services/engine_services.h"
#include "engines/contracts.h"
#include "engines/progress.h"
#include "engines/trn_contracts.h"

#include <memory>

// Ten open contracts and ten transport contracts, the slots the price routines pick by hit count.
class ContractCache {
public:
    TDm_Contracts Slots[10];
};
class TransContractCache {
public:
    TDm_trn_Contracts Slots[10];
};

class EnginesServices : public UnavailableEngineServices {
public:
    EnginesServices();
    ~EnginesServices() override;

    std::unique_ptr<TBatch_card> Create_Batch_card() override;
    std::shared_ptr<ContractCache> Create_Contract_Cache() override;
    std::shared_ptr<TransContractCache> Create_Trans_Contract_Cache() override;

    int Contract_Trans_contract_no(int contract) override;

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
