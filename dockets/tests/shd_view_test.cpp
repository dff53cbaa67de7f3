// The docket view: the range's condition and its refusals, the boxes that follow each other, the
// accounting mode's re-selection for the export, the opening from a customer's account, the list's
// actions on the current or the selected rows, and a truck number that stays a value.

#include "dockets/docket_view.h"
#include "dockets/forms/shd_view_form.h"
#include "dockets/tests/counter_fixture.h"

#include "core/runtime/ini.h"
#include "customers/tests/form_stand_ins.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <memory>

namespace shd_view_test {

// Tests the docket view on two levels. Build_Shd_View_Condition is called alone to see which
// condition or refusal a range gives; the other tests drive TFrm_Shd_View, where the boxes make up
// the range, ApplyRange turns it into the list, and the buttons act on its rows. What an action
// did is read from SHD_ERP_LINK and SHD_STATUS, from prints, from the dialogs recorded in opened
// and openedWith, and from sink. Mode flags and properties have to be set before show(), since an
// opening with From_Shd_Grid lists its dockets at once.
class ShdViewTest : public CounterTest, public FormStandIns {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        Put_INI("CONCRETE", "SHIP_DOCK_VIEW_TBL", "10720");
        Put_INI("CONCRETE", "SHD_PQNT_VIEW_TBL", "10730");
        Put_INI("CONCRETE", "SHD_ADDITION_VIEW_TBL", "10740");
    }
    // Hashav switches the form to the accounting mode and is set between construction and show(),
    // so the form is shown in that mode from the start.
    std::unique_ptr<TFrm_Shd_View> open(bool hashav = false) {
        auto f = std::make_unique<TFrm_Shd_View>();
        f->Hashav = hashav;
        if (hashav)
            f->SHIP_DOCK_VIEW_TBL = 10720;
        f->show();
        return f;
    }
    // The view as a customer's account opens it: the dockets of account 500 not yet invoiced.
    std::unique_ptr<TFrm_Shd_View> openOnAccount500() {
        auto f = std::make_unique<TFrm_Shd_View>();
        f->setProperty("From_Date", 0.0);
        // Branch 0 and number 500 ask for dockets not yet invoiced: the condition built from them
        // looks for a negative branch and the invoice number -500.
        f->setProperty("Invoice_Branch", "0");
        f->setProperty("Invoice_No", "500");
        f->setProperty("Extra_Factor", "0");
        f->From_Shd_Grid = true;
        f->show();
        return f;
    }
    // In these tests a link of 0 is a docket still due, 50 one selected for the export and 1 one
    // sent already.
    void erp(int number, int link) { setDocket(number, QStringLiteral("SHD_ERP_LINK = %1").arg(link)); }
    int erpOf(int number) { return docketValue("SHD_ERP_LINK", number).toInt(); }
    // Every docket the list shows, by number.
    QStringList listed(TFrm_Shd_View& f) {
        // Selecting the whole list lets actedOn(true) report each row. The selection is cleared
        // afterwards, so a test that needs one has to make it after this call.
        f.Dbg_List->selectAll();
        QStringList out;
        for (const auto& d : f.actedOn(true))
            out << QString::number(d.second);
        f.Dbg_List->clearSelection();
        return out;
    }
};

