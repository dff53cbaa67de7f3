#pragma once
// The plant program's writes of a load request (XQ_SHD_TEMP) while a batch unit works on it.

#include "core/db/db_statements.h"
#include "core/types/datetime.h"

#include <QString>

// Marks the request as taken by the plant (status 99) unless it has already reached that stage;
// the rows changed.
int Mark_Request_Taken(int dispatcher, int number);

// The outcome of a unit's preparation of the request: its batch book, start of production, status,
// error code and text, and the discharge method of its card.
void Write_Preparation_Result(int dispatcher, int number, int batchBook, DateTime startProd, int status,
                              int errorCode, int dischargeType, const QString& message);
// Sets the docket plant and number of a request that has none yet, flagged 'F': its docket is for the
// docket step to build. 0 when the request is gone or already numbered (by another server).
int Set_Request_Docket(int dispatcher, int number, int docketPlant, int docketNumber);
// Marks the request produced: its status, end of production, the unit-and-terminal code and the
// batcher; with docketNotBuilt also SDT_SHD_CREATED 'F'.
void Mark_Request_Produced(int dispatcher, int number, int status, DateTime endProd, int prodUnit,
                           int batcher, bool docketNotBuilt);
// Gives the request back to the waiting list of its terminal: status 1, no physical ticket.
void Give_Request_Back(int dispatcher, int number);
// Marks the request as started by an operator's unit: status + 100, the quantity to produce, the unit,
// the start of production and the physical ticket number; the rows changed.
int Mark_Request_Started(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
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

// Claims a produced request for its docket: SDT_SHD_CREATED from 'F' to 'T'. False when another
// program took it first (or it is gone); the caller's transaction gives it back on failure.
bool Claim_Request_Docket(int dispatcher, int number);
// The request's additions that were not entered by hand.
void Delete_Request_Additions(int dispatcher, int number);

// Whether the load request table has the column (names read from installation rows are checked so).
bool Is_Request_Column(const QString& column);
// Writes a controller's result values onto the requests of the physical ticket number, which must be
// above 0; every column must pass Is_Request_Column (std::invalid_argument otherwise), values are bound.
// The rows changed; database errors reach the caller.
int Write_Request_Result_Values(int physicalNum, const SqlRow& values);

// Settles the load requests received from other plants: rows of plant -1 move to plant 0; the rows
// marked with terminal -999999999 and a physical number of 0 or more lose their additions and stored
// batch card, then those with a number above 0 get it negated and those with 0 are deleted. One
// transaction.
void Settle_Received_Load_Requests();
