// The transport contracts screen and the item cost screen driven offscreen: what a save from the
// screen stores and shows, the line and range editors, the versions (Restore, New Version), New from
// an opener's number, print, and the item cost's figures, triggers and fallbacks.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "core/services/report_service.h"
#include "customers/forms/contracts/trans_contract_form.h"
#include "customers/forms/contracts/version_date_form.h"
#include "customers/forms/prices/item_cost_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/tests/trans_rows.h"
#include "screens/forms/dialogs/get_code_description.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

namespace trans_contract_form_test {

// Drives two screens against a test database by setting widget texts and calling the forms' own
// methods, then compares what the widgets show with what the tables hold. ScreenTest prepares the
// database, captions, clock and form registry; TransContractForm adds a report service that logs
// prints, and ItemCostForm adds an engine that returns fixed costs. A test inserts its rows first,
// then opens the form, then acts. Questions and modal dialogs arise inside the calls under test,
// so their answers must be set beforehand, through the sink or the modal handler.
const DateTime kNow = DateTime::encode(2026, 6, 10, 9, 15);

// The version number picks the month: version 0 starts on 1 January 2026 and version 1 on 1
// February. Versions above 11 would run past December.
DateTime versionDate(int version) {
    return DateTime::encode(2026, 1 + version, 1);
}

// Keeps the three print arguments the tests compare; the last two arguments of the call are
// dropped.
struct PrintCall {
    int valueTable, line, key1;
};

// Overrides only the document print and appends to a list it borrows from the fixture, so that
// list has to be alive whenever a print is made.
class RecordingReports final : public UnavailableReportService {
public:
    explicit RecordingReports(QList<PrintCall>* log) : m_log(log) {}
    void Print_Obj_Document(int valueTable, int line, int key1, int, int) override {
        *m_log << PrintCall{valueTable, line, key1};
    }

private:
    QList<PrintCall>* m_log;
};

// Common ground for both screens. The base set-up runs first because the later steps build on what
// it prepares, and a derived fixture calls this one before adding its own service.
class ScreenTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The screens translate every caption: an empty translation file gives the words unchanged.
        writeDefinition(definitionLines(), "tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        // A fixed clock lets a date stored as the present moment be compared exactly with kNow, as
        // the Restore test does.
        clock->set(kNow.toQDateTime());
        // Needed for opening a form by its class name, which the opener test does through
        // Open_Form.
        Register_Customers_Forms();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};

// Holds the helpers that build contracts, open the screen on one of them and answer its dialogs.
class TransContractForm : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Set_Report_Service(std::make_unique<RecordingReports>(&printed));
    }
    // A contract at version `active` whose versions (all but those listed as empty) have a line of
    // plant 1, group 1, truck type 0 with the given ranges.
    void contract(int number, int active, int mode, QList<int> rangeCodes = {},
                  QList<int> emptyVersions = {}) {
        // The last digit of the mode decides the distances: modes 2 and 12 store 0, 0, 0, while 0
        // and 1 store 10, 20, 30. The active date is the start of the active version.
        Insert_Row("XQ_TRANS_CONT",
                   {"TRC_NUMBER", "TRC_DESCRIPTION", "TRC_ACTIVE_VER", "TRC_ACTIVE_DATE", "TRC_CALC_MODE",
                    "TRC_DIST_1", "TRC_DIST_2", "TRC_DIST_3", "TRC_INDEX_PERCENT", "TRC_ACCOUNT_NO",
                    "TRC_WAIT_TIME_OVERRIDE"},
                   {number, QString("Haul %1").arg(number), active, versionDate(active).days(), mode,
                    mode % 10 == 2 ? 0 : 10, mode % 10 == 2 ? 0 : 20, mode % 10 == 2 ? 0 : 30, 0, 0, "F"});
        // Runs from version 0 up to and including the active one, so active 1 gives two versions.
        // A version listed as empty gets neither a line nor ranges, since a range belongs to a
        // line.
        for (int v = 0; v <= active; ++v) {
            if (emptyVersions.contains(v))
                continue;
            // The -1 in the partial cost means no short-load charge, unlike 0, which is a price.
            // The line's date is the start of its own version, not of the active one.
            Insert_Row("XQ_TRANS_CONT_LNS",
                       {"TRCL_NUMBER", "TRCL_VER", "TRCL_PLANT", "TRCL_ITEM_GRP", "TRCL_TRUCK_TYPE",
                        "TRCL_DATE", "TRCL_MIN_QNT", "TRCL_WAIT_BASE", "TRCL_WAIT_UNIT", "TRCL_WAIT_COST",
                        "TRCL_PARTIAL_TRAN_COST", "TRCL_BASE_COST_D"},
                       {number, v, 1, "1", 0, versionDate(v).days(), 6, 30, 2, 120.0, -1.0, 5.0});
            for (int code : rangeCodes)
                Insert_Row("XQ_TRANS_CONT_RNG",
                           {"TRCR_NUMBER", "TRCR_VER", "TRCR_PLANT", "TRCR_ITEM_GRP", "TRCR_TRUCK_TYPE",
                            "TRCR_RANGE", "TRCR_FIXED_COST", "TRCR_UNIT_COST"},
                           {number, v, 1, "1", 0, code, 100.0, 4.0});
        }
    }
    // The returned pointer owns the form, so delete-on-close is switched off; otherwise closing
    // the form would delete it a second time. The contract number is put in place before show() so
    // that it is there when the form opens.
    std::unique_ptr<TFrm_Trans_Contract> open(int contractNum = 0) {
        auto f = std::make_unique<TFrm_Trans_Contract>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->Contract_num = contractNum;
        f->show();
        return f;
    }
    // The list is moved to the contract before the tab is switched, so that the details tab opens
    // on the wanted row. Reversing the two would open it on whichever row was current.
    std::unique_ptr<TFrm_Trans_Contract> details(int contract) {
        auto f = open();
        f->Qry_List.Locate("TRC_NUMBER", {contract});
        f->PageControl1->setCurrentWidget(f->tab_details);
        return f;
    }
    // The confirmation is asked during Ok(), so the answer has to be waiting before the call.
    void save(TFrm_Trans_Contract& f) {
        sink->willAnswer(MessageSink::Ok);
        f.Ok();
    }
    // Answers the version-date dialog with a moment.
    void chooseVersionDate(QDate date, QTime time) {
        // The date and time are captured by value because the handler runs after this function has
        // returned. Another kind of dialog is rejected. The result comes from the dialog's own
        // Ok(), so a date it refuses is not reported as accepted.
        appContext().modalHandler = [date, time](QDialog* d) {
            auto* dialog = qobject_cast<TFrm_Select_Version_Date*>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            dialog->Dtp_New_Version_date->setDate(date);
            dialog->Dtp_New_Version_Time->setTime(time);
            dialog->Ok();
            return dialog->result();
        };
    }

    // Filled through the pointer given to RecordingReports in SetUp, in the order the prints are
    // made.
    QList<PrintCall> printed;
};
SOVRANE_DB_TEST(TransContractForm);

