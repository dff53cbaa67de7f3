// The statement screen driven offscreen on the shipped user table: the header and the lines with their
// running balances, nothing without an account, the message without the statement's table, and View
// opening the invoice or type 1 receipt behind a line (recording stand-ins) and nothing else.

#include "billing/invoices/settlement.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/accounts/finance_form.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

namespace finance_form_test {

// Drives the statement screen on one account whose opening balance, invoice and receipt are known,
// and checks what it shows and which dialogs it opens. The fixture writes the settings, inserts
// the rows and registers plain dialogs under the names of the real viewers. A modal handler then
// records each dialog's name and the properties set on it in place of showing it. The tests set
// the form's inputs before show(), then read its edits, query and grid.
constexpr int kAccount = 5001;
// Day number the test data is built on: the opening balance is on this day, the invoice one day
// later and the receipt two.
const DateTime kStart(46000);

// Holds what the modal handler records. The list of opened dialogs grows through a test, while the
// properties kept are those of the latest dialog only.
class FinanceForm : public ScreenEngine {
protected:
    // Balances and the account deletion check are billing's, installed as in the programs.
    void installTestProcess() override {
        ScreenEngine::installTestProcess();
        Install_Settlement_Service();
    }
    void SetUp() override {
        ScreenEngine::SetUp();
        install("BALANCE_TBL=3121\n");
        // A debit opening balance of 1000, raised by the invoice of 500 and lowered by the receipt
        // of 300, gives running balances of 1500 and 1200.
        Insert_Row(
            "XQ_SUP_CUS",
            {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "DEBIT_OPENING_BALANCE", "OPENING_BALANCE_DATE"},
            {kAccount, "Granite Works", "T", 1000.0, kStart.days()});
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "INV_ACCOUNT_NO",
                    "INVOICE_TOTAL", "INV_STATUS", "INVOICE_DUE_DATE"},
                   {1, 2, 4, kStart.days() + 1, kAccount, 500.0, 10, kStart.days() + 1});
        Insert_Row(
            "XQ_RECEIPTS",
            {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_STATUS"},
            {1, 2, 7, kStart.days() + 2, kAccount, 300.0, 1});
        Register_Form("TFm_Finance", [](QWidget* owner) { return new TFm_Finance(owner); });
        for (const char* name : {"TInvoiceFrmView", "TFrmReceiptsView"})
            Register_Form(name, [this, name](QWidget* owner) {
                auto* d = new QDialog(owner);
                d->setObjectName(name);
                return d;
            });
        appContext().modalHandler = [this](QDialog* d) {
            opened << d->objectName();
            presets << d->dynamicPropertyNames().size();
            lastDialog.clear();
            // A plain QDialog declares none of the viewer's fields, so Qt keeps values set under
            // those names as dynamic properties, and they can be read back here. Clearing first
            // stops values of an earlier dialog from passing for this one's.
            for (const QByteArray& p : d->dynamicPropertyNames())
                lastDialog[QString::fromLatin1(p)] = d->property(p);
            return int(QDialog::Accepted);
        };
    }
    // The translation file is written first because the definition needs its path, and the
    // settings are loaded last so that they see the new definition. A test may call this again to
    // change a setting midway.
    void install(const QByteArray& ini) {
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n" + ini);
        Load_General_Settings("tranfile");
    }
    // The inputs are set before show(), because the statement is already loaded when show()
    // returns. Account 0 stands for no account.
    std::unique_ptr<TFm_Finance> open(int account) {
        auto f = std::make_unique<TFm_Finance>();
        f->Account_No = account;
        f->Account_Name = "Granite Works";
        f->Start_Date = kStart.days();
        f->show();
        return f;
    }
    QStringList opened;
    QList<int> presets;
    QVariantMap lastDialog;
};
SOVRANE_DB_TEST(FinanceForm);

