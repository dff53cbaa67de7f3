#pragma once
// The delivery docket's status (SHD_STATUS) as every docket operation reads it: the last digit is
// the trip phase (0 open, 1 produced, 2 to 8 the truck's statuses, 9 closed), the tens and hundreds
// hold the invoice type once invoiced, and 1000 is added once the docket was sent to head office.
// 999 is a void docket. Nothing here reads the database.

namespace DocketStatus {
inline constexpr int Closed = 9;         // the last digit of a closed docket
inline constexpr int ReturnRecorded = 8; // the truck status machine recorded the truck's return
inline constexpr int Void = 999;
inline constexpr int SentMark = 1000; // added once exported; taken off to export again
} // namespace DocketStatus

// A docket number typed from a paper ticket is stored above this; counter numbers stay below.
inline constexpr int kManualDocketBase = 1000000000;

// The last digit: where the truck is on the docket's trip.
int Trip_Phase(int status);
// The status a close writes: invoice-type digits kept, sent mark dropped (so the docket is sent
// again), last digit 9. 2 -> 9, 1002 -> 9, 1025 -> 29.
int Close_Status(int status);
// A docket the close refuses: last digit 9 and a status above 0 (so a void docket counts).
bool Is_Already_Closed(int status);
// The last digit says closed, whatever else the status holds; what the dockets-to-close list and the
// order close test.
bool Ends_Closed(int status);
// The status without the sent mark, so the docket is sent to head office again.
int Unsent_Status(int status);
bool Is_Manual_Docket_Number(int number);
int Manual_Docket_Number(int paperNumber);
