// Printing through the screen's host: named printers, the configured printer, the print setup dialog
// and its PDF preset, the PDF target's file question, Pellux's unattended runs, and the designer.

#include "core/runtime/app_context.h"
#include "reports/forms/report_designer.h"
#include "reports/forms/report_printer_host.h"
#include "reports/layout/report_def.h"
#include "reports/printing/report_print.h"
#include "reports/tests/report_fixture.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace report_host_test {

// The system's printers are "Office" (the default) and "Yard"; what reaches a printer is recorded.
class RecordingHost : public QtReportHost {
public:
    // One record for each document that gets as far as the device, with the printer by the name
    // print was given and the copies as set on the QPrinter.
    struct Printed {
        QString printer;
        int copies;
    };
    // Not owned. It points at the fixture's vector, so the records outlive a host that is replaced
    // during a test. It must be set before the first print, because printOnDevice uses it
    // unchecked.
    std::vector<Printed>* printed = nullptr;
    // Carries the name from print to printOnDevice, which receives a QPrinter and not the text
    // that was asked for.
    QString lastPrinterAsked;

    QString defaultPrinter() override { return "Office"; }
    // Notes the name and leaves the work to the real host, so the tests run its own choice of
    // target. A document that goes to a PDF file leaves no record in printed.
    bool print(const ReportPages& pages, const QString& printer, int copies, const QString& doc) override {
        lastPrinterAsked = printer;
        return QtReportHost::print(pages, printer, copies, doc);
    }

protected:
    QStringList systemPrinters() override { return {"Office", "Yard"}; }
    // Replaces the step that would need a real device. It succeeds when the layout has at least
    // one page, so an empty layout counts as a failed print.
    bool printOnDevice(const ReportPages& pages, QPrinter& printer) override {
        printed->push_back({lastPrinterAsked, printer.copyCount()});
        return !pages.pages.empty();
    }
};

class ReportHostTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        auto host = std::make_unique<RecordingHost>();
        // Has to come before the move below: afterwards the local pointer is null and the host
        // belongs to Set_Report_Host.
        host->printed = &printed;
        Set_Report_Host(std::move(host));
        writeProject("Prj_T_512.RAV", kRowsReport);
    }
    // Runs report 1 of screen 512 with the empty report name, which resolves to XQ_T_512_1 in the
    // project that SetUp wrote. The query stays open until the run has returned. Tests vary the
    // printer text, the mode and the copies.
    bool run(const QString& printerText, int mode, int copies = 1) {
        auto q = openQuery("select NAME, AMOUNT from R_ROWS order by ID");
        return Run_Rave_Report(q.get(), nullptr, "", printerText, copies, mode, 1, 512, "T");
    }
    // Shared by the hosts a test installs one after another, so a loop over cases has to clear it
    // before each run.
    std::vector<RecordingHost::Printed> printed;
};
SOVRANE_DB_TEST(ReportHostTest);

