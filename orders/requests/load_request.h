#pragma once
// The load request's codes, one vocabulary for the office and the plant program (the column codes
// live with the table's writers in core): a row of XQ_SHD_TEMP keyed by (SDT_DISPATCHER, SDT_DATE), where
// SDT_DATE is a request number and no date. The status says who holds the request; the terminal column where
// it waits; the plant column whom it is addressed to, or that it was deleted. A batch terminal takes the
// requests whose status lies in its range (XQ_BATCH_TERMINALS.BTT_SHT_STATUS_FROM .. BTT_SHT_STATUS_TO, both
// included).

#include "core/orders/load_request_writes.h"

// XQ_SHDT_ADDITION: SDAT_MANUAL 0 marks the lines the load request form writes and replaces on every
// save; lines with other values are written elsewhere and never touched by the form.
inline constexpr int kSdatFormLine = 0;
// SDAT_TYPE letters.
inline constexpr char kSdatCustomer = 'C';
inline constexpr char kSdatTechnical = 'T';
inline constexpr char kSdatTransporter = 'P';

// A request not yet taken by the plant may be deleted or returned.
bool Request_Can_Be_Withdrawn(int status);

// The status range of a plant's batch terminal; 0 when the terminal is unknown. An upper end not
// typed reads as the largest status: such a terminal takes every status from its lower end.
int Get_Terminal_Status_From(int terminal, int plant);
int Get_Terminal_Status_To(int terminal, int plant);
// Whether a request of that status may wait on the terminal; an unknown terminal takes none.
bool Status_Fits_Terminal(int status, int terminal, int plant);
