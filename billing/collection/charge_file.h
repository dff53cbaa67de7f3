#pragma once
// The bank's direct-debit charge file of one charge order: a header record ("K"), one debit record
// ("1") per receipt of the order, a total record ("5") and a closing line of nines. The bank reads it
// byte for byte, so every record is exactly 128 characters: a field too long for its width is cut,
// never widened (a number keeps its leading digits). Lines end with CR LF and are written in the
// single-byte code page; Hebrew letters of the three lettered records are turned to the bank's 7-bit
// codes (alef to tav become 96 to 122).
//
// The company settings that feed the file (institution numbers and name, the file's name) are a
// trailer record of the company's object whose record type is the charge type's Exp_Type.

#include "core/types/datetime.h"

#include <QString>

inline constexpr int kChargeRecordWidth = 128;

// --- field rules

// N(w): the digits of the number, left-filled with "0"; more digits than w keep the first w.
QString Charge_Number(qint64 value, int width);
// A(b, a): the amount with a decimals (taken to two first), without the point, left-filled with "0"
// to b + a; a longer text keeps its first b + a characters.
QString Charge_Amount(double amount, int before, int after);
// T(w): the trimmed text, reversed into visual order when it begins with a Hebrew letter, cut to w and
// left-filled with blanks to w.
QString Charge_Name(const QString& text, int width);
// Every Hebrew letter alef to tav becomes its 7-bit code; other characters stay.
QString Charge_Hebrew_To_7bit(const QString& text);

// --- company settings

struct ChargeDetails {
    int inst1No = 0, inst2No = 0;
    QString inst1Name, inst2Name;
};

// The charge type's Exp_Type in the value table named by General/Charge_Tbl_View (0 when missing).
int Charge_Exp_Type(int chargeType);
// The stored File_Name of the company's settings for the charge type (may carry a folder).
QString Get_FileName(int chargeType, int company);
ChargeDetails Get_Detailes(int chargeType, int company);

// --- the file

struct ChargePeriod {
    DateTime start, end;
};
// The months a receipt of a charge order charges: the receipt date's month, either end replaced by the
// period of the first linked invoice read when that is a real date.
ChargePeriod Find_Invoices_Dates(int receiptBranch, int receiptNumber, DateTime receiptDate);

// Writes the charge order's file to the path, replacing a file there. False when the file cannot be
// created ("Can Not Open " and the path is shown, nothing is written).
bool Write_To_Charge(int chargeType, int company, int chargeOrder, DateTime chargeDate, const QString& path);