// Removing the last line and saving must still write the header, and must empty the stored
// version, while the list keeps its old row.
TEST_P(TransContractForm, ASaveWithoutLinesKeepsTheListAsItWas) {
    contract(5, 0, 0, {10});
    auto f = details(5);
    ASSERT_EQ(f->lines.size(), 1);
    // Answers the delete question. The save brings a second question, which is why two texts are
    // expected in order below.
    sink->willAnswer(MessageSink::Ok);
    f->LineDelete();
    ASSERT_TRUE(f->lines.isEmpty());
    EXPECT_TRUE(f->New_Line) << "the only line gone, a new one starts";
    f->edt_description->setText("Changed");
    save(*f);
    EXPECT_EQ(sink->questions.join("|"), "Delete Item ?!|Save Contract Details ?!");
    EXPECT_EQ(Trans_Header_Value(5, "TRC_DESCRIPTION").toString(), "Changed");
    EXPECT_EQ(Trans_Line_Count(5, 0), 0);
    // The range was not deleted by hand; it has to go together with its line.
    EXPECT_EQ(Trans_Range_Count(5, 0), 0);
    EXPECT_EQ(f->Qry_List.FieldByName("TRC_DESCRIPTION").AsString(), "Haul 5") << "the list is not reopened";
}

TEST_P(TransContractForm, ModeIndexAndDistancesShownAndSaved) {
    // Mode 12 is mode 2, fixed ranges, plus 10 for the ticked cost box. Contract 6 has an empty
    // version 0, which is what leaves its mode open to change.
    contract(5, 0, 12, {10});
    contract(6, 0, 0, {}, {0});
    {
        // The form lives only in this block, so the next block opens a new one and has to read the
        // percentage back from the database.
        auto f = details(5);
        EXPECT_EQ(f->cmb_mode->currentText(), "Fixed Ranges");
        EXPECT_TRUE(f->chk_calc_cost->isChecked());
        EXPECT_FALSE(f->cmb_mode->isEnabled()) << "the version has lines";
        EXPECT_FALSE(f->pnl_distances->isEnabled());
        for (QLineEdit* e : f->edt_dist)
            EXPECT_EQ(e->text(), "");
        f->edt_index_percent->setText("2.5");
        save(*f);
        EXPECT_EQ(Trans_Header_Value(5, "TRC_CALC_MODE").toInt(), 12);
        // The share is stored in hundredths: 2.5 typed becomes 250, and the reopened screen turns
        // 250 back into 2.5.
        EXPECT_EQ(Trans_Header_Value(5, "TRC_INDEX_PERCENT").toInt(), 250);
        for (const char* column : {"TRC_DIST_1", "TRC_DIST_2", "TRC_DIST_3"})
            EXPECT_EQ(Trans_Header_Value(5, column).toInt(), 0) << column;
        EXPECT_EQ(Trans_Range_Count(5, 0), 1);
    }
    {
        auto f = details(5);
        EXPECT_EQ(f->edt_index_percent->text(), "2.5");
    }
    // Without lines the mode can change: mode 2 empties the distances, another mode brings them back.
    auto f = details(6);
    ASSERT_TRUE(f->cmb_mode->isEnabled());
    EXPECT_EQ(f->edt_dist[2]->text(), "30");
    // The list positions match the mode values, so the mode constant serves as the index.
    f->cmb_mode->setCurrentIndex(FixedRanges);
    EXPECT_EQ(f->edt_dist[0]->text(), "");
    f->cmb_mode->setCurrentIndex(NotProgressive);
    EXPECT_EQ(f->edt_dist[0]->text(), "10");
    // An empty distance is accepted and counts as 0, but 3.5 is not a whole number. The refusal
    // therefore names the third distance and not the second.
    f->edt_dist[1]->clear();
    f->edt_dist[2]->setText("3.5");
    save(*f);
    EXPECT_EQ(sink->messages.join("|"), "Invalid Distance 3");
    // The screen already stands on mode 1 here, so a stored 0 shows that the header was left
    // alone.
    EXPECT_EQ(Trans_Header_Value(6, "TRC_CALC_MODE").toInt(), 0) << "a refused save writes nothing";
    f->edt_dist[2]->setText("35");
    save(*f);
    // Mode 1 without the cost box is stored as plain 1; with the box ticked it would be 11.
    EXPECT_EQ(Trans_Header_Value(6, "TRC_CALC_MODE").toInt(), 1);
    EXPECT_EQ(Trans_Header_Value(6, "TRC_DIST_2").toInt(), 0);
    EXPECT_EQ(Trans_Header_Value(6, "TRC_DIST_3").toInt(), 35);
    // The box left empty is filled with the 0 that was stored for it.
    EXPECT_EQ(f->edt_dist[1]->text(), "0");
}

