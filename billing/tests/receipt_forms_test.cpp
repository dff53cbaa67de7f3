// Receipt entry through its forms, opened by class name: the header's customer type, date and
// customer checks, the payment lines as keyed (leaving the amount, duplicates, deleting after an
// amount was typed and not taken), the allocation limit of "Ok", the choice of open invoices, and a
// receipt made from the header to the settled invoice.

#include "billing/forms/receipts/receipt_lines_form.h"
#include "billing/forms/receipts/receipts_form.h"
#include "billing/forms/receipts/select_invoice_form.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/receipt_header.h"
#include "billing/rows/receipt_rows.h"
#include "billing/tests/billing_form_test.h"
#include "billing/tests/receipt_fixture.h"
#include "core/forms/form_registry.h"
#include "core/runtime/ini.h"
#include "screens/forms/lookup/pick_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"
#include "testsupport/window_click.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace receipt_forms_test {

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 5));

class ReceiptForms : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(kNow);
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_WALK_IN_CUST_NO",
                    "B_P_CASH_CLOSE_BRANCH"},
                   {11, "North", "T", 11, 900, 0});
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "CUSTOMER_CURRENCY",
                    "DEBIT_INVOICE_RECEIPT", "DEBIT_DELAYED_CHEQUE"},
                   {15, "T", "Builder", 0, 600.0, 0.0});
        Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "BRANCH_NO", "CUSTOMER_NAME"}, {57, 77, "Cash buyer"});
        // A cheque without payment terms, as installations ship it.
        Put_Receipt_Payment_Types(0);
        appContext().modalHandler = [this](QDialog* d) {
            opened << d->objectName();
            presets << d->property("Account_No").toInt();
            d->show();
            if (drive)
                drive(d);
            return d->result();
        };
    }
    void TearDown() override {
        delete header;
        delete lines;
        BillingFormTest::TearDown();
    }

    TFrm_Receipts* openHeader() {
        header = static_cast<TFrm_Receipts*>(Create_Form(kReceiptsForm, {}));
        header->show();
        return header;
    }
    TFRM_RECEIPTS_LINES* openLines(Trecordlist* list) {
        lines = static_cast<TFRM_RECEIPTS_LINES*>(
            Create_Form(kReceiptLinesForm, {{"BRANCH_NO", 11},
                                            {"Account_No", 15},
                                            {"Is_Walkin", "F"},
                                            {"Date_of", QVariant::fromValue(DateTime::fromDate(kNow.date()))},
                                            {"Invoice_List", QVariant::fromValue(list)}}));
        lines->show();
        return lines;
    }
    static void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        box->setModified(true);
        emit box->editingFinished();
    }
    // Keys a line and takes it by leaving the amount.
    static void keyLine(TFRM_RECEIPTS_LINES* f, const char* payType, const char* amount,
                        const char* sec = "") {
        f->Sel_Pay_TYPE->setText(QString::fromLatin1(payType));
        f->Edt_Main_Number->setText(QStringLiteral("4410"));
        f->Edt_Secondary_Number->setText(QString::fromLatin1(sec));
        type(f->Edt_Amount, QString::fromLatin1(amount));
    }
    void invoice(int number, double total, int dueDay) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH",
                    "INVOICE_TOTAL", "INV_TOTAL_PAID", "INV_STATUS", "INVOICE_DATE", "INVOICE_DUE_DATE"},
                   {2, 11, number, 15, 0, total, 0.0, 10, DateTime::fromDate(QDate(2026, 2, 1)).days(),
                    DateTime::fromDate(QDate(2026, 3, dueDay)).days()});
    }

    TFrm_Receipts* header = nullptr;
    TFRM_RECEIPTS_LINES* lines = nullptr;
    QStringList opened;
    QList<int> presets;
    std::function<void(QDialog*)> drive;
};
SOVRANE_DB_TEST(ReceiptForms);

