#pragma once
// The print path's host in a program with a screen (Pellux's offscreen one too): CUPS queues through
// QPrinter, Qt's print setup dialog, the PDF target and the designer.

#include "reports/printing/report_host.h"

#include <QStringList>

class QPrinter;

class QtReportHost : public ReportHost {
public:
    QString defaultPrinter() override;
    bool printerExists(const QString& name) override;
    bool print(const ReportPages& pages, const QString& printer, int copies,
               const QString& documentName) override;
    bool printWithSetup(const ReportPages& pages, const PrintSetupRequest& request) override;
    std::optional<ReportDef> design(const ReportDef& report, const ReportData& data) override;

protected:
    // The system's print queues.
    virtual QStringList systemPrinters();
    // Paints the pages on the printer as the dialog or the caller set it.
    virtual bool printOnDevice(const ReportPages& pages, QPrinter& printer);

private:
    // Asks where to save a PDF, in the folder PDF documents are saved in; empty when cancelled.
    QString askPdfFile(const QString& documentName);
};

// Installs the host and the report service of the reports subsystem; called by both programs' main.
void Install_Report_Service();
