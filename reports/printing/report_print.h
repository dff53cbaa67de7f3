#pragma once
// The one path every report and document of both programs is printed through. A report is found by
// name in a project file ("Prj_" + type + "_" + object + ".RAV" in the report folder), its data come
// from up to three queries bound under the fixed source names "RPQueryConnection1..3", and the
// printer text decides the output: a printer, a port, or a text, HTML or PDF file. The mode decides
// how: 0 straight out, 1 straight out on a named printer else through the print setup dialog, 2 the
// dialog, 3 the designer, 4 and above nothing.
//
// Failures are messages (translated) or log lines, and a runner says whether the report was produced.
// A runner raises only when its sources cannot be bound even after freeing those an earlier failed
// run left behind. One run at a time per process: the source names are fixed.

#include <QHash>
#include <QString>

class QObject;
class TQZRZQQuery;

enum class ReportOutputKind { Printer, Port, TextFile, HtmlFile, PdfFile };

// Tests on the upper-cased trimmed text, later ones winning: ".TXT" text, starts "PRN" or "LPT" port,
// ".DAT" text, ".HTM" HTML, ".PDF" PDF; otherwise (and for texts under two characters) a printer.
ReportOutputKind Report_Output_Kind(const QString& printerText);

QString Get_Rep_Project_File(const QString& type, int objNo);
QString Get_Rep_Name(const QString& type, int objNo, int repNo);
// The text between "/*O_" and "_O*/" with the first "<<" and first ">>" removed; empty without one.
QString Get_Sql_Rep_Desc(const QString& sql);
// "a,b,c" gives XQ_DESCRIPTION1 a, XQ_DESCRIPTION2 b, XQ_DESCRIPTION c; XQ_DESCRIPTION is always set.
QHash<QString, QString> Report_Description_Params(const QString& description);
// General/Rep_Dir trimmed, with a separator at its end.
QString Report_Folder();

// Whether a run with this printer text has somewhere to go: a file or port, a printer the text names,
// or, for an empty text, GENERAL/REPORT_PRINTER or the current printer. False on a machine without
// printers for a text that needs one.
bool Report_Printer_Available(const QString& printerText);

// Runs one report over the sources bound now; true when it was printed, written or designed. The
// document name is what a printer's queue and a PDF's proposed file go by; empty: the report's name.
bool Exec_Rave_Project(QString reportName, const QString& type, const QString& description, int objNo,
                       int repNo, int mode, int copies, const QString& printerText,
                       const QString& documentName = QString());

// The owner of the bound sources, as the application owns them; a source is a child of it named
// "RPQueryConnection1", 2 or 3.
QObject* Rave_Connection_Owner();
// Frees every source under the fixed names, left behind by a run that failed half-way too.
void Free_Rave_Connections();

// The main query on source 1 and the detail, when given, on source 2; the description comes from the
// main query's SQL text, or is the one given when the text carries none (a screen's SQL rarely does:
// the listing is then titled by its definition's description).
bool Run_Rave_Report(TQZRZQQuery* mainQry, TQZRZQQuery* detailQry, const QString& repName,
                     const QString& printerText, int copies, int mode, int repNo, int objNo,
                     const QString& type, const QString& plainDescription = QString());
// A document's three queries, each whose SQL text is longer than five characters, on sources 1, 2, 3
// in that order; no description.
bool Run_Rave_Report_Doc(TQZRZQQuery* qry1, TQZRZQQuery* qry2, TQZRZQQuery* qry3, const QString& printerText,
                         int copies, int mode, int objNo, int repNo, const QString& type,
                         const QString& repName, const QString& documentName = QString());
// A string grid's query on source 1, described by the given text (or, when it carries no
// description, by the plain one given).
bool Run_Rave_Report_Stg(TQZRZQQuery* mainQry, const QString& descText, const QString& repName,
                         const QString& printerText, int copies, int mode, int repNo, int objNo,
                         const QString& type, const QString& plainDescription = QString());
