#pragma once
// What the running system tells of a process: its threads and its resident memory.

#include <QtGlobal>

// The threads of the process (its task entries); 0 when the process cannot be read.
int Count_Process_Threads(qint64 processId);
// The resident memory of this process in bytes; 0 when it cannot be read.
qint64 Get_Process_Working_Set();
