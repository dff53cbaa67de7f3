// Building a manual invoice: the rows it writes from the details form's lines, the marks on its
// dockets and the account's balance, all in one transaction (a docket billed meanwhile, or any failed
// write, leaves nothing), and the approval hand-off and the print after the commit.

#include "billing/invoices/invoice_build.h"
#include "billing/rows/invoice_numbering.h"
#include "core/money/tax_object.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <atomic>

namespace invoice_build_test {

// Drives the build of a manual invoice from the input a details form would give to the stored
// rows, and then the finishing step. The fixture seeds a branch, items, accounts and two dockets;
// its input builder sets up the tax object first, makes the lines with it and takes the totals
// last, so a test calls it before passing the tax object on. Tests that only compose look at the
// document in memory, while those that write read rows, docket marks, counters and balances back
// from the database. The clock stands a quarter of a day after this value, on the same date, so
// the current moment is known and differs from the date chosen.
constexpr double kToday = 46001.5;

class InvoiceBuild : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        writeDefinition(definitionLines(), "BRANCH=11\n");
        appContext().setClock(std::make_shared<FixedClock>(DateTime(kToday + 0.25).toQDateTime()));
        // The rate is held in ten-thousandths of a percent: 170000 is the 17 that the header shows
        // as its tax percentage.
        Put_Tax_Code_Line(1, 170000);
        // Account 900 is this branch's walk-in customer, which is why the input builder treats it
        // as a walk-in.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_WALK_IN_CUST_NO"}, {11, 1, 900});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE"}, {"B30", "Concrete B30", 0});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE"}, {"PUMP", "Pump", 0});
        // Account 16 is the internal one. All three start with a balance of 1000, so the balance
        // checks compare with 1000 plus whatever the invoice adds.
        for (auto [code, internal] : {std::pair{500, "F"}, std::pair{16, "T"}, std::pair{900, "F"}})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "INTERNAL_EXTERNAL", "CST_PAYMENT_MODE",
                        "DEBIT_INVOICE_RECEIPT", "DEBIT_SHIPING_DOCUMENTS"},
                       {code, "T", internal, 3, 1000.0, 0.0});
        // The two statuses differ in length on purpose: 1005 and 9 must become 25 and 29 when the
        // dockets are marked.
        docket(71, 1005);
        docket(72, 9);
    }
    // A priced docket of plant 3 for account 500, not invoiced yet.
    void docket(int number, int status) {
        // The row starts as paid, with an amount of 700, so that the marking test can see both
        // values being reset.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_ITEM", "SHD_QNT", "SHD_STATUS",
                    "SHD_ITEM_PRICE", "SHD_EXTRA_FACTOR", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO", "SHD_PAID",
                    "SHD_AMOUNT_PAID"},
                   {3, number, 500, "B30", 3.0, status, 50000, 1000, -1, -500, "T", 700});
        // The record list is what the build receives as its dockets. It keeps the status read
        // earlier and does not follow later changes to the table row.
        dockets.AddRecord(QString::number(number), 0, 3, number, 0, 500, 0, status);
    }
    // The form's input for an account: one docket line of 3 m3 for 1000.00 (docket 71) and a manual
    // line of 2 pumps at 100 with a unit discount of 10; taxes at 17 %.
    InvoiceBuildInput input(int account = 500) {
        const bool walkin = account == 900;
        // The tax object must be set up for the account before the lines are built with it. An
        // internal account gets tax code -1, so its totals carry no tax.
        tax.Build_Object(account == 16 ? -1 : 1, account, walkin ? 57 : 0, -1, false);
        details = std::make_unique<InvoiceDetails>(tax, false);
        TMyItemLines items;
        TMyItem item;
        item.ITEM_CODE_I = "B30";
        item.Quantity = 3;
        // The net amount is in hundredths: 100000 is 1000.00, which for a quantity of 3 gives the
        // unit price 333.33.
        item.Amount_Net = 100000;
        item.Branch_No = 3;
        // These three references end up as the second reference of the invoice line and tie it to
        // docket 71 of plant 3.
        item.ref_branch_2 = 3;
        item.ref_code_2 = 71;
        item.ref_type_2 = 1;
        items.add("k", item);
        details->buildFromItems(items);
        InvoiceLineEditor e;
        e.item = "PUMP";
        e.description = "Pump";
        e.price = "100";
        e.discountPercent = "10";
        e.discountAmount = "10";
        e.quantity = "2";
        // The discount of 10 is per unit: (100 - 10) x 2 = 180.
        e.total = "180";
        e.branch = 11;
        EXPECT_TRUE(details->addOrUpdate(0, e, "Pump"));
        InvoiceBuildInput in;
        in.kind = 2;
        in.internal = account == 16;
        in.walkin = walkin;
        in.account = account;
        in.walkinCustomer = walkin ? 57 : 0;
        in.branch = 11;
        in.priceList = 40;
        in.paymentMode = 3;
        in.agent = 5;
        in.invoiceDate = DateTime(kToday);
        in.periodStart = DateTime(kToday - 30);
        in.periodEnd = DateTime(kToday);
        in.dueDate = DateTime(kToday + 30);
        in.refType = 1;
        in.refBranch = 3;
        in.refNumber = 12;
        in.lines = details->lines();
        // Taken after both lines are in place: 1000 + 180 = 1180 net, and 17 % adds 200.60, which
        // makes 1380.60.
        in.totals = details->recalc(0);
        return in;
    }
    int count(const QString& table, const QString& where) {
        return scalar("select count(*) from " + table + " where " + where).toInt();
    }
    // The counts of the four invoice tables are summed; since none can be negative, a sum of 0
    // proves that each table is empty.
    int invoiceRows() {
        return count("XQ_INVOICES", "1 = 1") + count("XQ_INVOICES_LINES", "1 = 1") +
               count("XQ_INVOICE_LINE_DESC", "1 = 1") + count("XQ_INVOICES_TAX", "1 = 1");
    }
    QVariant docketField(int number, const QString& column) {
        return scalar(QString("select %1 from XQ_SHIP_DOCK where SHD_PLANT = 3 and SHD_NUMBER = %2")
                          .arg(column)
                          .arg(number));
    }
    double debit(int account) {
        return scalar(
                   QString("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1")
                       .arg(account))
            .toDouble();
    }
    // Shared by the input builder and the write calls, and set up anew for the account on each
    // call of the builder.
    ttax_object tax;
    std::unique_ptr<InvoiceDetails> details;
    Trecordlist dockets;
};
SOVRANE_DB_TEST(InvoiceBuild);

