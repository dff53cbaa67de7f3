#pragma once
// The dispatcher's moves of a load request on the board: from the waiting list to a batch terminal of
// the plant (or to "Automatic"), back to the waiting list, and out of the waiting list. Each reads the
// request as it stands in the table, not as a grid last showed it, and writes with the same condition
// in its update, so a request the plant takes meanwhile is left as the plant has it.

enum class MoveResult {
    Done,
    StatusDoesNotFit,  // the terminal's status range does not hold the request's status
    ProductionStarted, // the plant has taken the request or started producing it
    Gone,              // no such request
};

// Whether a terminal whose range is [from, to] takes a request of that status; "Automatic" (target 0)
// takes any.
bool Terminal_Takes_Status(int target, int status, int from, int to);

// Puts the request on the plant's terminal (0: "Automatic"), its physical number cleared.
MoveResult Move_Request_To_Terminal(int dispatcher, int number, int plant, int target);

// Sends the request back to the plant's waiting list unless production has started (status above 98
// or a start of production recorded); formerTerminal receives the terminal it left.
MoveResult Move_Request_To_Waiting_List(int dispatcher, int number, int plant, int& formerTerminal);

// Takes the request out of every list of the board (it stays in the table) and removes the additions
// the system added to it; the manual ones stay. Both in one transaction.
void Remove_Request_From_Waiting_List(int dispatcher, int number);
