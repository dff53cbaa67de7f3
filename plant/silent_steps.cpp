/*
 * Fills the plant context's step hooks with small lambdas that forward to the alarm mail setup and
 * the material-usage run.
 */
#include "plant/silent_steps.h"

#include "plant/alarms.h"
#include "plant/batchunit/load/mat_use_calc.h"
#include "plant/plant_context.h"

void Install_Alarm_Steps() {
    PlantCycleSteps& s = Plant().steps;
    s.LoadMailParameters = [] { return LoadMailParameters(); };
    s.Setup_Mail = [] {
        InitializeMail();
        LoadSettings();
    };
    s.Material_Usage_Calc = [](BatchUnit& unit) { RunCalculation(unit); };
}
