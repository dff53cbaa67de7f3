#pragma once
// The supplier delivery files of the stock import: one small XML document per delivery, root
// "RazozXml", waiting in the import folder until the clerk turns it into a stock entry (the entry
// screen then handles the file) or rejects it into the reject folder. A file is outside input: one
// with a document type is refused before it is read, so no entity text ever comes in.

#include <QString>
#include <QStringList>

// What a delivery file hands to the single stock-entry screen; empty when the file lacks the element
// or its root is not "RazozXml".
struct StockDeliveryFile {
    QString sDate, spakCode, siteCode, materialCode, netoWeight, companycode, truckNum;
};

// The files waiting in the folder ("*.xml" without regard to case), by name.
QStringList Stock_Files(const QString& folder);

// Reads a delivery file; the named children of the root in order, a later one replacing an earlier
// one, others ignored. Throws std::runtime_error when the file cannot be read or parsed, or has a
// document type.
StockDeliveryFile Read_Stock_File(const QString& path);

// Moves a file of the import folder to the reject folder, replacing a file of that name there; the
// file is deleted only once the copy is made. The outcome's message (untranslated parts joined) is for
// the user when the reject folder is missing; failures are logged (code 2408) and leave the file.
struct StockRejectOutcome {
    bool moved = false;
    bool folderMissing = false;
};
StockRejectOutcome Reject_Stock_File(const QString& importFolder, const QString& fileName,
                                     const QString& rejectFolder);