TEST_P(ShdViewTest, TheRangeBecomesTheConditionOrIsRefused) {
    // Adding 0.99999 of a day puts the end at 23:59:59 on 5 March, so the whole last day falls in
    // the range.
    const DateTime from = at(2026, 3, 1), to = at(2026, 3, 5).addDays(0.99999);
    struct Case {
        const char* name;
        ShdViewRange r;
        const char* message;
        bool dated;
    };
    auto base = [&] {
        ShdViewRange r;
        r.fromDate = from;
        r.toDate = to;
        return r;
    };
    // Each case starts from a fresh copy of the dated range and changes just what it is about, so
    // a refusal can be put down to that change.
    auto with = [&](auto change) {
        ShdViewRange r = base();
        change(r);
        return r;
    };
    const Case cases[] = {
        {"dates alone", base(), "", true},
        {"numbers without plants", with([](ShdViewRange& r) { r.fromNumber = r.toNumber = "12"; }),
         "Plant Range is Empty", false},
        {"sites without customers", with([](ShdViewRange& r) { r.fromSite = r.toSite = "1"; }),
         "Customer Range is Empty", false},
        {"plants turned round", with([](ShdViewRange& r) {
             r.fromPlant = "5";
             r.toPlant = "3";
         }),
         "Invalid Plant Range", false},
        {"one plant missing", with([](ShdViewRange& r) { r.fromPlant = "3"; }), "Invalid Plant Range", false},
        {"a number that is none", with([](ShdViewRange& r) {
             // The plants are valid, since a number range without them is refused for the plants
             // instead. The text 1;drop begins with a digit but is no number, so it must not get
             // into the SQL text.
             r.fromPlant = r.toPlant = "3";
             r.fromNumber = "1";
             r.toNumber = "1;drop";
         }),
         "Invalid Number Range", false},
        {"customers turned round", with([](ShdViewRange& r) {
             r.fromCustomer = "600";
             r.toCustomer = "500";
         }),
         "Invalid Customer Range", false},
        {"a truck that is no number", with([](ShdViewRange& r) { r.truck = "T"; }), "Invalid TRUCK Range",
         false},
        {"a transporter that is no number", with([](ShdViewRange& r) { r.transporter = "1 or 1=1"; }),
         "Invalid Transporter Range", false},
        {"an invoice branch that is no number", with([](ShdViewRange& r) { r.invoiceBranch = "x"; }),
         "Invalid Invoice Branch", false},
        {"an invoice number that is no number", with([](ShdViewRange& r) { r.invoiceNo = "x"; }),
         "Invalid Invoice No", false},
        {"an extra factor that is no number", with([](ShdViewRange& r) { r.extraFactor = "x"; }),
         "Invalid From Extra Factor", false},
        {"a number range keeps the dates out", with([](ShdViewRange& r) {
             // With plant 3 and number 12 given, the dates from base() stay out of the condition,
             // so an old docket is found by its number too.
             r.fromPlant = r.toPlant = "3";
             r.fromNumber = r.toNumber = "12";
         }),
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShdViewCondition v = Build_Shd_View_Condition(c.r);
        EXPECT_EQ(v.message, QString::fromLatin1(c.message));
        if (v.message.isEmpty()) {
            EXPECT_EQ(v.dated, c.dated);
            EXPECT_EQ(v.condition.contains("SHD_DATE"), c.dated);
        }
    }
    ShdViewRange all = base();
    all.fromPlant = all.toPlant = "3";
    all.fromCustomer = "500";
    all.toCustomer = "600";
    all.fromSite = "1";
    all.toSite = "2";
    all.truck = "70";
    // The condition compares the truck's number, not its id 70, and the apostrophe has to be
    // doubled inside the SQL literal: T'7 becomes 'T''7'.
    all.truckNo = "T'7";
    all.transporter = "55";
    all.invoiceBranch = "0";
    all.invoiceNo = "500";
    all.extraFactor = "0";
    const ShdViewCondition v = Build_Shd_View_Condition(all);
    ASSERT_TRUE(v.message.isEmpty());
    EXPECT_TRUE(v.condition.startsWith("  SHD_PLANT>=3 and SHD_PLANT <=3 and SHD_DATE>="))
        << v.condition.toStdString();
    EXPECT_TRUE(
        v.condition.endsWith(" and SHD_SITE>=1 AND SHD_SITE <=2 and SHD_TRUCK_NO='T''7' and "
                             "(SHD_CUST_CODE>=500) and  (SHD_CUST_CODE<=600) and SHD_TRANSPORTER='55' and "
                             "SHD_INVOICE_BRANCH<0 and SHD_INVOICE_NO=-500 and SHD_EXTRA_FACTOR>=0"))
        << v.condition.toStdString();
}

TEST_P(ShdViewTest, TheBoxesFollowEachOther) {
    auto f = open();
    // setText does not move the focus, so the test calls the exit methods itself. Leaving the from
    // box copies its value to the to box.
    f->Select_From_Plant->setText("3");
    f->FromPlantExit();
    EXPECT_EQ(f->Select_To_Plant->text(), "3");
    EXPECT_FALSE(f->Edt_From_Number->isReadOnly());
    f->Edt_From_Number->setText("12");
    f->FromNumberExit();
    EXPECT_EQ(f->Edt_To_Number->text(), "12");
    EXPECT_EQ(f->fromDate(), 0.0) << "a number range shows the from-date 0";

    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {5, "South"});
    // With 3 to 5 the range covers more than one plant, so the docket numbers are emptied and
    // locked again.
    f->Select_To_Plant->setText("5");
    f->ToPlantExit();
    EXPECT_TRUE(f->Edt_From_Number->text().isEmpty());
    EXPECT_TRUE(f->Edt_To_Number->isReadOnly());

    f->Select_From_Customer->setText("500");
    f->FromCustomerExit();
    // Leaving the box a second time has to replace what the first time set: the to box goes from
    // 500 to 600, and the site lookup ends up restricted to 600 with no condition on 500 left in
    // it.
    f->Select_From_Customer->setText("600");
    f->FromCustomerExit();
    EXPECT_EQ(f->Select_To_Customer->text(), "600");
    EXPECT_TRUE(f->Select_From_Site->Sel_Sql.join(' ').endsWith("SITE_ACCOUNT_NO = 600"))
        << f->Select_From_Site->Sel_Sql.join(' ').toStdString();
    EXPECT_FALSE(f->Select_From_Site->Sel_Sql.join(' ').contains("500"));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
}

