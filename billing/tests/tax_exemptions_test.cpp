// Tax exemptions through their screen: the scope each opener presets, the grid of item tax groups and
// taxes, the "X" cells with their code and expiry, and "Save", which replaces the scope's rows, and
// never after a load that failed.

#include "billing/forms/invoices/tax_exemptions_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/forms/form_registry.h"
#include "core/forms/shared_forms.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tax_exemptions_test {

// The clock is fixed here so the expiries filled in by a load can be worked out exactly and
// compared with the stored values.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

// Seeds tax code 4 with four named taxes and two item tax groups. Grid row r is group r + 1 and
// column c is tax c - 1, so cell (1, 2) is group 2's tax 1, titled "Levy".
class TaxExemptions : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(kNow);
        Put_Value_Line(
            2, 4, "Standard",
            {{"TAX_DESC", "VAT"}, {"TAX_DESC1", "Levy"}, {"TAX_DESC2", "Road"}, {"TAX_DESC3", "Green"}});
        // The tests count on exactly two groups, so lines left in table 302 would change the row
        // count and could shift the cells.
        exec("delete from XQVALUES where TABLEID = 302");
        Put_Value_Line(302, 1, "Concrete", {});
        Put_Value_Line(302, 2, "Pumping", {});
    }
    // The screen goes before the base fixture is torn down. Where a test never called open(), form
    // is still null and the delete does nothing.
    void TearDown() override {
        delete form;
        BillingFormTest::TearDown();
    }
    // Call it once per test: form keeps a single pointer, and TearDown deletes just that screen.
    TFrm_Tax_Exemptions* open(const FormFields& presets) {
        form = static_cast<TFrm_Tax_Exemptions*>(Create_Form(kTaxExemptionsForm, presets));
        form->show();
        return form;
    }
    // The cell is made current before it is written, because the code and expiry fields work on
    // the current cell. It must already have an item, or item() returns null.
    void mark(int row, int column, const QString& text) {
        form->stg_exemptions->setCurrentCell(row, column);
        form->stg_exemptions->item(row, column)->setText(text);
    }
    // The condition is pasted into the SQL as it stands; the default is true for every row and so
    // counts the whole table.
    int rows(const QString& where = "1 = 1") {
        return scalar("select count(*) from XQ_TAX_EXEMPTIONS where " + where).toInt();
    }
    // flags needs four characters, one per tax starting at tax 0: "FTFF" waives tax 1. The
    // certificate code and expiry go to tax 1 whatever the flags say.
    void putRow(int code, int account, int walkin, int site, int group, const char* flags) {
        Insert_Row("XQ_TAX_EXEMPTIONS",
                   {"TXE_TAX_CODE", "TXE_CUST_CODE", "TXE_WALKIN_CUST", "TXE_SITE_NUM", "TXE_ITEM_TAX_GRP",
                    "TXE_TAX0_EXMPTED", "TXE_TAX1_EXMPTED", "TXE_TAX2_EXMPTED", "TXE_TAX3_EXMPTED",
                    "TXE_TAX1_EXMPT_CODE", "TXE_TAX1_EXMPT_EXPIRY"},
                   {code, account, walkin, site, group, QString(flags[0]), QString(flags[1]),
                    QString(flags[2]), QString(flags[3]), "CERT-9",
                    DateTime::fromDate(QDate(2027, 1, 1)).days()});
    }
    TFrm_Tax_Exemptions* form = nullptr;
};