// Mode 1 asks through a dialog when no printer is named; here a name such as "Yard" goes straight
// to that printer. No modal handler is set, since none of these runs should open a dialog.
TEST_P(ReportHostTest, PrinterTextsAndSettingsChooseThePrinterWithoutADialog) {
    struct Case {
        QByteArray reportPrinter; // GENERAL/REPORT_PRINTER
        // "X" and an unknown name both end on the default printer, but the unknown name is also
        // reported.
        QString text;
        int mode;
        QString printedOn;
        // A printer named for one run does not become the current one: after "Yard" the current
        // printer is still Office. One set in the configuration does.
        QString currentAfter;
        QStringList messages;
    } cases[] = {
        {"", "Yard", 1, "Yard", "Office", {}},
        {"", "Yard", 0, "Yard", "Office", {}},
        {"", "X", 0, "Office", "Office", {}},
        {"Yard", "", 0, "Yard", "Yard", {}}, // the configured printer stays current
        {"DEF", "", 0, "Office", "Office", {}},
        {"", "Basement", 0, "Office", "Office", {"Basement Printer not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.reportPrinter.toStdString());
        // The configured printer stays current after its run, so each case needs restarted state,
        // with a host and settings of its own, or "Yard" from one case would decide the next.
        restartProcessState();
        auto host = std::make_unique<RecordingHost>();
        host->printed = &printed;
        Set_Report_Host(std::move(host));
        // With no printer configured the key is left out altogether, which is a different case
        // from a key with an empty value.
        useIni(c.reportPrinter.isEmpty() ? QByteArray() : "REPORT_PRINTER=" + c.reportPrinter + "\n");
        printed.clear();
        sink->messages.clear();
        EXPECT_TRUE(run(c.text, c.mode, 2));
        // Fatal, because the lines below index the first record.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].printer, c.printedOn);
        EXPECT_EQ(printed[0].copies, 2);
        EXPECT_EQ(Current_Printer(), c.currentAfter);
        EXPECT_EQ(sink->messages, c.messages);
        // Normal_Printer remembers the system default even while a configured printer is the
        // current one.
        EXPECT_EQ(Report_Print_State().Normal_Printer, "Office");
    }
}

// A direct print that reaches no printer says so: on a machine without printers, or on a printer that
// refuses the document.
TEST_P(ReportHostTest, ADirectPrintThatReachesNoPrinterSaysSo) {
    // Keeps the real host's path up to the device and refuses there, so the message comes from the
    // code under test. The list of printers decides which of the two failures is met.
    class RefusingHost : public QtReportHost {
    public:
        QStringList printers;
        // value(0) gives an empty string for an empty list, where an index would be out of range;
        // that empty name stands for a machine without printers.
        QString defaultPrinter() override { return printers.value(0); }

    protected:
        QStringList systemPrinters() override { return printers; }
        bool printOnDevice(const ReportPages&, QPrinter&) override { return false; }
    };
    const struct {
        QStringList printers;
        QString message;
    } cases[] = {
        {{}, "No printer is installed: the document was not printed"},
        {{"Office"}, "Office: the document was not printed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        restartProcessState();
        auto host = std::make_unique<RefusingHost>();
        host->printers = c.printers;
        Set_Report_Host(std::move(host));
        useIni({});
        sink->messages.clear();
        EXPECT_FALSE(run("", 0));
        EXPECT_EQ(sink->messages, QStringList{c.message});
    }
}

// Modes 1 and 2 both ask when the printer text is empty. The modal handler answers in place of a
// user, and its Rejected must end the run as false with nothing recorded.
TEST_P(ReportHostTest, WithoutANamedPrinterTheSetupDialogAsksAndACancelPrintsNothing) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        int dialogs = 0;
        appContext().modalHandler = [&](QDialog* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            EXPECT_NE(dialog, nullptr);
            // An ASSERT macro cannot be used here, because it returns void from a lambda that
            // returns int; so the check is followed by an ordinary return.
            if (!dialog)
                return int(QDialog::Rejected);
            ++dialogs;
            // Page range, selection and print to file must not be offered in the dialog; the
            // copies passed to the run, 3, must already be filled in.
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            EXPECT_EQ(dialog->printer()->copyCount(), 3);
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(run("", mode, 3));
        // A run that failed before asking would also return false and print nothing, so the count
        // is what proves the dialog was reached, once for each mode.
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(printed.empty());
    }
}

TEST_P(ReportHostTest, APrintPdfButtonPresetsOneDialogToThePdfTarget) {
    // A one-shot flag: the run must use it up, as the last check of this test confirms, or the
    // next dialog would be preset to PDF as well.
    Report_Print_State().Print_To_Pdf_Once = true;
    QString presetFile;
    appContext().modalHandler = [&](QDialog* d) {
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->printer()->outputFormat(), QPrinter::PdfFormat);
        // Copied while the dialog is still there, since its printer is not reachable from the test
        // afterwards.
        presetFile = dialog->printer()->outputFileName();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(run("", 2));
    // The preset name is the report's name inside the pdf folder. The dialog is accepted
    // unchanged, so the file must exist under that very name.
    EXPECT_EQ(presetFile, path("pdf") + "/XQ_T_512_1.pdf");
    EXPECT_TRUE(pdfText(presetFile).contains("Alpha"));
    EXPECT_FALSE(Report_Print_State().Print_To_Pdf_Once);
}

TEST_P(ReportHostTest, ThePdfPrinterAsksForAFileInThePdfFolder) {
    QString folder;
    appContext().modalHandler = [&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        folder = dialog->directory().absolutePath();
        // Plays the user's choice. The run has to take the file from the dialog, so the text is
        // looked for in chosen.pdf and not under a preset name.
        dialog->selectFile(path("pdf/chosen.pdf"));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(run("Microsoft Print to PDF", 0));
    // Both sides pass through QDir, so a different spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(folder, QDir(path("pdf")).absolutePath());
    EXPECT_TRUE(pdfText(path("pdf/chosen.pdf")).contains("Beta"));
    EXPECT_TRUE(printed.empty());
}

// In service mode nobody can answer a dialog, so modes 2 and 1, which otherwise ask, must print on
// the default printer. Two records show that both runs got there.
TEST_P(ReportHostTest, PelluxPrintsTheDialogModesWithoutADialog) {
    appContext().serviceMode = true;
    EXPECT_TRUE(run("", 2));
    EXPECT_TRUE(run("", 1));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].printer, "Office");
}

TEST_P(ReportHostTest, DesigningWithoutAProjectStartsFromTheDefaultAndSavesOnYes) {
    QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV", path("rep/Prj_Default.RAV"));
    useIni("REP_DEFAULT_PROJECT=Prj_Default.RAV\n");
    const QString project = path("rep/Prj_T_77.RAV");
    // The order matters: the pass that saves comes last, because the print at the end of the test
    // needs the saved report.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        // Each pass must begin without a project for the screen, so that the copy from the default
        // project is made again.
        QFile::remove(project);
        sink->messages.clear();
        QString opened;
        bool previewShown = false;
        appContext().modalHandler = [&](QDialog* d) {
            auto* designer = qobject_cast<TFrm_Report_Designer*>(d);
            EXPECT_NE(designer, nullptr);
            if (!designer)
                return int(QDialog::Rejected);
            auto* editor = designer->findChild<QPlainTextEdit*>("Ed_Definition");
            opened = editor->toPlainText();
            // Read inside the handler, before the edit, so it shows that the designer opens with a
            // preview already drawn.
            previewShown = !designer->findChild<QLabel*>("Preview")->pixmap().isNull();
            // replace changes opened itself, so the text checked after the run includes the added
            // word; the allcolumns attribute it looks for is not touched.
            editor->setPlainText(opened.replace("{XQ_DESCRIPTION}", "Designed {XQ_DESCRIPTION}"));
            // accept() makes the designer take over the edited text; the value returned below is
            // just the dialog result that the run sees.
            designer->accept();
            return int(QDialog::Accepted);
        };
        // Queued before the run, because the question is put while the run is still going on.
        sink->willAnswer(save ? MessageSink::Yes : MessageSink::No);
        auto q = openQuery("select NAME, AMOUNT from R_ROWS /*O_Rows_O*/ order by ID");
        // Mode 3 opens the designer. It returns true for both answers: declining to save is not a
        // failure.
        EXPECT_TRUE(Run_Rave_Report(q.get(), nullptr, "", "", 1, 3, 1, 77, "T"));
        EXPECT_TRUE(opened.contains("allcolumns=\"true\"")) << opened.toStdString();
        EXPECT_TRUE(previewShown);
        // A report not designed yet is no fault: its new layout starts from the default listing.
        EXPECT_EQ(sink->messages, QStringList({"After Designing Save Your Report as XQ_T_77_1"}));
        EXPECT_EQ(sink->questions, QStringList(QString(" Save ? ")));
        sink->questions.clear();
        const ReportProject saved = Load_Report_Project(project);
        // The screen's project exists after either answer, holding the copied default report;
        // whether XQ_T_77_1 is in it depends on the answer.
        EXPECT_EQ(saved.find("XQ_T_77_1") != nullptr, save);
        EXPECT_NE(saved.find("XQ_DEF_REP"), nullptr);
    }
    // The saved report prints what was designed.
    appContext().modalHandler = nullptr;
    auto q = openQuery("select NAME, AMOUNT from R_ROWS /*O_Rows_O*/ order by ID");
    EXPECT_TRUE(Run_Rave_Report(q.get(), nullptr, "", path("designed.pdf"), 1, 0, 1, 77, "T"));
    // The comment in the SQL gives the description "Rows", so the edited "Designed
    // {XQ_DESCRIPTION}" prints as "Designed Rows".
    EXPECT_TRUE(pdfText(path("designed.pdf")).contains("Designed Rows"));
}

