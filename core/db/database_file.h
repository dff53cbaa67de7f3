#pragma once
// Whether a missing embedded database file may be created. Tools and tests may; Dravik and Pellux
// clear the permission at start, so a file deleted or moved stops them with a message naming it
// instead of coming back empty. A new installation leaves a marker file beside its database file,
// which lets the first start create it; that connection removes the marker.

#include <QString>

void Set_Create_Missing_Database(bool allowed);
// Whether the database file may be created now: allowed, or the new installation's marker is there.
bool May_Create_Database(const QString& databaseFile);
// The marker file of a new installation's database file.
QString New_Database_Marker(const QString& databaseFile);
