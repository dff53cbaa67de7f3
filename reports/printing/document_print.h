#pragma once
// The machinery every business document prints through: up to three user tables (header, lines,
// remarks) built by the screen engine with the document's key as their parameters, the caption that
// says whether a sheet is the original or a copy, the printer settings, and the printing of delivery
// dockets and object documents. Invoices, receipts and deposits use the same machinery from billing,
// which owns their tables and their printed marks.
//
// Invariants:
//  - The document's queries live only during one print and are released (lookups, calculated
//    fields, registration) when it ends, whatever happened.
//  - The caption is a calculated field cached per row: a change of caption shows only after the main
//    query is opened again, which is why the copies after an original reopen it.
//  - Nothing here opens a transaction; a caller must not hold one across a print.

#include "core/db/db_query.h"
#include "core/runtime/settings.h"

#include <QString>
#include <QVariantList>

// The translated captions of the first sheet and of the copies.
QString Original_Caption();
QString Copy_Caption();

// GENERAL/DESIGN_MODE: a reprint (and every object document) opens the designer instead of printing.
bool Design_Mode_On();
// A printer text as the documents use it: trimmed, and empty when shorter than three characters.
QString Doc_Printer_Text(const QString& text);
// The trimmed GENERAL key whose "DEF", "*" or empty value means GENERAL/DEFAULT_PRINTER; then the
// three-character rule.
QString Doc_General_Printer(const IniString& setting);
// The docket printer: the caller's key name (none: "SHIP_DOCK_PRINTER") of section CONCRETE, with
// the index appended when above 0 and set, else the key itself; "DEF" means GENERAL/DEFAULT_PRINTER.
QString Ship_Dock_Printer_Text(int printerIndex, const QString& keyName);

// The three queries of one document print and their captions.
class DocumentQueries {
public:
    DocumentQueries();
    ~DocumentQueries();
    DocumentQueries(const DocumentQueries&) = delete;
    DocumentQueries& operator=(const DocumentQueries&) = delete;

    TQZRZQQuery Doc_Qry_Main, Doc_Qry_Sec, Doc_Qry_Remark;
    // "Source_Or_Copy" of every row of the main query.
    QString Doc_Caption;
    // "For_Invoices" of a receipt: its invoices as branch-number, joined by ", ".
    QString For_Invoices_Text;

    // Builds a query on a user table with the document's key as its parameters; filter makes the
    // table current in the value module first. A table of 0 is not built (its text stays empty, so
    // it is not bound). False when the table's SQL cannot be built.
    bool build(TQZRZQQuery& query, int table, const QVariantList& values, bool filter);
    // Adds the caption field (and "For_Invoices" for a receipt) to the main query, chained before the
    // screen engine's own calculated fields.
    void addCaptionFields(bool receipt);
    // Opens each built query that is not open.
    void openAll();
    // Closes and opens the main query again, so a changed caption shows.
    void reopenMain();
    // Releases the three queries (also done on destruction).
    void release();
    // Runs the document's report over its queries; true when it was produced. The document name is
    // what a PDF's proposed file goes by; empty: the report's name.
    bool print(const QString& printerText, int copies, int mode, int objNo, int repNo,
               const QString& repName = QString(), const QString& documentName = QString());
};

// Sets "Source_Or_Copy" of the current row of an invoice's or docket's main query.
void Invoice_ReportCalcFields(TQZRZQQuery& query, const DocumentQueries& doc);
// Sets "Source_Or_Copy" and "For_Invoices" of the current row of a receipt's main query.
void Receipt_ReportCalcFields(TQZRZQQuery& query, const DocumentQueries& doc);

// What decides a docket's print-out: its format's three tables and copies.
struct ShipDockPrintout {
    int format = 0;
    int table1 = 0, table2 = 0, table3 = 0;
    int copies = 0;
    // The docket's printer number (mapping, format selection, format); no printing path reads it.
    int printerNumber = 0;
};

// Finds the docket's format and builds its queries with the caption of a first print or a reprint;
// false when the docket or its site is missing or the tables cannot be built.
bool Prepare_Ship_Dock_Qry(DocumentQueries& doc, int plant, int number, bool reprint, ShipDockPrintout& out);

// Prints one delivery docket: a reprint is one copy (the designer in design mode); a first print is
// the original (unless the key name is "NONE") and then the format's copies, or the caller's copies
// when the format gives none.
void Print_Ship_Dock(int plant, int number, int mode, int printerIndex, const QString& keyName,
                     const QString& printerText, bool reprint, int copies);

// Prints an object's document from the tables of a value-table line's PRINT_TBL, PRINT_TBL_2 and
// PRINT_TBL_3, with key 1 (and key 2 when not 0) as the parameters; the designer in design mode.
void Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2);