// Deletes one range of two, then the only range of another contract, because the editor must end
// in a different state: on the remaining range in the first case, ready for a new one in the
// second.
TEST_P(TransContractForm, RangesOfALine) {
    contract(5, 0, 2, {10, 20});
    contract(6, 0, 2, {10});
    {
        auto f = details(5);
        ASSERT_EQ(f->grid_ranges->rowCount(), 2);
        EXPECT_EQ(f->grid_ranges->currentRow(), 1) << "the last range is selected";
        sink->willAnswer(MessageSink::Ok);
        // The selected range is the second one, code 20, so code 10 is the one that must survive
        // both on screen and in the saved rows.
        f->RangeDelete();
        ASSERT_EQ(f->ranges.size(), 1);
        EXPECT_EQ(f->ranges[0].Rng, 10) << "the other range stays";
        EXPECT_FALSE(f->New_Range);
        save(*f);
        EXPECT_EQ(Trans_Range_Count(5, 0), 1);
    }
    auto f = details(6);
    sink->willAnswer(MessageSink::Ok);
    // With no range left the editor switches to adding. The delete button turns into Undo and is
    // disabled, as there is no range to go back to.
    f->RangeDelete();
    EXPECT_EQ(f->grid_ranges->rowCount(), 0);
    EXPECT_TRUE(f->New_Range);
    EXPECT_EQ(f->btn_range_add->text(), "Add");
    EXPECT_EQ(f->btn_range_delete->text(), "Undo");
    EXPECT_FALSE(f->btn_range_delete->isEnabled());
    EXPECT_TRUE(f->Select_Range->isEnabled());

    // A new range is added to the line being edited.
    f->Select_Range->setText("40");
    f->edt_fixed_cost->setText("90");
    f->edt_unit_cost->setText("3.5");
    f->RangeAdd();
    ASSERT_EQ(f->lines[0].cost.Lst_Ranges_Cost.size(), 1);
    EXPECT_DOUBLE_EQ(f->lines[0].cost.Lst_Ranges_Cost[0].Unit_Cost, 3.5);
    EXPECT_EQ(f->grid_ranges->item(0, 1)->text(), "40") << "a code without a value line shows itself";
}