TEST_P(TaxExemptions, FromTheMainMenuNothingIsSavedUntilACodeIsRetrieved) {
    putRow(4, 0, 0, 0, 2, "FTFF");
    open({{"Tax_code_public", -1},
          {"Cust_code_public", 0},
          {"walkin_code_public", 0},
          {"Job_site_public", 0}});
    EXPECT_TRUE(form->Btn_load->isVisibleTo(form));
    const int standard = form->cmbx_tax_code->findText("4=Standard");
    ASSERT_GE(standard, 0);
    EXPECT_FALSE(form->Btn_Save->isEnabled());
    // No code retrieved yet: no column titles, rather than the grid's own numbers.
    EXPECT_TRUE(form->stg_exemptions->horizontalHeader()->isHidden());
    // Called directly, since a click on the disabled button would do nothing and so prove nothing
    // about Save itself. The row put in above must survive.
    form->Save();
    EXPECT_EQ(rows(), 1);

    form->cmbx_tax_code->setCurrentIndex(standard);
    form->Btn_load->click();
    EXPECT_EQ(form->tax_code_selected, 4);
    EXPECT_EQ(form->stg_exemptions->rowCount(), 2);
    EXPECT_EQ(form->stg_exemptions->horizontalHeaderItem(2)->text(), "Levy");
    EXPECT_EQ(form->stg_exemptions->item(1, 2)->text(), "X");
    form->stg_exemptions->setCurrentCell(1, 2);
    EXPECT_TRUE(form->Gb_Exemption->isEnabled());
    EXPECT_EQ(form->Edt_Exempt_Code->text(), "CERT-9");

    // A new "X" without code or expiry keeps the load's expiry; clearing the old row's "X" removes it.
    mark(0, 4, " y ");
    EXPECT_EQ(form->stg_exemptions->item(0, 4)->text(), "X");
    mark(1, 2, " ");
    EXPECT_FALSE(form->Gb_Exemption->isEnabled());
    ASSERT_TRUE(form->Btn_Save->isEnabled());
    form->Btn_Save->click();
    // Still one row, but a different one: group 2 lost its last waiver and with it its row, while
    // group 1 gained one.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows("TXE_ITEM_TAX_GRP = 1 and TXE_TAX3_EXMPTED = 'T' and TXE_TAX0_EXMPTED = 'F' and "
                   "coalesce(TXE_TAX3_EXMPT_CODE, '') = ''"),
              1);
    const double loaded = DateTime::fromQDateTime(kNow).addDays(36500).days();
    EXPECT_NEAR(scalar("select TXE_TAX3_EXMPT_EXPIRY from XQ_TAX_EXEMPTIONS").toDouble(), loaded, 1e-6);
    // Taxes that aren't waived carry an expiry too, 35600 days ahead instead of 36500. The
    // tolerance of 1e-6 day is under a tenth of a second.
    const double notWaived = DateTime::fromQDateTime(kNow).addDays(35600).days();
    EXPECT_NEAR(scalar("select TXE_TAX0_EXMPT_EXPIRY from XQ_TAX_EXEMPTIONS").toDouble(), notWaived, 1e-6);
}

