// The invoice, receipt and docket codes with the figures of their rules.

#include "billing/rows/invoice_codes.h"
#include "testsupport/test_env.h"

#include <gtest/gtest.h>

namespace invoice_codes_test {

// The rules under test turn numbers into numbers, so the plain environment without a database is
// enough; the last test needs its settings file.
class InvoiceCodes : public TestEnv {};

// Cancelling keeps the tens of the type and puts 9 in the units: 2 gives 9, 13 gives 19, 22 gives
// 29. Types in the tens are internal, those in the twenties are not.
TEST_F(InvoiceCodes, TypesOfAccountsAndCancellations) {
    EXPECT_EQ(InvoiceType::forAccount(InvoiceKind::Invoice, false), 2);
    EXPECT_EQ(InvoiceType::forAccount(InvoiceKind::Invoice, true), 12);
    EXPECT_EQ(InvoiceType::forAccount(InvoiceKind::DebitCredit, true), 13);
    struct Case {
        int type, cancelling;
        bool internal;
    } cases[] = {{1, 9, false},  {2, 9, false},  {3, 9, false},
                 {12, 19, true}, {13, 19, true}, {22, 29, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(InvoiceType::cancelling(c.type), c.cancelling);
        EXPECT_EQ(InvoiceType::isInternal(c.type), c.internal);
    }
}

// Printing lifts a status below 10 by 30 for a cancelling type and by 10 for the others, so 4
// becomes 34 and 3 becomes 13. A status already at 10 or more stays, which makes a second printing
// harmless.
TEST_F(InvoiceCodes, StatusesOfPrintingAndSettlement) {
    struct Print {
        int type, status, after;
    } prints[] = {{9, 0, 30}, {2, 3, 13}, {2, 0, 10}, {19, 4, 34}, {2, 13, 13}, {2, 25, 25}};
    for (const Print& p : prints) {
        SCOPED_TRACE(p.type * 100 + p.status);
        EXPECT_EQ(InvoiceStatus::afterPrint(p.type, p.status), p.after);
    }
    // A settlement stage replaces the tens and keeps the units, so 13 at stage 20 becomes 23 and
    // can go back to 13. Statuses in the thirties do not move.
    struct Settle {
        int status, stage, after;
    } settles[] = {{3, 20, 23}, {13, 20, 23}, {23, 10, 13}, {30, 20, 30}, {34, 10, 34}, {0, 10, 10}};
    for (const Settle& s : settles) {
        SCOPED_TRACE(s.status * 100 + s.stage);
        EXPECT_EQ(InvoiceStatus::withStage(s.status, s.stage), s.after);
    }
    EXPECT_TRUE(InvoiceStatus::isOpen(19));
    EXPECT_FALSE(InvoiceStatus::isOpen(20));
    EXPECT_TRUE(InvoiceStatus::awaitsManualCollection(10));
    EXPECT_FALSE(InvoiceStatus::awaitsManualCollection(13));
}

// The docket's status is the invoice type times ten plus its last digit: type 2 with 1005 gives
// 25, type 12 with 7 gives 127. With the flag set the digit becomes 9.
TEST_F(InvoiceCodes, DocketsTakeTheInvoiceTypeAndKeepTheirTripDigit) {
    EXPECT_EQ(DocketInvoice::statusOnInvoice(2, 1005, false), 25);
    EXPECT_EQ(DocketInvoice::statusOnInvoice(1, 1005, true), 19);
    EXPECT_EQ(DocketInvoice::statusOnInvoice(12, 7, false), 127);
    EXPECT_FALSE(DocketInvoice::isInvoiced(0));
    EXPECT_FALSE(DocketInvoice::isInvoiced(-3));
    EXPECT_TRUE(DocketInvoice::isInvoiced(5));
}

// The first part is multiplied by 100000 and the second added, so the second must lie between 0
// and 99999. Outside that range there is no value, since it would run into the first part.
TEST_F(InvoiceCodes, BankValuesPackTwoPartsAndRefuseAnOversizedOne) {
    EXPECT_EQ(Pack_Bank_Value(12, 345), 1200345);
    EXPECT_EQ(Pack_Bank_Value(12, 99999), 1299999);
    EXPECT_EQ(Pack_Bank_Value(10012, 5), 1200005); // the bank keeps four digits
    EXPECT_EQ(Pack_Bank_Value(12, 100000), std::nullopt);
    EXPECT_EQ(Pack_Bank_Value(12, -1), std::nullopt);
}

// A missing PLANT and a PLANT of 0 mean the same; a plant number gives the marker -1.
TEST_F(InvoiceCodes, APlantStationMarksNewDocumentsForTheHeadOffice) {
    struct Case {
        QByteArray ini;
        int marker;
    } cases[] = {{"", 0}, {"[CONCRETE]\nPLANT=0\n", 0}, {"[CONCRETE]\nPLANT=4\n", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        setIni("[GENERAL]\nDebug_Mode=-1\n" + c.ini);
        EXPECT_EQ(Accounting_Marker_On_Create(), c.marker);
    }
}

} // namespace invoice_codes_test