TEST_P(ShdViewTest, AccountingModeSelectsTheMonthsDueDocketsForTheExport) {
    docket(20, 9); // 5 March, due
    docket(21, 9); // 5 March, sent already
    docket(22, 9); // February, selected by an earlier run
    docket(23, 9); // 5 March, another customer
    erp(12, 0);
    erp(20, 0);
    erp(21, 1);
    // A link of 50 left on a docket of February: selecting again has to put it back to 0, or it
    // would still count as selected.
    setDocket(22, QStringLiteral("SHD_ERP_LINK = 50, SHD_DATE = %1").arg(at(2026, 2, 10).days()));
    setDocket(20, "SHD_CUST_CODE = 500");
    setDocket(23, "SHD_CUST_CODE = 600, SHD_ERP_LINK = 0");
    auto f = open(true);
    EXPECT_EQ(f->Btn_Management->text(), "Close");
    EXPECT_EQ(f->Btn_Invoices->text(), "Export");
    // No dates are typed, so the range the form opens with is used. The customer range narrows the
    // list but not the export.
    f->Select_From_Customer->setText("500");
    f->FromCustomerExit();
    ASSERT_TRUE(f->ApplyRange()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(erpOf(12), 50);
    EXPECT_EQ(erpOf(20), 50);
    EXPECT_EQ(erpOf(23), 50) << "the export takes every due docket of the dates, whatever the customer range";
    EXPECT_EQ(erpOf(21), 1);
    EXPECT_EQ(erpOf(22), 0) << "the earlier selection is released";
    EXPECT_EQ(listed(*f), (QStringList{"12", "20"}));
}

TEST_P(ShdViewTest, FromACustomersAccountItListsHisDocketsNotYetInvoiced) {
    docket(30, 9);
    setDocket(30,
              QStringLiteral(
                  "SHD_CUST_CODE = 500, SHD_INVOICE_BRANCH = 3, SHD_INVOICE_NO = 77, SHD_EXTRA_FACTOR = 0"));
    docket(31, 9);
    // Still carrying the negative account number, this docket is listed although it dates from
    // June 2025, because the from-date passed is 0.
    setDocket(31, QStringLiteral("SHD_CUST_CODE = 500, SHD_INVOICE_BRANCH = -3, SHD_INVOICE_NO = -500, "
                                 "SHD_EXTRA_FACTOR = 0, SHD_DATE = %1")
                      .arg(at(2025, 6, 1).days()));
    auto f = openOnAccount500();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("הצג ת. משלוח לפני חשבונית"));
    EXPECT_TRUE(f->Btn_Invoices->isVisible());
    EXPECT_EQ(listed(*f), (QStringList{"12", "31"})) << f->condition.toStdString();
    EXPECT_EQ(f->Pc_View->currentWidget(), f->Ts_List);
}

