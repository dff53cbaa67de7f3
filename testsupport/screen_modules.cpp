#include "testsupport/screen_modules.h"

ScreenModules::ScreenModules()
    : m_values(std::make_unique<TDm_Values>()), m_kinds(std::make_unique<Tdm_Kind>()) {
    Set_Dm_Values(m_values.get());
    Set_dm_Kind(m_kinds.get());
}

ScreenModules::~ScreenModules() {
    Set_Dm_Values(nullptr);
    Set_dm_Kind(nullptr);
}
