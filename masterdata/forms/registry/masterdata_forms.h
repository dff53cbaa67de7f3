#pragma once
// The master-data screens other subsystems open by class name: the program registers them at start.

void Register_Masterdata_Forms();