// A line is identified by plant, group and truck type together, and a range by its code within one
// line. Prices and waiting values play no part in either comparison.
TEST_P(TransContractForm, RepeatsAreRefused) {
    contract(5, 0, 2, {10});
    auto f = details(5);
    f->LineNew();
    // Plant 1, group 1 and truck type 0 are the key of the stored line. The waiting values differ
    // from the stored ones, yet the line still counts as a repeat.
    f->Select_Plant_1->setText("1");
    f->Select_Truck_1->setText("0");
    f->Select_Trans_Group_Code->setText("1");
    for (QLineEdit* e : {f->edt_wait_base, f->edt_wait_unit, f->edt_wait_cost, f->edt_min_qty})
        e->setText("3");
    f->LineAdd();
    EXPECT_EQ(sink->messages.join("|"), "Line EXIST ");
    EXPECT_EQ(f->lines.size(), 1);

    // The other texts remain after the refusal, so changing the plant alone gives the new key 2,
    // 1, 0 and the line is taken.
    f->Select_Plant_1->setText("2");
    f->LineAdd();
    ASSERT_EQ(f->lines.size(), 2);
    EXPECT_FALSE(f->New_Line);
    EXPECT_EQ(f->grid_lines->currentRow(), 1);
    EXPECT_DOUBLE_EQ(f->lines[1].partialCost, -1) << "no short load typed, none charged";

    // Drops the line message so that the later comparison sees range messages only.
    sink->messages.clear();
    f->RangeNew();
    // Code 10 is already used by the first line, but the new line has no ranges yet, so the first
    // add succeeds. The second add has other costs and the same code, and is refused.
    f->Select_Range->setText("10");
    f->edt_fixed_cost->setText("1");
    f->edt_unit_cost->setText("1");
    f->RangeAdd();
    f->RangeNew();
    f->Select_Range->setText("10");
    f->edt_fixed_cost->setText("2");
    f->edt_unit_cost->setText("2");
    f->RangeAdd();
    EXPECT_EQ(sink->messages.join("|"), "Range EXIST ");
    EXPECT_EQ(f->lines[1].cost.Lst_Ranges_Cost.size(), 1);
}

