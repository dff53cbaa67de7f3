#pragma once
// This subsystem's answers to what the core services and the screen engine ask of it. Each program
// installs it in its main; entries not built here keep the default's "not available" answer.

#include "core/services/engine_services.h"

class EnginesServices : public UnavailableEngineServices {
public:
    EnginesServices();

    std::unique_ptr<TBatch_card> Create_Batch_card() override;
};

// Installs EnginesServices as the program's engine services.
void Install_Engines_Services();