TEST_P(ReceiptForms, CustomerTypeFromTheSettingOrTheBranch) {
    struct Case {
        const char* setting;
        const char* company;
        bool regular;
    } cases[] = {{"", "T", true}, {"", "F", false}, {"w", "T", false}, {"R", "F", true}};
    for (const Case& c : cases) {
        Put_INI("General", "Def_Cust_Type", c.setting);
        exec(QString("update XQ_BR_PL set B_P_IS_COMPANY = '%1'").arg(c.company));
        delete header;
        openHeader();
        EXPECT_EQ(header->Rad_Regular->isChecked(), c.regular) << c.setting << c.company;
        EXPECT_EQ(header->Grp_Walkin->isEnabled(), !c.regular) << c.setting << c.company;
    }
}

TEST_P(ReceiptForms, ContinueChecksDateAndCustomer) {
    openHeader();
    QTest::mouseClick(header->Btn_Select_Invoices, Qt::LeftButton); // no account: nothing opens
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Customer Not Selected"});

    sink->messages.clear();
    type(header->Edt_Account_No, "15");
    EXPECT_EQ(header->Edt_Account_NAME->text(), "Builder");
    header->Dtp_Today->setDate(kNow.date().addDays(1));
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"The Receipt Can Not be Created in the Future"});
    EXPECT_TRUE(opened.isEmpty());

    // Today goes on; the branch has no cash-closing branch, which is said with where to set it and
    // passed over.
    sink->messages.clear();
    header->Dtp_Today->setDate(kNow.date());
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(
        sink->messages,
        QStringList{"Deposit Branch is Not Defined: enter the branch's \"Deposit branch\" in the System "
                    "Tree (File > System Tree). Until then the money is received at the branch "
                    "GENERAL/Cash_Closing_BRANCH of the ini file names, else at this branch."});
    EXPECT_EQ(opened, QStringList{"FRM_RECEIPTS_LINES"});
    EXPECT_EQ(presets, QList<int>{15});
    EXPECT_TRUE(header->Edt_Account_No->text().isEmpty());
}

// The shipped branch 0: the receipt takes the installation's plant, and is refused with what to do
// while the tree has none; nothing is numbered under branch 0.
TEST_P(ReceiptForms, TheShippedBranch0TakesTheInstallationsPlant) {
    Put_INI("GENERAL", "BRANCH", "0");
    exec("update XQ_BR_PL set B_P_IS_COMPANY = 'T'"); // the tree holds a company, no plant yet
    openHeader();
    type(header->Edt_Account_No, "15");
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Branch Not Defined")) << sink->messages[0].toStdString();
    EXPECT_TRUE(sink->messages[0].contains("System Tree"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_THROW(Next_Receipt_Number(0), std::runtime_error);

    // The plant entered in the System Tree is the branch from then on.
    sink->messages.clear();
    delete header;
    Insert_Row("XQ_BR_PL",
               {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_CASH_CLOSE_BRANCH"},
               {12, "South", "F", 11, 12});
    openHeader();
    EXPECT_TRUE(header->Select_Branch->text().startsWith("12"))
        << header->Select_Branch->text().toStdString();
    // A plant's receipts default to walk-in customers; this one is the account's.
    EXPECT_TRUE(header->Rad_Walkin->isChecked());
    header->Rad_Regular->setChecked(true);
    type(header->Edt_Account_No, "15");
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList());
    EXPECT_EQ(opened, QStringList{"FRM_RECEIPTS_LINES"});
    EXPECT_EQ(Get_INI("GENERAL", "BRANCH"), "12");
}

TEST_P(ReceiptForms, WalkinOfAMissingBranchReachesTheLinesWithAccountZero) {
    openHeader();
    header->Rad_Walkin->setChecked(true);
    header->Select_Walkin_Branch->setText("77");
    type(header->Edt_Account_No, "57");
    EXPECT_EQ(header->Edt_Account_NAME->text(), "Cash buyer");
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"FRM_RECEIPTS_LINES"});
    EXPECT_EQ(presets, QList<int>{0});
    // A number the branch has no walk-in for is said and emptied.
    sink->messages.clear();
    type(header->Edt_Account_No, "58");
    EXPECT_EQ(sink->messages, QStringList{"Walkin Customer Not Found"});
    EXPECT_TRUE(header->Edt_Account_No->text().isEmpty());
}

