#pragma once
// One-row lookups that screens and routines everywhere use to show a name or find a related key,
// the readers of the GenInfo settings table, two existence tests and the scan of a folder for files
// that are ready to be read. Unless said otherwise, database errors reach the caller as DbError.

#include "core/types/datetime.h"

#include <QString>

// The company of a branch or plant: the number itself for a company, else its company code; 0 when
// the number is not in XQ_BR_PL.
int Get_Branch_Company(int branch);
void Get_Branch_Name(int branch, QString& name);                   // empty when missing
void Get_Item_Desc(const QString& itemCode, QString& description); // trimmed; empty when missing
void Get_Customer_Name(int accountCode, QString& name);            // empty when missing
// "description,remark" of an invoice line; empty when missing.
void Get_Invoice_Line_Desc(int invoiceType, int branch, qint64 invoiceNumber, int lineNo, QString& text);

// The free text of an invoice line, or with line 0 the invoice's remark (XQ_INVOICE_LINE_DESC). Type -1
// holds a receipt's remark under the receipt's branch and number.
struct InvoiceTextRow {
    int type = 0, branch = 0, number = 0;
    int lineNo = 0;
    QString description;
    QString remark;
};
template <class Row> class RowShape;
// Read by the invoice's key.
const RowShape<InvoiceTextRow>& Invoice_Text_Row_Shape();
// Database errors reach the caller.
void Insert_Invoice_Text_Row(const InvoiceTextRow& row);

// The plant an account belongs to and that plant's company (0 when the plant is below 1); false
// with both 0 when the account is missing.
bool Get_Factory_Branch(int accountCode, int& branch, int& company);

bool Table_Has_Values(int tableId);

// Whether a table has all the given fields (comma-separated). False on any error, and for names
// that are not plain identifiers.
bool Fields_Exist(const QString& table, const QString& fields);

// Comma-separated names of the entries of folder (ending with its separator) that match the mask
// (every entry without one), are named with more than 4 characters, and were last written more
// than about 1.7 seconds ago, so a file still being written waits for the next scan.
void Get_Settled_Files(const QString& folder, const QString& mask, QString& names);

// A setting of the GenInfo table; the default when the row is missing or cannot be read.
void Get_GenInfo(const QString& section, const QString& ident, const QString& defaultValue, QString& value);
// The same read as a yes/no: a number (non-zero = yes) or True/False in any case; anything else
// gives the default.
bool Get_GenInfo_Bool(const QString& section, const QString& ident, bool defaultValue);
