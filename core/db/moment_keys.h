#pragma once
// Rows of a log whose key ends in the moment they were written (a change of an invoice, an
// explanation on a docket). Two writes of one key in the same moment would collide on it, so a row
// whose moment is taken moves on to the next free millisecond: the order of the rows stays the order
// of the writes, and no write is lost.

#include "core/types/datetime.h"

#include <functional>

// Runs insert(moment) under a savepoint; while it fails on a duplicate key, again with the moment one
// millisecond later (at most a second later). Returns the moment written. Any other database error,
// and a duplicate past that second, reach the caller.
DateTime Insert_At_Free_Moment(DateTime moment, const std::function<void(DateTime)>& insert);
