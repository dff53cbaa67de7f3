#pragma once
// The docket screens other subsystems open by class name: the program registers them at start.

void Register_Dockets_Forms();
