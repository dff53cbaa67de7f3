// Invoice production opened by class name: the type asked again after every activation, a customer
// whose break rule needs a site stopped without one, the details form handed the main account, and a
// change of customer dropping the dockets chosen for the one before.

#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/forms/invoices/invoice_production_form.h"
#include "billing/forms/invoices/select_trn_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/forms/form_registry.h"
#include "core/types/record_list.h"
#include "testsupport/value_lines.h"

#include <QLabel>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

namespace invoice_production_form_test {

// Stands in for the details form: records what it was handed.
class HandedDetails : public QDialog {
public:
    using QDialog::QDialog;
};

// Stands in for the docket choice: one closed docket and one not yet closed.
class ChosenDockets : public QDialog {
public:
    using QDialog::QDialog;
};

class InvoiceProductionForm : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_WALK_IN_CUST_NO"}, {11, "T", 900});
        for (const auto& [code, name, main, rule] :
             {std::tuple{15, "Builder", 20, 0}, {20, "Holding", 0, 0}, {17, "Sited", 0, 1}})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "MAIN_CUSTOMER_CODE", "CST_BREAK_ITEM",
                        "BA_CONTRACT_NUMBER"},
                       {code, "T", name, main, rule, 40});
        Register_Form(kInvoiceDetailsForm, [](QWidget* owner) { return new HandedDetails(owner); });
        appContext().modalHandler = [this](QDialog* d) {
            if (dynamic_cast<ChosenDockets*>(d)) {
                auto* dockets = d->property("ship_record").value<Trecordlist*>();
                dockets->AddRecord("0", 0, 3, 71, 0, 0, 0, 9);
                dockets->AddRecord("1", -1, 3, 72, 0, 0, 0, 5);
                return int(QDialog::Accepted);
            }
            handed << d->property("CUSTOMER_NO").toInt();
            names << d->property("CUSTOMER_NAME").toString();
            return int(QDialog::Accepted);
        };
        form = static_cast<TInvoice_F*>(Create_Form(kInvoiceProductionForm, {}));
        form->show();
    }
    void TearDown() override {
        delete form;
        BillingFormTest::TearDown();
    }
    void customer(int code) {
        form->Edt_Cus_Code->setText(QString::number(code));
        form->Edt_Cus_Code->setModified(true);
        emit form->Edt_Cus_Code->editingFinished();
    }
    TInvoice_F* form = nullptr;
    QList<int> handed;
    QStringList names;
};
SOVRANE_DB_TEST(InvoiceProductionForm);

// The type chosen stays through a change of customer type and of customer; the return from the docket
// choice activates the window again, which clears it, so "Ok" asks for it again. Chosen again, the
// invoice is made: an unclosed docket is named and invoiced all the same.
TEST_P(InvoiceProductionForm, TheTypeIsAskedAgainAfterAnActivation) {
    Register_Form(kSelectTrnForm, [](QWidget* owner) { return new ChosenDockets(owner); });
    EXPECT_TRUE(form->Rad_Reg->isChecked()); // a company branch starts with accounts
    form->rdg_inv_type->setCurrentIndex(1);
    QTest::mouseClick(form->Rad_Wi, Qt::LeftButton);
    QTest::mouseClick(form->Rad_Reg, Qt::LeftButton);
    customer(15);
    EXPECT_EQ(form->rdg_inv_type->currentIndex(), 1);
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    QApplication::sendEvent(form, &deactivate); // the docket choice opens
    QTest::mouseClick(form->Btn_Transactions, Qt::LeftButton);
    QApplication::sendEvent(form, &activate); // and closes
    EXPECT_EQ(form->rdg_inv_type->currentIndex(), -1);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Please select an invoice type."});
    EXPECT_TRUE(handed.isEmpty());

    sink->messages.clear();
    form->rdg_inv_type->setCurrentIndex(1);
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(
        sink->messages,
        QStringList{"Some Records are not ready for Invoicing\nNot closed yet, invoiced all the same: 3/72"});
    EXPECT_EQ(handed, QList<int>{20});

    // The next invoice asks for its type again.
    sink->messages.clear();
    customer(15);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Please select an invoice type."});
    EXPECT_EQ(handed, QList<int>{20});
}