TEST_P(TransContractForm, Restore) {
    // Contract 5 stands at version 0 and has nothing earlier to go back to. Contract 6 can go back
    // from version 1, but to a version without lines.
    contract(5, 0, 0);
    contract(6, 1, 0, {}, {0});
    auto f = details(5);
    f->Restore();
    EXPECT_EQ(sink->messages.join("|"), " No Versions To Restore");

    f->Qry_List.Locate("TRC_NUMBER", {6});
    // The details tab is already open, so the details are asked for directly after the list has
    // moved.
    f->Show_Contract_Details(6);
    ASSERT_EQ(f->edt_active_ver->text(), "1");
    f->Restore();
    EXPECT_EQ(Trans_Header_Value(6, "TRC_ACTIVE_VER").toInt(), 0);
    // Version 0 has no line to give its start date, so the active date becomes the present moment.
    EXPECT_DOUBLE_EQ(Trans_Header_Value(6, "TRC_ACTIVE_DATE").toDouble(), kNow.days());
    EXPECT_EQ(f->edt_active_ver->text(), "0") << "the details follow at once";
    EXPECT_TRUE(f->lines.isEmpty());
}

// A new version must start later than the active one, compared with the time of day included.
// Saving then adds rows under the new number and leaves the old rows in place.
TEST_P(TransContractForm, ANewVersionIsStoredBesideTheOld) {
    contract(5, 1, 0, {10});
    auto f = details(5);
    chooseVersionDate(QDate(2026, 2, 1), QTime(0, 0)); // the active version's own start
    // The chosen moment equals the start of version 1, so it is not later and the version stays at
    // 1.
    f->NewVersion();
    EXPECT_EQ(f->edt_active_ver->text(), "1");

    chooseVersionDate(QDate(2026, 2, 1), QTime(18, 30)); // later the same day
    f->NewVersion();
    ASSERT_EQ(f->edt_active_ver->text(), "2");
    EXPECT_EQ(f->ud_version->value(), 2);
    EXPECT_EQ(f->lines.size(), 1) << "the lines on screen are kept";
    save(*f);
    EXPECT_EQ(Trans_Header_Value(5, "TRC_ACTIVE_VER").toInt(), 2);
    EXPECT_EQ(Trans_Line_Count(5, 1), 1);
    EXPECT_EQ(Trans_Line_Count(5, 2), 1);
    EXPECT_EQ(Trans_Range_Count(5, 2), 1);
    // The time is cut from the line's date: 1 February 18:30 is stored as 1 February, the same
    // date that version 1 carries.
    EXPECT_DOUBLE_EQ(scalar("select TRCL_DATE from XQ_TRANS_CONT_LNS where TRCL_VER = 2").toDouble(),
                     versionDate(1).days());

    // An older version is shown but cannot be saved.
    f->ud_version->setValue(0);
    EXPECT_FALSE(f->btn_ok->isEnabled());
    EXPECT_FALSE(f->btn_new_version->isEnabled());
}

TEST_P(TransContractForm, AnOpenerNumberThatDoesNotExistOpensNew) {
    contract(5, 0, 0);
    QString proposed;
    // Installed before the form is opened, because the dialog appears during the opening. The
    // handler notes the proposed code and leaves it unchanged, so the contract is created as 42.
    appContext().modalHandler = [&proposed](QDialog* d) {
        auto* dialog = qobject_cast<TFrm_Get_Code_Description*>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        proposed = dialog->Edt_Code->text();
        dialog->Edt_Description->setText("Quarry hauls");
        dialog->accept();
        return int(QDialog::Accepted);
    };
    // Passes the number by property name, as an opener would. This form does not come from open(),
    // so no pointer here owns it and the test ends by closing it.
    const OpenedForm opened = Open_Form("TFrm_Trans_Contract", {{"Contract_num", 42}}, false);
    ASSERT_TRUE(opened.available);
    auto* f = qobject_cast<TFrm_Trans_Contract*>(opened.form);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(proposed, "42");
    // No save has been made at this point; accepting the dialog is enough to create the header
    // row.
    EXPECT_EQ(Trans_Header_Value(42, "TRC_DESCRIPTION").toString(), "Quarry hauls");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->tab_details);
    EXPECT_EQ(f->edt_code->text(), "42");

    // The same number again is refused.
    f->New();
    EXPECT_EQ(sink->messages.join("|"), "Contract Allready Exist");
    f->close();
}

