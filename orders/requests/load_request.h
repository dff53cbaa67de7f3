#pragma once
// The load request's codes, one vocabulary for the office and the plant program: a row of
// XQ_SHD_TEMP keyed by (SDT_DISPATCHER, SDT_DATE), where SDT_DATE is a request number and no date.
// The status says who holds the request; the terminal column where it waits; the plant column whom
// it is addressed to, or that it was deleted. A batch terminal takes the requests whose status lies
// in its range (XQ_BATCH_TERMINALS.BTT_SHT_STATUS_FROM .. BTT_SHT_STATUS_TO, both included).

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

// XQ_SHDT_ADDITION: SDAT_MANUAL 0 marks the lines the load request form writes and replaces on every
// save; lines with other values are written elsewhere and never touched by the form.
inline constexpr int kSdatFormLine = 0;
// SDAT_TYPE letters.
inline constexpr char kSdatCustomer = 'C';
inline constexpr char kSdatTechnical = 'T';
inline constexpr char kSdatTransporter = 'P';

// A request not yet taken by the plant may be deleted or returned.
bool Request_Can_Be_Withdrawn(int status);

// The status range of a plant's batch terminal; 0 when the terminal is unknown.
int Get_Terminal_Status_From(int terminal, int plant);
int Get_Terminal_Status_To(int terminal, int plant);
// Whether a request of that status may wait on the terminal; an unknown terminal takes none.
bool Status_Fits_Terminal(int status, int terminal, int plant);
