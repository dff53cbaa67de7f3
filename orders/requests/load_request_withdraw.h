#pragma once
// Taking a load request back before the plant takes it: its own dispatcher deletes it (marked, with
// the form's additions removed; the plant program removes the row later), another dispatcher's is
// returned to that dispatcher's waiting list or to the regional dispatcher. Each is one update guarded
// by the status, so a request the plant takes in the meantime is left as the plant has it.

enum class WithdrawResult {
    Done,
    Taken, // the plant took the request (status 99 or more), or the row is gone: nothing written
};

// Marks the request deleted: where the program runs the request's plant, its plant and terminal;
// elsewhere its docket plant (0) and terminal. Its own additions (not manual ones) are removed in the
// same transaction.
WithdrawResult Delete_Load_Request(int dispatcher, int number, bool isLocal);

// Sends the request back to the waiting list (status 1): to its dispatcher's plant (terminal -1), or,
// for a dispatcher that is its own master, to no plant and terminal 0.
WithdrawResult Return_Load_Request(int dispatcher, int number);

// The request's status now; -1 when the row is gone.
int Read_Load_Request_Status(int dispatcher, int number);