// The list's buttons open the screens of the current docket's customer; "PRODUCED INVOICES" opens
// invoice production on the account the view was opened for.
TEST_P(ShdViewTest, TheListsButtonsOpenTheCustomersScreens) {
    docket(30, 9);
    setDocket(30, QStringLiteral("SHD_CUST_CODE = 500, SHD_INVOICE_BRANCH = -3, SHD_INVOICE_NO = -500, "
                                 "SHD_EXTRA_FACTOR = 0"));
    for (const char* name :
         {"TFRM_SITES", "TFrm_Calc_Ship_dock", "TFrm_Xq_Contracts", "TInvoice_F", "Tfrm_Shd_Manag"})
        standIn(name, [](QDialog* d) { d->reject(); });
    auto f = openOnAccount500();
    ASSERT_EQ(f->listedRows(), 2);
    // Moves the current row until it is docket 30, so the test does not depend on the list's
    // order. At most two rows are tried, and the assertion after the loop catches a miss.
    for (int row = 0; row < 2 && f->actedOn(false).value(0).second != 30; ++row)
        f->Dbg_List->setCurrentIndex(f->Dbg_List->model()->index(row, 0));
    ASSERT_EQ(f->actedOn(false).value(0).second, 30);

    f->Btn_Sites->click();
    ASSERT_EQ(opened, (QStringList{"TFRM_SITES"}));
    EXPECT_EQ(openedWith[0].value("Site_Acc").toInt(), 500);
    f->Btn_Contracts->click();
    ASSERT_EQ(opened.size(), 2) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(opened[1], "TFrm_Xq_Contracts");
    EXPECT_EQ(openedWith[1].value("From_cust").toInt(), 500);
    EXPECT_TRUE(openedWith[1].value("Auto_new").toBool()) << "the customer has no contract yet";
    f->Btn_Management->click();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2], "Tfrm_Shd_Manag");
    EXPECT_EQ(openedWith[2].value("The_Shd").toInt(), 30);

    // Invoice production opens beside the view, not modally, on the account.
    f->Btn_Invoices->click();
    auto* production = f->findChild<QDialog*>("TInvoice_F");
    ASSERT_TRUE(production);
    EXPECT_TRUE(production->isVisible());
    EXPECT_FALSE(production->isModal());
    EXPECT_EQ(production->property("CustCodeFromSHDView").toString(), "500");
    delete production;

    // With a contract of the customer's, the contracts list opens on it instead of a new one.
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_BRANCH"}, {41, 500, 3});
    f->Btn_Contracts->click();
    // Four and not five: invoice production, opened non-modally, is not recorded in opened, so the
    // contracts list is at index 3.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_FALSE(openedWith[3].value("Auto_new").toBool());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
}

// In the accounting mode "Export" asks first and then starts the configured batch operation.
TEST_P(ShdViewTest, ExportAsksAndStartsTheBatchOperation) {
    Put_INI("CONCRETE", "SHIP_DOCK_VIEW_TBL_HASHAV_EXPORT", "77");
    auto f = open(true);
    ASSERT_EQ(f->Btn_Invoices->text(), "Export");
    for (int answer : {MessageSink::No, MessageSink::Yes}) {
        prints.clear();
        sink->willAnswer(answer);
        f->Btn_Invoices->click();
        EXPECT_EQ(prints, answer == MessageSink::Yes ? QStringList{"batch operation 77"} : QStringList{});
    }
    EXPECT_EQ(sink->questions.value(0), "Are you sure you want to export ?");
}

