// The liens screen through its controls: the range opens the grid of the shipped user table, a lien is
// added and an amount copied, an operation moves it to another status, and a missing setting closes it.

#include "billing/forms/collection/lien_view_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace lien_view_test {

// Drives the lien form through its own widgets and checks the outcome in the labels, the form's
// queries and the tables underneath. SetUp prepares settings, status lines and customer 15 first,
// and each case then creates the form itself. The usual path is Apply Range to fill the list, New
// and Save for a lien, then page 2 for an operation on it. Refusals arrive as texts in the message
// sink.
class LienView : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        // The current file is read back and extended, so what it already holds stays; writing the
        // two lines alone would drop it.
        setIni(readBytes(iniPath()) + "Lien_View_TBL=16100\nLien_Oper_View_TBL=16110\n");
        Load_General_Settings("tranfile");
        Put_Value_Line(161, 0, "New", {{"ACTIVE", true}, {"MODIFY_GROUP", 0}});
        Put_Value_Line(161, 1, "Returned", {{"ACTIVE", false}, {"MODIFY_GROUP", 0}});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {15, "T", "Builder"});
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // The form goes before the modules and the base fixture it was created on. The pointer is
        // null when a case kept its form elsewhere, and deleting null does nothing.
        delete form;
        modules.reset();
        BillingFormTest::TearDown();
    }
    std::unique_ptr<ScreenModules> modules;
    Tfrm_Lien_View* form = nullptr;
};

TEST_P(LienView, AddALienAndMoveItsStatus) {
    form = static_cast<Tfrm_Lien_View*>(Create_Form(kLienViewForm, {}));
    form->show();
    // The pages open only through "Apply Range".
    form->Pc_Lien->setCurrentIndex(1);
    EXPECT_EQ(form->Pc_Lien->currentIndex(), 0);
    form->Rg_Active->setCurrentIndex(2);
    form->Btn_Apply_Range->click();
    ASSERT_EQ(form->Pc_Lien->currentIndex(), 1);
    EXPECT_TRUE(form->Qry_Liens->Active());
    EXPECT_TRUE(form->Qry_Liens->IsEmpty());

    form->Btn_New->click();
    EXPECT_EQ(form->Btn_Save->text(), "Add");
    form->Edt_Cust_Code->setText("15");
    form->Edt_Lien_Type->setText("2");
    form->Edt_Real_Amount->setText("1000");
    // Setting the text from code does not make the field lose focus, so the exit handler that
    // copies the real amount is called directly.
    form->Real_Amount_Exit();
    EXPECT_EQ(form->Edt_Calc_Amount->text(), "1000");
    // A value different from the copied 1000 shows that the save stores what the field holds and
    // does not copy the real amount again.
    form->Edt_Calc_Amount->setText("900");
    form->Dtp_Active_Date->setDate(QDate(2026, 9, 30));
    form->Btn_Save->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(scalar("select LN_CALC_AMOUNT from XQ_LIENS where LN_ID = 1").toDouble(), 900);
    EXPECT_EQ(scalar("select LN_ACTIVE from XQ_LIENS where LN_ID = 1").toString(), "T");
    // The list has to refresh after the save, without Apply Range being pressed again.
    ASSERT_EQ(form->Qry_Liens->RecordCount(), 1);
    EXPECT_EQ(form->Lbl_Cust_Name->text(), "Builder");

    form->Pc_Lien->setCurrentIndex(2);
    form->Btn_Oper_New->click();
    form->Edt_New_Status->setText("1");
    form->Btn_Confirm->click();
    EXPECT_EQ(scalar("select LN_STATUS from XQ_LIENS where LN_ID = 1").toInt(), 1);
    EXPECT_EQ(scalar("select LN_ACTIVE from XQ_LIENS where LN_ID = 1").toString(), "F");
    EXPECT_EQ(form->Qry_Oper->RecordCount(), 1);
}

TEST_P(LienView, TheEditorPicksTheCustomerAndItsSitesWithTheirNames) {
    Put_Value_Line(163, 2, "Bank guarantee", {});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {16, "T", "Paver"});
    // Both customers own a site 3, so "Harbour" can only come out below if the lookup is narrowed
    // to the chosen customer 16.
    for (auto [account, site, name] : {std::tuple{16, 3, "Harbour"}, {15, 3, "Tower"}})
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
                   {0, account, site, name});
    form = static_cast<Tfrm_Lien_View*>(Create_Form(kLienViewForm, {}));
    form->show();
    form->Btn_Apply_Range->click();
    form->Btn_New->click();
    // without a customer the site has no pick list
    form->Show_Descriptions();
    EXPECT_TRUE(form->Edt_Site->Sel_Sql.isEmpty());
    // the account picker hands back its choice
    Register_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"), [](QWidget* owner) { return new QDialog(owner); });
    // Takes the place of the modal loop: it checks the type the form asked the picker for, then
    // answers through the Locate_Account property and accepts.
    appContext().modalHandler = [](QDialog* d) {
        EXPECT_EQ(d->property("Obj_TYPE").toInt(), 1);
        d->setProperty("Locate_Account", 16);
        return int(QDialog::Accepted);
    };
    form->Sbtn_Cust->click();
    EXPECT_EQ(form->Edt_Cust_Code->text(), "16");
    EXPECT_EQ(form->Lbl_Cust_Name->text(), "Paver");
    form->Edt_Lien_Type->setText("2");
    form->Edt_Site->setText("3");
    form->Show_Descriptions();
    EXPECT_EQ(form->Lbl_Lien_Type->text(), "Bank guarantee");
    EXPECT_EQ(form->Lbl_Site->text(), "Harbour");
    // the lien grid's report and query buttons are bound to its query
    EXPECT_EQ(form->xqprint_Liens->XQ_REP_QRY, form->Qry_Liens);
    EXPECT_EQ(form->XQQBF_Liens->XQ_QBF_QRY, form->Qry_Liens);
}

