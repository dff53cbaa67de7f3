#pragma once
// The writes of a load request (XQ_SHD_TEMP, keyed by SDT_DISPATCHER and SDT_DATE, where SDT_DATE is a
// request number and no date); the codes its columns carry are in load_request_codes.h. The office form, the
// plant program and the transfer between centres write the table only through these; values are always bound.
// Database errors reach the caller; none of them opens a transaction of its own unless it says so.

#include "core/db/db_statements.h"
#include "core/orders/load_request_codes.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <utility>

struct LoadRequestRow;

// The kinds of new load request. Each writes its own set of the request's columns and leaves the
// others unset (NULL), as the plant and the transfer between centres have always read them. The
// transport flag is written as the text the row holds (transportFlag); the other flags as "T"/"F".
enum class LoadRequestKind {
    // Entered on the office form: every column but those the plant fills later (the producing unit, its
    // error, the trailer, fictive and fixed-price marks). Kept prepared on the server: the form writes a
    // request of the same columns every time.
    Office,
    // Made by the plant program for a due order: the same columns as the office form's.
    Automatic,
    // The staging row of a docket entered by hand: no destination, production item, water or scheduled
    // times, and SDT_SHD_CREATED '*', which no docket step takes for a docket to build.
    ManualStaging,
};
// Inserts the new request of the kind.
void Insert_Load_Request(LoadRequestKind kind, const LoadRequestRow& row);

// The office form's change of a request: what the form enters and the place it waits at, and for a
// load the plant produces (Produced) also the produced item, quantity and batcher.
enum class LoadRequestChange { Produced, External };
// Writes the change's columns into the request of the row's key unless the plant already built its
// docket (as Update_Load_Request_Unless_Docketed); the rows changed.
int Update_Load_Request_Unless_Docketed(LoadRequestChange change, const LoadRequestRow& row);

// Inserts a request row; the columns are request columns, in the order the caller gives them.
void Insert_Load_Request(const SqlRow& columns);
// The same insert kept prepared on the server, each value checked against its column: the office
// form writes a request of the same columns every time.
void Insert_Load_Request_Kept(const SqlRow& columns);
// Updates the given columns of a request unless the plant already built its docket (SDT_SHD_CREATED
// 'T' with a docket number), since a second docket would be built for the same load; the rows changed.
int Update_Load_Request_Unless_Docketed(int dispatcher, int number, const SqlRow& values);

// Deletes the request; the rows deleted.
int Delete_Load_Request(int dispatcher, int number);
// Deletes the request only while it belongs to the order; the rows deleted.
int Delete_Load_Request_Of_Order(int dispatcher, int number, int orderPlant, int orderNumber);
// Deletes the request only while it is addressed to a dispatcher (SDT_REQ_PLANT below 0).
int Delete_Load_Request_For_Dispatcher(int dispatcher, int number);
// Deletes the requests of the docket; the rows deleted.
int Delete_Load_Requests_Of_Docket(int docketPlant, int docketNumber);

// Addresses the request to the plant (or, below 0, a dispatcher).
void Set_Load_Request_Plant(int dispatcher, int number, int plant);
// Sets the request's plant and terminal, whatever its status.
void Set_Load_Request_Place(int dispatcher, int number, int plant, int terminal);
// Sets the request's physical ticket number.
void Set_Load_Request_Physical_Num(int dispatcher, int number, int physicalNum);

// Puts the request on the terminal of the plant, without a physical ticket, only while its status is
// still the one the caller read; the rows changed.
int Move_Load_Request_To_Terminal(int dispatcher, int number, int plant, int terminal, int statusRead);
// Puts the request on the plant's waiting list only while its status is at most lastStatus and its
// production has not started; the rows changed.
int Move_Load_Request_To_Waiting_List(int dispatcher, int number, int plant, int lastStatus);

// Marks a request not yet taken by the plant deleted: its terminal Deleted and, for a local request,
// its plant DeletedByOwner, for one of another centre its docket plant 0. The rows changed.
int Mark_Load_Request_Deleted(int dispatcher, int number, bool isLocal);
// Gives a request not yet taken by the plant back (status Returned) to the plant and terminal; the rows
// changed.
int Return_Load_Request(int dispatcher, int number, int plant, int terminal);

// Marks the request as taken by the plant (status 99) unless it has already reached that stage;
// the rows changed.
int Mark_Request_Taken(int dispatcher, int number);