TEST_P(TransContractForm, CreateLikeWritesTheSourceUnderTheNewNumber) {
    contract(5, 1, 12, {10});
    auto f = open();
    // The copy is taken from the contract the list stands on, so the list is moved before
    // New(true).
    f->Qry_List.Locate("TRC_NUMBER", {5});
    appContext().modalHandler = [](QDialog* d) {
        auto* dialog = qobject_cast<TFrm_Get_Code_Description*>(d);
        dialog->Edt_Code->setText("8");
        dialog->Edt_Description->setText("Copy");
        dialog->accept();
        return int(QDialog::Accepted);
    };
    f->New(true);
    EXPECT_EQ(f->currentContract(), 8);
    EXPECT_EQ(f->edt_code->text(), "8");
    EXPECT_EQ(f->edt_description->text(), "Copy");
    EXPECT_EQ(f->cmb_mode->currentIndex(), int(FixedRanges));
    save(*f);
    EXPECT_EQ(Trans_Header_Value(8, "TRC_CALC_MODE").toInt(), 12);
    // The copy takes over the source's active version number, 1, and its line and range are stored
    // under that version.
    EXPECT_EQ(Trans_Header_Value(8, "TRC_ACTIVE_VER").toInt(), 1);
    EXPECT_EQ(Trans_Line_Count(8, 1), 1);
    EXPECT_EQ(Trans_Range_Count(8, 1), 1);
    EXPECT_EQ(Trans_Line_Count(5, 1), 1) << "the source keeps its lines";
}

TEST_P(TransContractForm, PrintFindAndSort) {
    Put_INI("GENERAL", "TRANS_CONTRACT_PRINT_TBL", "181");
    contract(5, 0, 12);
    contract(6, 0, 1);
    exec("update XQ_TRANS_CONT set TRC_ACCOUNT_NO = 77 where TRC_NUMBER = 6");
    auto f = open();
    // isHidden() looks at the button's own state, so the check does not depend on which tab is in
    // front.
    EXPECT_FALSE(f->btn_print->isHidden());
    f->Print();
    f->Qry_List.Locate("TRC_NUMBER", {6});
    f->Print();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(std::tie(printed[0].valueTable, printed[0].line, printed[0].key1), std::make_tuple(181, 2, 5));
    EXPECT_EQ(std::tie(printed[1].line, printed[1].key1), std::make_tuple(1, 6));

    f->edt_find_name->setText("haul 5");
    f->FindName();
    EXPECT_EQ(f->currentContract(), 5) << "names compare ignoring case";
    EXPECT_EQ(f->edt_find_number->text(), "5");

    // Contract 6 was given account 77 above, so looking for customer 77 must lead there from
    // contract 5.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {77, "Harbour", "T"});
    f->Select_Cust->setText("77");
    f->FindCustomer();
    EXPECT_EQ(f->currentContract(), 6);

    // The first call sorts the column upwards, 5 then 6; the same column again reverses it, so the
    // first row becomes 6.
    f->SortBy(0);
    f->SortBy(0);
    f->Qry_List.First();
    EXPECT_EQ(f->currentContract(), 6) << "the second click sorts down";
}

// Replaces the engine's costs with constants, so that a figure on screen can be added up by hand,
// and records the calls to show when a calculation took place.
class ItemCostForm : public ScreenTest {
protected:
    // Returns 1000 for material and 234.5 for transport whatever is asked. The plant and the
    // distance received go into the fixture's lists.
    class Costs final : public UnavailableEngineServices {
    public:
        explicit Costs(ItemCostForm* test) : m_test(test) {}
        double Get_Item_Mat_Cost(const QString&, int plant, int, DateTime) override {
            m_test->matPlants << plant;
            return 1000;
        }
        double Get_Item_Trans_Cost(const ItemTransCostRequest& r, ContractCache*,
                                   TransContractCache*) override {
            m_test->distances << r.localDistance;
            return 234.5;
        }

