/*
 * Prints, writes out or designs one report over queries bound for that run. A runner hangs up to
 * three queries as named children on one owner object, then calls Exec_Rave_Project, which settles
 * output kind, mode, report name and project file before handing over to produce (modes 0 to 2) or
 * designReport (mode 3). Both read the queries back through boundData, so binding has to come
 * before execution, and the children are freed once it ends. The current printer and
 * Report_Print_State outlive a run, so a printer switched for one run is switched back afterwards
 * when the printer text named it.
 */
#include "reports/printing/report_print.h"

#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "platform/paths.h"
#include "reports/layout/report_output.h"
#include "reports/printing/report_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <array>
#include <stdexcept>

namespace {

const QString kSourceNames[3] = {QStringLiteral("RPQueryConnection1"), QStringLiteral("RPQueryConnection2"),
                                 QStringLiteral("RPQueryConnection3")};
const QString kDefaultReport = QStringLiteral("XQ_DEF_REP");

// A bound source: the query a run reads, under its fixed name.
class RaveQueryConnection final : public QObject {
public:
    RaveQueryConnection(QObject* owner, const QString& name, TQZRZQQuery* q) : QObject(owner), query(q) {
        setObjectName(name);
    }
    // Not owned: freeing the connection leaves the query with its caller. The pointer turns null
    // when the query is deleted first, and boundData then skips the source.
    QPointer<TQZRZQQuery> query;
};

// Slot i is filled from the name at the same index and keeps its default when nothing is bound
// there, so a run over sources 1 and 3 leaves slot 2 empty instead of moving 3 down.
ReportData boundData(const QString& description) {
    ReportData data;
    for (int i = 0; i < 3; ++i) {
        auto* c = Rave_Connection_Owner()->findChild<RaveQueryConnection*>(kSourceNames[i],
                                                                           Qt::FindDirectChildrenOnly);
        if (c && c->query)
            data.sources[i] = Report_Source_From_Query(*c->query);
    }
    data.params = Report_Description_Params(description);
    data.printDate = Now();
    return data;
}

QString defaultProjectPath() {
    // An empty setting and "*" both mean that there is no default project; callers have to test
    // for the empty path before opening it.
    const QString name = ini::general::repDefaultProject.text().trimmed();
    return name.isEmpty() || name == QLatin1String("*") ? QString() : Local_Path(Report_Folder() + name);
}

// A missing project: nothing to print in modes 0 to 2, unless the report asked for is the default
// listing, which the default project holds for every screen without a project of its own. The
// designer starts a new project from a copy of the default one, or from nothing when there is none to
// copy (the designer then starts from the built-in listing). Returns the file to read, empty when
// the run ends here; a file that does not exist reads as an empty project.
QString findProject(const QString& projectPath, const QString& reportName, int mode) {
    // An openable project is returned whatever the mode, so modes of 4 and above get past this
    // point too and then do nothing in Exec_Rave_Project.
    if (Can_Open_File(projectPath))
        return projectPath;
    if (mode <= 2) {
        const QString fallback = defaultProjectPath();
        // The fallback serves the default listing alone. Any other report name ends the run with a
        // message even when the default project could be opened.
        if (reportName == kDefaultReport && !fallback.isEmpty() && Can_Open_File(fallback))
            return fallback;
        // The user is told which report is missing; where it was looked for is for the log.
        Write_Log(projectPath + QStringLiteral(" Not Found"));
        Show_Msg(Translate_Word(QStringLiteral("No report is designed for this document")) +
                 QStringLiteral(": ") + QFileInfo(projectPath).fileName());
        return {};
    }
    if (mode != 3)
        return {};
    // A report not designed yet is no fault: the log keeps where it was looked for.
    Write_Log(projectPath + QStringLiteral("  Not Found"));
    const QString defaultPath = defaultProjectPath();
    // Without a default project the unopened path is still returned: Exec_Rave_Project turns a
    // file that does not exist into an empty project, and designReport later saves to this same
    // path.
    if (defaultPath.isEmpty() || !Can_Open_File(defaultPath)) {
        Write_Log(QStringLiteral("No default project to start from: ") + defaultPath);
        return projectPath;
    }
    // QFile::copy refuses to overwrite, so a leftover file that could not be opened has to go
    // first.
    QFile::remove(projectPath);
    const bool copied = QFile::copy(defaultPath, projectPath);
    Show_Debug_Msg(defaultPath + QStringLiteral("  -> ") + projectPath);
    Show_Debug_Msg(copied ? QStringLiteral("success") : QStringLiteral("Fail"));
    // Returned after a failed copy too; the designer then starts from an empty project if no file
    // is there.
    return projectPath;
}

// Selects the printer a printer text names; returns the device to select again after the run, or
// an empty optional-like flag through restore. named is the printer the text named and selected.
void selectPrinter(const QString& text, bool& restore, QString& remembered, QString& named) {
    ReportHost& host = Report_Host();
    // A text of two or more characters is a printer for this run only. The present printer is
    // remembered even when the named one does not exist: the run then goes on with the present
    // one, and selecting it again afterwards changes nothing.
    if (text.size() >= 2) {
        remembered = Current_Printer();
        restore = true;
        if (host.printerExists(text)) {
            Set_Current_Printer(text);
            named = text;
        } else {
            Show_Msg(text + QLatin1Char(' ') + Translate_Word(QStringLiteral("Printer not found")));
        }
        return;
    }
    // Without a named printer the setting decides. "DEF" in any case, or a setting under two
    // characters, leaves the current printer as it is. named stays empty on this path, so a print
    // dialog does not start from the configured printer.
    const QString configured = ini::general::reportPrinter.text().trimmed();
    if (configured.size() < 2 || configured.compare(QLatin1String("DEF"), Qt::CaseInsensitive) == 0)
        return;
    if (host.printerExists(configured))
        Set_Current_Printer(configured); // stays current after the run
    else
        Show_Msg(configured + QLatin1Char(' ') + Translate_Word(QStringLiteral("Printer not found")));
}

// The print dialog starts on the PDF target after a "Print PDF" button, else on the printer the run's
// printer text named (a receipt's reprint on the receipt printer), else on the normal printer.
bool printOnPrinter(const ReportPages& pages, int mode, int copies, const QString& reportName,
                    const QString& named) {
    ReportPrintState& st = Report_Print_State();
    // A direct print goes to whatever printer is current, which selectPrinter has settled by now.
    if (mode == 0) {
        // Nobody sees a direct print that reached no printer unless it is said (after the caller's
        // transaction, when it holds one).
        const QString printer = Current_Printer();
        if (Report_Host().print(pages, printer, copies, reportName))
            return true;
        Show_Msg_When_Free(
            printer.isEmpty()
                ? Translate_Word(QStringLiteral("No printer is installed: the document was not printed"))
                : printer + QStringLiteral(": ") +
                      Translate_Word(QStringLiteral("the document was not printed")));
        return false;
    }
    PrintSetupRequest request;
    request.printer = st.Print_To_Pdf_Once ? kPdfPrinterName : !named.isEmpty() ? named : st.Normal_Printer;
    // Used up before the dialog opens, so the PDF choice holds for one dialog and the next one
    // starts on a printer again.
    st.Print_To_Pdf_Once = false;
    request.copies = copies;
    request.documentName = reportName;
    return Report_Host().printWithSetup(pages, request);
}

bool produce(const ReportProject& project, const QString& reportName, ReportOutputKind kind, int mode,
             int copies, const QString& text, const QString& printerText, const QString& description,
             const QString& documentName, const QString& named) {
    const ReportDef* def = project.find(reportName);
    if (!def) {
        Show_Msg(reportName + (mode == 0 ? QStringLiteral(" ") : QStringLiteral("  ")) +
                 Translate_Word(QStringLiteral("Not found")));
        return false;
    }
    // One layout serves all output kinds; the switch below only picks who receives the pages. Of
    // those, just the port and the printer take the number of copies.
    const ReportPages pages = Layout_Report(*def, boundData(description));
    // Only the file kinds use this path. A port gets the text as it was given, since it names a
    // device and not a file.
    const QString file = Local_Path(text);
    switch (kind) {
    case ReportOutputKind::PdfFile:
        return Write_Report_Pdf(pages, file);
    case ReportOutputKind::HtmlFile:
        return Write_Report_Html(pages, file, reportName);
    case ReportOutputKind::TextFile:
        // Form feeds stay off only for ".DAT" written in capitals.
        return Write_Report_Text(pages, file, !printerText.contains(QLatin1String(".DAT")));
    case ReportOutputKind::Port:
        if (Write_Report_Port(Report_Text(pages, true), text, copies))
            return true;
        Show_Msg(text + QLatin1Char(' ') + Translate_Word(QStringLiteral("Printer not found")));
        return false;
    case ReportOutputKind::Printer:
        break;
    }
    // The print queue shows the document name; without one the report's own name stands in.
    return printOnPrinter(pages, mode, copies, documentName.isEmpty() ? reportName : documentName, named);
}

// True means the designer handed a report back, even if the user then chose not to save it. False
// means that the designer returned nothing or that saving failed.
bool designReport(ReportProject& project, const QString& projectPath, const QString& reportName,
                  const QString& description) {
    // A working copy: the project itself stays unchanged until put below, which is reached only
    // after the user answers Yes.
    ReportDef report;
    if (const ReportDef* def = project.find(reportName)) {
        report = *def;
    } else {
        Show_Msg(Translate_Word(QStringLiteral("After Designing Save Your Report as ")) + reportName);
        const ReportDef* fallback = project.find(kDefaultReport);
        // Two steps down for a report not designed yet: the project's default listing if it has
        // one, else the built-in definition.
        report = fallback ? *fallback : Default_Report_Def();
        // Our designer has no "save as": the copy starts under the name it is to be saved as.
        report.name = reportName;
    }
    Show_Debug_Msg(QStringLiteral("Before Design report ") + report.name);
    const auto designed = Report_Host().design(report, boundData(description));
    if (!designed)
        return false;
    if (appContext().sink().ask(Translate_Word(QStringLiteral(" Save ? ")),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return true;
    project.put(*designed);
    if (!Save_Report_Project(project, projectPath)) {
        Show_Msg(projectPath + QLatin1Char(' ') + Translate_Word(QStringLiteral("Not saved")));
        return false;
    }
    return true;
}

// Entry i is bound under name i and null entries are skipped, so the numbers keep their meaning.
// When a name is taken this throws, possibly with earlier entries of the same call already bound;
// bindAndRun clears all three names before it tries again.
void createConnections(const std::array<TQZRZQQuery*, 3>& queries) {
    QObject* owner = Rave_Connection_Owner();
    for (int i = 0; i < 3; ++i) {
        if (!queries[size_t(i)])
            continue;
        // Searched as a plain QObject, so any child holding the name counts as taken.
        if (owner->findChild<QObject*>(kSourceNames[i], Qt::FindDirectChildrenOnly))
            throw std::runtime_error(
                QStringLiteral("A component named %1 already exists").arg(kSourceNames[i]).toStdString());
        // The owner is the QObject parent and keeps the object alive; Free_Rave_Connections
        // deletes it by name.
        new RaveQueryConnection(owner, kSourceNames[i], queries[size_t(i)]);
    }
}

// A description the SQL carries wins; without one the title band would print nothing.
QString describedOr(const QString& carried, const QString& plain) {
    // A carried text of blanks counts as none. A real one is returned untrimmed, while the plain
    // one is trimmed.
    return carried.trimmed().isEmpty() ? plain.trimmed() : carried;
}

// Wraps a run in bind, execute and free. An exception from exec is logged and becomes false,
// whereas a second failure to bind goes on to the caller.
bool bindAndRun(const std::array<TQZRZQQuery*, 3>& queries, int mode, const std::function<bool()>& exec) {
    ReportPrintState& st = Report_Print_State();
    // With the setting on, runs in modes 0 to 2 carry this process's id and higher modes carry
    // none. With it off, the value is left as it stood.
    if (ini::general::printerDataidEnabled())
        st.dataId = mode <= 2 ? QString::number(QCoreApplication::applicationPid()) : QString();
    try {
        createConnections(queries);
    } catch (const std::runtime_error& e) {
        // Sources a failed run left behind: freed, and the binding tried once more.
        Write_Log(QString::fromStdString(e.what()));
        Free_Rave_Connections();
        st.dataId.clear();
        // Outside any handler here: if the names are still taken after the freeing, the exception
        // leaves this function.
        createConnections(queries);
    }
    bool produced = false;
    try {
        produced = exec();
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Report run failed: ") + QString::fromStdString(e.what()));
    }
    // Reached after a failed run as well, because the handler above does not rethrow. Sources left
    // bound would make the next run's first binding throw.
    Free_Rave_Connections();
    return produced;
}

} // namespace

// The tests are separate ifs, not a chain, so their order is the priority. "LPT1.TXT" is first a
// text file and then a port, because the port test comes later; "PRN.DAT" is first a port and ends
// as a text file.
ReportOutputKind Report_Output_Kind(const QString& printerText) {
    const QString t = printerText.trimmed().toUpper();
    ReportOutputKind kind = ReportOutputKind::Printer;
    if (t.size() < 2)
        return kind;
    if (t.contains(QLatin1String(".TXT")))
        kind = ReportOutputKind::TextFile;
    if (t.startsWith(QLatin1String("PRN")) || t.startsWith(QLatin1String("LPT")))
        kind = ReportOutputKind::Port;
    if (t.contains(QLatin1String(".DAT")))
        kind = ReportOutputKind::TextFile;
    if (t.contains(QLatin1String(".HTM")))
        kind = ReportOutputKind::HtmlFile;
    if (t.contains(QLatin1String(".PDF")))
        kind = ReportOutputKind::PdfFile;
    return kind;
}

bool Report_Printer_Available(const QString& printerText) {
    // Files and ports count as available without being tried; a port that cannot be written shows
    // up only in produce.
    if (Report_Output_Kind(printerText) != ReportOutputKind::Printer)
        return true;
    const QString text = printerText.trimmed();
    if (text.size() >= 2)
        return Report_Host().printerExists(text);
    const QString configured = ini::general::reportPrinter.text().trimmed();
    if (configured.size() >= 2 && configured.compare(QLatin1String("DEF"), Qt::CaseInsensitive) != 0 &&
        Report_Host().printerExists(configured))
        return true;
    // A configured printer that does not exist falls through to here, matching selectPrinter,
    // which then leaves the current printer in use.
    return !Current_Printer().isEmpty();
}

QString Get_Rep_Project_File(const QString& type, int objNo) {
    // Type "INV" and object 12 give "Prj_INV_12.RAV". The report number is not part of it, so all
    // reports of one type and object share a project file.
    return QStringLiteral("Prj_") + type + QLatin1Char('_') + QString::number(objNo) + QStringLiteral(".RAV");
}

QString Get_Rep_Name(const QString& type, int objNo, int repNo) {
    // Type "INV", object 12 and report 3 give "XQ_INV_12_3", the name looked up inside the
    // project.
    return QStringLiteral("XQ_") + type + QLatin1Char('_') + QString::number(objNo) + QLatin1Char('_') +
           QString::number(repNo);
}

QString Get_Sql_Rep_Desc(const QString& sql) {
    const qsizetype start = sql.indexOf(QLatin1String("/*O_"));
    if (start < 0)
        return QString();
    const qsizetype from = start + 4;
    const qsizetype end = sql.indexOf(QLatin1String("_O*/"), from);
    QString desc = end < 0 ? sql.mid(from) : sql.mid(from, end - from);
    const qsizetype open = desc.indexOf(QLatin1String("<<"));
    if (open >= 0)
        desc.remove(open, 2);
    // Searched after the first removal, so the position fits the shortened text. The two marks
    // need not come as a pair: a lone ">>" is removed as well.
    const qsizetype close = desc.indexOf(QLatin1String(">>"));
    if (close >= 0)
        desc.remove(close, 2);
    return desc;
}

QHash<QString, QString> Report_Description_Params(const QString& description) {
    QHash<QString, QString> params;
    const QStringList parts = description.split(QLatin1Char(','));
    // Stops one short of the end because the last part goes under the plain name. "Sales" alone
    // gives XQ_DESCRIPTION and no numbered entry.
    for (int i = 0; i + 1 < parts.size(); ++i)
        params.insert(QStringLiteral("XQ_DESCRIPTION") + QString::number(i + 1), parts[i]);
    params.insert(QStringLiteral("XQ_DESCRIPTION"), parts.isEmpty() ? QString() : parts.last());
    return params;
}

QString Report_Folder() {
    QString dir = ini::general::repDir();

    // Callers append a file name directly, so the result has to end in a separator; either kind of
    // slash is accepted.
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir;
}

bool Exec_Rave_Project(QString reportName, const QString& type, const QString& description, int objNo,
                       int repNo, int mode, int copies, const QString& printerText,
                       const QString& documentName) {
    ReportPrintState& st = Report_Print_State();
    const QString current = Current_Printer();
    // Noted once, before this run can switch printers, and never taken from the PDF printer, since
    // the dialog later offers it as the normal one.
    if (st.Normal_Printer.isEmpty() && current != kPdfPrinterName)
        st.Normal_Printer = current;
    const ReportOutputKind kind = Report_Output_Kind(printerText);
    const QString text = printerText.trimmed();
    // Naming a printer turns mode 1 into a direct print. Mode 2 keeps its dialog, which then
    // starts on the named printer.
    if (kind == ReportOutputKind::Printer && text.size() >= 2 && (mode == 0 || mode == 1))
        mode = 0;
    // With nobody at the screen there is no dialog to wait for.
    if (appContext().serviceMode && (mode == 1 || mode == 2))
        mode = 0;
    if (reportName.trimmed().isEmpty())
        reportName = Get_Rep_Name(type, objNo, repNo);
    const QString projectPath = Local_Path(Report_Folder() + Get_Rep_Project_File(type, objNo));
    // Looked up before any printer is selected, so the early return below leaves no printer to put
    // back.
    const QString readPath = findProject(projectPath, reportName, mode);
    if (readPath.isEmpty())
        return false;
    bool restore = false;
    QString remembered, named;
    if (kind == ReportOutputKind::Printer)
        selectPrinter(text, restore, remembered, named);
    bool produced = false;
    try {
        // A path that does not exist is expected here when a new report is designed, and an empty
        // project stands in for it.
        ReportProject project = QFile::exists(readPath) ? Load_Report_Project(readPath) : ReportProject();
        if (mode <= 2)
            produced = produce(project, reportName, kind, mode, copies, text, printerText, description,
                               documentName, named);
        else if (mode == 3)
            produced = designReport(project, projectPath, reportName, description);
    } catch (const ReportFormatError& e) {
        Write_Log(QString::fromStdString(e.what()));
    }
    // Runs after a project with a bad format too, as that error is caught above and only logged.
    if (restore)
        Set_Current_Printer(remembered);
    return produced;
}

// Created on first use and kept for the life of the process; the sources of every run hang on it.
QObject* Rave_Connection_Owner() {
    static QObject owner;
    static const ResetStep reset(Free_Rave_Connections);
    return &owner;
}

void Free_Rave_Connections() {
    QObject* owner = Rave_Connection_Owner();
    // The loop repeats for each name because several children may share one. Deleting a child
    // takes it off the owner, so the next search finds the next one or ends.
    for (const QString& name : kSourceNames)
        while (QObject* c = owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            delete c;
}

bool Run_Rave_Report(TQZRZQQuery* mainQry, TQZRZQQuery* detailQry, const QString& repName,
                     const QString& printerText, int copies, int mode, int repNo, int objNo,
                     const QString& type, const QString& plainDescription) {
    // The SQL text is read only when there is a main query; a null one simply carries no
    // description.
    const QString description =
        describedOr(mainQry ? Get_Sql_Rep_Desc(mainQry->sqlText()) : QString(), plainDescription);
    // Capturing by reference is sound because bindAndRun calls the function before it returns and
    // does not keep it.
    return bindAndRun({mainQry, detailQry, nullptr}, mode, [&] {
        return Exec_Rave_Project(repName, type, description, objNo, repNo, mode, copies, printerText);
    });
}

bool Run_Rave_Report_Doc(TQZRZQQuery* qry1, TQZRZQQuery* qry2, TQZRZQQuery* qry3, const QString& printerText,
                         int copies, int mode, int objNo, int repNo, const QString& type,
                         const QString& repName, const QString& documentName) {
    std::array<TQZRZQQuery*, 3> queries{qry1, qry2, qry3};
    // Cleared in place rather than removed: if the second query has no real text, the first and
    // third still go on sources 1 and 3.
    for (TQZRZQQuery*& q : queries)
        if (q && q->sqlText().size() <= 5)
            q = nullptr;
    return bindAndRun(queries, mode, [&] {
        return Exec_Rave_Project(repName, type, QString(), objNo, repNo, mode, copies, printerText,
                                 documentName);
    });
}

bool Run_Rave_Report_Stg(TQZRZQQuery* mainQry, const QString& descText, const QString& repName,
                         const QString& printerText, int copies, int mode, int repNo, int objNo,
                         const QString& type, const QString& plainDescription) {
    // The description is taken from the separate text, not from the SQL of the bound query as in
    // Run_Rave_Report.
    const QString description = describedOr(Get_Sql_Rep_Desc(descText), plainDescription);
    return bindAndRun({mainQry, nullptr, nullptr}, mode, [&] {
        return Exec_Rave_Project(repName, type, description, objNo, repNo, mode, copies, printerText);
    });
}
