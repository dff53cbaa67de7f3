#pragma once
// The invoicing screens other subsystems open by class name: the program registers them at start.

void Register_Billing_Forms();
