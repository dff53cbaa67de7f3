// The forms of the transfer to accounting, opened by class name: the accounting definitions' panels,
// the link form in list mode, and the transactions view with its shipped definitions (range, linked
// pages following the cursor, export through the batch operation, the reference).

#include "billing/accounting/accounting_links.h"
#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/accounting/acc_trn_view_form.h"
#include "billing/forms/accounting/accounting_def_form.h"
#include "billing/forms/registry/billing_forms.h"
#include "billing/tests/accounting_fixture.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/event_pump.h"
#include "testsupport/screen_modules.h"
#include "testsupport/window_click.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace accounting_forms_test {

// Records the batch operations run.
class RecordingReports final : public UnavailableReportService {
public:
    // The list is borrowed, not owned, so it must outlive the service that writes into it.
    explicit RecordingReports(QStringList* runs) : m_runs(runs) {}
    // Nothing is executed. Operation 7 with the parameters 1 and 900 is recorded as "7:1,900",
    // which is the form the tests compare.
    void ExecOperation(int operation, const QStringList& params) override {
        *m_runs << QString::number(operation) + QLatin1Char(':') + params.join(QLatin1Char(','));
    }

private:
    QStringList* m_runs;
};

class AccountingForms : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The definitions must be written before Load_General_Settings reads them, and the
        // translation file before that, because its path goes into the "tranfile" line. BRANCH and
        // COMPANY match the rows of the base fixture.
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\nBRANCH=11\nCOMPANY=1\n" + accountingIni());
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Billing_Forms();
        Set_Report_Service(std::make_unique<RecordingReports>(&runs));
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // The screen modules go first, while the database of the base fixture is still there;
        // SetUp made them last.
        modules.reset();
        AccountingTest::TearDown();
    }
    // Virtual so that a derived fixture can supply a shorter section. SetUp picks up the override
    // because it runs after construction. EXP_TYPE is the operation number that Export passes on,
    // seen later as the 7 in "7:1,900".
    virtual QByteArray accountingIni() const {
        return "[ACCOUNTING]\nAcc_Trn_Tbl=12140\nAcc_Trn_Lines_Tbl=12141\nLINKED_INVOICES_TBL=12142\n"
               "LINKED_RECEIPTS_TBL=12143\nLINKED_DEPOSITS_TBL=12144\nEXP_TYPE=7\n";
    }
    // The cast is unchecked, so F must be the class registered under this name. The caller has to
    // delete the form; the tests hold it in a QPointer, which turns null if the form destroys
    // itself first.
    template <class F> F* open(const QString& name, const FormFields& presets = {}) {
        auto* f = static_cast<F*>(Create_Form(name, presets));
        f->show();
        return f;
    }
    // A page that is not in the tab widget has index -1 and counts as not visible.
    bool tabVisible(QTabWidget* tabs, QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); }
    QStringList runs;
    std::unique_ptr<ScreenModules> modules;
};
SOVRANE_DB_TEST(AccountingForms);

TEST_P(AccountingForms, ABranchWithoutCashRowsOpensTheCashPanelInNewMode) {
    // This also removes the two branch 0 rows of the fixture, so the later read of branch 0 must
    // return exactly the one row typed here.
    exec("delete from XQ_CASH_ACC");
    QPointer<Tfrm_Accounting_Def> f = open<Tfrm_Accounting_Def>(kAccountingDefForm);
    f->Set_Branch(Branch, "Branch");
    f->PageControl1->setCurrentWidget(f->Cash.page);
    EXPECT_TRUE(f->Cash.newMode);
    // The edits are type, currency and account. The type can be entered in new mode, and the
    // currency starts as "0", which the test leaves alone and finds again in the saved row.
    EXPECT_TRUE(f->Cash.edits[0]->isEnabled());
    EXPECT_EQ(f->Cash.edits[1]->text(), "0");
    EXPECT_EQ(f->Cash.buttons[1]->text(), "Add");
    EXPECT_EQ(f->Cash.buttons[2]->text(), "Undo");
    // "Default" and "Add" store the default row of every branch.
    QTest::mouseClick(f->Btn_Default, Qt::LeftButton);
    // "Default" has moved the panel from branch 11 to branch 0, so type 1 and account 1000 are
    // stored as {1, 0, 0, 1000}.
    f->Cash.edits[0]->setText("1");
    f->Cash.edits[2]->setText("1000");
    QTest::mouseClick(f->Cash.buttons[1], Qt::LeftButton);
    EXPECT_EQ(Read_Cash_Accounts(0), (QList<CashAccountRow>{{1, 0, 0, 1000}}));
    EXPECT_FALSE(f->Cash.newMode);
    EXPECT_EQ(f->Cash.buttons[1]->text(), "Update");
    delete f;
}