TEST_P(FinanceForm, ShowsTheLinesWithTheirRunningBalances) {
    auto f = open(kAccount);
    EXPECT_EQ(f->EDT_Opening_Balance->text(), "1,000.00");
    EXPECT_EQ(f->Edt_Account_Name->text(), "Granite Works");
    // The debit and credit totals cover the lines only; the opening 1,000.00 is not included.
    EXPECT_EQ(f->Edt_Open_Debit->text(), "500.00");
    EXPECT_EQ(f->Edt_Open_Credit->text(), "300.00");
    // Each line reads type, balance before and balance after, so one line's last figure must be
    // the next one's first.
    QStringList lines;
    for (f->Qry_Tran->First(); !f->Qry_Tran->Eof(); f->Qry_Tran->Next())
        lines << QString("%1 %2 %3")
                     .arg(f->Qry_Tran->FieldByName("TRN_TYPE").AsInteger())
                     .arg(f->Qry_Tran->FieldByName("TRN_BALANCE_B").AsFloat(), 0, 'f', 2)
                     .arg(f->Qry_Tran->FieldByName("TRN_BALANCE").AsFloat(), 0, 'f', 2);
    EXPECT_EQ(lines, (QStringList{"10100 1000.00 1500.00", "30100 1500.00 1200.00"}));

    // The grid shows each line's date and what it is in words, not a day number and a type code.
    const QAbstractItemModel* grid = f->DBG_Tran->model();
    ASSERT_NE(grid, nullptr);
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->headerData(c, Qt::Horizontal).toString();
    const int date = int(titles.indexOf("Date")), kind = int(titles.indexOf("Document"));
    // indexOf gives -1 for a missing title, so this stops before a bad column is used and prints
    // the titles found.
    ASSERT_GE(date, 0) << titles.join('|').toStdString();
    ASSERT_GE(kind, 0) << titles.join('|').toStdString();
    EXPECT_FALSE(titles.contains("Type"));
    ASSERT_EQ(grid->rowCount(), 2);
    // Only the first ten characters are compared, the length of dd/MM/yyyy, so a time after the
    // date would not matter.
    EXPECT_EQ(grid->index(0, date).data().toString().left(10),
              DateTime(kStart.days() + 1).toQDateTime().toString("dd/MM/yyyy"));
    EXPECT_EQ(grid->index(0, kind).data().toString(), "Periodic invoice");
    EXPECT_EQ(grid->index(1, kind).data().toString(), "Receipt");
}

TEST_P(FinanceForm, WithoutAnAccountOrTableItShowsNothing) {
    auto none = open(0);
    EXPECT_FALSE(none->First_Time_Done);
    EXPECT_FALSE(none->Qry_Tran->Active());
    EXPECT_TRUE(sink->messages.isEmpty());

    install("BALANCE_TBL=0\n");
    // Same account as in the working case, so the closed query and the message can only come from
    // the table setting.
    auto noTable = open(kAccount);
    EXPECT_FALSE(noTable->Qry_Tran->Active());
    EXPECT_EQ(sink->messages, QStringList{"Balance Table Not Defined"});
}

TEST_P(FinanceForm, ViewOpensTheInvoiceOrTypeOneReceiptBehindTheLine) {
    // Added before any form is opened. It takes no part until the internal statement below, where
    // it shows as type 31000.
    Insert_Row(
        "XQ_RECEIPTS",
        {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_STATUS"},
        {10, 2, 8, kStart.days() + 3, kAccount, 5.0, 1});
    auto f = open(kAccount);
    f->Qry_Tran->First();
    f->ViewLine();
    ASSERT_EQ(opened, QStringList{"TInvoiceFrmView"});
    // The viewer is narrowed to the one document: type, branch, number and date are those of the
    // invoice inserted in SetUp.
    EXPECT_EQ(lastDialog.value("invoice_TYPE").toString(), "1");
    EXPECT_EQ(lastDialog.value("invoice_frmBRANCH").toInt(), 2);
    EXPECT_EQ(lastDialog.value("invoice_toNumber").toInt(), 4);
    EXPECT_EQ(lastDialog.value("invoice_frmDate").toDouble(), kStart.days() + 1);
    EXPECT_TRUE(lastDialog.value("Do_Range").toBool());
    f->Qry_Tran->Next();
    f->ViewLine();
    EXPECT_EQ(opened, (QStringList{"TInvoiceFrmView", "TFrmReceiptsView"}));
    EXPECT_EQ(lastDialog.value("receipt_TYPE").toString(), "1");
    EXPECT_EQ(lastDialog.value("receipt_frmNumber").toInt(), 7);

    // An internal account's receipt of type 10 opens nothing.
    auto internal = std::make_unique<TFm_Finance>();
    internal->Account_No = kAccount;
    internal->Internal_external = true;
    internal->Start_Date = kStart.days();
    internal->show();
    // Guards the last check: with no line at all, ViewLine opening nothing would prove nothing.
    ASSERT_FALSE(internal->Qry_Tran->IsEmpty());
    internal->Qry_Tran->First();
    EXPECT_EQ(internal->Qry_Tran->FieldByName("TRN_TYPE").AsInteger(), 31000);
    internal->ViewLine();
    // Still the two dialogs from before, so the internal line added none.
    EXPECT_EQ(opened.size(), 2);
}

} // namespace finance_form_test
