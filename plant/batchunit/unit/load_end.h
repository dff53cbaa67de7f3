#pragma once
// The end of a load, in its steps: its weighings kept under the docket (or under the request while it
// has none) with the stock use posted, the docket ended, and the request released. An end the database
// did not take is tried again with the controller's next report or the next tick; an end tried again
// stores the load no second time.

class BatchUnit;

// Totals every line's counted batches, sets the end-of-load stage, and by link type ends the load.
void force_end(BatchUnit& unit);
// Writes everything of the load, takes its docket number, ends the docket and resets the unit.
void End_Prod(BatchUnit& unit);
// The load's end did not reach the database: the status line says that it waits for it.
void Show_End_Waits_For_Database(BatchUnit& unit);
// The docket plant and number of the current request, taken now when it has none (status
// New_sdt_status_prm, or + 100 when 0); 0 and 0 when the request is gone.
void Prepare_SHD_TEMP(BatchUnit& unit, int& shd_plant, int& shd_number, int New_sdt_status_prm);
// Stores the batch and silo quantities of the load under the docket and posts the stock use.
void save_qnt(BatchUnit& unit, int shd_plant, int shd_number);
// The returned concrete's materials of the unit's silos onto the docket.
void Kelvane_Save_Returned_Qnt(BatchUnit& unit);
// Stores the quantities, deletes the request and ends the docket.
void Kelvane_End_prod(BatchUnit& unit);