TEST_P(LienView, TheOperationTypeIsALineOfItsCodeTable) {
    Put_Value_Line(162, 4, "Partial release", {});
    form = static_cast<Tfrm_Lien_View*>(Create_Form(kLienViewForm, {}));
    form->show();
    form->Rg_Active->setCurrentIndex(2); // the lien stays listed once status 1 ends its active flag
    form->Btn_Apply_Range->click();
    // The first lien of an empty table gets number 1, which the queries below rely on.
    form->Btn_New->click();
    form->Edt_Cust_Code->setText("15");
    form->Edt_Lien_Type->setText("2");
    form->Edt_Real_Amount->setText("1000");
    form->Btn_Save->click();
    form->Pc_Lien->setCurrentIndex(2);

    // A type the table does not list is refused and nothing is recorded.
    form->Btn_Oper_New->click();
    form->Edt_New_Status->setText("1");
    form->Edt_Oper_Type->setText("9");
    form->Show_Oper_Type();
    EXPECT_EQ(form->Lbl_Oper_Type->text(), "*") << "the pick list's mark of a code it lacks";
    // Anything reported while the lien was set up is dropped, so the comparison sees the refusal
    // alone.
    sink->messages.clear();
    form->Btn_Confirm->click();
    EXPECT_EQ(sink->messages, QStringList{"Operation Type Not Found"});
    // The refusal comes before either write: there is no operation row, and the lien keeps status
    // 0.
    EXPECT_EQ(scalar("select count(*) from XQ_LIENS_OPER").toInt(), 0);
    EXPECT_EQ(scalar("select LN_STATUS from XQ_LIENS where LN_ID = 1").toInt(), 0);

    // A listed type shows its description, is stored, and shows again with its operation.
    sink->messages.clear();
    form->Edt_Oper_Type->setText("4");
    form->Show_Oper_Type();
    EXPECT_EQ(form->Lbl_Oper_Type->text(), "Partial release");
    form->Btn_Confirm->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(scalar("select LNO_OPER_TYPE from XQ_LIENS_OPER").toInt(), 4);
    // Emptying the fields first makes sure that what Open_Operations shows is read from the stored
    // row and not left over from typing.
    form->Clear_Lien_Oper_Detailes();
    EXPECT_EQ(form->Lbl_Oper_Type->text(), "");
    form->Open_Operations();
    EXPECT_EQ(form->Edt_Oper_Type->text(), "4");
    EXPECT_EQ(form->Lbl_Oper_Type->text(), "Partial release");
}

// Another row of the grid shows that lien in the editor, after every rebuild of the list too.
TEST_P(LienView, ThePickedRowOfTheGridIsTheLienEdited) {
    // A message handler is a plain function pointer, so the lambda cannot capture and the list has
    // to be static. Being static it outlives one run of the case, hence the clear.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    form = static_cast<Tfrm_Lien_View*>(Create_Form(kLienViewForm, {}));
    form->show();
    form->Btn_Apply_Range->click();
    for (const char* amount : {"1000", "2500"}) {
        form->Btn_New->click();
        form->Edt_Cust_Code->setText("15");
        form->Edt_Lien_Type->setText("2");
        form->Edt_Real_Amount->setText(amount);
        form->Btn_Save->click();
    }
    ASSERT_EQ(form->Qry_Liens->RecordCount(), 2);
    // Row 0 is picked twice, before and after row 1, so the editor has to follow the grid in both
    // directions.
    for (const auto& [row, amount] : {std::pair{0, "1000"}, {1, "2500"}, {0, "1000"}}) {
        form->Dbg_Liens->setCurrentIndex(form->Dbg_Liens->model()->index(row, 0));
        EXPECT_EQ(form->Edt_Real_Amount->text(), amount) << row;
    }
    // The earlier handler goes back in before the check, so that later cases do not write into
    // this list.
    qInstallMessageHandler(previous);
    // Qt prints this warning when a unique connection is asked for with a slot that is not a
    // member function, such as a lambda.
    EXPECT_TRUE(warnings.filter("unique connections").isEmpty()) << warnings.join('|').toStdString();
}

TEST_P(LienView, AMissingOperationsViewClosesTheScreen) {
    // A table number of 0 counts as not installed.
    Put_INI("general", "Lien_Oper_View_TBL", "0");
    // The screen destroys itself, so it is held by a QPointer, which then turns null. The
    // fixture's own pointer stays null, and TearDown does not delete the form a second time.
    QPointer<Tfrm_Lien_View> f = static_cast<Tfrm_Lien_View*>(Create_Form(kLienViewForm, {}));
    f->show();
    EXPECT_EQ(sink->messages, QStringList{"Liens module is not installed"});
    // The closing form is destroyed from the event loop, so the loop has to run for a moment.
    QTest::qWait(20);
    EXPECT_TRUE(f.isNull());
}

SOVRANE_DB_TEST(LienView);

} // namespace lien_view_test
