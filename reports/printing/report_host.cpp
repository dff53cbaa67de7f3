/*
 * Holds the one report host of the process and the printing state shared by its runs. The base
 * host prints nothing: its calls report failure or an empty result, so callers work the same with
 * or without a real one. Both statics register a reset step, which puts them back to their
 * starting state.
 */
#include "reports/printing/report_host.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

namespace {

std::unique_ptr<ReportHost>& installed() {
    static std::unique_ptr<ReportHost> host;
    static const ResetStep reset([] { host.reset(); });
    return host;
}

} // namespace

QString ReportHost::defaultPrinter() {
    return QString();
}

bool ReportHost::printerExists(const QString&) {
    return false;
}

bool ReportHost::print(const ReportPages&, const QString& printer, int, const QString& documentName) {
    Write_Log(QStringLiteral("Printing not available (%1 on %2)").arg(documentName, printer));
    return false;
}

// Goes through the virtual print, so a host that overrides only that one also serves setup
// requests, without a dialog.
bool ReportHost::printWithSetup(const ReportPages& pages, const PrintSetupRequest& request) {
    return print(pages, request.printer, request.copies, request.documentName);
}

std::optional<ReportDef> ReportHost::design(const ReportDef& report, const ReportData&) {
    Write_Log(QStringLiteral("Report designer not available (%1)").arg(report.name));
    return std::nullopt;
}

ReportHost& Report_Host() {
    auto& host = installed();
    if (!host)
        host = std::make_unique<ReportHost>();
    return *host;
}

void Set_Report_Host(std::unique_ptr<ReportHost> host) {
    installed() = std::move(host);
}

ReportPrintState& Report_Print_State() {
    static ReportPrintState state;
    static const ResetStep reset([] { state = ReportPrintState(); });
    return state;
}

QString Current_Printer() {
    ReportPrintState& st = Report_Print_State();
    // The flag, not the name, marks the answer as known, so an empty default is kept too and the
    // host is not asked again.
    if (!st.currentKnown) {
        st.currentPrinter = Report_Host().defaultPrinter();
        st.currentKnown = true;
    }
    return st.currentPrinter;
}

void Set_Current_Printer(const QString& name) {
    ReportPrintState& st = Report_Print_State();
    st.currentPrinter = name;
    st.currentKnown = true;
}
