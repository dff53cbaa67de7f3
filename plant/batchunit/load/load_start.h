#pragma once
// The start of a load on a batch unit in operator mode, and the unit's direct words to its controller.
//
// Start takes the unit's current request, prepares its card (the stored card, the unit's technical
// additions, the split over the unit's silos and the silos' adjustments), lets the operator change it
// when the terminal asks for that, writes the requested quantities to the unit's silos, marks the request
// (status + 100, ticket number, start time) and hands the load to the weighing step of its link type.
// A start that finds the unit busy, or the card already sent, only marks the request and hands over
// again. The mark (status + 100, the ticket) is written while the request waits prepared (status 99); the
// unit's own started load started again (after a forced end, or after "No Quantities", when the operator
// typed the quantities) keeps its mark and ticket and is handed over again. A start of a request another
// unit or program started starts nothing and says so. A request found gone when it is marked starts no
// load: the unit leaves it and says so. The
// operator's dialog opens without blocking: the unit waits on Waiting_For_Operator and the
// dialog's close runs the rest of the start.
//
// Invariants: the request is marked only after the card's writes are committed; nothing is sent while
// a transaction is open; a virtual load never draws a ticket number.

#include <QString>

class BatchCard;
class BatchUnit;
struct LoadRequestRow;

// What a host program may set for the next start; the plant server leaves them as they are.
struct LoadStartSettings {
    // The batch terminal's modification type: 1 or more offers the modifications dialog, 1 with "Save",
    // 2 storing every change on "Continue".
    int Modif_Type = 0;
    // One-shot: the next start is a virtual production (nothing weighed or sent).
    bool Virtual_Production = false;
    // One-shot: a number here replaces the request's production quantity.
    QString Prod_Qnt_Text;
};
LoadStartSettings& Load_Start_Settings();

// The "Start" button.
void Start(BatchUnit& unit);

// The cycle's step after the unit's database interface, for a unit that takes its loads itself: a load
// started on the unit that the unit does not drive (the program was stopped in the middle of it: the
// unit at rest, its current request started at 199 with its ticket) is taken back, without writing or
// sending anything, its card and silo lines rebuilt, waiting for the controller's reports as after the
// hand-over, with End, Force End and Manual offered to the operator; what the controller reported of it
// and the unit kept (BatchUnit::Keep_Load_Progress) is back on its silo lines, at the stage it left. A
// load the unit prepared before the stop (its request at 99) shows on the tab again, its card and silo
// lines, with nothing written. The text of what it did; empty when there was nothing to take back or
// show, or the card cannot be rebuilt. Once it has looked, the controller's reports held for it go on
// to the unit.
QString Take_Back_Started_Load(BatchUnit& unit);

// The "Reset" button: the stage goes to 0 at once; after the operator's Yes the controller is reset by
// link type. Without an operator the answer is No.
void reset_controller(BatchUnit& unit);

// One alarm row of the unit's load (or of the unit, without a load); a failed insert is logged and
// dropped.
void Write_alarm_Msg(BatchUnit& unit, int silo_num_prm, int alarm_code);
// The same for a report acknowledged only once kept: when the database does not answer, the error
// reaches the caller and no row is written.
void Keep_alarm_Msg(BatchUnit& unit, int silo_num_prm, int alarm_code);

// True when the item is weighed on exit; an unknown item is not.
bool Check_Itm_Weigh_On_Exit(const QString& Item_Code);
