#pragma once
// What the print path needs of a screen: printers, the print setup dialog and the designer. The
// reports' forms install the real host; without one (a tool, a logic test) nothing reaches a printer
// and the designer does not open. Also the process-wide printing state every run shares.

#include "reports/layout/report_def.h"
#include "reports/layout/report_layout.h"

#include <QString>
#include <memory>
#include <optional>

// The printer name that stands for the PDF target: printing on it asks for a file name in the
// folder of GENERAL/SET_LAST_SAVE_PDF_LOCATION.
inline const QString kPdfPrinterName = QStringLiteral("Microsoft Print to PDF");

struct PrintSetupRequest {
    QString printer; // preset: the PDF target or the normal printer
    int copies = 1;
    QString documentName;
};

class ReportHost {
public:
    virtual ~ReportHost() = default;
    // The printer the system offers first; empty when it has none.
    virtual QString defaultPrinter();
    virtual bool printerExists(const QString& name);
    // Prints without a dialog; false when nothing was printed.
    virtual bool print(const ReportPages& pages, const QString& printer, int copies,
                       const QString& documentName);
    // Shows the print setup dialog preset by the request and prints where the user chose; false when
    // cancelled or nothing was printed.
    virtual bool printWithSetup(const ReportPages& pages, const PrintSetupRequest& request);
    // Opens the designer on a report over the bound data; returns the report as the designer left it,
    // or nothing when no designer could open.
    virtual std::optional<ReportDef> design(const ReportDef& report, const ReportData& data);
};

ReportHost& Report_Host();
// nullptr goes back to the host that reaches no printer; the application context's reset does too.
void Set_Report_Host(std::unique_ptr<ReportHost> host);

// The printing state of the process, shared by every run.
struct ReportPrintState {
    // The current printer when the first run of the process found it (not the PDF target).
    QString Normal_Printer;
    // Set by a "Print PDF" button around its print call: the next print dialog points at the PDF
    // target; the dialog clears it.
    bool Print_To_Pdf_Once = false;
    // The current printer device; empty until a run asks, then the host's default. A printer chosen
    // through GENERAL/REPORT_PRINTER stays current.
    QString currentPrinter;
    bool currentKnown = false;
    // Kept for installations that set GENERAL/PRINTER_DATAID_ENABLED; nothing here reads it.
    QString dataId;
};

ReportPrintState& Report_Print_State();
QString Current_Printer();
void Set_Current_Printer(const QString& name);
