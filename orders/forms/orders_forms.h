#pragma once
// The order screens other subsystems open by class name: the program registers them at start.

void Register_Orders_Forms();
