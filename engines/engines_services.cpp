#include "engines/engines_services.h"

EnginesServices::EnginesServices() = default;

void Install_Engines_Services() {
    Set_Engine_Services(std::make_unique<EnginesServices>());
}