TEST_P(InvoiceBuild, AnAccountInvoiceIsWrittenWithItsDocketsMarkedAndTheBalanceRaised) {
    const InvoiceBuildInput in = input();
    const InvoiceRow built = Write_Built_Invoice(in, dockets, tax);
    EXPECT_EQ(built.key(), (InvoiceKey{2, 11, 1}));
    // The invoice number is drawn from counter 102 of the branch, so the counter stands at the
    // number just used.
    EXPECT_EQ(Get_Counter(11, 102), 1);

    const std::optional<InvoiceRow> h = Read_Invoice(built.key());
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->walkin);
    EXPECT_EQ(h->walkinCustomer, 0);
    EXPECT_EQ(h->account, 500);
    EXPECT_EQ(h->status, 3) << "the account's payment mode";
    EXPECT_EQ(h->taxCode, 1);
    EXPECT_DOUBLE_EQ(h->amountTotal, 1180);
    EXPECT_DOUBLE_EQ(h->taxTotal, 200.6);
    EXPECT_DOUBLE_EQ(h->taxPercentage, 17);
    EXPECT_DOUBLE_EQ(h->invoiceTotal, in.totals.total);
    EXPECT_DOUBLE_EQ(h->invoiceTotal, 1380.6);
    EXPECT_EQ(h->agent, 5);
    EXPECT_EQ(h->priceList, 40);
    EXPECT_EQ(h->dueDate, DateTime(kToday + 30));
    EXPECT_EQ((QList<int>{h->ref1Type, h->ref1Branch, h->ref1Number}), (QList<int>{1, 3, 12}));

    // The marks keep the trip digit of the status recorded: 1005 on a type-2 invoice becomes 25.
    EXPECT_EQ(docketField(71, "SHD_STATUS").toInt(), 25);
    EXPECT_EQ(docketField(72, "SHD_STATUS").toInt(), 29);
    // Docket 72 stands on no invoice line and is marked all the same: the marks follow the list of
    // dockets passed in, not the lines.
    for (int d : {71, 72}) {
        EXPECT_EQ(docketField(d, "SHD_INVOICE_BRANCH").toInt(), 11);
        EXPECT_EQ(docketField(d, "SHD_INVOICE_NO").toInt(), 1);
        EXPECT_EQ(docketField(d, "SHD_PAID").toString(), "F");
        EXPECT_EQ(docketField(d, "SHD_AMOUNT_PAID").toInt(), 0);
    }
    // The balance rises by the total including tax, not by the net of 1180.
    EXPECT_DOUBLE_EQ(debit(500), 1000 + 1380.6);
    EXPECT_EQ(Upd_Ship_Dock(Trecordlist(), 2, 11, 1), 0) << "no dockets, no amount";
}

