#pragma once
// The customer screens other subsystems open by class name: the program registers them at start.

void Register_Customers_Forms();