// The outcome of a unit's preparation of the request: its batch book, start of production, status,
// error code and text, and the discharge method of its card. Written only while the request still has
// the status the preparation read (a controller or another server may have moved it on meanwhile);
// the rows written, 0 when it had moved.
int Write_Preparation_Result(int dispatcher, int number, int statusRead, int batchBook, DateTime startProd,
                             int status, int errorCode, int dischargeType, const QString& message);
// Sets the docket plant and number of a request that has none yet, flagged 'F': its docket is for the
// docket step to build. 0 when the request is gone or already numbered (by another server).
int Set_Request_Docket(int dispatcher, int number, int docketPlant, int docketNumber);
// Marks the request produced: its status, end of production, the unit-and-terminal code and the
// batcher; with docketNotBuilt also SDT_SHD_CREATED 'F'.
void Mark_Request_Produced(int dispatcher, int number, int status, DateTime endProd, int prodUnit,
                           int batcher, bool docketNotBuilt);
// Gives the request back to the waiting list of its terminal: status 1, no physical ticket. With
// leaveUnit it also leaves its unit (production unit 0), for any unit of the terminal to take.
void Give_Request_Back(int dispatcher, int number, bool leaveUnit = false);
// A unit takes a request released to its plant and terminal that no unit holds yet: its number
// becomes the request's production unit. Only one unit can win it; the rows changed (0: another unit,
// or a controller, took it first, or it is no longer released).
int Take_Request_For_Unit(int dispatcher, int number, int plant, int terminal, int unit);
// The unit lets go of a request whose preparation failed (status New), so that it waits for the office
// without holding the unit; the rows changed.
int Leave_Failed_Request(int dispatcher, int number, int unit);
// The same for a request prepared (status 99) before the moment, or never given a time, and without a
// docket number; it also leaves its unit (production unit 0), so that no unit prepares it again. The rows
// changed.
int Give_Prepared_Request_Back(int dispatcher, int number, DateTime preparedBefore);
// Marks the request as started by an operator's unit: status + 100, the quantity to produce, the unit,
// the start of production and the physical ticket number; only while it is prepared (status 99) and
// held by no other unit, so a load is started once. The rows changed.
int Mark_Request_Started(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
                         int physicalNum);
// The unit's own started load started again (after a forced end, or after nothing was requested): the
// same columns written again but the status, which keeps its one start mark; only while the request is
// started and not yet produced, held by the unit and carrying its physical ticket number, so another
// unit's or program's start is never taken over. The rows changed.
int Mark_Request_Started_Again(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
                               int physicalNum);

// What the unit writes on the request when it takes its docket number.
struct RequestDocketNumber {
    int docketPlant = 0;
    int docketNumber = 0;
    int status = 0; // 0: the status goes up by 100
    QString truckNo;
    int truckId = 0;
    int driverCode = 0;
    int batcher = 0;
    QString driverName;
    int transporter = 0;
    int physicalNum = 0; // 0: unchanged
};
void Take_Request_Docket_Number(int dispatcher, int number, const RequestDocketNumber& values);
// Deletes the request row alone (its production is over); the rows deleted, 0 when it was gone.
int Delete_Produced_Request(int dispatcher, int number);

// Claims a produced request for its docket: SDT_SHD_CREATED from 'F' to 'T', and remembers its key as
// ended now (XQ_SHD_TEMP_ENDED). False when another program took it first (or it is gone);
// the caller's transaction gives it back on failure.
bool Claim_Request_Docket(int dispatcher, int number);

// Whether the load request table has the column (names read from installation rows are checked so).
bool Is_Request_Column(const QString& column);
// Writes a controller's result values onto the requests of the physical ticket number, which must be
// above 0; every column must pass Is_Request_Column (std::invalid_argument otherwise), values are bound.
// The rows changed; database errors reach the caller.
int Write_Request_Result_Values(int physicalNum, const SqlRow& values);

// The requests received from other plants: those of docket plant -1 move to docket plant 0.
void Clear_Received_Docket_Plant_Marks();
// The keys (dispatcher, number) of the requests marked deleted (terminal Deleted) with a physical
// number of 0 or more.
QList<std::pair<int, int>> Deleted_Load_Request_Keys();
// Of the requests marked deleted, those with a physical number above 0 get it negated and those with
// 0 are deleted.
void Finish_Deleted_Load_Requests();