// An internal invoice gets type 12 instead of 2, a number of 1000000000 plus its counter, no tax
// code, and raises the balance by the untaxed 1180. A walk-in invoice keeps type 2 and its taxes,
// but is stored with status 0 instead of the payment mode and leaves the balance of account 900
// alone.
TEST_P(InvoiceBuild, WhoIsBilledDecidesTypeNumberTaxesAndBalance) {
    struct Case {
        int account;
        InvoiceKey key;
        int taxCode;
        int taxRows; // the item-tax rows are written unless the invoice is internal
        bool walkin;
        int status;
        double debitRaised;
    } cases[] = {
        {16, {12, 11, 1000000001}, -1, 0, false, 3, 1180},
        {900, {2, 11, 1}, 1, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const InvoiceBuildInput in = input(c.account);
        // An empty docket list is valid input; the invoice is then written without marking any
        // docket.
        const InvoiceRow built = Write_Built_Invoice(in, Trecordlist(), tax);
        EXPECT_EQ(built.key(), c.key);
        const std::optional<InvoiceRow> h = Read_Invoice(c.key);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->taxCode, c.taxCode);
        EXPECT_EQ(h->walkin, c.walkin);
        EXPECT_EQ(h->walkinCustomer, c.walkin ? 57 : 0);
        EXPECT_EQ(h->status, c.status);
        EXPECT_EQ(count("XQ_INVOICES_TAX", QString("INVTX_TYPE = %1").arg(c.key.type)), c.taxRows);
        EXPECT_DOUBLE_EQ(debit(c.account), 1000 + c.debitRaised);
    }
    // Internal invoices draw from counter 112. That is also why the walk-in case, though it runs
    // second, still gets number 1 from counter 102.
    EXPECT_EQ(Get_Counter(11, 112), 1);
}

// The choice goes by calendar date, not by time. A date chosen for today is replaced by the
// current moment, a quarter of a day later; yesterday's 46000.6 is stored with its own time of
// day.
TEST_P(InvoiceBuild, TodaysInvoiceCarriesTheMomentAnotherDayItsOwn) {
    InvoiceBuildInput in = input();
    const DateTime now(kToday + 0.25);
    struct Case {
        DateTime chosen, stored;
    } cases[] = {{DateTime(kToday), now}, {DateTime(kToday - 1 + 0.1), DateTime(kToday - 1 + 0.1)}};
    for (const Case& c : cases) {
        in.invoiceDate = c.chosen;
        EXPECT_EQ(Compose_Invoice(in, InvoiceNumber{11, 102, 1}, tax, now).header.date, c.stored);
    }
}