TEST_P(ShdViewTest, FromTheBoardItShowsTheDocketAtOnce) {
    docket(20, 9);
    TFrm_Shd_View f;
    for (const char* box : {"Select_From_Plant", "Select_To_Plant"})
        f.setProperty(box, kPlant);
    for (const char* box : {"Edt_From_Number", "Edt_To_Number"})
        f.setProperty(box, 20);
    f.From_Shd_Grid = true;
    f.show();
    EXPECT_EQ(listed(f), QStringList{"20"});
    EXPECT_FALSE(f.condition.contains("SHD_DATE"));
}

TEST_P(ShdViewTest, ActionsTakeTheSelectionOrTheCurrentRow) {
    docket(20, 0);
    docket(21, 0);
    // The price run takes dockets with their site.
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
              {0, 500, 1, "Tower"});
    for (int number : {20, 21})
        setDocket(number, "SHD_CUST_CODE = 500, SHD_WALKIN_CUST_BR = 0, SHD_SITE = 1");
    auto f = open();
    ASSERT_TRUE(f->ApplyRange());
    ASSERT_EQ(f->listedRows(), 3);
    f->Dbg_List->selectionModel()->clearSelection();
    // setCurrentIndex also selects the row, so the selection is cleared again after it: docket 20
    // stays current with nothing selected.
    f->Dbg_List->setCurrentIndex(f->Dbg_List->model()->index(1, 0));
    f->Dbg_List->selectionModel()->clearSelection();
    f->PrintSelectedClick();
    f->PriorityClick();
    EXPECT_TRUE(prints.isEmpty()) << "nothing is selected";
    f->PrintClick();
    // The single print takes the current row and uses mode 2, while printing the selection below
    // uses mode 1.
    EXPECT_EQ(prints, QStringList{"3/20 mode 2 again"});
    f->CalcClick();
    EXPECT_EQ(docketValue("SHD_STATUS", 20).toInt(), 1) << "the current docket is priced as produced";
    EXPECT_EQ(docketValue("SHD_STATUS", 21).toInt(), 0) << "no other";

    prints.clear();
    erp(12, 1);
    erp(20, 1);
    erp(21, 1);
    // Select without a clear flag adds to the selection, so the two calls together pick rows 0 and
    // 1, dockets 12 and 20. Rows extends each to its whole line.
    f->Dbg_List->selectionModel()->select(f->Dbg_List->model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f->Dbg_List->selectionModel()->select(f->Dbg_List->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f->PrintSelectedClick();
    EXPECT_EQ(prints, (QStringList{"3/12 mode 1 again", "3/20 mode 1 again"}));
    // The answer has to be in place before PriorityClick, which then sets the link of the selected
    // dockets from 1 back to 0.
    sink->willAnswer(MessageSink::Yes);
    f->PriorityClick();
    EXPECT_EQ(erpOf(12), 0);
    EXPECT_EQ(erpOf(20), 0);
    EXPECT_EQ(erpOf(21), 1) << "only the selected dockets are sent again";
    EXPECT_TRUE(sink->messages.contains("Done"));
}

TEST_P(ShdViewTest, TheDetailTabsShowTheCurrentDocketsQuantitiesAndAdditions) {
    addition(kDocket, "C", 2, 1.5);
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REQ_QNT"},
              {kPlant, kDocket, 10, 1, 300.0});
    auto f = open();
    ASSERT_TRUE(f->ApplyRange());
    f->Pc_View->setCurrentWidget(f->Ts_Quantities);
    ASSERT_TRUE(f->Dbg_Quantities->model());
    EXPECT_EQ(f->Dbg_Quantities->model()->rowCount(), 1);
    f->Pc_View->setCurrentWidget(f->Ts_Additions);
    ASSERT_TRUE(f->Dbg_Additions->model());
    EXPECT_EQ(f->Dbg_Additions->model()->rowCount(), 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
}

// The Range tab is the only page showing until a range lists dockets, and again after one lists none;
// the Details tab then shows the current docket's fields under their labels.
TEST_P(ShdViewTest, OnlyTheCurrentPageShowsAndTheDetailsShowTheDocket) {
    // Lists widgets of the tab widget that show without being the current page. QTabWidget keeps
    // its pages in an inner QStackedWidget, so both levels are searched; the tab bar and that
    // stack are left out, as they are meant to be visible. An unnamed stray adds an empty name,
    // which still makes the list differ from the expected empty one.
    const auto strays = [](TFrm_Shd_View& f) {
        QStringList shown;
        QList<QWidget*> children = f.Pc_View->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QStackedWidget* stack : f.Pc_View->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
            children += stack->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* c : children)
            if (c->isVisible() && c != f.Pc_View->currentWidget() && !qobject_cast<QTabBar*>(c) &&
                !qobject_cast<QStackedWidget*>(c))
                shown << c->objectName();
        return shown;
    };
    auto f = open();
    EXPECT_EQ(strays(*f), QStringList{});
    ASSERT_TRUE(f->ApplyRange());
    ASSERT_GT(f->listedRows(), 0);
    EXPECT_EQ(strays(*f), QStringList{});
    f->Pc_View->setCurrentWidget(f->Ts_Details);
    QStringList labels, values;
    // isVisible() is true only with the parents visible too, so the Details page has to be current
    // before the labels and values are read.
    for (QLabel* l : f->Pn_Details->findChildren<QLabel*>())
        if (l->isVisible())
            labels << l->text();
    for (QLineEdit* e : f->Pn_Details->findChildren<QLineEdit*>())
        if (e->isVisible())
            values << e->text().trimmed();
    for (const char* label : {"Plant", "Docket", "Customer", "Quantity"})
        EXPECT_TRUE(labels.contains(label)) << label << " in " << labels.join('|').toStdString();
    const QStringList numbers = listed(*f); // the first is the current docket
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_TRUE(values.contains(numbers.first())) << values.join('|').toStdString();

    // No docket has this number. The plants are needed with it, or the range would be refused
    // instead of listing nothing.
    f->Edt_From_Number->setText("999999");
    f->Edt_To_Number->setText("999999");
    f->Select_From_Plant->setText(QString::number(kPlant));
    f->Select_To_Plant->setText(QString::number(kPlant));
    ASSERT_TRUE(f->ApplyRange()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(f->listedRows(), 0);
    f->Pc_View->setCurrentWidget(f->Ts_Range);
    EXPECT_EQ(strays(*f), QStringList{});
}

TEST_P(ShdViewTest, ATruckNumberWithAnApostropheSelectsOnlyItsDockets) {
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {71, "O'Neil"});
    docket(20, 9);
    setDocket(20, "SHD_TRUCK_NO = 'O''Neil'");
    auto f = open();
    // The box holds the truck's id; TruckExit looks up its number, and the condition compares that
    // text, so the apostrophe in O'Neil has to survive quoting.
    f->Select_Truck->setText("71");
    f->TruckExit();
    ASSERT_TRUE(f->ApplyRange()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(listed(*f), QStringList{"20"});
}

TEST_P(ShdViewTest, SendAsPdfMailsNothingWithoutANewPdf) {
    const QString folder = path("pdf");
    QDir().mkpath(folder);
    writeFile("pdf/old.pdf", "%PDF old");
    Put_INI("GENERAL", "SET_LAST_SAVE_PDF_LOCATION", folder);
    // setFileTime needs an open file, and setting the time back a day makes this PDF older than
    // the print that follows, so it can't pass for the new one.
    QFile old(folder + "/old.pdf");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    old.close();
    auto f = open();
    ASSERT_TRUE(f->ApplyRange());
    // The print is recorded in prints and writes no file, so the folder holds just the old PDF and
    // the mail is given up with a message.
    f->SendPdfClick();
    EXPECT_EQ(prints, QStringList{"3/12 mode 2 again"});
    EXPECT_TRUE(sink->messages.contains("No PDF file was found in Documents."))
        << sink->messages.join(" | ").toStdString();
}

SOVRANE_DB_TEST(ShdViewTest);

} // namespace shd_view_test
