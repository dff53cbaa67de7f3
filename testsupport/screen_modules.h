#pragma once
// The screen engine's value and kind data modules, installed for as long as the object lives: a form
// test that builds grids from user tables holds one.

#include "screens/data/data_modules.h"

#include <memory>

class ScreenModules {
public:
    ScreenModules();
    ~ScreenModules();
    ScreenModules(const ScreenModules&) = delete;
    ScreenModules& operator=(const ScreenModules&) = delete;

private:
    std::unique_ptr<TDm_Values> m_values;
    std::unique_ptr<Tdm_Kind> m_kinds;
};
