/*
 * Prints delivery dockets and object documents from up to three queries held in one
 * DocumentQueries object on the stack of the print function. Both paths run alike: find the table
 * numbers, build the SQL of the tables with the document's key, open the queries, then hand them
 * to Run_Rave_Report_Doc. For a docket the table numbers come from a print format found through
 * its site type and the item group type of its plant mapping, and its main query also gets a
 * caption field. An object document takes its table numbers straight from a value-table line and
 * gets no caption field.
 */
#include "reports/printing/document_print.h"

#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/docket_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "masterdata/plants/ticket_print.h"
#include "reports/printing/report_print.h"
#include "screens/data/data_modules.h"
#include "screens/query/table_sql.h"

namespace {

const QString kSourceOrCopy = QStringLiteral("Source_Or_Copy");
const QString kForInvoices = QStringLiteral("For_Invoices");
const QString kTypeT = QStringLiteral("T");
constexpr int kSiteTypes = 3209;
constexpr int kDocketFormats = 121;

// The result starts at 0, so a lookup that sets nothing reads as 0, which callers take as no
// table, no copies or no printer of its own.
int valueInt(int table, int line, const char* field) {
    int v = 0;
    Get_Val_Fld_Int(table, line, QLatin1String(field), v);
    return v;
}

struct DocketContext {
    int siteType = 0;
    QString item;
    int physicalPlant = 0;
    int customer = 0;
};

// A docket's empty walk-in branch is none (0): its site is the account's own.
bool readDocket(int plant, int number, DocketContext& out) {
    const RowShape<DocketRow>& dockets = Docket_Row_Shape();
    const RowShape<SiteRow>& sites = Site_Row_Shape();
    // One row carries both the site and the docket; the column lists are built for the aliases T
    // and D so that two row builders can read it side by side. The join is an inner one, so a
    // docket without a matching site gives no row and is reported as missing.
    auto q = Open_Sql(
        QStringLiteral("select %1, %2 from %3 D, %4 T where D.SHD_PLANT = :P and D.SHD_NUMBER = :N "
                       "and T.SITE_ACC_BRANCH = coalesce(D.SHD_WALKIN_CUST_BR, 0) and T.SITE_ACCOUNT_NO = "
                       "D.SHD_CUST_CODE and T.SITE_NUMBER = D.SHD_SITE")
            .arg(sites.columnList(QStringLiteral("T")), dockets.columnList(QStringLiteral("D")),
                 dockets.table(), sites.table()),
        {{"P", plant}, {"N", number}});
    if (q->IsEmpty())
        return false;
    out.siteType = RowBuilder<SiteRow>(sites, *q, QStringLiteral("T")).build().type;
    const DocketRow docket = RowBuilder<DocketRow>(dockets, *q, QStringLiteral("D")).build();
    out.item = docket.item;
    out.physicalPlant = docket.physPlant;
    out.customer = docket.customer;
    return true;
}

// A docket's print format: the selection of its site type and item group type, else its site type's.
void findDocketFormat(const DocketContext& docket, ShipDockPrintout& out) {
    int branch = 0, company = 0;
    // The company decides the plant mapping. The customer's company comes first, and the company
    // of the physical plant stands in when that is 0.
    Get_Factory_Branch(docket.customer, branch, company);
    if (company == 0)
        company = Get_Branch_Company(docket.physicalPlant);
    int printer = 0, groupType = 0, logicalPlant = 0;
    Get_Plant_Mapping(docket.physicalPlant, company, docket.item, printer, groupType, logicalPlant);
    out.printerNumber = printer;
    // A selection for this site type and group type replaces the site type's format altogether,
    // while its printer replaces the mapped one only when above 0.
    if (const auto selection = Read_Print_Format_Selection(docket.siteType, groupType)) {
        out.format = selection->SFS_SHD_PRINT_FORMAT;
        if (selection->SFS_SHD_PRINTER_NUMBER > 0)
            out.printerNumber = selection->SFS_SHD_PRINTER_NUMBER;
    } else {
        out.format = valueInt(kSiteTypes, docket.siteType, "TICKET_PRINT_FORMAT");
    }
    out.table1 = valueInt(kDocketFormats, out.format, "TICKET_PRINT_TBL");
    out.table2 = valueInt(kDocketFormats, out.format, "TICKET_PRINT_TBL_2");
    out.table3 = valueInt(kDocketFormats, out.format, "TICKET_PRINT_TBL_3");
    out.copies = valueInt(kDocketFormats, out.format, "NUM_OF_COPIES");
    // The format's own printer is applied last and so wins: with mapping 4, selection 7 and format
    // 9 the result is 9; with format 0 it is 7; with both 0 it stays 4.
    const int formatPrinter = valueInt(kDocketFormats, out.format, "PRINTER_NUMBER");
    if (formatPrinter > 0)
        out.printerNumber = formatPrinter;
}

QString printerSetting(const QString& key) {
    return ini::concrete::printer.text(key).trimmed();
}

} // namespace

