#pragma once
// The query debug view is a form; the log routines that show it have no widgets. The forms library
// installs the viewer at start, and Show_Debug_Qry calls it.

#include <functional>

class TQZRZQQuery;

using DebugQueryViewer = std::function<void(TQZRZQQuery*)>;

void Set_Debug_Query_Viewer(DebugQueryViewer viewer);
// Shows the query's rows in the installed viewer (modally); nothing when none is installed.
void Run_Debug_Query_Viewer(TQZRZQQuery* query);
