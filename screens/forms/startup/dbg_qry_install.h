#pragma once
// The query debug view as the one Show_Debug_Qry opens: a copy of the query's rows in a grid. A
// copy, not a live model: the view only lists what the query read and must not move its cursor.

// Installs the view as the one Show_Debug_Qry opens.
void Install_Debug_Query_View();
