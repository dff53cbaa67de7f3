/*
 * Carries report requests from the service interface to the free functions of the same names and
 * keeps their exceptions from reaching the caller. A failure is left as a log line, and nothing is
 * returned to tell of it.
 */
#include "reports/reports_report_service.h"

#include "core/runtime/log.h"
#include "reports/report_print.h"
#include "reports/table_report.h"

#include <exception>

// The argument order changes on the way: reserved arrives as the report number and outName as the
// printer text that selects the output. The runner's false result is dropped; only exceptions are
// logged here.
void ReportsReportService::Run_Rave_Report(TQZRZQQuery* theQry, TQZRZQQuery* theQryDet,
                                           const QString& repName, const QString& theType, int theObjNo,
                                           int reserved, int printMode, int copies, const QString& outName) {
    try {
        ::Run_Rave_Report(theQry, theQryDet, repName, outName, copies, printMode, reserved, theObjNo,
                          theType);
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Report %1 not printed: %2").arg(repName, QString::fromStdString(e.what())));
    }
}

void ReportsReportService::Prepare_And_Execute_Table_Report(int tableNo, int printMode,
                                                            const QString& description,
                                                            const QVariantList& params) {
    try {
        ::Prepare_And_Execute_Table_Report(tableNo, printMode, description, params);
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Table report %1 not printed: %2")
                      .arg(tableNo)
                      .arg(QString::fromStdString(e.what())));
    }
}