TEST_P(AccountingForms, UndoAfterNewRestoresTheRowUnderTheCursorAndWritesNothing) {
    // A row of the branch's own gives the panel something to stand on, so it opens outside new
    // mode with the type locked.
    Insert_Cash_Account({2, 0, Branch, 1010});
    QPointer<Tfrm_Accounting_Def> f = open<Tfrm_Accounting_Def>(kAccountingDefForm);
    f->Set_Branch(Branch, "Branch");
    EXPECT_FALSE(f->Cash.newMode);
    EXPECT_FALSE(f->Cash.edits[0]->isEnabled());
    QTest::mouseClick(f->Cash.buttons[0], Qt::LeftButton);
    EXPECT_TRUE(f->Cash.newMode);
    // The 5 is never saved: "Undo" drops it, the edits show type 2 and account 1010 again, and the
    // table still holds the single row.
    f->Cash.edits[0]->setText("5");
    QTest::mouseClick(f->Cash.buttons[2], Qt::LeftButton); // "Undo"
    EXPECT_FALSE(f->Cash.newMode);
    EXPECT_EQ(f->Cash.edits[0]->text(), "2");
    EXPECT_EQ(f->Cash.edits[2]->text(), "1010");
    EXPECT_EQ(Read_Cash_Accounts(Branch), (QList<CashAccountRow>{{2, 0, Branch, 1010}}));
    delete f;
}

TEST_P(AccountingForms, ListModeLocksTheRangeAndPresetsTheCompany) {
    // The mode is passed as a preset at creation. The documents then come from a list, which is
    // why the kind, branch and date groups are locked and no box is ticked.
    QPointer<Tfrm_Acc_Trn_Lnk> f =
        open<Tfrm_Acc_Trn_Lnk>(kAccTrnLinkForm, {{"Perform_on_list", LinkMode::Invoices}});
    EXPECT_FALSE(f->Grp_Documents->isEnabled());
    EXPECT_FALSE(f->Grp_From_Branch->isEnabled());
    EXPECT_FALSE(f->Grp_To_Date->isEnabled());
    for (QCheckBox* b : f->Boxes)
        EXPECT_FALSE(b->isChecked());
    // The company number comes from COMPANY=1 in the definitions, and the label shows the name of
    // that row in the database.
    EXPECT_EQ(f->Slct_Company->text(), "1");
    EXPECT_EQ(f->Lbl_Company->text(), "Company");
    delete f;
}

class AccountingView : public AccountingForms {
protected:
    // Keeping the view in the member lets TearDown delete it even when an ASSERT leaves the test
    // early.
    TFrm_Acc_Trn_View* openView() {
        view = open<TFrm_Acc_Trn_View>(kAccTrnViewForm);
        return view;
    }
    void TearDown() override {
        // The view must go before the base class releases the screen modules and the database. If
        // it has already destroyed itself, the QPointer is null and the delete does nothing.
        delete view;
        AccountingForms::TearDown();
    }
    QPointer<TFrm_Acc_Trn_View> view;
};
SOVRANE_DB_TEST(AccountingView);

