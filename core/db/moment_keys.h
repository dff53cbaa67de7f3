#pragma once
// Rows whose key ends in the moment they were written (a change of an invoice, an explanation on a
// docket, a quantity drawn at a unit). Two writes of one key in the same moment would collide on it, so a
// row whose moment is taken moves on to the next free one: the order of the rows stays the order of the
// writes, and no write is lost.

#include "core/types/datetime.h"

#include <functional>

// Runs insert(step) under a savepoint for step 0, 1, 2 ... while it fails on a duplicate key, at most
// `steps` times. Returns the step written. Any other database error, and a duplicate at the last step,
// reach the caller.
int Insert_At_Free_Step(int steps, const std::function<void(int step)>& insert);

// Inserts at the moment, or when it is taken at the next free millisecond (at most a second later).
// Returns the moment written.
DateTime Insert_At_Free_Moment(DateTime moment, const std::function<void(DateTime)>& insert);
