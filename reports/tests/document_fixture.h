#pragma once
// The fixture of document printing: the installation's document tables and report projects in a
// report folder of the test's own, and a printer host that records every sheet that reaches a
// printer, a print dialog or the designer, with the texts on its pages.

#include "reports/forms/report_printer_host.h"
#include "reports/printing/report_host.h"
#include "screens/tests/screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

struct PrintedDocument {
    enum class Way { Printer, Dialog, Designer };
    Way way = Way::Printer;
    QString printer;
    int copies = 0;
    QString report;
    QString text; // every text on its pages, one per line

    bool shows(const QString& t) const { return text.contains(t); }
};

class RecordingDocumentHost : public ReportHost {
public:
    explicit RecordingDocumentHost(std::vector<PrintedDocument>* out) : m_out(out) {}
    QString defaultPrinter() override { return QStringLiteral("Office"); }
    bool printerExists(const QString&) override { return true; }
    bool print(const ReportPages& pages, const QString& printer, int copies, const QString& doc) override {
        m_out->push_back({PrintedDocument::Way::Printer, printer, copies, doc, texts(pages)});
        return true;
    }
    bool printWithSetup(const ReportPages& pages, const PrintSetupRequest& request) override {
        m_out->push_back({PrintedDocument::Way::Dialog, request.printer, request.copies, request.documentName,
                          texts(pages)});
        return true;
    }
    std::optional<ReportDef> design(const ReportDef& report, const ReportData&) override {
        m_out->push_back({PrintedDocument::Way::Designer, QString(), 1, report.name, QString()});
        return std::nullopt;
    }

private:
    static QString texts(const ReportPages& pages) {
        QStringList t;
        for (const auto& page : pages.pages)
            for (const PageItem& item : page)
                t << item.text;
        return t.join(QLatin1Char('\n'));
    }
    std::vector<PrintedDocument>* m_out;
};

class DocumentPrintTest : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        QDir().mkpath(path("rep"));
        const QDir shipped(sourceDir() + "/data/install/reports");
        for (const QString& f : shipped.entryList({"*.RAV"}, QDir::Files))
            QFile::copy(shipped.filePath(f), path("rep/" + f));
        useIni({});
    }
    void TearDown() override {
        Set_Report_Host(nullptr);
        ScreenEngine::TearDown();
    }
    // The ini: the report folder, then the lines given (GENERAL keys first, then sections); every
    // setting and cache starts afresh.
    void useIni(const QByteArray& more) {
        writeDefinition(definitionLines(), "Rep_Dir=" + path("rep").toUtf8() + "\n" + more);
        // The reset takes the host and the data modules away too.
        restartProcessState();
        Set_Report_Host(std::make_unique<RecordingDocumentHost>(&printed));
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
    }
    // Both programs' report service, printing on the recording host.
    void installService() {
        Install_Report_Service();
        Set_Report_Host(std::make_unique<RecordingDocumentHost>(&printed));
    }
    static QString pdfText(const QString& file) {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The sheets as "way printer xcopies caption" lines, the caption being Original, Copy or none.
    QStringList sheets() const {
        QStringList out;
        for (const PrintedDocument& d : printed) {
            const char* way = d.way == PrintedDocument::Way::Printer  ? "print"
                              : d.way == PrintedDocument::Way::Dialog ? "dialog"
                                                                      : "design";
            const QString caption = d.shows("Original") ? "Original" : d.shows("Copy") ? "Copy" : "-";
            out << QString("%1 %2 x%3 %4").arg(way, d.printer).arg(d.copies).arg(caption);
        }
        return out;
    }
    std::vector<PrintedDocument> printed;
};
