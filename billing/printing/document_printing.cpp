/*
 * Prints receipts, deposits and invoices, and moves receipts and invoices from new to printed. For
 * each document a definition is found first (table numbers from the print-out table, with
 * fallbacks), then its queries are built and opened, then the report runs with an original or copy
 * caption. Invoices can go instead to an outside program, which is started and then watched
 * through the invoice's status. The switches and hooks for that program sit in one shared state
 * object. The status is raised after the original has succeeded and before the copies, so failed
 * copies do not make the document new again.
 */
#include "billing/printing/document_printing.h"

#include "billing/cash/deposits.h"
#include "billing/invoices/invoice_build.h"
#include "billing/receipts/receipt_entry.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "reports/printing/document_print.h"
#include "reports/printing/report_host.h"
#include "reports/printing/report_manage.h"
#include "reports/printing/report_print.h"
#include "screens/data/data_modules.h"
#include "screens/query/table_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace {

// The first three constants number the value tables read through valueInt and Get_Val_Desc; the
// next three are the codes errors are logged under.
constexpr int kPrintouts = 103;
constexpr int kReferenceTypes = 112;
constexpr int kInvoiceTypes = 109;
constexpr int kShellFailed = 230306;
constexpr int kNotPrinted = 230529;
constexpr int kDigitalTable = 230726;
// From this invoice status on, a print is a copy. The wait for the outside program ends at it too.
constexpr int kPrintedStatus = 10;

const QString kTypeT = QStringLiteral("T");

// A field that the lookup does not set reads as 0, which the callers take as "not defined" and
// answer with their next fallback.
int valueInt(int table, int line, const QString& field) {
    int v = 0;
    Get_Val_Fld_Int(table, line, field, v);
    return v;
}