TEST_P(InvoiceBuild, LinesKeepTheirNetAndDocketAndOnlyTextsThatSaySomething) {
    InvoiceBuildInput in = input();
    // The blanks must go before the text is cut to 80 characters. Cut first, it would keep two
    // leading blanks and lose two of the letters.
    in.remark = "  " + QString(90, 'r') + "x  ";
    const InvoiceRow built = Write_Built_Invoice(in, dockets, tax);
    const QList<InvoiceLineRow> lines = Read_Invoice_Lines(built.key());
    ASSERT_EQ(lines.size(), 2);
    // The docket line: no unit discount, its docket as the second reference.
    EXPECT_EQ(lines[0].item, "B30");
    EXPECT_DOUBLE_EQ(lines[0].price, 333.33);
    // The stored total is the amount of the dockets, not quantity times price, since 3 x 333.33
    // would give 999.99.
    EXPECT_DOUBLE_EQ(lines[0].totalPrice, 1000); // the dockets' amount
    EXPECT_DOUBLE_EQ(lines[0].discount, 0);
    EXPECT_EQ((QList<int>{lines[0].lineBranch, lines[0].ref2Type, lines[0].ref2Branch, lines[0].ref2Number}),
              (QList<int>{3, 1, 3, 71}));
    // The manual line with a unit discount of 10: 200 less 20 is its net of 180.
    EXPECT_DOUBLE_EQ(lines[1].listPrice, 100);
    EXPECT_DOUBLE_EQ(lines[1].totalPrice, 200);
    // The line stores the discount for the whole quantity, 2 x 10, and its total before that
    // discount.
    EXPECT_DOUBLE_EQ(lines[1].discount, 20);
    EXPECT_EQ((QList<int>{lines[1].lineBranch, lines[1].ref2Type, lines[1].ref2Branch, lines[1].ref2Number}),
              (QList<int>{11, 0, 0, 0}));
    const QList<InvoiceTextRow> texts = Read_Invoice_Texts(built.key());
    ASSERT_EQ(texts.size(), 1) << "neither line changed its description or has a remark";
    // Line number 0 holds the invoice's own remark, which is stored in the description field;
    // texts of invoice lines are numbered from 1.
    EXPECT_EQ(texts[0].lineNo, 0);
    EXPECT_EQ(texts[0].description, QString(80, 'r'));
}

