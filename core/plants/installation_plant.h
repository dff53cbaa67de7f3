#pragma once
// The branch an installation numbers its receipts and invoices under, and the plant its board and
// plant server work for. Both ship as 0 (GENERAL/BRANCH, CONCRETE/PLANT), which is no branch: while a
// key is 0, the installation's own plant stands in for it: the station's plant (CONCRETE/PLANT) for the
// branch, else the one plant the System Tree holds. A value found so is written to the ini file, so
// every screen shows it and the next start reads it.

#include <QString>

// The installation's branch; 0 while none can be told (no plant, or several and none chosen).
int Installation_Branch();

// Settles both keys at a program's start: each key still 0 takes the installation's own plant.
void Settle_Installation_Plant();

// Settles CONCRETE/PLANT alone, for the plant server: its GENERAL/BRANCH 0 stays what it is.
void Settle_Plant_Key();

// What a user is told when a document would need a branch and none can be told.
QString No_Installation_Branch_Text();
