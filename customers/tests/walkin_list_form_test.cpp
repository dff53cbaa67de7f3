// The walk-in list driven offscreen on the shipped user table: the local branch listed first, the
// searches over all branches, OK handing back the row (0 and an empty name on an empty list), the
// browse-only menu form, and a new customer listed and positioned on after the record dialog.

#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/forms/accounts/walkin_insert_form.h"
#include "customers/forms/accounts/walkin_list_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace walkin_list_form_test {

// Four customers in three branches stand behind every test: numbers 1 and 2 in branch 1, 3 in
// branch 2 and 4 in branch 3.
class WalkinListForm : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The settings are written before Load_General_Settings reads them. Table 4151 holds the
        // list's SQL, and BRANCH=1 is the setting, which a test can set against a different
        // BRANCH_NO on the form.
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\nWalkin_cus_View_Tbl=4151\nBRANCH=1\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Customers_Forms();
        const struct {
            int number, branch;
            const char* name;
        } rows[] = {
            {1, 1, "Cohen Builders"}, {2, 1, "Acme Concrete"}, {3, 2, "Costa Paving"}, {4, 3, "Marco"}};
        for (const auto& r : rows)
            Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"},
                       {r.branch, r.number, r.name});
    }
    // This walks the form's own query and leaves it past the last row, so a check of the current
    // row has to come before it. Sorting keeps the result free of the list's display order.
    static QList<int> listed(TWalkin_I_S_F& f) {
        QList<int> out;
        for (f.Qry_Walkin->First(); !f.Qry_Walkin->Eof(); f.Qry_Walkin->Next())
            out << int(f.Qry_Walkin->FieldByName("CUSTOMER_NO").AsInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
};
SOVRANE_DB_TEST(WalkinListForm);

TEST_P(WalkinListForm, ListsTheLocalBranchAndSearchesAllBranches) {
    TWalkin_I_S_F f;
    f.BRANCH_NO = 1;
    f.show();
    EXPECT_EQ(listed(f), (QList<int>{1, 2})) << "the local branch";
    EXPECT_FALSE(f.bbtn_ok->isVisible()) << "browsing only";
    const struct {
        const char* typed;
        QList<int> expected;
    } cases[] = {{"*", {1, 2, 3, 4}}, {"Co", {1, 3}}, {"*co", {1, 2, 3, 4}}, {"*osta", {3}}, {"", {1, 2}}};
    // One form runs all the searches, so each must replace the condition of the one before. "Co"
    // finds Cohen and Costa by their beginning, "*co" adds Acme Concrete and Marco by content, and
    // the empty text at the end returns to branch 1.
    for (const auto& c : cases) {
        f.Edt_Cus_Name->setText(c.typed);
        f.Search();
        EXPECT_EQ(listed(f), c.expected) << c.typed;
    }
}

TEST_P(WalkinListForm, OkHandsBackTheRowOrZeroOnAnEmptyList) {
    const struct {
        const char* what;
        const char* typed;
        int number;
        const char* name;
    } cases[] = {{"a row", "Costa", 3, "Costa Paving"}, {"an empty list", "Nobody", 0, ""}};
    for (const auto& c : cases) {
        // The handler stands in for the modal loop. It shows the dialog itself, because a button
        // in a hidden window does not count as visible.
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = qobject_cast<TWalkin_I_S_F*>(d);
            f->show();
            EXPECT_TRUE(f->bbtn_ok->isVisible()) << c.what;
            f->Edt_Cus_Name->setText(c.typed);
            f->Search();
            f->Ok();
            return f->result();
        };
        // The fields go in as 9 and "x", so the 0 and empty name expected for the empty list must
        // have been written by OK and cannot be leftovers.
        const OpenedForm o =
            Open_Form("TWalkin_I_S_F", {{"BRANCH_NO", 1}, {"CUSTOMER_NO", 9}, {"CUSTOMER_NAME", "x"}}, true);
        ASSERT_TRUE(o.available) << c.what;
        EXPECT_EQ(o.result, QDialog::Accepted) << c.what;
        EXPECT_EQ(o.fields.value("CUSTOMER_NO").toInt(), c.number) << c.what;
        EXPECT_EQ(o.fields.value("CUSTOMER_NAME").toString(), c.name) << c.what;
        EXPECT_EQ(o.fields.value("BRANCH_NO").toInt(), 1) << c.what;
    }
}

TEST_P(WalkinListForm, ANewCustomerIsListedAndChosenAfterTheRecordDialog) {
    exec("delete from XQ_COUNTERS");
    // With the counter at 7 the new customer gets number 8.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 10, 7)");
    // Table 3 holds the states, and a record without a chosen state is not complete.
    Put_Value_Line(3, 0, "Home", {});
    TWalkin_I_S_F f;
    f.BRANCH_NO = 2;
    f.show();
    // CreateNew opens the record dialog, and this handler fills in the required details and
    // presses OK in the user's place.
    appContext().modalHandler = [](QDialog* d) {
        auto* r = qobject_cast<TWalkin_Insert_F*>(d);
        r->show();
        r->Edt_n->setText("New Walker");
        r->Edt_ip->setText("555");
        r->Edt_NC->setText("Town");
        r->Edt_a->setText("Street 1");
        r->Ok();
        return r->result();
    };
    f.CreateNew();
    // The form was opened for branch 2, yet the customer is stored under branch 1.
    EXPECT_EQ(scalar("select BRANCH_NO from XQ_WALKIN_CUST where CUSTOMER_NO = 8").toInt(), 1);
    // The position is checked first, since listed() moves the query off the current row.
    EXPECT_EQ(f.Qry_Walkin->FieldByName("CUSTOMER_NO").AsInteger(), 8) << "positioned on the new customer";
    // The list has moved from branch 2, whose only customer is 3, to branch 1.
    EXPECT_EQ(listed(f), (QList<int>{1, 2, 8})) << "the new customer's branch is listed";
}

} // namespace walkin_list_form_test