TEST_P(ReceiptForms, LinesKeyedByLeavingTheAmount) {
    Trecordlist list;
    openLines(&list);
    keyLine(lines, "1", "0"); // nothing to take
    EXPECT_EQ(lines->Sgrd_Receipts->rowCount(), 0);
    keyLine(lines, "2", "100", "17");
    keyLine(lines, "2", "50", "17"); // the same cheque again
    EXPECT_EQ(sink->messages, QStringList{"This line already Exists"});
    EXPECT_EQ(lines->Sgrd_Receipts->rowCount(), 1);
    EXPECT_TRUE(lines->Sel_Pay_TYPE->text().isEmpty()); // emptied for a new line
    EXPECT_TRUE(lines->Edt_Amount->text().isEmpty());

    // "Next" keys the following cheque of the series.
    QTest::mouseClick(lines->Sgrd_Receipts->viewport(), Qt::LeftButton, {},
                      lines->Sgrd_Receipts->visualItemRect(lines->Sgrd_Receipts->item(0, 1)).center());
    QTest::mouseClick(lines->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(lines->Edt_Secondary_Number->text(), "18");
    type(lines->Edt_Amount, "50");
    ASSERT_EQ(lines->Sgrd_Receipts->rowCount(), 2);
    EXPECT_EQ(lines->Sgrd_Receipts->item(1, 6)->text(), "50.00");
    EXPECT_EQ(lines->Lbl_Total->text(), "150.00");
}

// With the mouse: the amount typed, then "Add" clicked. Leaving the amount for the button does not take
// the line on its own, or the click would then find an empty line and refuse it.
TEST_P(ReceiptForms, AddClickedAfterTheAmountTakesTheLineOnce) {
    Trecordlist list;
    openLines(&list);
    lines->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
    lines->Sel_Pay_TYPE->setText(QStringLiteral("1"));
    lines->Edt_Amount->setFocus();
    lines->Edt_Amount->setText(QStringLiteral("855"));
    lines->Edt_Amount->setModified(true);
    lines->Btn_Add->setFocus(); // the press moves the focus before the click
    QTest::mouseClick(lines->Btn_Add, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{});
    ASSERT_EQ(lines->Sgrd_Receipts->rowCount(), 1);
    EXPECT_EQ(lines->Lbl_Total->text(), "855.00");
}

TEST_P(ReceiptForms, DeleteAfterATypedAmountLeavesTheTotalOfTheLines) {
    Trecordlist list;
    openLines(&list);
    keyLine(lines, "1", "1000");
    keyLine(lines, "2", "50", "1");
    lines->Row_Clicked(0);
    lines->Edt_Amount->setText("999"); // typed, never updated
    QTest::mouseClick(lines->Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(lines->Sgrd_Receipts->rowCount(), 1);
    EXPECT_EQ(lines->Lbl_Total->text(), "50.00");
    QTest::mouseClick(lines->Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(lines->Lbl_Total->text(), "0.00");
    EXPECT_FALSE(lines->Btn_Delete->isEnabled());
}

TEST_P(ReceiptForms, OkRefusesAnAllocationAboveTheReceipt) {
    invoice(501, 500, 1);
    struct Case {
        double selected;
        bool created;
    } cases[] = {{102.00, false}, {101.99, true}};
    for (const Case& c : cases) {
        Trecordlist list;
        list.AddRecord(QString(), 2, 11, 501, 0, c.selected, 0, 10);
        delete lines;
        openLines(&list);
        keyLine(lines, "1", "100");
        sink->messages.clear();
        sink->willAnswer(MessageSink::Yes);
        QTest::mouseClick(lines->Btn_Ok, Qt::LeftButton);
        EXPECT_EQ(lines->Receipt_No != 0, c.created) << c.selected;
        EXPECT_EQ(sink->messages.contains("Selected amount exceeds the receipt total"), !c.created);
    }
    // Once created, "Ok" does nothing more.
    QTest::mouseClick(lines->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) from XQ_RECEIPTS").toInt(), 1);
}

TEST_P(ReceiptForms, AFailedCreationKeepsTheLinesForAnotherTry) {
    Trecordlist list;
    openLines(&list);
    keyLine(lines, "1", "100");
    keyLine(lines, "2", "50", "9");
    refuseWrites("insert", "XQ_RCT_LINE_CASHTRN", "new.RCTL_LINE_NO = 2");
    sink->willAnswer(MessageSink::Yes);
    QTest::mouseClick(lines->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages.size(), 1); // the database's refusal, told after the rollback
    EXPECT_EQ(lines->Receipt_No, 0);
    EXPECT_EQ(scalar("select count(*) from XQ_RECEIPTS").toInt(), 0);
    EXPECT_EQ(lines->Sgrd_Receipts->rowCount(), 2);
    // "Ok" still asks: nothing was created.
    sink->willAnswer(MessageSink::Cancel);
    QTest::mouseClick(lines->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->questions.size(), 2);
}

TEST_P(ReceiptForms, CancelOfTheChoiceEmptiesTheList) {
    invoice(501, 600, 1);
    invoice(502, 300, 2);
    Trecordlist list;
    list.AddRecord(QString(), 2, 11, 999, 0, 5, 0, 10); // chosen in an earlier opening
    struct Case {
        bool keep;
        int count;
    } cases[] = {{true, 2}, {false, 0}};
    for (const Case& c : cases) {
        auto* d = static_cast<TFRM_SELECT_INVOICE*>(
            Create_Form(kSelectInvoiceForm, {{"Account_No", 15},
                                             {"Invoice_Selected", QVariant::fromValue(&list)},
                                             {"Receipt_Total", kNoReceiptLimit}}));
        d->show();
        EXPECT_FALSE(d->Lbl_Receipt_Total->isVisible()); // no limit is shown
        QTest::mouseClick(d->Btn_Select_All, Qt::LeftButton);
        // The first chosen again is dropped; typing more than it owes is refused.
        d->Dbg_Invoices->setCurrentCell(1, 0);
        type(d->Edt_Inv_To_Pay, "700");
        EXPECT_EQ(sink->messages.takeLast(), "Ammount too large");
        EXPECT_EQ(d->Edt_Inv_To_Pay->text(), "0.00");
        QTest::mouseClick(c.keep ? d->Btn_Continue : d->Btn_Cancel, Qt::LeftButton);
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_DOUBLE_EQ(d->Total_Selected, c.keep ? 900 : 0);
        delete d;
    }
}

// Return in "Amount To Pay Now" takes the amount typed: a chosen invoice keeps its place in the list
// with the new amount, one not chosen yet is chosen with it.
TEST_P(ReceiptForms, ReturnInTheAmountTakesIt) {
    invoice(501, 600, 1);
    Trecordlist list;
    auto* d = static_cast<TFRM_SELECT_INVOICE*>(Create_Form(
        kSelectInvoiceForm, {{"Account_No", 15}, {"Invoice_Selected", QVariant::fromValue(&list)}}));
    d->show();
    d->Dbg_Invoices->setCurrentCell(0, 0);
    for (const auto& [typed, shown] : {std::pair{"250", "250.00"}, std::pair{"120", "120.00"}}) {
        SCOPED_TRACE(typed);
        d->Edt_Inv_To_Pay->setFocus();
        d->Edt_Inv_To_Pay->selectAll();
        QTest::keyClicks(d->Edt_Inv_To_Pay, QString::fromLatin1(typed));
        QTest::keyClick(d->Edt_Inv_To_Pay, Qt::Key_Return);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_DOUBLE_EQ(list.record(0).Ammount, QString::fromLatin1(typed).toDouble());
        EXPECT_EQ(d->Dbg_Invoices->item(0, 8)->text(), "X");
        EXPECT_EQ(d->Edt_Inv_To_Pay->text(), QString::fromLatin1(shown));
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    delete d;
}

// The choice opens with every column as wide as its title and its cells, all within the window.
TEST_P(ReceiptForms, TheChoiceShowsEveryColumnWhole) {
    invoice(501, 1234567.5, 1);
    invoice(502, 300, 2);
    Trecordlist list;
    auto* d = static_cast<TFRM_SELECT_INVOICE*>(Create_Form(
        kSelectInvoiceForm, {{"Account_No", 15}, {"Invoice_Selected", QVariant::fromValue(&list)}}));
    d->show();
    QTableWidget* grid = d->Dbg_Invoices;
    ASSERT_EQ(grid->rowCount(), 2);
    const QFontMetrics cells(grid->font()), titles(grid->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        int needed = titles.horizontalAdvance(title);
        for (int r = 0; r < grid->rowCount(); ++r)
            needed = std::max(needed, cells.horizontalAdvance(grid->item(r, c)->text()));
        EXPECT_GE(grid->columnWidth(c), needed) << title.toStdString();
        total += grid->columnWidth(c);
    }
    EXPECT_LE(total, grid->viewport()->width());
    delete d;
}

TEST_P(ReceiptForms, ReceiptFromTheHeaderPaysTheChosenInvoice) {
    invoice(501, 120, 1);
    openHeader();
    type(header->Edt_Account_No, "15");
    drive = [this](QDialog* d) {
        if (auto* choice = qobject_cast<TFRM_SELECT_INVOICE*>(d)) {
            QTest::mouseClick(choice->Btn_Select_All, Qt::LeftButton);
            QTest::mouseClick(choice->Btn_Continue, Qt::LeftButton);
            return;
        }
        auto* f = qobject_cast<TFRM_RECEIPTS_LINES*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Lbl_Remain->text(), "120.00");
        keyLine(f, "1", "20");
        keyLine(f, "2", "100", "301");
        sink->willAnswer(MessageSink::Yes);
        QTest::mouseClick(f->Btn_Ok, Qt::LeftButton);
    };
    QTest::mouseClick(header->Btn_Select_Invoices, Qt::LeftButton);
    EXPECT_EQ(header->Edt_Total_Amount->text(), "120.00");
    type(header->Edt_Account_No, "15");
    QTest::mouseClick(header->Btn_Continue, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"FRM_SELECT_INVOICE", "FRM_RECEIPTS_LINES"}));
    EXPECT_EQ(header->Selected_Invoices.Count(), 0); // the lines emptied it
    EXPECT_TRUE(sink->messages.contains("Receipt created: 11-1")) << sink->messages.join('|').toStdString();

    const ReceiptRow r = *Read_Receipt({1, 11, 1});
    EXPECT_DOUBLE_EQ(r.amount, 120);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 501").toInt(), 20);
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS").toDouble(), 480);
    // The cheque is money not yet at the bank; the cash is.
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_DELAYED_CHEQUE from XQ_SUP_CUS").toDouble(), 100);
}

// The code boxes pick from their tables: payment types, the chosen type's secondary types, the
// currencies and the agents; the header's walk-in branch and currency likewise, a branch that names
// none being emptied on leaving; the header's status bar shows the date and time.
// Leaving the payment type with a code no type has empties it and says which code went; a known
// code stays without a word.
TEST_P(ReceiptForms, AnUnknownPaymentTypeIsEmptiedWithAMessage) {
    Trecordlist list;
    TFRM_RECEIPTS_LINES* f = openLines(&list);
    for (const auto& [typed, kept, said] :
         {std::tuple{"2", "2", false}, std::tuple{"9", "", true}, std::tuple{"", "", false}}) {
        SCOPED_TRACE(typed);
        sink->messages.clear();
        type(f->Sel_Pay_TYPE, QString::fromLatin1(typed));
        EXPECT_EQ(f->Sel_Pay_TYPE->text(), kept);
        EXPECT_EQ(sink->messages, said ? QStringList{"Payment Type Not Found: 9"} : QStringList());
    }
}

// Choosing the payment type writes its name beside the box; the line's other boxes stay where they
// are, so the next click lands where the user aims.
TEST_P(ReceiptForms, ThePaymentTypesNameMovesNoBoxOfTheLine) {
    Trecordlist list;
    TFRM_RECEIPTS_LINES* f = openLines(&list);
    const QList<QWidget*> boxes = {f->Sel_Sec_Pay_TYPE,     f->Edt_sec_part, f->Edt_Main_Number,
                                   f->Edt_Secondary_Number, f->Edt_Curr_No,  f->Edt_Amount,
                                   f->Dtp_Due_Date};
    const auto places = [&] { return Places_In_Window(boxes); };
    const QList<QRect> before = places();
    type(f->Sel_Pay_TYPE, "2");
    ASSERT_EQ(f->Lbl_Pay_Desc->text(), "Cheque");
    EXPECT_EQ(places(), before);
}

TEST_P(ReceiptForms, CodeBoxesPickFromTheirTables) {
    Put_Value_Line(131, 3, "Card",
                   {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"INPUT_SUB", true}, {"SUBTABLE", 140}});
    Put_Value_Line(140, 7, "Visa", {});
    Put_Value_Line(140, 8, "Amex", {});
    Put_Value_Line(1, 2, "USD", {});
    Put_Value_Line(107, 5, "Dana", {});
    Trecordlist list;
    TFRM_RECEIPTS_LINES* f = openLines(&list);
    f->Sel_Pay_TYPE->setText("3");
    EXPECT_EQ(f->Lbl_Pay_Desc->text(), "Card");
    ASSERT_TRUE(f->Sel_Sec_Pay_TYPE->isEnabled());
    int listed = -1;
    drive = [&](QDialog* d) {
        if (auto* grid = d->findChild<QTableView*>())
            listed = grid->model() ? grid->model()->rowCount() : -1;
        d->reject();
    };
    QTest::mouseDClick(f->Sel_Sec_Pay_TYPE, Qt::LeftButton);
    EXPECT_EQ(listed, 2) << "the card's own secondary types";
    const struct {
        QLineEdit* box;
        const char* code;
        bool found;
    } cases[] = {
        {f->Sel_Sec_Pay_TYPE, "7", true}, {f->Sel_Sec_Pay_TYPE, "5", false}, {f->Edt_Curr_No, "2", true},
        {f->Edt_Curr_No, "7", false},     {f->slct_agent, "5", true},        {f->slct_agent, "2", false},
    };
    for (const auto& c : cases) {
        auto* box = qobject_cast<TSlctAdo*>(c.box);
        ASSERT_NE(box, nullptr) << c.box->objectName().toStdString();
        box->setText(QString::fromLatin1(c.code));
        EXPECT_EQ(box->Do_Tran(box), c.found) << box->objectName().toStdString() << " " << c.code;
    }

    TFrm_Receipts* h = openHeader();
    h->Rad_Walkin->setChecked(true);
    auto* branch = qobject_cast<TSlctAdo*>(h->Select_Walkin_Branch);
    ASSERT_NE(branch, nullptr);
    for (const auto& [typed, kept] : {std::pair{"11", "11"}, std::pair{"0", "0"}, std::pair{"12", ""}}) {
        branch->setText(typed);
        branch->OnExit(branch);
        EXPECT_EQ(branch->text(), kept) << typed;
    }
    auto* currency = qobject_cast<TSlctAdo*>(h->edt_curr_code);
    ASSERT_NE(currency, nullptr);
    currency->setText("2");
    EXPECT_TRUE(currency->Do_Tran(currency));
    auto* bar = h->findChild<QStatusBar*>("StatusBar1");
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    for (QLabel* l : bar->findChildren<QLabel*>())
        shown << l->text();
    EXPECT_TRUE(shown.contains("10/03/2026")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("11:05")) << shown.join('|').toStdString();
}

} // namespace receipt_forms_test
