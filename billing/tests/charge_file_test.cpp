// The bank's charge file: the field rules, and whole files against golden copies byte for byte.

#include "billing/collection/charge_file.h"
#include "billing/tests/charge_fixture.h"

#include <QFile>

namespace charge_file_test {

class ChargeFile : public ChargeFixture {
protected:
    // The golden copies are read from the source tree, so the folder the test is started in does
    // not matter.
    static QByteArray golden(const char* name) {
        return readBytes(sourceDir() + QStringLiteral("/billing/tests/data/") + QLatin1String(name));
    }
    // A record is 128 characters and a CR LF. Splitting at the LF leaves the CR on the line, hence
    // 129, and an empty last piece shows that the file ends with a line end; the loop leaves that
    // piece out. A failed ASSERT here returns from this helper only, and the calling test goes on.
    static void expectRecords(const QByteArray& bytes) {
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_TRUE(lines.last().isEmpty());
        for (int i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines.at(i).endsWith('\r')) << i;
            EXPECT_EQ(lines.at(i).size(), 129) << i;
        }
    }
};

// Numbers are padded with zeros on the left to the width. Amounts take the count of whole digits
// and of decimals and are written without a point, so 12.5 with 11 and 2 becomes 13 digits ending
// in 1250. Names are trimmed, then padded with blanks on the left. The 7-bit form puts Hebrew
// letters on the backtick and the small letters, from alef as ` to tav as z, and leaves other
// characters alone. The double 1.005 lies slightly below its written value, so rounding the raw
// binary number would give 100, not 101.
TEST(ChargeFields, NumbersAmountsAndNames) {
    struct Case {
        QString got, expected;
    } cases[] = {
        {Charge_Number(42, 5), "00042"},
        {Charge_Number(123456789, 8), "12345678"}, // a long number keeps its leading digits
        {Charge_Number(Q_INT64_C(123456789012345678), 20), "00123456789012345678"},
        {Charge_Number(Q_INT64_C(1234567890123456789), 18), "123456789012345678"},
        {Charge_Amount(12.5, 11, 2), "0000000001250"}, // one decimal gets its trailing zero
        {Charge_Amount(0, 13, 2), "000000000000000"},
        {Charge_Amount(1.005, 11, 2), "0000000000101"}, // taken to two decimals, half up
        {Charge_Amount(123456.78, 3, 2), "12345"},      // too long keeps its first characters
        {Charge_Name("  Smith  ", 8), "   Smith"},
        {Charge_Name("Concrete Works Ltd", 8), "Concrete"},
        {Charge_Name(QString::fromUtf8("אבג"), 5), QString::fromUtf8("  גבא")}, // Hebrew first: reversed
        {Charge_Name(QString::fromUtf8("Ab אב"), 6), QString::fromUtf8(" Ab אב")},
        {Charge_Hebrew_To_7bit(QString::fromUtf8("אבת x")), "`az x"},
        {Charge_Hebrew_To_7bit(QString::fromUtf8("Ab ש")), "Ab y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST_P(ChargeFile, WritesTheOrderAsTheBankReadsIt) {
    // Customer 15: bank account from the text's digits, period from its invoice's start; customer 16
    // has no row and is written with zeros and blanks; a voided receipt and another order's are left out.
    exec("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 16");
    // Only receipts 5 and 6 have both status 2 and charge order 1. Receipt 7 fails by its status
    // 3, receipt 8 by its order 2.
    putReceipt(5, 15, 1234.5, 2, 1);
    putReceipt(6, 16, 10, 2, 1);
    putReceipt(7, 15, 99, 3, 1);
    putReceipt(8, 15, 77, 2, 2);
    // The period starts on 1 February while the charge date is in March, so the start in the
    // record can come only from this invoice, reached through the link to receipt 5.
    putInvoice(1, 11, 100, 15, 0, 1234.5, 1234.5, day(2026, 3, 1), 21, day(2026, 2, 1), 0);
    Insert_Row("XQ_INV_RCT_LINK",
               {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE", "LNK_RCT_BRANCH_NO",
                "LNK_RCT_NO", "LNK_AMOUNT"},
               {1, 11, 100, 1, 11, 5, 1234.5});
    const QString file = path("out/MSV.TXT");
    // Writing does not make folders: a path in a missing one is refused, as a later test shows.
    QDir().mkpath(path("out"));
    ASSERT_TRUE(Write_To_Charge(1, 11, 1, DateTime(day(2026, 3, 10)), file));
    const QByteArray bytes = readBytes(file);
    expectRecords(bytes);
    EXPECT_EQ(bytes, golden("charge_order.txt"));
    // Told once, for customer 16 whose row was deleted. The message does not stop the writing,
    // which still returns true.
    EXPECT_EQ(sink->messages, QStringList{"Customer Bank Details Not Found"});
}

TEST_P(ChargeFile, AnOrderWithoutReceiptsAndItsRewrite) {
    const QString file = path("MSV.TXT");
    // The old content is far longer than the three records that replace it, so a file not cut to
    // its new length would show a tail of x.
    writeFile("MSV.TXT", QByteArray(5000, 'x'));
    ASSERT_TRUE(Write_To_Charge(1, 11, 3, DateTime(day(2026, 3, 10)), file));
    EXPECT_EQ(readBytes(file), golden("charge_order_empty.txt"));
    // Written again later: replaced, with the day of writing in the header.
    clock->set(QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
    ASSERT_TRUE(Write_To_Charge(1, 11, 3, DateTime(day(2026, 3, 10)), file));
    const QByteArray again = readBytes(file);
    expectRecords(again);
    // Three records are written even without a receipt; each receipt adds one more.
    EXPECT_EQ(again.count('\n'), 3);
    // Six bytes from position 22 hold the day of writing as year, month and day: 2 April 2026
    // gives 260402. The charge date passed in is still 10 March.
    EXPECT_EQ(again.mid(22, 6), "260402");
    // From position 28 on, the bytes must not depend on the day of writing.
    EXPECT_EQ(again.mid(28), golden("charge_order_empty.txt").mid(28));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(ChargeFile, SettingsAndAFileThatCannotBeCreated) {
    EXPECT_EQ(Get_FileName(1, 11), "MSV.TXT");
    const ChargeDetails d = Get_Detailes(1, 11);
    // The settings give the institution number whole, with nine digits; it is cut to eight only
    // when the field is written.
    EXPECT_EQ(d.inst1No, 123456789);
    EXPECT_EQ(d.inst2No, 678);
    EXPECT_EQ(d.inst2Name, "Second");
    const QString bad = path("missing/folder/MSV.TXT");
    // The folder does not exist, so nothing is created and the message names the full path.
    EXPECT_FALSE(Write_To_Charge(1, 11, 1, DateTime(day(2026, 3, 10)), bad));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(sink->messages, QStringList{"Can Not Open " + bad});
}

// Start and end are judged separately. With both 0 the period is the calendar month of the date
// passed in, so 17 March gives the 1st to the 31st. In the last case only the start is replaced,
// and the invoice's end of 30 April stays.
TEST_P(ChargeFile, ChargePeriodFromTheFirstInvoiceRead) {
    struct Case {
        double start, end;
        QDate expectedStart, expectedEnd;
    } cases[] = {
        {0, 0, QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {day(2026, 1, 5), day(2026, 2, 4), QDate(2026, 1, 5), QDate(2026, 2, 4)},
        {10000, day(2026, 4, 30), QDate(2026, 3, 1), QDate(2026, 4, 30)}, // not a real date
    };
    int number = 0;
    for (const Case& c : cases) {
        // The number serves as both invoice and receipt number, so each case has its own link and
        // does not meet the invoices of the earlier ones.
        ++number;
        putInvoice(1, 11, number, 15, 0, 10, 10, 0, 21, c.start, c.end);
        Insert_Row("XQ_INV_RCT_LINK",
                   {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                    "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                   {1, 11, number, 1, 11, number, 10.0});
        const ChargePeriod p = Find_Invoices_Dates(11, number, DateTime(day(2026, 3, 17)));
        EXPECT_EQ(p.start.toDate(), c.expectedStart) << number;
        EXPECT_EQ(p.end.toDate(), c.expectedEnd) << number;
    }
}

SOVRANE_DB_TEST(ChargeFile);

} // namespace charge_file_test
