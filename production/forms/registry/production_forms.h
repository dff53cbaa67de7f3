#pragma once
// The production screens other subsystems open by class name: the program registers them at start.

void Register_Production_Forms();