TEST_P(TaxExemptions, ACodeAndExpiryTypedIntoAWaiver) {
    open({{"Tax_code_public", 4},
          {"Cust_code_public", 15},
          {"walkin_code_public", 0},
          {"Job_site_public", 0}});
    EXPECT_FALSE(form->Btn_load->isVisibleTo(form));
    EXPECT_FALSE(form->cmbx_tax_code->isEnabled());
    mark(1, 1, "X");
    form->Edt_Exempt_Code->setText("A-17");
    // In Qt, setting the text from code doesn't emit editingFinished, so the test emits it as if
    // the user had left the field. The date below needs the same.
    emit form->Edt_Exempt_Code->editingFinished();
    form->Dtp_Expiry->setDateTime(QDateTime(QDate(2026, 12, 31), QTime(14, 0)));
    emit form->Dtp_Expiry->editingFinished();
    form->Btn_Save->click();
    EXPECT_EQ(rows("TXE_CUST_CODE = 15 and TXE_ITEM_TAX_GRP = 2 and TXE_TAX0_EXMPT_CODE = 'A-17'"), 1);
    // The day is kept and the time dropped: 14:00 goes in, midnight comes out.
    EXPECT_EQ(
        DateTime(scalar("select TXE_TAX0_EXMPT_EXPIRY from XQ_TAX_EXEMPTIONS").toDouble()).toQDateTime(),
        QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
}

TEST_P(TaxExemptions, EachOpenerShowsItsOwnScope) {
    // The rows of other scopes stay as they are.
    putRow(4, 15, 0, 0, 1, "TFFF");
    putRow(4, -1, -1, 33, 1, "TFFF");
    struct Case {
        TaxExemptionsScope scope;
        QString where;
    } cases[] = {
        {{4, 15, 0, 0, "Builder", "", ""}, "TXE_CUST_CODE = 15 and TXE_WALKIN_CUST = 0 and TXE_SITE_NUM = 0"},
        {{4, 15, 57, 8, "Builder", "Cash", "Yard"},
         "TXE_CUST_CODE = 15 and TXE_WALKIN_CUST = 57 and TXE_SITE_NUM = 8"},
        {{4, -1, -1, 33, "", "", "Tower"},
         "TXE_CUST_CODE = -1 and TXE_WALKIN_CUST = -1 and TXE_SITE_NUM = 33"},
    };
    for (const Case& c : cases) {
        QStringList labels;
        bool waivedAtLoad = false;
        // Plays the user while the dialog is open: notes the labels and the loaded cell first,
        // then marks group 1's tax 0 and saves. The note has to come before the edit, or it would
        // always read "X".
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = static_cast<TFrm_Tax_Exemptions*>(d);
            d->show();
            labels = {f->Lbl_Cust->text(), f->Lbl_Walkin->text(), f->Lbl_Site->text()};
            waivedAtLoad = f->stg_exemptions->item(0, 1)->text() == "X";
            f->stg_exemptions->setCurrentCell(0, 1);
            f->stg_exemptions->item(0, 1)->setText("X");
            f->Btn_Save->click();
            return int(QDialog::Rejected);
        };
        Show_Tax_Exemptions(c.scope);
        EXPECT_EQ(labels, (QStringList{c.scope.custName, c.scope.walkinName, c.scope.jobSiteName}));
        // True for the first and third scopes, which have a row put in above. The second shares
        // account 15 but has walk-in 57, so the account's own row must not show there.
        EXPECT_EQ(waivedAtLoad, c.scope.jobSite == 33 || (c.scope.custCode == 15 && c.scope.walkinCode == 0));
        EXPECT_EQ(rows(c.where + " and TXE_ITEM_TAX_GRP = 1"), 1) << c.where.toStdString();
    }
    // Two rows were replaced by their own scopes and the second scope added one: 2 + 1 = 3. A save
    // reaching beyond its scope would leave fewer.
    EXPECT_EQ(rows(), 3);
}

TEST_P(TaxExemptions, NoItemTaxGroupsGiveOneEmptyRowAndNoSave) {
    exec("delete from XQVALUES where TABLEID = 302");
    open(
        {{"Tax_code_public", 4}, {"Cust_code_public", 0}, {"walkin_code_public", 0}, {"Job_site_public", 0}});
    EXPECT_EQ(form->stg_exemptions->rowCount(), 1);
    EXPECT_FALSE(form->Btn_Save->isEnabled());
    form->Save();
    EXPECT_EQ(rows(), 0);
}

TEST_P(TaxExemptions, ALoadThatFailedIsToldAndNeverSaved) {
    putRow(4, 15, 0, 0, 1, "TFFF");
    exec("alter table XQ_TAX_EXEMPTIONS rename to XQ_TAX_EXEMPTIONS_AWAY");
    open({{"Tax_code_public", 4},
          {"Cust_code_public", 15},
          {"walkin_code_public", 0},
          {"Job_site_public", 0}});
    // The table is back before Save is tried, so the write itself could succeed. The row surviving
    // then shows that Save held back because of the failed load.
    exec("alter table XQ_TAX_EXEMPTIONS_AWAY rename to XQ_TAX_EXEMPTIONS");
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_FALSE(form->Btn_Save->isEnabled());
    form->Save();
    EXPECT_EQ(rows("TXE_CUST_CODE = 15 and TXE_TAX0_EXMPTED = 'T'"), 1);
    // A load that succeeds enables it again.
    sink->messages.clear();
    form->Load();
    EXPECT_TRUE(form->Btn_Save->isEnabled());
    EXPECT_TRUE(sink->messages.isEmpty());
}

SOVRANE_DB_TEST(TaxExemptions);

} // namespace tax_exemptions_test
