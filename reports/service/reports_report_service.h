#pragma once
// The reports subsystem's report service: the printing entries reach the print path and the table
// report. Nothing an entry meets reaches the caller's event loop: failures are logged.

#include "core/services/report_service.h"

class ReportsReportService : public UnavailableReportService {
public:
    // reserved is the report number inside the object's project.
    void Run_Rave_Report(TQZRZQQuery* theQry, TQZRZQQuery* theQryDet, const QString& repName,
                         const QString& theType, int theObjNo, int reserved, int printMode, int copies,
                         const QString& outName) override;
    void Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2) override;
    void Print_Ship_Dock(int plant, int number, int printMode, int printerIndex, const QString& printerKey,
                         const QString& printerName, bool reprint, int copies) override;
    void Prepare_And_Execute_Table_Report(int tableNo, int printMode, const QString& description,
                                          const QVariantList& params) override;
    // The menu's ASCII export and import; a failure is logged and shown.
    void Run_Ascii_Export_Def(const QString& tableOverride, const QString& fileOverride, int mode,
                              int definition, const QVariantList& params,
                              const QString& sqlOverride) override;
    void Run_Ascii_Import_Def(const QString& tableOverride, const QString& fileOverride,
                              int definition) override;
    // The XML export and import of a definition's user table; failures are reported by the engine.
    bool Export_Xml_Def(int definition, const QVariantList& params, const QString& folder,
                        const QString& fileName) override;
    bool Import_Xml_Def(int definition, const QString& fileName, bool update) override;
    // Batch operations; failures go to the error log.
    void Start_Exec_Batch_Operation(int operation) override;
    void ExecOperation(int operation, const QStringList& params) override;
};