// Without a default project to copy, the design of a screen's first report starts from the built-in
// listing of every column, and its save makes the screen's project.
TEST_P(ReportHostTest, DesigningWithoutAnyProjectStartsANewListing) {
    // Two ways of having nothing to copy: no default project configured, and one configured whose
    // file is absent. Both must lead to the same new listing.
    for (const QByteArray& setting : {QByteArray(), QByteArray("REP_DEFAULT_PROJECT=Missing.RAV\n")}) {
        SCOPED_TRACE(setting.toStdString());
        useIni(setting);
        const QString project = path("rep/Prj_T_78.RAV");
        QFile::remove(project);
        sink->messages.clear();
        QString opened;
        appContext().modalHandler = [&](QDialog* d) {
            auto* designer = qobject_cast<TFrm_Report_Designer*>(d);
            EXPECT_NE(designer, nullptr);
            if (!designer)
                return int(QDialog::Rejected);
            opened = designer->findChild<QPlainTextEdit*>("Ed_Definition")->toPlainText();
            // The text is accepted unedited, so the built-in listing must itself be a definition
            // the designer can save.
            designer->accept();
            return int(QDialog::Accepted);
        };
        sink->willAnswer(MessageSink::Yes);
        auto q = openQuery("select NAME, AMOUNT from R_ROWS /*O_Rows_O*/ order by ID");
        EXPECT_TRUE(Run_Rave_Report(q.get(), nullptr, "", "", 1, 3, 1, 78, "T"));
        EXPECT_TRUE(opened.contains("allcolumns=\"true\"")) << opened.toStdString();
        EXPECT_EQ(sink->messages, QStringList({"After Designing Save Your Report as XQ_T_78_1"}));
        sink->questions.clear();
        EXPECT_NE(Load_Report_Project(project).find("XQ_T_78_1"), nullptr);
    }
}

TEST_P(ReportHostTest, ADefinitionTheDesignerRefusesIsNotSaved) {
    appContext().modalHandler = [&](QDialog* d) {
        auto* designer = qobject_cast<TFrm_Report_Designer*>(d);
        EXPECT_NE(designer, nullptr);
        if (!designer)
            return int(QDialog::Rejected);
        designer->findChild<QPlainTextEdit*>("Ed_Definition")
            ->setPlainText("<report name=\"XQ_T_512_1\">\n<band kind=\"nope\"/></report>");
        designer->accept();
        EXPECT_TRUE(designer->findChild<QLabel*>("Lb_Error")->text().contains(":2: band kind \"nope\""));
        // Accepted is returned although the designer refused the text, so the run must not rely on
        // the dialog result alone when it decides whether to save.
        return int(QDialog::Accepted);
    };
    // The project written by SetUp, compared byte for byte after the run, so even a rewrite with
    // the same reports in another form would show.
    const QByteArray before = readBytes(path("rep/Prj_T_512.RAV"));
    EXPECT_FALSE(run("", 3)); // no " Save ? " question: the sink would fail the test
    EXPECT_EQ(readBytes(path("rep/Prj_T_512.RAV")), before);
}

} // namespace report_host_test
