#pragma once
// The codes a load request's columns carry (XQ_SHD_TEMP), apart from its writes so that the readers of
// the table can use them too.

// SDT_STATUS. A new request also takes its item's production code.
namespace RequestStatus {
inline constexpr int New = 0;               // weighed on entry, or no truck yet
inline constexpr int Returned = 1;          // back in the waiting list
inline constexpr int TakenByPlant = 99;     // requests below it may still be deleted or returned
inline constexpr int BatchingStarted = 100; // added to the status when batching starts
inline constexpr int WeighedOnExitOnly = 9999;
inline constexpr int NoProduction = 10000; // delivered without production
} // namespace RequestStatus

// SDT_REQ_BATCH_TERMINAL: a terminal number above 0, or one of these places.
namespace RequestTerminal {
inline constexpr int BackToRegional = 0;
inline constexpr int WaitingList = -1;
inline constexpr int NoProductionDocket = -2; // a docket built without production
inline constexpr int Deleted = -999999999;
} // namespace RequestTerminal

// SDT_REQ_PLANT: a plant, minus a dispatcher the request is addressed to, or one of these marks.
namespace RequestPlant {
inline constexpr int DeletedByOwner = -999999999;
inline constexpr int RemovedFromWaitingList = -999999;
} // namespace RequestPlant