QString Original_Caption() {
    return Translate_Word(QStringLiteral("Original"));
}

QString Copy_Caption() {
    return Translate_Word(QStringLiteral("Copy"));
}

// Only the first character counts, in either case: "T", "true" and "True" turn it on, while "1",
// "yes" and an empty value leave it off.
bool Design_Mode_On() {
    return ini::general::designMode().left(1).toUpper().startsWith(QLatin1Char('T'));
}

// The length is tested after trimming, so " LP " becomes empty and "LPT1" is kept.
QString Doc_Printer_Text(const QString& text) {
    const QString t = text.trimmed();
    return t.size() < 3 ? QString() : t;
}

QString Doc_General_Printer(const IniString& setting) {
    QString text = setting.text().trimmed();
    if (text.isEmpty() || text == QLatin1String("DEF") || text == QLatin1String("*"))
        text = ini::general::defaultPrinter();
    return Doc_Printer_Text(text);
}

// With index 2 and no key name it reads SHIP_DOCK_PRINTER2 first and falls back to
// SHIP_DOCK_PRINTER when that holds fewer than three characters. "DEF" is exactly three long, so
// it passes the length rule and can still be swapped for the default printer.
QString Ship_Dock_Printer_Text(int printerIndex, const QString& keyName) {
    const QString key = keyName.isEmpty() ? QStringLiteral("SHIP_DOCK_PRINTER") : keyName;
    QString text;
    if (printerIndex > 0)
        text = printerSetting(key + QString::number(printerIndex));
    if (text.size() < 3)
        text = printerSetting(key);
    text = Doc_Printer_Text(text);
    if (text == QLatin1String("DEF"))
        text = ini::general::defaultPrinter();

    return text;
}

DocumentQueries::DocumentQueries() = default;

DocumentQueries::~DocumentQueries() {
    release();
}

bool DocumentQueries::build(TQZRZQQuery& query, int table, const QVariantList& values, bool filter) {
    // Success here lets the optional second and third tables be absent; callers must check for
    // themselves that the main table is above 0.
    if (table <= 0)
        return true;
    if (filter && Dm_Values())
        Dm_Values()->Filter_Queries(table);
    // The builder works on a local copy, so the caller can pass the same key list to the next
    // query unchanged.
    QVariantList v = values;
    return BuildSqlTable(query, table, false, QString(), v);
}

// The handler captures this object and reads its captions when a row is calculated, not now, so
// they may be set after this call. The fields are added while the query is closed, and a query
// that was open is opened again.
void DocumentQueries::addCaptionFields(bool receipt) {
    TQZRZQQuery& q = Doc_Qry_Main;
    const bool wasOpen = q.Active();
    q.Close();
    if (!q.hasField(kSourceOrCopy))
        q.addCalcField(kSourceOrCopy, FieldType::String, 50);
    if (receipt && !q.hasField(kForInvoices))
        q.addCalcField(kForInvoices, FieldType::String, 150);
    // The screen engine's own calculated fields still run, after the caption.
    auto kept = q.OnCalcFields;
    q.OnCalcFields = [this, receipt, kept](TQZRZQQuery& row) {
        if (receipt)
            Receipt_ReportCalcFields(row, *this);
        else
            Invoice_ReportCalcFields(row, *this);
        if (kept)
            kept(row);
    };
    if (wasOpen)
        q.Open();
}

void DocumentQueries::openAll() {
    // A query that was not built has an empty text and is skipped by the length test.
    for (TQZRZQQuery* q : {&Doc_Qry_Main, &Doc_Qry_Sec, &Doc_Qry_Remark})
        if (q->sqlText().size() > 5 && !q->Active())
            q->Open();
}

void DocumentQueries::reopenMain() {
    Doc_Qry_Main.Close();
    Doc_Qry_Main.Open();
}

void DocumentQueries::release() {
    for (TQZRZQQuery* q : {&Doc_Qry_Main, &Doc_Qry_Sec, &Doc_Qry_Remark}) {
        Close_Tbl_Qry(*q);
        // Drops the handler that points back at this object, so it cannot run after the object is
        // gone.
        q->OnCalcFields = nullptr;
        q->clearSql();
    }
}

