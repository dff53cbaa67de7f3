/*
 * Builds the database and settings that a direct-debit run and its bank file read, and offers
 * helpers that add invoices and receipts to them. The translation file comes first, since the
 * definition file holds its path, and the general settings are loaded once both exist. The
 * company's file settings are stored under a key taken from the table definition, which ties them
 * to the charge type's record type. Invoices and receipts are left to the tests, which put them in
 * before they run or write a charge.
 */
#pragma once
// A company ready for direct debits: company 11 with its plant 12, company 20 with its plant 21;
// charge type 1 of the charge-type table 8633 (record type 5 of the company's settings, payment type
// 7, line status 3) and type 2 without a record type; the company's charge-file settings; customer 15
// with a bank account, customer 16 without bank data. The charge date is 10 March 2026, writing on the
// 12th.

#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

class ChargeFixture : public DbTest {
protected:
    // Must agree with Charge_Tbl_View in the definition file below; the charge types are stored
    // under this number and looked up through that setting.
    static constexpr int kChargeTable = 8633;

    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() +
                                               "\nBRANCH=11\nCOMPANY=11\nCompanies_View_Tbl=31011\n"
                                               "Branchs_View_Tbl=31012\nCharge_Tbl_View=8633\n");
        Load_General_Settings("tranfile");
        clock->set(QDateTime(QDate(2026, 3, 12), QTime(11, 5)));
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {11, "North", "T", 11});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {12, "Quarry", "F", 11});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {20, "South", "T", 20});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {21, "Coast", "F", 20});
        Put_Value_Line(kChargeTable, 1, "Bank",
                       {{"Exp_Type", 5}, {"Payment_TYPE", 7}, {"Payment_Status", 3}});
        Put_Value_Line(kChargeTable, 2, "Unset",
                       {{"Exp_Type", 0}, {"Payment_TYPE", 7}, {"Payment_Status", 3}});
        TblDef companies;
        // The object type of the companies' table is part of the settings' key. A failed ASSERT in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(Read_Tbl_Def(31011, companies));
        // An institution number of nine digits: the file keeps its first eight.
        Put_Trailer_Record(TTrlrID{11, companies.OBJECTTYPE, 5, 0, 0},
                           {{"File_Name", "MSV.TXT"},
                            {"Inst1_No", 123456789},
                            {"Inst2_No", 678},
                            {"Inst1_Name", QString::fromUtf8("בטון צפון")},
                            {"Inst2_Name", "Second"}});
        // The numeric account is 0 and the text holds "12-3456/7", so the file has to take the
        // digits from the text. The debit of 1000 and the transmit status 11 are starting values
        // that a run is expected to change.
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "CST_BANK", "CST_BANK_BRANCH",
                    "CST_BANK_ACCOUNT", "CST_BANK_ACCOUNT_NO", "ID_PC", "DEBIT_INVOICE_RECEIPT",
                    "CST_XMT_STATUS"},
                   {15, "T", QString::fromUtf8("Builder ב"), 12, 345, 0, "12-3456/7", 123456789, 1000.0, 11});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "DEBIT_INVOICE_RECEIPT"},
                   {16, "T", "Mason", 0.0});
    }

    // Midnight of the day as a day count, the form in which the tests store and compare dates.
    static double day(int y, int m, int d) { return DateTime::fromDate(QDate(y, m, d)).days(); }

    // A period date of 0 means none was given.
    void putInvoice(int type, int branch, int number, int account, int currency, double total, double paid,
                    double due, int status, double periodStart = 0, double periodEnd = 0) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_CURRENCY_CODE",
                    "INVOICE_TOTAL", "INV_TOTAL_PAID", "INVOICE_DUE_DATE", "INV_STATUS", "PERIOD_START",
                    "PERIOD_END", "INV_CUS_WALKIN", "INV_WALKIN_BRANCH"},
                   {type, branch, number, account, currency, total, paid, due, status, periodStart, periodEnd,
                    "F", 0});
    }

    // Every receipt is of type 1, branch 11 and dated on the charge date. The reference 9, 11 and
    // order number ties it to its charge order, which is how the file finds it.
    void putReceipt(int number, int account, double amount, int status, int chargeOrder) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_ACCOUNT_NO", "RCT_AMOUNT",
                    "RCT_STATUS", "RCT_REFERENCE_TYPE_1", "RCT_REFERENCE_BRANCH_1", "RCT_REFERENCE_NO_1",
                    "RCT_CUS_WALKIN"},
                   {1, 11, number, day(2026, 3, 10), account, amount, status, 9, 11, chargeOrder, "F"});
    }
};
