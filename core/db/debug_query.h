#pragma once
#include "core/db/db_query.h"
// The query debug view's entry: kept apart from the log routines so that programs which never show
// it don't link the query class for it.

class TQZRZQQuery;

// In debug mode 0 shows the query's database and text, then opens the installed debug view over it.
void Show_Debug_Qry(TQZRZQQuery* query);