    private:
        ItemCostForm* m_test;
    };
    void SetUp() override {
        ScreenTest::SetUp();
        Set_Engine_Services(std::make_unique<Costs>(this));
        // Only plants 1 and 4 have an entry. Plant 2 is left without one on purpose of the table
        // below, and plant 1 is the default.
        Put_INI("PLANT1", "TKAROT", "4.5");
        Put_INI("PLANT4", "TKAROT", "9");
        Put_INI("GENERAL", "PLANT_DEFAULT", "1");
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C30", "Concrete C30"});
    }
    std::unique_ptr<Tfrm_Item_Cost> open() {
        auto f = std::make_unique<Tfrm_Item_Cost>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // Material, transport, tkarot and total, in the order the expected lists are written.
    QStringList figures(Tfrm_Item_Cost& f) {
        return {f.Lbl_Material->text(), f.Lbl_Transport->text(), f.Lbl_Tkarot->text(), f.Lbl_Total->text()};
    }
    QList<int> matPlants;
    QList<double> distances;
};
SOVRANE_DB_TEST(ItemCostForm);

TEST_P(ItemCostForm, FiguresPerPlantAndItem) {
    auto f = open();
    EXPECT_EQ(f->Lbl_Contract->text(), "CONTRACT NOT DEFINED");
    // Without an item the total stays 0.00, even where plant 1 shows 4.50. Plant 4 shows 0.00
    // despite its entry of 9. The text "north" is no number, so the default plant 1 is used: 1000
    // + 234.50 + 4.50 = 1,239.00. Plant 2 has no entry, which leaves 1,234.50.
    const struct {
        const char *plant, *item;
        QStringList shown;
        const char* plantAfter;
    } cases[] = {
        {"1", "", {"0.00", "0.00", "4.50", "0.00"}, "1"},
        {"4", "", {"0.00", "0.00", "0.00", "0.00"}, "4"},
        {"north", "C30", {"1,000.00", "234.50", "4.50", "1,239.00"}, "1"},
        {"2", "C30", {"1,000.00", "234.50", "0.00", "1,234.50"}, "2"},
    };
    for (const auto& c : cases) {
        f->Select_Plant->setText(c.plant);
        f->Edt_Item->setText(c.item);
        f->Calculate();
        EXPECT_EQ(figures(*f), c.shown) << c.plant << "/" << c.item;
        EXPECT_EQ(f->Select_Plant->text(), c.plantAfter) << c.plant;
    }
    EXPECT_EQ(f->Lbl_Item->text(), "Concrete C30");
    // Four rounds give only two material requests: the two without an item ask for nothing, and
    // setting the texts does not ask either.
    EXPECT_EQ(matPlants, (QList<int>{1, 2}));
}

TEST_P(ItemCostForm, TypedRangesThatRecalculate) {
    auto f = open();
    // Plant and item are filled first, so that the range text is the only thing left to start a
    // calculation. Calculate() is not called here; the change of text has to do it.
    f->Select_Plant->setText("1");
    f->Edt_Item->setText("C30");
    // The text 12 is passed on as distance 12, while 12.5 does calculate but with distance 0.
    // Three decimals or a trailing letter start nothing.
    const struct {
        const char* typed;
        QList<double> distances; // empty: no calculation
    } cases[] = {{"12.345", {}}, {"12.5", {0}}, {"12", {12}}, {"12a", {}}};
    for (const auto& c : cases) {
        // Emptied for each text, so the comparison also shows that a calculation ran once and not
        // twice.
        distances.clear();
        f->Edt_Range->setText(c.typed);
        EXPECT_EQ(distances, c.distances) << c.typed;
    }
}

TEST_P(ItemCostForm, ATruckSizeOfZeroShowsNoError) {
    // The only truck left has a net quantity of 0 and the configured average is 0 too, so no other
    // source can supply a truck size.
    exec("delete from XQ_TRUCKS");
    Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NET_QNT"}, {0, 0});
    Put_INI("CONCRETE", "AVARAGE_TRUCK_SIZE", "0");
    Insert_Row("XQ_TRANS_CONT", {"TRC_NUMBER", "TRC_DESCRIPTION"}, {1, "Local hauls"});
    auto f = open();
    EXPECT_DOUBLE_EQ(f->avg_truck_size, 0);
    EXPECT_EQ(f->Lbl_Contract->text(), "Local hauls");
    f->Select_Plant->setText("1");
    f->Edt_Item->setText("C30");
    f->Calculate();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    EXPECT_EQ(figures(*f), (QStringList{"1,000.00", "0.00", "4.50", "1,004.50"}));
}

} // namespace trans_contract_form_test
