#pragma once
// The dispatch screens other subsystems and the menus open by class name: the program registers them
// at start.

void Register_Dispatch_Forms();