// A text row appears when the description differs from the item's or when there is a remark. With
// only a remark, the description is stored empty rather than repeated. An invoice remark made of
// blanks counts as none.
TEST_P(InvoiceBuild, ALineTextIsKeptForAChangedDescriptionOrARemark) {
    struct Case {
        QString description, remark, remarkOfInvoice;
        QList<int> textLines;
        QString storedDescription;
    } cases[] = {
        {"Concrete B30", "", "   ", {}, ""},
        {"Concrete B30 pumped", "", "", {1}, "Concrete B30 pumped"},
        {"Concrete B30", "night", "", {1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString() + "/" + c.remark.toStdString());
        InvoiceBuildInput in = input();
        in.lines[0].description = c.description;
        in.lines[0].remark = c.remark;
        in.remark = c.remarkOfInvoice;
        // Composing writes nothing, so the number can be made up here and no counter moves.
        const InvoiceDocument doc = Compose_Invoice(in, InvoiceNumber{11, 102, 1}, tax, DateTime(kToday));
        QList<int> lines;
        for (const InvoiceTextRow& t : doc.texts)
            if (t.lineNo > 0) {
                lines << t.lineNo;
                EXPECT_EQ(t.description, c.storedDescription);
                EXPECT_EQ(t.remark, c.remark);
            }
        EXPECT_EQ(lines, c.textLines);
    }
}

// As the faults pile up, the error that comes out shows the order of the writes: docket marks
// first, then the balance, then the item taxes. Whichever step fails, all the earlier ones must be
// undone.
TEST_P(InvoiceBuild, AFailureAnywhereLeavesNoInvoiceNoMarkAndNoBalance) {
    // Each case fails one step earlier than the one before, whose fault stays in place.
    struct Case {
        const char* what;
        std::function<void()> inject;
        bool docketTaken;
    } cases[] = {
        {"the item taxes cannot be written", [this] { refuseWrites("insert", "XQ_INVOICES_TAX"); }, false},
        {"the balance cannot be written", [this] { refuseWrites("update", "XQ_SUP_CUS"); }, false},
        {"docket 72 billed by another station meanwhile",
         [this] {
             // Only the table row changes. The docket list still holds the state from before, so
             // the build has to notice the other invoice in the database itself.
             exec(
                 "update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = 12, SHD_INVOICE_NO = 4 where SHD_NUMBER = 72");
         },
         true},
    };
    // Counts the attempts, because a failed one uses up its number too: after the third failure
    // the counter stands at 3 with no invoice stored.
    int drawn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.inject();
        InvoiceBuildInput in = input();
        // An item tax, so the last step of the document has something to write.
        tax.Tax_Records_for_lines.push_back(TTax_record_for_line{1, 0, 5, 12.5, 2.5, 2.5, true, false, {}});
        // Taken after the push and before the write, so the comparison below is about this attempt
        // alone.
        const size_t records = tax.Tax_Records_for_lines.size();
        try {
            Write_Built_Invoice(in, dockets, tax);
            ADD_FAILURE() << "built";
        } catch (const DocketAlreadyInvoiced& e) {
            EXPECT_TRUE(c.docketTaken);
            EXPECT_EQ(e.plant, 3);
            EXPECT_EQ(e.number, 72);
        } catch (const DbError&) {
            EXPECT_FALSE(c.docketTaken);
        }
        ++drawn;
        EXPECT_EQ(Get_Counter(11, 102), drawn) << "the number drawn is not given back";
        EXPECT_EQ(invoiceRows(), 0);
        // Docket 71 is free of any mark even in the last case, where only docket 72 was taken.
        EXPECT_EQ(docketField(71, "SHD_INVOICE_BRANCH").toInt(), -1);
        EXPECT_EQ(docketField(71, "SHD_STATUS").toInt(), 1005);
        EXPECT_DOUBLE_EQ(debit(500), 1000);
        EXPECT_EQ(tax.Tax_Records_for_lines.size(), records) << "the taxes stay for another try";
    }
}

TEST_P(InvoiceBuild, TwoStationsBuildingOneDocketMakeOneInvoice) {
    // Each station has its own form: its own lines and tax object.
    const InvoiceBuildInput in[2] = {input(), input()};
    ttax_object taxes[2] = {tax, tax};
    // Both workers may add to these counts, so they are atomic.
    std::atomic<int> refused{0}, built{0};
    QString other;
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int w) {
        try {
            Write_Built_Invoice(in[w], dockets, taxes[w]);
            ++built;
        } catch (const DocketAlreadyInvoiced& e) {
            // Both stations are to clash on docket 71; a refusal that names another docket is not
            // counted and fails the test.
            if (e.plant == 3 && e.number == 71)
                ++refused;
        } catch (const DbError& e) {
            // Keeps the text of a different database error, so that a failure of that kind shows
            // its message in the check below.
            other = e.text();
        }
    }));
    EXPECT_EQ(other, QString());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count("XQ_INVOICES", "1 = 1"), 1);
    // The number is read back instead of taken to be 1: the refused station may have drawn 1, and
    // a drawn number is not given back.
    const int number = scalar("select INVOICE_NO from XQ_INVOICES").toInt();
    EXPECT_EQ(count("XQ_INVOICES_LINES", QString("INVL_INVOICE_NO = %1").arg(number)), 2);
    EXPECT_EQ(count("XQ_INVOICES_LINES", QString("INVL_INVOICE_NO <> %1").arg(number)), 0);
    EXPECT_EQ(docketField(71, "SHD_INVOICE_NO").toInt(), number);
    // Raised once; had the refused station's update stayed, the balance would hold 1380.60 twice.
    EXPECT_DOUBLE_EQ(debit(500), 1000 + 1380.6);
}

