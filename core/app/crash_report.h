#pragma once
// A crash's line in the error log: once the ini is known, a fatal signal or an exception no one caught
// writes "<time>-><program> ended by <what> Code : 8998" to the error log before the process ends.

inline constexpr int kLogCrash = 8998;

// From now on; called by each program once its ini is known.
void Log_Crashes();