// Choosing the type from its own drop-down list may deactivate the window while the list is open (no
// window manager); coming back from the list keeps the choice, coming back from a dialog does not.
TEST_P(InvoiceProductionForm, TheTypeChosenFromItsListStays) {
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    form->rdg_inv_type->showPopup();
    QApplication::sendEvent(form, &deactivate);
    form->rdg_inv_type->setCurrentIndex(1);
    form->rdg_inv_type->hidePopup();
    QApplication::sendEvent(form, &activate);
    EXPECT_EQ(form->rdg_inv_type->currentIndex(), 1);
    QApplication::sendEvent(form, &deactivate); // a dialog opens
    QApplication::sendEvent(form, &activate);   // and closes
    EXPECT_EQ(form->rdg_inv_type->currentIndex(), -1);
}

TEST_P(InvoiceProductionForm, ASiteBreakCustomerNeedsASite) {
    Put_Value_Line(119, 1, "By site", {{"SITE_BREAK", true}});
    customer(17);
    form->rdg_inv_type->setCurrentIndex(0);
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"All Fields Are Vital! Please Insert."});
    form->slct_site->setText("3");
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(handed, QList<int>{17});
}

TEST_P(InvoiceProductionForm, TheMainAccountIsBilledUnderBothNames) {
    customer(15);
    EXPECT_EQ(form->Edt_Cus_NAME->text(), "Builder");
    EXPECT_EQ(form->Select_Contract->text(), "40");
    form->mainAccount = Main_Account_Of(15); // as "Transactions" finds it
    form->rdg_inv_type->setCurrentIndex(1);
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(handed, QList<int>{20});
    EXPECT_EQ(names, QStringList{"Holding (Builder)"});
    // The form starts again for the next invoice.
    EXPECT_TRUE(form->Edt_Cus_Code->text().isEmpty());
    EXPECT_FALSE(form->mainAccount.has_value());
}

TEST_P(InvoiceProductionForm, AnotherCustomerDropsTheDocketsChosen) {
    customer(15);
    form->ship_record.AddRecord("0", 0, 3, 71, 0, 0, 0, 9);
    form->mainAccount = Main_Account_Of(15);
    customer(20);
    EXPECT_EQ(form->ship_record.Count(), 0);
    EXPECT_FALSE(form->mainAccount.has_value());
    form->ship_record.AddRecord("0", 0, 3, 72, 0, 0, 0, 9);
    QTest::mouseClick(form->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(form->ship_record.Count(), 0);
}

// The header's look-ups: the search opens the account picker and takes the chosen account; a site of
// the customer brings its own contract or the customer's; a site of another customer changes
// nothing; the status bar shows the time.
TEST_P(InvoiceProductionForm, SearchSiteAndContractLookups) {
    for (const auto& [number, name] : {std::pair{40, "Standard"}, std::pair{55, "Site deal"}})
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_DESCRIPTION"}, {number, name});
    for (const auto& [account, site, contract] : {std::tuple{17, 3, 55}, {17, 4, 0}, {15, 9, 55}})
        Insert_Row("XQ_SITES",
                   {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT"},
                   {0, account, site, QString("Site %1").arg(site), contract});
    Register_Form("TFRM_SELECT_ACCOUNT", [](QWidget* owner) { return new HandedDetails(owner); });
    QStringList pickers;
    appContext().modalHandler = [&](QDialog* d) {
        pickers << QString("%1 %2")
                       .arg(d->property("Obj_TYPE").toInt())
                       .arg(d->property("Locate_Account").toInt());
        d->setProperty("Locate_Account", 17);
        return int(QDialog::Accepted);
    };
    form->Edt_Cus_Code->setText("15");
    QTest::mouseClick(form->findChild<QPushButton*>("Sbtn_search"), Qt::LeftButton);
    EXPECT_EQ(pickers, QStringList{"1 15"});
    EXPECT_EQ(form->Edt_Cus_Code->text(), "17");
    EXPECT_EQ(form->Edt_Cus_NAME->text(), "Sited");
    EXPECT_EQ(form->Lbl_Contract->text(), "Standard");

    const struct {
        const char* site;
        const char* contract;
        const char* label;
    } cases[] = {{"3", "55", "Site deal"}, {"4", "40", "Standard"}, {"9", "40", "Standard"}};
    for (const auto& c : cases) {
        form->slct_site->setText(c.site);
        form->SiteLeft();
        EXPECT_EQ(form->Select_Contract->text(), c.contract) << c.site;
        EXPECT_EQ(form->Lbl_Contract->text(), c.label) << c.site;
    }
    auto* bar = form->findChild<QStatusBar*>("StatusBar1");
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    for (QLabel* l : bar->findChildren<QLabel*>())
        shown << l->text();
    EXPECT_TRUE(shown.contains(Now().toQDateTime().toString("hh:mm"))) << shown.join('|').toStdString();
}

} // namespace invoice_production_form_test
