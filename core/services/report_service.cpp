/*
 * Holds the process's one report service behind a mutex and supplies what is answered when nothing
 * better is installed. The default object is made lazily by Report_Service(), on the first call
 * and again after a reset to null. The optional methods have their bodies in the base class, so an
 * implementation that leaves one out inherits the "not available" log line instead of failing to
 * compile; only the two report management methods must be written.
 */
#include "core/services/report_service.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

#include <QMutex>

namespace {

// Guards the pointer, not the service: calls made through the returned reference run outside the
// lock, so an implementation has to look after its own threading.
QMutex g_mutex;

// Both callers hold g_mutex while they use the returned reference.
std::unique_ptr<ReportService>& installed() {
    static std::unique_ptr<ReportService> s;
    // Registered when the holder is first used. The step takes g_mutex itself through
    // Set_Report_Service, so the reset must not run on a thread that already holds it.
    static const ResetStep reset([] { Set_Report_Service(nullptr); });
    return s;
}

// A tool the user started from a menu: logged with its numbers, and the user told that it is not in
// this program rather than left with a click that does nothing.
void unavailableTool(const QString& logText) {
    Write_Log(logText);
    Show_Msg(Translate_Word(QStringLiteral("This tool is not available in this version")));
}

} // namespace

void UnavailableReportService::Report_Manage(const QString& theType, int theObjNo, TQZRZQQuery*,
                                             TQZRZQQuery*) {
    Write_Log(
        QStringLiteral("Report management not available (type %1, object %2)").arg(theType).arg(theObjNo));
}

void UnavailableReportService::Report_Manage_Stg(int theObjNo, QObject*, const QString&) {
    Write_Log(QStringLiteral("Report management not available (grid report, object %1)").arg(theObjNo));
}

// Clearing the values keeps a caller from running the SQL text with those of an earlier call; the
// false answer looks the same as the user's cancel.
bool ReportService::Get_Tbl_Params(int, int tableId, const QString&, QVariantList& values) {
    Write_Log(QStringLiteral("Table parameters dialog not available (table %1)").arg(tableId));
    values.clear();
    return false;
}

void ReportService::Run_Rave_Report(TQZRZQQuery*, TQZRZQQuery*, const QString& repName,
                                    const QString& theType, int theObjNo, int, int, int, const QString&) {
    Write_Log(QStringLiteral("Report printing not available (report %1, type %2, object %3)")
                  .arg(repName, theType)
                  .arg(theObjNo));
}

void ReportService::Print_Obj_Document(int valueTable, int line, int key1, int, int key2) {
    Write_Log(QStringLiteral("Document printing not available (value table %1, line %2, keys %3, %4)")
                  .arg(valueTable)
                  .arg(line)
                  .arg(key1)
                  .arg(key2));
}

void ReportService::Print_Ship_Dock(int plant, int number, int printMode, int, const QString&, const QString&,
                                    bool, int) {
    Write_Log(QStringLiteral("Docket printing not available (plant %1, docket %2, mode %3)")
                  .arg(plant)
                  .arg(number)
                  .arg(printMode));
}

void ReportService::Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery*) {
    Write_Log(QStringLiteral("Sub-table action not available (kind %1, field %2, table %3)")
                  .arg(kindId)
                  .arg(fieldId)
                  .arg(viewTable));
}

// From here down the methods go through unavailableTool, so the user gets a message as well; the
// ones above only write to the log.
void ReportService::Prepare_And_Execute_Table_Report(int tableNo, int, const QString& description,
                                                     const QVariantList&) {
    unavailableTool(
        QStringLiteral("Table report not available (table %1, report %2)").arg(tableNo).arg(description));
}

void ReportService::Exec_Batch_Tbl(int tableNo, const QVariantList&) {
    unavailableTool(QStringLiteral("Table operation not available (table %1)").arg(tableNo));
}

void ReportService::Start_Exec_Batch_Operation(int operation) {
    unavailableTool(QStringLiteral("Batch operation not available (operation %1)").arg(operation));
}

// Logs the same text as Start_Exec_Batch_Operation and leaves the parameters out, so the log does
// not tell which of the two was called.
void ReportService::ExecOperation(int operation, const QStringList&) {
    unavailableTool(QStringLiteral("Batch operation not available (operation %1)").arg(operation));
}

void ReportService::Run_Ascii_Export_Def(const QString&, const QString& fileOverride, int, int definition,
                                         const QVariantList&, const QString&) {
    // The file is logged as it was passed: with an empty override the line ends in "file )",
    // because the definition's own file is not looked up.
    unavailableTool(QStringLiteral("ASCII export not available (definition %1, file %2)")
                        .arg(definition)
                        .arg(fileOverride));
}

void ReportService::Run_Ascii_Import_Def(const QString&, const QString& fileOverride, int definition) {
    unavailableTool(QStringLiteral("ASCII import not available (definition %1, file %2)")
                        .arg(definition)
                        .arg(fileOverride));
}

bool ReportService::Export_Xml_Def(int definition, const QVariantList&, const QString&,
                                   const QString& fileName) {
    unavailableTool(
        QStringLiteral("XML export not available (definition %1, file %2)").arg(definition).arg(fileName));
    // True would tell the caller that the file was saved or that there was nothing to export.
    return false;
}

bool ReportService::Import_Xml_Def(int definition, const QString& fileName, bool) {
    unavailableTool(
        QStringLiteral("XML import not available (definition %1, file %2)").arg(definition).arg(fileName));
    return false;
}

ReportService& Report_Service() {
    QMutexLocker lock(&g_mutex);
    // Also the case after Set_Report_Service(nullptr), which is how the default comes back.
    if (!installed())
        installed() = std::make_unique<UnavailableReportService>();
    // The reference lasts until the next Set_Report_Service, which destroys the object; fetch it
    // for each use instead of keeping it.
    return *installed();
}

void Set_Report_Service(std::unique_ptr<ReportService> service) {
    QMutexLocker lock(&g_mutex);
    // The previous service is destroyed here with the lock still held. Its destructor must not
    // call Report_Service() or Set_Report_Service(), as the mutex is not recursive.
    installed() = std::move(service);
}
