// "Gov Confirmation" opened by class name: which invoices it lists, when its requests can be made,
// and that "Request for all" asks for each listed invoice once although none gets approved.

#include "billing/forms/invoices/gov_confirmation_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace gov_confirmation_form_test {

// Opens the confirmation form as a modal dialog and drives its buttons, with a shell script
// standing in for the approval program. The fixture writes the script and seeds five invoices of
// branch 3, of which two belong in the list. A test calls activate first, since it writes the
// definition with the approval settings, and then open, which hands the visible form to the test's
// own checks and closes it. What the form requested is read from the arguments the script appended
// to a file, and start failures from the error log.
class GovConfirmationForm : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        // The stand-in approval program records its arguments and approves nothing.
        const QString grevlin =
            writeFile("approval/Grevlin", "#!/bin/sh\necho \"$@\" >> " + args().toUtf8() + "\n");
        // The script can be started only with the execute bit set, so it is added to the
        // permissions the file already has.
        QFile::setPermissions(grevlin, QFile::permissions(grevlin) | QFileDevice::ExeOwner);
        // The dates rise from row to row, so the two listed invoices come out as 457 (46002)
        // before 458 (46001).
        struct Row {
            int type, number;
            double date;
            QVariant status;
        } rows[] = {
            {19, 458, 46001, 1},        // a customer's cancelling invoice
            {2, 457, 46002, 500},       // refused
            {9, 459, 46003, 1},         // a cancelling invoice
            {2, 460, 46004, 200},       // approved
            {2, 461, 46005, QVariant()} // never sent
        };
        for (const Row& r : rows)
            Insert_Row("XQ_INVOICES",
                       {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "GovStatus"},
                       {r.type, 3, r.number, r.date, r.status});
    }
    QString args() const { return path("args.txt"); }
    // The suffix ends up behind the invoice number in the request, as in 458/X. BRANCH=11 differs
    // from the invoices' branch 3, so the requests show which of the two is sent.
    void activate(bool active) {
        writeDefinition(definitionLines(), "tranfile=" + path("ENG.txt").toUtf8() +
                                               "\nBRANCH=11\nGov_Approval_Active=" + (active ? "T" : "F") +
                                               "\nGov_Approval_Suffix=/X\nGov_Approval_Folder=" +
                                               path("approval").toUtf8() + "\n");
    }
    // The handler takes the place of a user at the dialog. It rejects the dialog even when the
    // cast fails, so Open_Form can return, and the looked flag catches the case where the checks
    // never ran.
    void open(const std::function<void(TForm_GovConfirmation&)>& look) {
        bool looked = false;
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = qobject_cast<TForm_GovConfirmation*>(d);
            EXPECT_NE(f, nullptr);
            d->setVisible(true);
            if (f) {
                looked = true;
                look(*f);
            }
            d->reject();
            return int(d->result());
        };
        Open_Form(kGovConfirmationForm, {}, true);
        EXPECT_TRUE(looked);
    }
    // Column 2 holds the invoice number. Rows are read in model order, so comparing the result
    // checks the sorting too.
    static QList<int> listed(TForm_GovConfirmation& f) {
        QList<int> numbers;
        for (int r = 0; r < f.Dbg_GovInvoices->model()->rowCount(); ++r)
            numbers << f.Dbg_GovInvoices->model()->index(r, 2).data().toInt();
        return numbers;
    }
};
SOVRANE_DB_TEST(GovConfirmationForm);

TEST_P(GovConfirmationForm, ListsUnapprovedInvoicesNewestFirstAndRequestsOnlyWhenActive) {
    struct Case {
        bool active;
        bool emptyList;
        bool enabled;
        QString count;
    } cases[] = {
        {false, false, false, "2"},
        {true, false, true, "2"},
        {true, true, false, "0"},
    };
    // The update that empties the list is not undone between cases, so the empty case has to come
    // last.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("active %1, empty %2").arg(c.active).arg(c.emptyList).toStdString());
        activate(c.active);
        if (c.emptyList)
            exec("update XQ_INVOICES set GovStatus = 200");
        open([&](TForm_GovConfirmation& f) {
            EXPECT_EQ(f.lblCount->text(), c.count);
            EXPECT_EQ(listed(f), c.emptyList ? QList<int>() : QList<int>({457, 458}));
            EXPECT_EQ(f.btnRequestForSelected->isEnabled(), c.enabled);
            EXPECT_EQ(f.btnRequestForAll->isEnabled(), c.enabled);
        });
    }
    // Opening the form must not start the program by itself; the file would exist if it had.
    EXPECT_FALSE(QFile::exists(args()));
}

TEST_P(GovConfirmationForm, RequestsGoForTheChosenInvoiceOrOnceForEveryListedOne) {
    activate(true);
    open([&](TForm_GovConfirmation& f) {
        // The grid's titles are words, not the query's field names.
        QStringList titles;
        for (int c = 0; c < f.Dbg_GovInvoices->model()->columnCount(); ++c)
            titles << f.Dbg_GovInvoices->model()->headerData(c, Qt::Horizontal).toString();
        // An underscore, or a small letter followed by a capital, marks a raw field name such as
        // INVOICE_NO or GovStatus.
        EXPECT_EQ(titles.filter(QRegularExpression("_|[a-z][A-Z]")), QStringList{});
        EXPECT_EQ(titles.value(11), "Gov. Status");
        // Row 1 is the second row, the older invoice 458.
        f.Dbg_GovInvoices->selectRow(1);
        QTest::mouseClick(f.btnRequestForSelected, Qt::LeftButton);
        EXPECT_EQ(readLines(args()), QStringList{"3 458/X"});
        // The script appends, so the first request must be cleared away before the next click is
        // checked.
        QFile::remove(args());
        QTest::mouseClick(f.btnRequestForAll, Qt::LeftButton);
        // Both invoices stay in the list after their requests, so the run cannot wait for the list
        // to empty; it has to visit each one once.
        EXPECT_EQ(readLines(args()), QStringList({"3 457/X", "3 458/X"}));
        EXPECT_EQ(f.lblCount->text(), "2") << "neither was approved";
    });
}

TEST_P(GovConfirmationForm, AProgramThatCannotStartIsLoggedAndEndsTheRun) {
    activate(true);
    QFile::remove(path("approval/Grevlin"));
    open([&](TForm_GovConfirmation& f) { QTest::mouseClick(f.btnRequestForAll, Qt::LeftButton); });
    // The failure is logged under the handler for the selected invoice although the button for all
    // was clicked. Two invoices are listed but one error is expected, so the run stops at the
    // first failed start.
    const QStringList errors = readLines(path("err.log")).filter("btnRequestForSelectedClick, Message :");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Failed to execute")) << errors[0].toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

} // namespace gov_confirmation_form_test
