#include "engines/engines_services.h"

#include "engines/batch_card.h"

EnginesServices::EnginesServices() = default;

std::unique_ptr<TBatch_card> EnginesServices::Create_Batch_card() {
    return std::make_unique<BatchCard>();
}

void Install_Engines_Services() {
    Set_Engine_Services(std::make_unique<EnginesServices>());
}