// The threshold is compared with the invoice total plus the discount, and reaching it is enough:
// 4900 + 100 is sent, 4900 + 99 is only logged. The sum of 4900.1 and 99.9 must count as 5000 as
// well, although neither is exact as a double. The program receives the branch, then the number
// with the suffix attached.
TEST_P(InvoiceBuild, AnInvoiceIsSentForApprovalFromTheThresholdOnThenPrinted) {
    // Grevlin stand-in: records its arguments.
    const QString args = path("args.txt");
    const QString grevlin =
        writeFile("approval/Grevlin", "#!/bin/sh\necho \"$@\" >> " + args.toUtf8() + "\n");
    // The script needs the execute permission, or it could not be started as a program.
    QFile::setPermissions(grevlin, QFile::permissions(grevlin) | QFileDevice::ExeOwner);
    struct Case {
        const char* active;
        double total, discount;
        QStringList sent;
        QStringList logged;
    } cases[] = {
        {"T", 4900, 100, {"3 457/X"}, {}},
        {"T",
         4900,
         99,
         {},
         {"GovInvoices Request: INVOICE_TOTAL = 4900 + DISCOUNT_TOTAL = 99 = 4999 < 5000"}},
        {"T", 4900.1, 99.9, {"3 457/X"}, {}},
        {"F", 4900, 100, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 + %3").arg(c.active).arg(c.total).arg(c.discount).toStdString());
        writeDefinition(definitionLines(), QByteArray("BRANCH=11\nGov_Approval_Active=") + c.active +
                                               "\nGov_Approval_Min_Amount=5000\nGov_Approval_Suffix=/X\n"
                                               "Gov_Approval_Folder=" +
                                               path("approval").toUtf8() + "\n");
        // The script appends to its file, so without this a case would also see the arguments of
        // the cases before it.
        QFile::remove(args);
        QFile::remove(path("main.log"));
        QList<InvoiceKey> printed;
        Set_Invoice_Printer([&](int type, int branch, int number, int, int) {
            printed << InvoiceKey{type, branch, number};
        });
        // The invoice is filled in memory and not stored, so the finishing step has to work from
        // the row it is handed.
        InvoiceRow invoice;
        invoice.type = 2;
        invoice.branch = 3;
        invoice.number = 457;
        invoice.invoiceTotal = c.total;
        invoice.discountTotal = c.discount;
        Finish_Built_Invoice(invoice);
        EXPECT_EQ(readLines(args), c.sent);
        QStringList logged;
        for (const QString& line : readLines(path("main.log")))
            if (line.contains("GovInvoices") || line.contains("Grevlin"))
                logged << line;
        // The log is compared only where nothing was sent. With approval switched off, no line
        // about it may appear at all.
        if (c.sent.isEmpty()) {
            ASSERT_EQ(logged.size(), c.logged.size());
            for (int i = 0; i < logged.size(); ++i)
                EXPECT_TRUE(logged[i].endsWith(c.logged[i])) << logged[i].toStdString();
        }
        // Printing does not depend on the approval: each case expects exactly one print, whether
        // the invoice was sent, stayed below the threshold or approval was off.
        EXPECT_EQ(printed, QList<InvoiceKey>{invoice.key()}) << "printed after the hand-off";
    }
}

} // namespace invoice_build_test
