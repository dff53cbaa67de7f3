#pragma once
// What the screens ask of report management. Each program installs the reports subsystem's
// implementation in its main; until one is installed (or in a program that links none) the default
// logs "not available" and shows nothing.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QObject;
class TQZRZQQuery;

class ReportService {
public:
    virtual ~ReportService() = default;
    // Shows report management for a query (and its detail query) modally; returns when closed.
    virtual void Report_Manage(const QString& theType, int theObjNo, TQZRZQQuery* theQry,
                               TQZRZQQuery* theQryDet) = 0;
    // The same for the content of a string grid, described by the SQL text it came from.
    virtual void Report_Manage_Stg(int theObjNo, QObject* theStg, const QString& stgMainQryText) = 0;
    // Asks the user for the [&n] values of a user table's SQL text (the parameter dialog), modally:
    // true with one value per placeholder number on OK, false with the values emptied otherwise.
    // Without report management it logs "not available" and cancels.
    virtual bool Get_Tbl_Params(int dbNumber, int tableId, const QString& sqlText, QVariantList& values);
    // Prints a named report over a query (and its detail query) for an object's type and number, in a
    // print mode with a number of copies; an empty output name prints rather than writes a file.
    // Without report management it logs "not available" and prints nothing.
    virtual void Run_Rave_Report(TQZRZQQuery* theQry, TQZRZQQuery* theQryDet, const QString& repName,
                                 const QString& theType, int theObjNo, int reserved, int printMode,
                                 int copies, const QString& outName);
    // Prints an object's document through the report whose data come from the user tables named in
    // PRINT_TBL, PRINT_TBL_2 and PRINT_TBL_3 of a value-table line, opened with key 1 (and key 2 when
    // it is not 0). Without report printing it logs "not available" and prints nothing.
    virtual void Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2);
    // Prints one delivery docket by the print format its site type and item group choose. The printer
    // is the named one, else the setting under the key name (empty: the docket printer's) with the
    // printer index appended when above 0; a reprint is one copy in the print mode, a first print the
    // original and then the format's copies (the given copies when the format gives none). Failures
    // are messages. Without docket printing it logs "not available" and prints nothing.
    virtual void Print_Ship_Dock(int plant, int number, int printMode, int printerIndex,
                                 const QString& printerKey, const QString& printerName, bool reprint,
                                 int copies);
    // Runs the sub-table action of a kind's field for the query's current row: opens the sub-table's
    // window or runs its statement table. Without it, logs "not available" and does nothing.
    virtual void Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery* theQry);

    // The data actions a menu line can run. Without the reports subsystem each logs "not available"
    // and does nothing (the XML routines answer false, as for a failed run).
    // Prints the table report of a table definition whose description is given (print mode 1: with
    // the print setup dialog, 0: straight to the printer) over the definition's rows.
    virtual void Prepare_And_Execute_Table_Report(int tableNo, int printMode, const QString& description,
                                                  const QVariantList& params);
    // Runs a table definition as an operation: its SQL, or its sub-tables row by row.
    virtual void Exec_Batch_Tbl(int tableNo, const QVariantList& params);
    // Asks a batch operation's parameters, shows its progress and runs it.
    virtual void Start_Exec_Batch_Operation(int operation);
    // Runs a batch operation with its parameters (element n fills [&n] of its steps), without asking.
    virtual void ExecOperation(int operation, const QStringList& params);
    // Runs an ASCII export definition; empty overrides keep the definition's own table, file and query.
    virtual void Run_Ascii_Export_Def(const QString& tableOverride, const QString& fileOverride, int mode,
                                      int definition, const QVariantList& params, const QString& sqlOverride);
    // Runs an ASCII import definition; empty overrides keep the definition's own table and file.
    virtual void Run_Ascii_Import_Def(const QString& tableOverride, const QString& fileOverride,
                                      int definition);
    // Exports the rows of an XML definition's table to a file (no folder: the file name as given);
    // true when saved or when there was nothing to export.
    virtual bool Export_Xml_Def(int definition, const QVariantList& params, const QString& folder,
                                const QString& fileName);
    // Imports an XML file into the definition's tables; true when read to its end.
    virtual bool Import_Xml_Def(int definition, const QString& fileName, bool update);
};

class UnavailableReportService : public ReportService {
public:
    void Report_Manage(const QString& theType, int theObjNo, TQZRZQQuery* theQry,
                       TQZRZQQuery* theQryDet) override;
    void Report_Manage_Stg(int theObjNo, QObject* theStg, const QString& stgMainQryText) override;
};

// The installed implementation (the unavailable one until a program installs its own).
ReportService& Report_Service();
// Installs an implementation; nullptr goes back to the unavailable one. The application context's
// reset goes back to it too.
void Set_Report_Service(std::unique_ptr<ReportService> service);
