#pragma once
// What Dravik links besides its start-up: the forms each subsystem registers and the services the
// lower folders call through core, installed once before the first ini read. The program and the
// test that opens every screen of the shipped menus install the same set.

void Install_Dravik_Parts();
