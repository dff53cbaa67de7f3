#pragma once
// What both programs install of the screen engine before they make their main data module: the debug
// query view, the query-by-form range step, the forms' start-up steps and the host form, which the
// main data module creates once its connections are open. One list, so that the programs agree.

void Install_Screen_Engine();