bool DocumentQueries::print(const QString& printerText, int copies, int mode, int objNo, int repNo,
                            const QString& repName, const QString& documentName) {
    // A print waits on printers, dialogs and the designer: under a transaction it would hold the
    // database's write lock all that time. A caller prints after its commit.
    if (Transactions_Held() > 0) {
        Log_Err(QStringLiteral("Document of table %1 not printed: a transaction is open").arg(objNo), 0);
        return false;
    }
    return Run_Rave_Report_Doc(&Doc_Qry_Main, &Doc_Qry_Sec, &Doc_Qry_Remark, printerText, copies, mode, objNo,
                               repNo, kTypeT, repName, documentName);
}

void Invoice_ReportCalcFields(TQZRZQQuery& query, const DocumentQueries& doc) {
    query.FieldByName(kSourceOrCopy).setValue(doc.Doc_Caption);
}

void Receipt_ReportCalcFields(TQZRZQQuery& query, const DocumentQueries& doc) {
    query.FieldByName(kSourceOrCopy).setValue(doc.Doc_Caption);
    query.FieldByName(kForInvoices).setValue(doc.For_Invoices_Text);
}

// The format is found before building because it names the tables. On false nothing has been
// opened here, but the print-out may already be filled in, as the format is stored before the
// tables are built.
bool Prepare_Ship_Dock_Qry(DocumentQueries& doc, int plant, int number, bool reprint, ShipDockPrintout& out) {
    DocketContext docket;
    if (!readDocket(plant, number, docket))
        return false;
    findDocketFormat(docket, out);
    const QVariantList key{plant, number};
    if (!doc.build(doc.Doc_Qry_Main, out.table1, key, false) || out.table1 <= 0 ||
        !doc.build(doc.Doc_Qry_Sec, out.table2, key, true) ||
        !doc.build(doc.Doc_Qry_Remark, out.table3, key, true))
        return false;
    doc.addCaptionFields(false);
    // Set before opening, since the caption is worked out as rows are calculated.
    doc.Doc_Caption = reprint ? Copy_Caption() : Original_Caption();
    doc.openAll();
    return true;
}

void Print_Ship_Dock(int plant, int number, int mode, int printerIndex, const QString& keyName,
                     const QString& printerText, bool reprint, int copies) {
    int repNo = 0;
    // With printing by company on, the report number is the setting stored under the plant's
    // company number, 0 when it has none; otherwise the report number stays 0.
    if (ini::concrete::printShdByCompany()) {
        const auto row = Read_Plant(plant);
        const int company = row ? row->company : 0;
        repNo = ini::concrete::printShdOfCompany.valueOr(QString::number(company), 0);
    }
    DocumentQueries doc;
    ShipDockPrintout printout;
    if (!Prepare_Ship_Dock_Qry(doc, plant, number, reprint, printout))
        return;
    const QString printer =
        printerText.isEmpty() ? Ship_Dock_Printer_Text(printerIndex, keyName) : printerText;
    const int objNo = printout.table1;
    // Only a reprint passes the caller's mode on; the original of a first print uses mode 0.
    if (reprint) {
        if (Design_Mode_On())
            doc.print(QString(), 1, 3, objNo, repNo);
        else
            doc.print(printer, 1, mode, objNo, repNo);
        return;
    }
    if (keyName.toUpper() != QLatin1String("NONE"))
        doc.print(printer, 1, 0, objNo, repNo);
    doc.Doc_Caption = Copy_Caption();
    // The format's copies win over the caller's: format 2 and caller 5 give 2, format 0 and caller
    // 5 give 5, and both 0 print no copies.
    const int more = printout.copies != 0 ? printout.copies : copies;
    if (more > 0) {
        doc.reopenMain();
        // The mode follows the caller's count, not the one printed: format 2 with caller 0 prints
        // two copies in mode 0.
        doc.print(printer, more, copies != 0 ? 1 : 0, objNo, repNo);
    }
}

void Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2) {
    const int t1 = valueInt(valueTable, line, "PRINT_TBL");
    const int t2 = valueInt(valueTable, line, "PRINT_TBL_2");
    const int t3 = valueInt(valueTable, line, "PRINT_TBL_3");
    // The list must match the parameters of the tables, so a second key of 0 is left out rather
    // than passed as a value.
    const QVariantList key = key2 != 0 ? QVariantList{key1, key2} : QVariantList{key1};
    DocumentQueries doc;
    if (t1 <= 0 || !doc.build(doc.Doc_Qry_Main, t1, key, false) ||
        !doc.build(doc.Doc_Qry_Sec, t2, key, true) || !doc.build(doc.Doc_Qry_Remark, t3, key, true))
        return;
    // The report reads its sources when it runs: open them for it.
    doc.openAll();
    if (Design_Mode_On())
        doc.print(QString(), 1, 3, t1, 1);
    else
        doc.print(QString(), 1, mode, t1, 1);
}
