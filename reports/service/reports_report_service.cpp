/*
 * Passes the report service's calls on to free functions of the same names, which do the printing,
 * the exchange and the batch runs. The leading :: in each call picks the free function; without it
 * the name would resolve to the method itself. The printing entries turn a std::exception into a
 * log line, the ASCII entries log it and also show it, and the XML and batch entries add no
 * handler of their own. No state is kept between calls, so the entries need no particular order.
 */
#include "reports/service/reports_report_service.h"

#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "reports/exchange/ascii_engine.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_export.h"
#include "reports/exchange/xml_import.h"
#include "reports/printing/document_print.h"
#include "reports/printing/report_print.h"
#include "reports/service/batch_oper.h"
#include "reports/tables/table_report.h"

#include <exception>

// The free function takes its arguments in another order: outName moves up behind repName, theType
// goes last, and the four whole numbers run backwards as copies, printMode, reserved, theObjNo.
// Swapping two of the numbers would still compile, so compare both signatures before changing
// either.
void ReportsReportService::Run_Rave_Report(TQZRZQQuery* theQry, TQZRZQQuery* theQryDet,
                                           const QString& repName, const QString& theType, int theObjNo,
                                           int reserved, int printMode, int copies, const QString& outName) {
    try {
        ::Run_Rave_Report(theQry, theQryDet, repName, outName, copies, printMode, reserved, theObjNo,
                          theType);
    } catch (const std::exception& e) {
        // Both texts go in through one arg call, which fills the places in a single pass, so a
        // report name that itself holds %2 is logged as it stands.
        Write_Log(QStringLiteral("Report %1 not printed: %2").arg(repName, QString::fromStdString(e.what())));
    }
}

void ReportsReportService::Prepare_And_Execute_Table_Report(int tableNo, int printMode,
                                                            const QString& description,
                                                            const QVariantList& params) {
    try {
        ::Prepare_And_Execute_Table_Report(tableNo, printMode, description, params);
    } catch (const std::exception& e) {
        // The number goes in first and the exception text last. With chained arg calls a %1 or %2
        // inside an earlier text would be taken for a place still to fill.
        Write_Log(QStringLiteral("Table report %1 not printed: %2")
                      .arg(tableNo)
                      .arg(QString::fromStdString(e.what())));
    }
}

void ReportsReportService::Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2) {
    try {
        ::Print_Obj_Document(valueTable, line, key1, mode, key2);
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Document of value table %1, line %2 not printed: %3")
                      .arg(valueTable)
                      .arg(line)
                      .arg(QString::fromStdString(e.what())));
    }
}

void ReportsReportService::Print_Ship_Dock(int plant, int number, int printMode, int printerIndex,
                                           const QString& printerKey, const QString& printerName,
                                           bool reprint, int copies) {
    try {
        ::Print_Ship_Dock(plant, number, printMode, printerIndex, printerKey, printerName, reprint, copies);
    } catch (const std::exception& e) {
        // The docket is named by both numbers: plant 3 and number 1204 are logged as "Docket
        // 3/1204".
        Write_Log(QStringLiteral("Docket %1/%2 not printed: %3")
                      .arg(plant)
                      .arg(number)
                      .arg(QString::fromStdString(e.what())));
    }
}

namespace {

// Exchange errors go to the error log with the engine's code and to the user.
void reportExchangeFailure(const QString& what, int definition, const std::exception& e) {
    const QString text = QStringLiteral("%1 of definition %2 failed: %3")
                             .arg(what)
                             .arg(definition)
                             .arg(QString::fromStdString(e.what()));
    // Logged first, so the entry does not depend on the message being shown. Export and import
    // share this code; the start of the text tells them apart.
    Log_Err(text, kAsciiLineErrorCode);
    Show_Msg(text);
}

} // namespace

// The unnamed int is the mode of the interface; it is accepted and has no effect here.
void ReportsReportService::Run_Ascii_Export_Def(const QString& tableOverride, const QString& fileOverride,
                                                int, int definition, const QVariantList& params,
                                                const QString& sqlOverride) {
    try {
        ::Run_Ascii_Export_Def(tableOverride, fileOverride, definition, params, sqlOverride);
    } catch (const std::exception& e) {
        reportExchangeFailure(QStringLiteral("ASCII export"), definition, e);
    }
}

void ReportsReportService::Run_Ascii_Import_Def(const QString& tableOverride, const QString& fileOverride,
                                                int definition) {
    try {
        // The menu imports for no particular branch and without a parameter text.
        ::Run_Ascii_Import_Def(tableOverride, fileOverride, 0, QString(), definition);
    } catch (const std::exception& e) {
        reportExchangeFailure(QStringLiteral("ASCII import"), definition, e);
    }
}

// The engine's answer goes back unchanged, and nothing is logged or shown here because the engine
// reports its own failures.
bool ReportsReportService::Export_Xml_Def(int definition, const QVariantList& params, const QString& folder,
                                          const QString& fileName) {
    return ::Export_Xml_Def(definition, params, folder, fileName);
}

bool ReportsReportService::Import_Xml_Def(int definition, const QString& fileName, bool update) {
    return ::Import_Xml_Def(definition, fileName, update);
}

void ReportsReportService::Start_Exec_Batch_Operation(int operation) {
    ::Start_Exec_Batch_Operation(operation);
}

// Each string becomes a string variant, also when it holds a number. The order must stay as it
// came, because a value's position decides which [&n] place it fills.
void ReportsReportService::ExecOperation(int operation, const QStringList& params) {
    QVariantList values;
    for (const QString& p : params)
        values << p;
    ::ExecOperation(operation, values);
}