// A table number from the ini; a text that is not a number stops the print with the conversion's
// message when required, and reads as 0 otherwise.
bool iniTable(const IniInt& setting, bool required, int& table) {
    const QString text = setting.text().trimmed();
    bool ok = false;
    table = text.toInt(&ok);
    if (ok)
        return true;
    table = 0;
    if (required)
        Show_Msg(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    // An optional setting that cannot be read still counts as success, with table 0.
    return !required;
}

// Gives the invoices a receipt pays as "branch-number" pairs, for example "3-1001, 3-1005". The
// condition on a positive invoice number leaves out the remainder row, whose number is minus the
// account.
QString forInvoicesText(int type, int branch, int number) {
    auto q = Open_Sql(
        QStringLiteral("select LNK_INV_BRANCH_NO, LNK_INVOICE_NO from XQ_INV_RCT_LINK where "
                       "LNK_RCT_TYPE = :T and LNK_RCT_BRANCH_NO = :B and LNK_RCT_NO = :N and "
                       "LNK_INVOICE_NO > 0 order by LNK_INV_TYPE, LNK_INV_BRANCH_NO, LNK_INVOICE_NO"),
        {{"T", type}, {"B", branch}, {"N", number}});
    QStringList parts;
    for (q->First(); !q->Eof(); q->Next())
        parts << QString::number(q->Fields(0).AsInteger()) + QLatin1Char('-') +
                     QString::number(q->Fields(1).AsInteger());
    return parts.join(QStringLiteral(", "));
}

// The table of a print-out field, the field with the invoice type's digit winning when set.
int printoutTable(int line, const QString& field, int digit) {
    // For digit 2 and field BASE_TABLE, BASE_TABLE2 is read first, and BASE_TABLE counts when that
    // is 0.
    const int own = valueInt(kPrintouts, line, field + QString::number(digit));
    return own != 0 ? own : valueInt(kPrintouts, line, field);
}

// A print-out definition can yield SQL that the database refuses. The exception is turned into a
// logged false here, so the caller can give up on the print or show its own message.
bool openMain(DocumentQueries& doc) {
    try {
        doc.Doc_Qry_Main.Open();
        return true;
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Document query not opened: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// --- the outside reporting program

OutsideReportState& state() {
    static OutsideReportState s;
    // The reset assigns a fresh value into the same object, so references handed out earlier stay
    // valid and see the defaults.
    static const ResetStep reset([] { s = OutsideReportState(); });
    return s;
}

// Anything but exactly one row reads as 0, which is "not printed" to the waiting loop.
int readInvoiceStatus(int type, int branch, int number) {
    auto q = Open_Sql(QStringLiteral("Select INV_STATUS from XQ_INVOICES where INV_BRANCH_NO = :B and "
                                     "INVOICE_NO = :N and INV_TYPE = :T"),
                      {{"B", branch}, {"N", number}, {"T", type}});
    return q->RecordCount() == 1 ? int(q->Fields(0).AsInteger()) : 0;
}

// Starts the outside program on the fields of its parameter line and waits up to 30 seconds for it to
// mark the invoice printed.
void runOutsideProgram(const QStringList& fields, int type, int branch, int number) {
    // Empty fields are dropped from the arguments, while the logged line keeps them as doubled
    // blanks.
    QStringList args;
    for (const QString& f : fields)
        if (!f.isEmpty())
            args << f;
    const QString line = fields.join(QLatin1Char(' '));
    // Errors from the launch or from the status query end in the log, since the caller gets no
    // result from this function.
    try {
        const QString program = Outside_Report_Program();
        const QString name = QFileInfo(program).fileName();
        Write_Log(QStringLiteral("--> ") + name + QStringLiteral(", ") + line);
        OutsideReportState& s = state();
        // A start hook in the state replaces the real launch, as waitOneSecond below replaces the
        // sleep. Either way a result of 0 or less means that nothing was started.
        const qint64 result = s.start ? s.start(program, args) : Run_Program_Args(program, args);
        // No process started: the program is missing or could not run.
        if (result <= 0) {
            Log_Err(QStringLiteral("ShellExecute Error: ") + QString::number(result) +
                        QStringLiteral(", exeParams: ") + line,
                    kShellFailed);
            return;
        }
        const DateTime started = Now();
        // Times are counted in days, so the difference is scaled by 86400. The small addition
        // keeps five seconds that come out as 4.9999999 from being floored to 4.
        auto elapsed = [&] { return int(std::floor((Now().days() - started.days()) * 86400.0 + 1e-6)); };
        // Starting from 0 makes the loop wait one second before its first read. An invoice that
        // was already printed therefore ends the wait at that first read.
        int status = 0;
        while (status < kPrintedStatus && elapsed() < 30) {
            if (s.waitOneSecond)
                s.waitOneSecond();
            else
                QThread::sleep(1);
            status = readInvoiceStatus(type, branch, number);
        }
        Write_Log(QStringLiteral("<-- ") + name + QStringLiteral(", ") + line +
                  QStringLiteral(", Elapsed : ") + QString::number(elapsed()));
        // Running out of time is logged, not shown, and the outside program is not stopped.
        if (status < kPrintedStatus) {
            const QString text = QStringLiteral("Invoice was not printed : ") + QString::number(status) +
                                 QStringLiteral(", exeParams: ") + line;
            Write_Log(text);
            Log_Err(text, kNotPrinted);
        }
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Error in invoice printing, ") + line + QStringLiteral(" : ") +
                             QString::fromUtf8(e.what());
        Write_Log(text);
        Log_Err(text, kNotPrinted);
    }
}

QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The outside program takes its parameters by position, so the order here is part of the agreement
// with it. The printer comes last, and leaving it out for an empty name, "DEF" or "*" moves no
// other field. A mode above 0 is passed as "true".
QStringList outsideFields(const QString& form, int type, int branch, int number, int copies, int mode,
                          const QString& printer) {
    const OutsideReportState& s = state();
    QStringList fields{s.Outside_Rep_Arg_1,
                       s.Outside_Rep_Arg_2,
                       form,
                       QString::number(branch),
                       QString::number(number),
                       QString::number(type),
                       QString::number(copies),
                       QStringLiteral("0"),
                       flag(mode > 0),
                       flag(Is_Digital_Invoice_Mail(type, branch, number))};
    if (!printer.isEmpty() && printer != QLatin1String("DEF") && printer != QLatin1String("*"))
        fields << printer;
    return fields;
}

// The digital invoice's form by its base table and the first switch that is on; empty for another
// table.
QString digitalForm(int baseTable) {
    const OutsideReportState& s = state();
    // The third column is what remains when the first two switches are off. Print_Invoice comes
    // here with at least one of the three on, so it stands for Digital_Inv_Pardell_A. Table 60002
    // with just Digital_Inv_Pardell_T on gives FormRepZQ60002InvoiceTPardell.
    const int column = s.Digital_Inv_Regular ? 0 : s.Digital_Inv_Pardell_T ? 1 : 2;
    static const char* const forms[2][3] = {
        {"FormRepZQInvoiceZorav", "FormRepZQInvoiceZoravTPardell", "FormRepZQInvoiceZoravAPardell"},
        {"FormRepZQ60002Invoice", "FormRepZQ60002InvoiceTPardell", "FormRepZQ60002InvoiceAPardell"}};
    if (baseTable == 60000)
        return QLatin1String(forms[0][column]);
    if (baseTable == 60002)
        return QLatin1String(forms[1][column]);
    return QString();
}

void printDigitalInvoice(const InvoicePrintout& def, int type, int branch, int number, int mode,
                         int extraCopies, const QString& printer) {
    // The outside program gets the total with the original counted in. In mode 0 a definition of 2
    // copies gives 3; from mode 1 up the caller's extra copies count instead, so 1 extra gives 2.
    const int copies = mode < 1 ? def.copies + 1 : extraCopies + 1;
    const QString form = digitalForm(def.baseTable);
    // Without a form there is nothing to start, so the error is logged and shown and the invoice's
    // status stays as it is.
    if (form.isEmpty()) {
        const QString text = QStringLiteral("Error in digital invoice printing,  ") +
                             QString::number(branch) + QLatin1Char(' ') + QString::number(number) +
                             QLatin1Char(' ') + QString::number(type) +
                             QStringLiteral(" : TheInvoiceTableId = ") + QString::number(def.baseTable);
        Write_Log(text);
        Log_Err(text, kDigitalTable);
        Show_Msg(Translate_Word(QStringLiteral("Error in digital invoice printing, the table is ")) +
                 QString::number(def.baseTable));
        return;
    }
    runOutsideProgram(outsideFields(form, type, branch, number, copies, mode, printer), type, branch, number);
}

} // namespace

// --- receipts

bool Prepare_Receipt_Qry(DocumentQueries& doc, int type, int branch, int number, ReceiptPrintout& out) {
    // The receipt is joined to its account because the account's print-out code picks the
    // definition. A missing receipt and a missing account both give no row, and so false.
    const RowShape<AccountRow>& accounts = Account_Row_Shape();
    auto q = Open_Sql(QStringLiteral("select RCT_STATUS, %1 from XQ_RECEIPTS, %2 S where "
                                     "RCT_TYPE = :T and RCT_BRANCH_NO = :B and RCT_NO = :N and "
                                     "S.SUPPLIER_CUSTOMER_CODE = RCT_ACCOUNT_NO")
                          .arg(accounts.columnList(QStringLiteral("S")), accounts.table()),
                      {{"T", type}, {"B", branch}, {"N", number}});
    if (q->IsEmpty())
        return false;
    int code = RowBuilder<AccountRow>(accounts, *q, QStringLiteral("S")).build().invoicePrintoutCode;
    out.status = int(q->Fields(0).AsInteger());
    out.baseTable = valueInt(kPrintouts, code, QStringLiteral("RCT_BASE_TABLE"));
    if (out.baseTable == 0) {
        out.baseTable = valueInt(kPrintouts, 0, QStringLiteral("RCT_BASE_TABLE"));
        code = 0;
    }
    out.secTable = valueInt(kPrintouts, code, QStringLiteral("RCT_SEC_TABLE"));
    out.remarkTable = valueInt(kPrintouts, code, QStringLiteral("RCT_REMARK_TABLE"));
    out.copies = valueInt(kPrintouts, code, QStringLiteral("RCT_COPIES"));
    // The settings are the last fallback. The base table must be a number there, while the other
    // two may be missing; they are replaced as a pair when either is still 0.
    if (out.baseTable == 0) {
        if (!iniTable(ini::general::receiptPrintTbl, true, out.baseTable))
            return false;
        if (out.secTable == 0 || out.remarkTable == 0) {
            iniTable(ini::general::receiptPrintTbl1, false, out.secTable);
            iniTable(ini::general::receiptPrintTbl2, false, out.remarkTable);
        }
    }
    doc.For_Invoices_Text = forInvoicesText(type, branch, number);
    // The key goes by position: type, branch, number for receipts, but branch, number, type for
    // invoices.
    const QVariantList key{type, branch, number};
    if (out.baseTable <= 0 || !doc.build(doc.Doc_Qry_Main, out.baseTable, key, true))
        return false;
    doc.addCaptionFields(true);
    doc.Doc_Caption = out.status != 0 ? Copy_Caption() : Original_Caption();
    if (!openMain(doc) || !doc.build(doc.Doc_Qry_Sec, out.secTable, key, true) ||
        !doc.build(doc.Doc_Qry_Remark, out.remarkTable, key, true))
        return false;
    doc.openAll();
    return true;
}

void Print_Receipt(int type, int branch, int number, int mode, bool firstPrint) {
    const QString printer = Doc_General_Printer(ini::general::receiptPrinter);
    DocumentQueries doc;
    ReceiptPrintout def;
    if (!Prepare_Receipt_Qry(doc, type, branch, number, def))
        return;
    const QString repName = Get_Rep_Name(kTypeT, def.baseTable, 1);
    // A receipt that is no longer new is printed as a single copy with its status untouched. With
    // firstPrint set it takes the original's path even so, and marking it then changes nothing.
    if (def.status != 0 && !firstPrint) {
        doc.Doc_Caption = Copy_Caption();
        doc.print(printer, 1, Design_Mode_On() ? 3 : mode, def.baseTable, 1, repName);
        return;
    }
    doc.Doc_Caption = Original_Caption();
    // A failed original leaves the receipt new: the next print is the original again.
    if (!doc.print(printer, 1, 0, def.baseTable, 1, repName))
        return;
    // Marked before the copies run, so a failure among them cannot lead to a second original.
    Mark_Receipt_Printed(type, branch, number);
    if (def.copies > 0) {
        doc.Doc_Caption = Copy_Caption();
        // The main query is opened again so that the copies run from the data afresh, now under
        // the copy caption.
        doc.reopenMain();
        doc.print(printer, def.copies, 0, def.baseTable, 1, repName);
    }
}

void Mark_Receipt_Printed(int type, int branch, int number) {
    // The condition on status 0 makes a repeated call harmless and keeps a higher status from
    // being set back to 1.
    Exec_Sql(
        QStringLiteral("update XQ_RECEIPTS set RCT_STATUS = 1 where RCT_TYPE = :T and RCT_BRANCH_NO = :B and "
                       "RCT_NO = :N and RCT_STATUS = 0"),
        {{"T", type}, {"B", branch}, {"N", number}});
}

// --- deposits

void Print_Deposit(int branch, int number, int copies) {
    const QString printer = Doc_Printer_Text(ini::general::depositPrinter());
    int table = 0;
    if (!iniTable(ini::general::depositPrintTbl, true, table))
        return;
    const QString repName = Get_Rep_Name(kTypeT, table, 1);
    DocumentQueries doc;
    // The setting may hold 0 or a negative number and still be a valid integer, so the table is
    // checked here besides the result of the build.
    if (!doc.build(doc.Doc_Qry_Main, table, {branch, number}, true) || table <= 0) {
        Show_Msg(Translate_Word(QStringLiteral("Definition Error on Table")) + QStringLiteral(": ") +
                 QString::number(table));
        return;
    }
    if (!openMain(doc)) {
        Show_Msg(Translate_Word(QStringLiteral("SQL Definition Error on Table")) + QStringLiteral(": ") +
                 QString::number(table));
        return;
    }
    if (Design_Mode_On())
        Run_Rave_Report(&doc.Doc_Qry_Main, nullptr, repName, printer, 1, 3, 1, table, kTypeT);
    Run_Rave_Report(&doc.Doc_Qry_Main, nullptr, repName, printer, copies, 1, 1, table, kTypeT);
}

// --- invoices

bool Get_Invoice_Printout_Def(DocumentQueries& doc, int type, int branch, int number, InvoicePrintout& out) {
    auto q = Open_Sql(Sql_Trn(QStringLiteral("frm_Rep_Manage_001"), {type, branch, number}));
    if (q->IsEmpty())
        return false;
    out.code = int(q->FieldByName(QStringLiteral("INVOICE_PRINTOUT_CODE")).AsInteger());
    out.copies = int(q->FieldByName(QStringLiteral("NUMBER_OF_COPIES")).AsInteger());
    out.status = int(q->FieldByName(QStringLiteral("INV_STATUS")).AsInteger());
    if (out.code == 0)
        out.code =
            valueInt(kReferenceTypes, int(q->FieldByName(QStringLiteral("REFERENCE_TYPE_1")).AsInteger()),
                     QStringLiteral("PRINT_MODE"));
    // The last digit selects the type's own fields: types 2 and 12 both read BASE_TABLE2 before
    // BASE_TABLE.
    const int digit = type % 10;
    {
        // A print-out without the type's own fields is common: logged, not shown.
        const ValueErrMsgModeScope quiet(1);
        auto readTables = [&](int line) {
            out.baseTable = printoutTable(line, QStringLiteral("BASE_TABLE"), digit);
            out.secTable = printoutTable(line, QStringLiteral("SEC_TABLE"), digit);
            out.remarkTable = printoutTable(line, QStringLiteral("REMARK_TABLE"), digit);
        };
        readTables(out.code);
        // Setting the code to 0 does more than pick the default line: Print_Invoice sends an
        // invoice to the digital forms by this same 0.
        if (out.baseTable == 0) {
            out.code = 0;
            readTables(0);
        }
    }
    const QVariantList key{branch, number, type};
    if (out.baseTable <= 0 || !doc.build(doc.Doc_Qry_Main, out.baseTable, key, false) || !openMain(doc))
        return false;
    // The queries are released before the main one is built again on another table. The code and
    // the copies found above are kept.
    if (doc.Doc_Qry_Main.IsEmpty()) {
        // The print-out's table does not show this invoice: the default print-out's plain tables do.
        doc.release();
        out.baseTable = valueInt(kPrintouts, 0, QStringLiteral("BASE_TABLE"));
        out.secTable = valueInt(kPrintouts, 0, QStringLiteral("SEC_TABLE"));
        out.remarkTable = valueInt(kPrintouts, 0, QStringLiteral("REMARK_TABLE"));
        if (out.baseTable <= 0 || !doc.build(doc.Doc_Qry_Main, out.baseTable, key, true))
            return false;
    }
    // These wait until the main table is settled, because the fallback above replaces all three
    // table numbers.
    if (!doc.build(doc.Doc_Qry_Sec, out.secTable, key, true) ||
        !doc.build(doc.Doc_Qry_Remark, out.remarkTable, key, true))
        return false;
    doc.addCaptionFields(false);
    doc.Doc_Caption = out.status >= kPrintedStatus ? Copy_Caption() : Original_Caption();
    doc.openAll();
    return true;
}

void Print_Invoice(int type, int branch, int number, int mode, int extraCopies) {
    const QString printer = Doc_General_Printer(ini::general::invoicePrinter);
    const OutsideReportState& s = state();
    // This path reads no print-out definition, so the copies are the caller's extra ones plus the
    // original. The status is not raised here either: the outside program does that, and
    // runOutsideProgram waits for it.
    if (s.Outside_Rep_Switch && type == 1) {
        runOutsideProgram(outsideFields(QStringLiteral("FormRepZQInvoice"), type, branch, number,
                                        extraCopies + 1, mode, printer),
                          type, branch, number);
        return;
    }
    DocumentQueries doc;
    InvoicePrintout def;
    if (!Get_Invoice_Printout_Def(doc, type, branch, number, def))
        return;
    // Digital forms replace the default print-out alone; an invoice with a print-out code of its
    // own prints as usual. The definition is still needed for its base table, which selects the
    // form, and for its copies.
    if ((s.Digital_Inv_Regular || s.Digital_Inv_Pardell_T || s.Digital_Inv_Pardell_A) && def.code == 0) {
        doc.release();
        printDigitalInvoice(def, type, branch, number, mode, extraCopies, printer);
        return;
    }
    const int objNo = def.baseTable;
    // A printed invoice gives one copy, with no question asked and no change of status.
    if (def.status >= kPrintedStatus) {
        doc.print(printer, 1, Design_Mode_On() ? 3 : mode, objNo, type);
        return;
    }
    // Each line passes the dictionary by itself: a key of the translation file is one line.
    const QString question = Translate_Word(QStringLiteral("בחר פעולה:")) + QStringLiteral("\r\n") +
                             Translate_Word(QStringLiteral("כן – שמור מסמך PDF")) + QStringLiteral("\r\n") +
                             Translate_Word(QStringLiteral("לא – הדפס"));
    const int answer = appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No);
    // Any answer but Yes sends the original to the printer. The document name is passed for the
    // PDF alone, where it names the file.
    const bool pdf = answer == MessageSink::Yes;
    const bool produced = doc.print(pdf ? kPdfPrinterName : printer, 1, 0, objNo, type, QString(),
                                    pdf ? Invoice_Document_Name(type, branch, number) : QString());
    // A failed original leaves the invoice new, so it is not offered for collection and the next print
    // is the original again.
    if (!produced)
        return;
    Mark_Invoice_Printed(type, branch, number);
    doc.Doc_Caption = Copy_Caption();
    // The definition's number of copies wins over the caller's: 2 defined and 1 extra give 2
    // copies, and the extra one counts when the definition has 0.
    const int copies = def.copies != 0 ? def.copies : extraCopies;
    // The user who saved the original as a PDF on a machine without a printer is not told that the
    // copies found none: the log says so.
    if (copies > 0 && pdf && !Report_Printer_Available(printer)) {
        Write_Log(QStringLiteral("Invoice %1/%2/%3 saved as a PDF; no printer for its %4 copies")
                      .arg(type)
                      .arg(branch)
                      .arg(number)
                      .arg(copies));
        return;
    }
    if (copies > 0) {
        doc.reopenMain();
        doc.print(printer, copies, extraCopies != 0 ? 1 : 0, objNo, type);
    }
}

// For a type described as "Debit/Credit invoice", branch 3 and number 1001 give "Debit-Credit
// invoice 3-1001". The slash is replaced before the cleaning so that both words stay apart, and a
// type without a description is called "Invoice".
QString Invoice_Document_Name(int type, int branch, int number) {
    QString kind;
    Get_Val_Desc(kInvoiceTypes, type, kind);
    // "Debit/Credit invoice": a file name may hold no slash.
    kind = Clean_File_Name(kind.replace(QLatin1Char('/'), QLatin1Char('-')));
    if (kind.isEmpty())
        kind = QStringLiteral("Invoice");
    return kind + QLatin1Char(' ') + QString::number(branch) + QLatin1Char('-') + QString::number(number);
}

// Adding to the status keeps its units digit: 0 becomes 10 and 2 becomes 12. Types ending in 9 get
// 30 instead, which puts them in the range that Update_Invoice_Paid leaves alone. The limit below
// 10 keeps a second call from adding again.
void Mark_Invoice_Printed(int type, int branch, int number) {
    Exec_Sql(QStringLiteral("update XQ_INVOICES set INV_STATUS = INV_STATUS + :ADD where INV_TYPE = :T and "
                            "INV_BRANCH_NO = :B and INVOICE_NO = :N and INV_STATUS < 10"),
             {{"ADD", type % 10 == 9 ? 30 : 10}, {"T", type}, {"B", branch}, {"N", number}});
}

// Two things must hold: the account is set to digital invoices, and it has at least one contact
// person of position 50. A failed query is logged and answers false, so the print that asked goes
// on.
bool Is_Digital_Invoice_Mail(int type, int branch, int number) {
    try {
        const RowShape<AccountRow>& accounts = Account_Row_Shape();
        auto q = Open_Sql(QStringLiteral("select %1 from XQ_INVOICES I, %2 C where I.INV_TYPE = :T and "
                                         "I.INV_BRANCH_NO = :B and I.INVOICE_NO = :N and "
                                         "C.SUPPLIER_CUSTOMER_CODE = I.INV_ACCOUNT_NO")
                              .arg(accounts.columnList(QStringLiteral("C")), accounts.table()),
                          {{"T", type}, {"B", branch}, {"N", number}});
        if (q->IsEmpty())
            return false;
        const AccountRow account = RowBuilder<AccountRow>(accounts, *q, QStringLiteral("C")).build();
        if (account.digitalInvoice != QLatin1String("T"))
            return false;
        auto c =
            Open_Sql(QStringLiteral("select count(*) from XQ_CONTACT_PERSONS where CNP_POSITION = 50 and "
                                    "CNP_CUST_CODE = :C"),
                     {{"C", account.code}});
        return c->Fields(0).AsInteger() > 0;
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("MailDigitalInvoices error :") + QString::fromUtf8(e.what()), 0);
        return false;
    }
}

// Hands out the shared object itself, so switches and hooks set through it take effect from the
// next print on.
OutsideReportState& Outside_Report_State() {
    return state();
}

QString Outside_Report_Program() {
    QString name = ini::general::outsideReportProgram();

    // An empty setting or "*" means the default program. A relative path is taken from the
    // application's directory, while an absolute one is returned by filePath unchanged.
    if (name.isEmpty() || name == QLatin1String("*"))
        name = QStringLiteral("outside_reports/outside_report");
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void Install_Billing_Printers() {
    // The installed printer receives copies before mode, but Print_Invoice takes mode first. Both
    // are ints, so a swap here would compile without a word; the other two functions match their
    // setters and are passed directly.
    Set_Invoice_Printer([](int type, int branch, int number, int copies, int mode) {
        Print_Invoice(type, branch, number, mode, copies);
    });
    Set_Receipt_Printer(Print_Receipt);
    Set_Deposit_Printer(Print_Deposit);
}
