#pragma once
// The import half of the head-office exchange pass: the application orders of the ordering app
// (LCLDIR\RCVAPP), then the files of the auto-import folder and of LCLDIR\RCV (the head office's XML
// files by the definition their first letter chooses, "IMP<n>.TXT" files by ASCII definition n).
//
// File names are upper-cased for every decision and message; the files themselves are reached under
// their real names. A handled file never vanishes without a copy: when its backup or failure folder
// cannot take it, it stays where it is. A file set aside takes a name of its own in its folder (its
// name, else "~2", "~3", ... before its extension), so that none replaces another. A file is imported
// once: one that cannot be removed or backed up after its import is remembered in the database (by
// where it lies, size and time) and passed over from then on, also after a restart; so is every file of
// load requests whose rows were stored, by its name and content: the same file received again is set
// aside, the same name with other content is taken as a change. A file refused or failed is not
// remembered as received: put back into its folder, it is taken again.
//
// A received XML file is imported only by the definition its letter chooses (load requests "P" by the
// load-request definition); a file no definition receives, and every XML file of the auto-import
// folder, is set aside with its reason. A received document writes only the tables its definition
// names, never the protected ones, and is set aside with its reason when any of its rows was refused
// for that, or when it is refused whole for its shape (nested too deep, a row wider than its tables,
// not readable to its end). A received text file whose definition names a protected table, or one of
// the receiver's own state, is set aside the same way, unread.
// What any received file writes into the load requests passes the guard of received rows
// (core/orders/received_requests.h). A file larger than CONCRETE/MAX_IMPORT_FILE_KB, or a head-office
// file whose name is longer than the exchange remembers, is set aside unread with its reason.
// One file's failure never ends the pass: the file is set aside with what went wrong, unless the
// database did not answer (away, busy, a lock's time-out: DbError::notAnswered), when the pass ends with
// that error and the file waits, nothing of it written, for the next pass.

#include <QString>

// What the pass shows on the main form (every call may be left empty), and the engines it runs.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    virtual void console(const QString&) {}
    // The progress line (edt_log).
    virtual void showLog(const QString&) {}
    // The auto-import file in hand (lbl_file_name).
    virtual void showFileName(const QString&) {}
    virtual void repaint() {}
    // The XML import of a received file by a definition; true when it was read to its end. refused:
    // why the document was refused whole (the result is false) or some of its rows were; else empty.
    virtual bool importXml(int definition, const QString& file, QString& refused);
    // The ASCII import of a received file by a definition. refused: why the file was refused whole
    // (nothing of it written); else empty.
    virtual void importAscii(int definition, const QString& file, QString& refused);
    // Removes a handled file; false when it stays.
    virtual bool removeFile(const QString& file);
};

// The ASCII definition of an "IMP" text file name (upper-cased): the text from its fourth character up
// to the first "_", or without the last four characters when it has none; 0 when that is no number.
int Ascii_Import_Def_Of(const QString& upperName);

// Imports one application-order file into XQ_ORDERS_APP (and its additions); true when the order row
// was written. Throws the DbError when the database did not answer (nothing written).
bool Import_Xml_App_Order(const QString& file);

// Imports every file of LCLDIR\RCVAPP and moves each to the backup folder, whatever the result.
void ImportXmlAppOrders(ImportHost& view);

// Imports up to 10 files of the auto-import folder and up to 10 of LCLDIR\RCV. True when either held
// more; false also when a failure or a stop request ended it early.
bool Do_Import(ImportHost& view);
