#pragma once
// What the single entry form takes from a weighbridge file and what it does with the file once the
// docket is registered: the net weight in the material's entry unit, the ticket's date and time,
// and the move of the file from the import folder to the backup folder. The move never loses the
// file: a name already taken in the backup folder gets a free one, and the original is deleted only
// after its copy is complete.

#include "core/types/datetime.h"

#include <QString>

inline constexpr int kWeighbridgeLogCode = 2408;

// The net weight (kilograms) as a quantity of the entry unit: tonnes (unit 2) divide by 1000.
double Weighbridge_Quantity(const QString& netWeight, int entryUnit);

// "yyyy-MM-dd hh:mm:ss" (the date in characters 1 to 10, the time in 12 to 19); false when either
// part is not a date or time.
bool Weighbridge_Moment(const QString& text, DateTime& at);

// The folders of the weighbridge import: the StockImport settings, else beside the program.
QString Stock_Import_Folder();
QString Stock_Backup_Folder();

struct BackupResult {
    bool moved = false;
    QString backupName; // the file's name in the backup folder
    QString error;      // shown or logged by the caller; empty when moved
    bool folderMissing = false;
};
// Copies the file into the backup folder under its own name, or under "name (n).ext" when that is
// taken, then deletes it from the import folder.
BackupResult Backup_Import_File(const QString& importFolder, const QString& backupFolder,
                                const QString& fileName);
