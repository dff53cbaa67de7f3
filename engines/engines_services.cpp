/*
 * Creates the batch cards and contract caches the core services ask for and runs the one global
 * progress window. The window is given a reference to m_globalProgress, the same state that
 * progress() hands out, so work that updates the state never needs the window itself. Stopping
 * closes the window and marks the state as not running.
 */
#include "engines/engines_services.h"

#include "engines/batch_card.h"
#include "engines/contracts.h"

EnginesServices::EnginesServices() = default;

EnginesServices::~EnginesServices() = default;

std::unique_ptr<TBatch_card> EnginesServices::Create_Batch_card() {
    return std::make_unique<BatchCard>();
}

std::shared_ptr<ContractCache> EnginesServices::Create_Contract_Cache() {
    return std::make_shared<ContractCache>();
}

std::shared_ptr<TransContractCache> EnginesServices::Create_Trans_Contract_Cache() {
    return std::make_shared<TransContractCache>();
}

int EnginesServices::Contract_Trans_contract_no(int contract) {
    return Contract_Trans_Contract(contract);
}

void EnginesServices::start_global_progress(const QString& frm_text_prm) {
    // Closing a Tfrm_Progress writes running = false into the state it follows, so the old window
    // goes before that state is reset.
    m_globalWindow.reset();
    m_globalProgress = ProgressState{true, 0, 0, 0, {}};
    m_globalWindow = Open_Progress_Window();
    m_globalWindow->start_global_progress(frm_text_prm, m_globalProgress);
}

void EnginesServices::stop_global_progress() {
    m_globalWindow.reset();
    m_globalProgress.running = false;
}

ProgressState& EnginesServices::progress() {
    return m_globalProgress;
}

void Install_Engines_Services() {
    Set_Engine_Services(std::make_unique<EnginesServices>());
}