TEST_P(AccountingView, EmptyTransactionNumbersListEveryTransactionAndOneEmptyIsRefused) {
    // A second transaction makes the full list distinguishable from a range that finds 900 alone.
    Insert_Acc_Tran({Company, 901, Day(2027, 1, 2), Day(2026, 11, 1), Day(2026, 11, 30), 0, {}});
    openView();
    EXPECT_EQ(view->Slct_Company->text(), "1");
    // With only one end filled in, the range is refused and the list page stays hidden. With both
    // ends empty, the edits are filled with 1 and 999999, and both transactions are listed.
    view->Edt_From_Trn->setText("901");
    view->Edt_To_Trn->clear();
    QTest::mouseClick(view->Btn_Apply_Range, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Invalid Tranzaction No"});
    EXPECT_FALSE(tabVisible(view->PageControl1, view->List.page));
    view->Edt_From_Trn->clear();
    QTest::mouseClick(view->Btn_Apply_Range, Qt::LeftButton);
    EXPECT_EQ(view->Edt_From_Trn->text(), "1");
    EXPECT_EQ(view->Edt_To_Trn->text(), "999999");
    EXPECT_EQ(view->List.query->RecordCount(), 2);
    EXPECT_EQ(view->PageControl1->currentWidget(), view->List.page);
    EXPECT_TRUE(tabVisible(view->PageControl1, view->Lines.page));
}

TEST_P(AccountingView, TheLinkedPagesFollowTheCursor) {
    Insert_Acc_Tran({Company, 901, Day(2027, 1, 2), Day(2026, 11, 1), Day(2026, 11, 30), 0, {}});
    // Each transaction gets one kind of document: the receipt belongs to 900 and the invoice to
    // 901. Moving the cursor must therefore swap which of the two pages is visible.
    receipt(77, Day(2026, 12, 15), 100);
    invoice(1, 1001, 500, Day(2026, 11, 10), 0, 0, 100, {}, false, 901);
    openView();
    QTest::mouseClick(view->Btn_Apply_Range, Qt::LeftButton);
    // Locate moves the query's cursor directly, with no click in the grid, so the pages have to
    // react to the cursor itself.
    ASSERT_TRUE(view->List.query->Locate("AT_TRN_NO", {Trn}));
    EXPECT_TRUE(tabVisible(view->PageControl1, view->Receipts.page));
    EXPECT_FALSE(tabVisible(view->PageControl1, view->Invoices.page));
    ASSERT_TRUE(view->List.query->Locate("AT_TRN_NO", {901}));
    EXPECT_FALSE(tabVisible(view->PageControl1, view->Receipts.page));
    EXPECT_TRUE(tabVisible(view->PageControl1, view->Invoices.page));
    view->PageControl1->setCurrentWidget(view->Invoices.page);
    // The count is read after the page has been made current; the one row is invoice 1001, linked
    // to 901.
    EXPECT_EQ(view->Invoices.query->RecordCount(), 1);
    view->PageControl1->setCurrentWidget(view->Lines.page);
    EXPECT_TRUE(view->Lines.query->Active());
}

// The list's buttons are clicked where the user sees them: the grid's sub-table panel lies over none.
TEST_P(AccountingView, ExportRunsTheOperationUntilTheReferenceLocksTheTransaction) {
    // Reference number 5 locks the transaction. Export and Build Lines are each refused with the
    // same message, hence two equal entries, and no operation reaches the recording service.
    Set_Acc_Tran_Reference(Company, Trn, 5, Day(2027, 1, 5));
    openView();
    QTest::mouseClick(view->Btn_Apply_Range, Qt::LeftButton);
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Export));
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Build_Lines));
    EXPECT_EQ(sink->messages,
              (QStringList{"Tranzaction Is Allready Linked", "Tranzaction Is Allready Linked"}));
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(view->Edt_Ref_No->text(), "5");
    // The reference panel opens only through this button. Clear sets the edits, and Apply stores
    // number 0 with 31 December 1999 and disables the panel again.
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Reference));
    EXPECT_TRUE(view->Pn_Reference->isEnabled());
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Ref_Clear));
    EXPECT_EQ(view->Dtp_Ref_Date->date(), QDate(1999, 12, 31));
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Ref_Apply));
    EXPECT_EQ(Read_Acc_Tran(Company, Trn)->refNo, 0);
    EXPECT_EQ(Read_Acc_Tran(Company, Trn)->refDate, Day(1999, 12, 31));
    EXPECT_FALSE(view->Pn_Reference->isEnabled());
    EXPECT_TRUE(Mouse_Click_Reaches(view->Btn_Export));
    // The entry reads as operation 7 from EXP_TYPE, company 1, transaction 900. The single entry
    // also shows that the earlier refused click left nothing behind.
    EXPECT_EQ(runs, QStringList{"7:1,900"});
}

// Pictures of the view's list and of the definitions' cash page, for a person to look at; written only
// when SOVRANE_SHOT_DIR names a folder.
TEST_P(AccountingView, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    // An invoice with a line gives Build Lines something to put on the pictured page.
    invoice(1, 1001, 500, Day(2026, 12, 10), 18.70, 10, 128.70, {{"B30", Plant, 3, 100, 0}});
    openView();
    view->resize(1000, 600);
    QTest::mouseClick(view->Btn_Apply_Range, Qt::LeftButton);
    QTest::mouseClick(view->Btn_Build_Lines, Qt::LeftButton);
    view->PageControl1->setCurrentWidget(view->Lines.page);
    // The wait runs the event loop so that pending layout and painting are done before the grab.
    QTest::qWait(100);
    EXPECT_TRUE(view->grab().save(QDir(dir).filePath(QStringLiteral("acc_trn_view_lines.png"))));
    Insert_Cash_Account({2, 0, Branch, 1010});
    QPointer<Tfrm_Accounting_Def> f = open<Tfrm_Accounting_Def>(kAccountingDefForm);
    f->resize(800, 500);
    f->Set_Branch(Branch, "Branch");
    f->PageControl1->setCurrentWidget(f->Cash.page);
    QTest::qWait(100);
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath(QStringLiteral("accounting_def_cash.png"))));
    delete f;
}

class AccountingViewWithoutDeposits : public AccountingView {
protected:
    // Compared with the base section, LINKED_DEPOSITS_TBL and EXP_TYPE are left out.
    QByteArray accountingIni() const override {
        return "[ACCOUNTING]\nAcc_Trn_Tbl=12140\nAcc_Trn_Lines_Tbl=12141\nLINKED_INVOICES_TBL=12142\n"
               "LINKED_RECEIPTS_TBL=12143\n";
    }
};
SOVRANE_DB_TEST(AccountingViewWithoutDeposits);

TEST_P(AccountingViewWithoutDeposits, TheViewClosesItselfAtOnce) {
    openView();
    // The view does not vanish inside openView but while events are pumped. Waiting for the
    // QPointer to turn null checks that the form is destroyed and not merely hidden.
    EXPECT_TRUE(pumpUntil([this] { return view.isNull(); }));
}

} // namespace accounting_forms_test
