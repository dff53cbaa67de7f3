/*
 * Connects the print path to the screen: laid-out pages go to a printer queue, a PDF file or the
 * designer, and report requests open their windows. The target's name decides the way: the PDF
 * name leads to the file writer, other names to a QPrinter that printOnDevice paints on. The
 * report service forwards its calls to dialogs and to the management window, and logs a line when
 * that window does not exist. Install_Report_Service puts all of this in place and has to run
 * before reports or batch steps use it.
 */
#include "reports/forms/report_printer_host.h"

#include "core/forms/form_registry.h"
#include "reports/forms/get_batch_params.h"
#include "reports/forms/get_tbl_params.h"
#include "reports/forms/prepare_rep_qry.h"
#include "reports/forms/rep_manage.h"
#include "reports/forms/view_tbl.h"
#include "screens/query/table_sql.h"

#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/mail.h"
#include "core/runtime/translate.h"
#include "reports/forms/report_designer.h"
#include "reports/layout/report_output.h"
#include "reports/service/batch_oper.h"
#include "reports/service/reports_report_service.h"

#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableWidget>

QString QtReportHost::defaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

QStringList QtReportHost::systemPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

bool QtReportHost::printerExists(const QString& name) {
    // The PDF target counts as existing although it is no system queue, so it is tested before the
    // list.
    if (name.compare(kPdfPrinterName, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& p : systemPrinters())
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Paper and full-page mode are set before the painter begins, because beginning starts the print
// job with the settings of that moment. Full page puts the origin at the paper's corner instead of
// the printable area's. False means that the job could not be started or not be finished.
bool QtReportHost::printOnDevice(const ReportPages& pages, QPrinter& printer) {
    Set_Report_Paper(printer, pages);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    Paint_Report_Pages(painter, printer, pages);
    return painter.end();
}

QString QtReportHost::askPdfFile(const QString& documentName) {
    QFileDialog dialog(nullptr, Translate_Word(QStringLiteral("Save PDF")), Last_Save_Pdf_Folder(),
                       QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("Save_Pdf_Dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets one: "stock" is saved as "stock.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(documentName + QStringLiteral(".pdf"));
    if (Show_Modal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Returns false when the user cancels the file question as well as when output fails. The PDF way
// writes a single file whatever the number of copies; an empty printer name leaves QPrinter on its
// default, and a copy count below 1 is raised to 1.
bool QtReportHost::print(const ReportPages& pages, const QString& printerName, int copies,
                         const QString& documentName) {
    if (printerName.compare(kPdfPrinterName, Qt::CaseInsensitive) == 0) {
        const QString file = askPdfFile(documentName);
        return !file.isEmpty() && Write_Report_Pdf(pages, file);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(documentName);
    printer.setCopyCount(std::max(1, copies));
    return printOnDevice(pages, printer);
}

// The dialog edits the same QPrinter that was prepared here, so the user's changes are read back
// from that object and not from the request. Cancelling returns false with nothing printed.
bool QtReportHost::printWithSetup(const ReportPages& pages, const PrintSetupRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    printer.setCopyCount(std::max(1, request.copies));
    const bool pdf = request.printer.compare(kPdfPrinterName, Qt::CaseInsensitive) == 0;
    if (pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder and the name are joined as they are, so the folder text has to end with its
        // separator.
        printer.setOutputFileName(Last_Save_Pdf_Folder() + request.documentName + QStringLiteral(".pdf"));
    } else if (!request.printer.isEmpty()) {
        printer.setPrinterName(request.printer);
    }
    QPrintDialog dialog(&printer);
    dialog.setObjectName(QStringLiteral("Print_Setup_Dialog"));
    // No page range or selection to print; a file only for the PDF target.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, pdf);
    if (Show_Modal(&dialog) != QDialog::Accepted)
        return false;
    // For PDF the QPrinter only carries the dialog's choices; the file itself is written by
    // Write_Report_Pdf.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        return !file.isEmpty() && Write_Report_Pdf(pages, file);
    }
    return printOnDevice(pages, printer);
}

// The dialog code is ignored on purpose of the designer's contract: its result alone tells whether
// there is a definition to use, however the window was closed.
std::optional<ReportDef> QtReportHost::design(const ReportDef& report, const ReportData& data) {
    TFrm_Report_Designer designer(report, data);
    Show_Modal(&designer);
    return designer.result();
}

namespace {

// Report management opens the process's window; without a connected database there is none. The
// parameters of a table's SQL are asked in the parameter dialog.
class FormsReportService : public ReportsReportService {
public:
    bool Get_Tbl_Params(int dbNumber, int tableId, const QString& sqlText, QVariantList& values) override {
        return Ask_Tbl_Params_Dialog(dbNumber, tableId, sqlText, values);
    }
    // The leading :: in the body selects the free function; without it the method would call
    // itself. The same holds for Exec_Batch_Tbl below.
    void Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery* theQry) override {
        ::Exec_Sub_Tbl_Btn(kindId, fieldId, viewTable, theQry);
    }
    void Exec_Batch_Tbl(int tableNo, const QVariantList& params) override {
        // A modifiable copy is handed on, so the caller's list stays as it was.
        QVariantList values = params;
        ::Exec_Batch_Tbl(tableNo, values);
    }
    // The window takes the detail query before the main one, the reverse of the order here.
    void Report_Manage(const QString& theType, int theObjNo, TQZRZQQuery* theQry,
                       TQZRZQQuery* theQryDet) override {
        if (Tfrm_rep_Manage* form = Rep_Manage_Form())
            form->Report_Manage(theType, theObjNo, theQryDet, theQry);
        else
            Write_Log(QStringLiteral("Report management is not available: the database is not connected"));
    }
    void Report_Manage_Stg(int theObjNo, QObject* theStg, const QString& stgMainQryText) override {
        // The cast gives null when the object is not a QTableWidget, and that null is passed on.
        if (Tfrm_rep_Manage* form = Rep_Manage_Form())
            form->Report_Manage_Stg(theObjNo, qobject_cast<QTableWidget*>(theStg), stgMainQryText);
        else
            Write_Log(QStringLiteral("Report management is not available: the database is not connected"));
    }
};

// The table viewer of a batch operation's "V" step. The plant program never waits on a window: the
// list goes on when its viewer is closed.
void openBatchViewer(int, int tableDef, const QVariantList& params, std::function<void()> closed) {
    auto* view = new TFrm_View_Tbl;
    // The table number keeps the names of several viewers apart: table 57 adds "_57".
    view->setObjectName(view->objectName() + u'_' + QString::number(tableDef));
    view->Tbl_Def_No = tableDef;
    view->Qbf_Before = true;
    view->Special_Top = view->Special_Left = view->Special_Width = view->Special_Height = 0;
    view->Security_set = true;
    view->do_Enable_Design = false;
    view->do_Enable_Modify = view->Do_Enable_Delete = view->Do_Enable_Add = true;
    view->Var_Arr = params;
    if (appContext().program == ProgramKind::Pellux) {
        view->setAttribute(Qt::WA_DeleteOnClose);
        // WA_DeleteOnClose turns closing into destruction, and destruction calls closed. The
        // callback is copied into the handler because this function returns long before it runs.
        QObject::connect(view, &QObject::destroyed, [closed] { closed(); });
        view->show();
        return;
    }
    // The guarded pointer becomes null if the viewer is deleted while the modal loop runs, which
    // prevents a second deletion below.
    QPointer<TFrm_View_Tbl> held(view);
    Show_Modal(view);
    if (held)
        held->deleteLater();
    // The modal call has returned by now, so the batch goes on at once.
    closed();
}

} // namespace

void Install_Report_Service() {
    Set_Report_Host(std::make_unique<QtReportHost>());
    Set_Report_Service(std::make_unique<FormsReportService>());
    Install_Rep_Manage_Step();
    Register_View_Tbl_Form();
    Set_Batch_Params_Asker(Ask_Batch_Params_Dialog);
    Set_Batch_Viewer(openBatchViewer);
    // A factory is registered, not a window: the form is created when its name is asked for.
    Register_Form(QStringLiteral("Tfrm_Prepare_Rep_qry"),
                  [](QWidget* owner) { return new Tfrm_Prepare_Rep_qry(owner); });
}
