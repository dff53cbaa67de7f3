// The contracts list, the contract editor and the version-date dialog driven offscreen: what the
// list shows and hides per contract, its computed price columns, the cost price plant, delete, print,
// restore and raise through the screen, and the editor's numbering preview, save and exit.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "core/services/dispatch_service.h"
#include "core/services/engine_services.h"
#include "customers/forms/contracts/contract_editor_form.h"
#include "customers/forms/contracts/contracts_form.h"
#include "customers/forms/contracts/version_date_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/tests/contract_screens_fixture.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

namespace contracts_form_test {

// The arguments of one Show_View_Tbl() call, kept so that a test can check what would have been
// printed.
struct Printed {
    int viewTable = 0;
    QVariantList presets;
    bool skipRange = false;
};

// Takes the place of the dispatch service and opens no view: each call is appended to a list that
// belongs to the fixture. The object is handed over to Set_Dispatch_Service(), so the test keeps
// hold of the list rather than of the object.
class RecordingDispatch final : public DispatchService {
public:
    explicit RecordingDispatch(QList<Printed>* log) : m_log(log) {}
    void Show_View_Tbl(int viewTable, const QVariantList& presets, bool skipRange) override {
        *m_log << Printed{viewTable, presets, skipRange};
    }

private:
    // Not owned. The list must live as long as calls can arrive.
    QList<Printed>* m_log;
};

// Answers only the material cost and leaves everything else to the base class. It notes the plant
// it was asked for, since that choice is what the cost price test checks.
class RecordingEngine final : public UnavailableEngineServices {
public:
    explicit RecordingEngine(QList<int>* plants) : m_plants(plants) {}
    double Get_Item_Mat_Cost(const QString&, int plant, int, DateTime) override {
        *m_plants << plant;
        // A fixed cost with one decimal, so the label's two-decimal format shows: "1234.50".
        return 1234.5;
    }

private:
    QList<int>* m_plants;
};

// The fixture puts recording services behind the screens, fills contracts with contract() and
// opens the list with list(). Messages and questions go through the sink, and modal dialogs
// through appContext().modalHandler, so no test waits for a user. An answer must be queued with
// willAnswer() before the step that asks for it.
class ContractsForm : public ContractScreensTest {
protected:
    void SetUp() override {
        ContractScreensTest::SetUp();
        // Both services get pointers to members of this fixture, and a test reads those members
        // directly.
        Set_Dispatch_Service(std::make_unique<RecordingDispatch>(&printed));
        Set_Engine_Services(std::make_unique<RecordingEngine>(&costPlants));
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C30", "Concrete C30"});
    }
    // Version v starts on the first day of month 1 + v of 2026 at 0:00, and the contract carries
    // the start of its active version. The description "Contract 5" for number 5 is what other
    // screens show beside the number.
    void contract(int number, int customer, int activeVer, int status = 0, int branch = 0) {
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE",
                    "CTR_STATUS", "CTR_AUTO_INDEX", "CTR_BRANCH"},
                   {number, QString("Contract %1").arg(number), customer, activeVer,
                    DateTime::encode(2026, 1 + activeVer, 1).days(), status, "U", branch});
        // One line per version, for item C30 and plant 0, always at 12.5. Tests that need the
        // versions to differ update the lines afterwards.
        for (int v = 0; v <= activeVer; ++v)
            Insert_Row("XQ_PRICE_LIST",
                       {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE",
                        "PRC_PAYMENT_TERMS"},
                       {number, v, DateTime::encode(2026, 1 + v, 1).days(), "C30", 0, 12.5, 1});
    }
    std::unique_ptr<TFrm_Xq_Contracts> list(int from, int to) {
        auto form = std::make_unique<TFrm_Xq_Contracts>();
        // The unique_ptr owns the form. If closing also deleted it, it would be destroyed twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // The customer range is set before show(), so it is already in place when the form comes
        // up with its list.
        form->From_cust = from;
        form->To_cust = to;
        form->show();
        return form;
    }
    static bool tabShown(TFrm_Xq_Contracts& f, QWidget* tab) {
        return f.PageControl1->isTabVisible(f.PageControl1->indexOf(tab));
    }
    QString cell(TQZRZQQuery& q, const char* field) { return q.FieldByName(field).AsString(); }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Reads the numbers in the order of the list, so the sort order is checked too. The loop moves
    // the form's own cursor and leaves it past the last row.
    static QList<int> listed(TFrm_Xq_Contracts& f) {
        QList<int> numbers;
        for (f.Qry_List.First(); !f.Qry_List.Eof(); f.Qry_List.Next())
            numbers << int(f.Qry_List.FieldByName("CTR_NUMBER").AsInteger());
        return numbers;
    }
    // Replaces the whole login. Only the security profiles differ between callers; the user and
    // the right to modify contracts stay the same.
    static void logIn(const QList<SecurityProfileEntry>& profiles) {
        LoginState state;
        state.userId = 7;
        state.rights = QStringList{"MODIFY_CONTRACT"};
        state.profiles = profiles;
        appContext().login = state;
    }

    QList<Printed> printed;
    QList<int> costPlants;
};
SOVRANE_DB_TEST(ContractsForm);

TEST_P(ContractsForm, WhatTheListShowsPerContract) {
    {
        // The block destroys the empty form before any contract is inserted, so the second form
        // starts afresh.
        auto empty = list(0, 0);
        EXPECT_FALSE(empty->btn_update->isEnabled());
        EXPECT_FALSE(empty->btn_delete->isEnabled());
        for (QWidget* tab : {empty->tab_details, empty->tab_prices, empty->tab_history})
            EXPECT_FALSE(tabShown(*empty, tab));
    }
    contract(5, 0, 0);
    contract(6, 0, 2);
    auto f = list(0, 0);
    ASSERT_EQ(f->currentContract(), 6); // newest first
    EXPECT_TRUE(f->btn_update->isEnabled());
    EXPECT_TRUE(tabShown(*f, f->tab_history));
    EXPECT_FALSE(f->btn_restore->isHidden());
    EXPECT_EQ(f->ud_version->minimum(), 0);
    // The history covers the versions before the active one. With version 2 active that is 0 to 1,
    // and it opens on the newest of them, as PRC_VER shows below.
    EXPECT_EQ(f->ud_version->maximum(), 1);
    EXPECT_EQ(f->lbl_auto_index->text(), "Auto - Only upwards");
    EXPECT_EQ(cell(f->Qry_Prices, "PRICE"), "12.50");
    EXPECT_EQ(cell(f->Qry_History, "PRC_VER"), "1");

    // Moving the cursor is enough: the tabs and buttons follow the current contract with no
    // further call. Contract 5 is still at version 0, so it has neither a history nor anything to
    // restore.
    f->Qry_List.Locate("CTR_NUMBER", {5});
    EXPECT_FALSE(tabShown(*f, f->tab_history));
    EXPECT_TRUE(f->btn_restore->isHidden());
    EXPECT_TRUE(tabShown(*f, f->tab_prices));
}

// A line of an older version shows its details; "Quantity Discount Progresive" is ticked from the
// line, and a version without lines empties the panel.
TEST_P(ContractsForm, TheHistoryLineShowsItsDetails) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {3, "North"});
    // Value 1 of table 106 gives payment terms 1 their name, which the panel shows as "1 - Net
    // 30".
    Put_Value_Line(106, 1, "Net 30", {});
    contract(5, 0, 0);
    // With version 3 active, versions 0, 1 and 2 are history. Each is shaped differently below: 2
    // has a discount, 1 an extra cost, and 0 has no lines.
    contract(6, 0, 3);
    Exec_Sql("update XQ_PRICE_LIST set PRC_QNT_DISC_PROGRESIVE = 'T', PRC_ITEM_DISCOUNT_TYPE = 2, "
             "PRC_BRANCH = 3, PRC_BASE_CONT = 5, PRC_EXTRA_BASE = 7, PRC_EXT_DISCOUNT = 4.5 "
             "where PRC_NUMBER = 6 and PRC_VER = 2");
    Exec_Sql("update XQ_PRICE_LIST set PRC_QNT_DISC_PROGRESIVE = 'F', PRC_EXTRA_COST = 2.5 "
             "where PRC_NUMBER = 6 and PRC_VER = 1");
    Exec_Sql("delete from XQ_PRICE_LIST where PRC_NUMBER = 6 and PRC_VER = 0");
    auto f = list(0, 0);
    ASSERT_EQ(f->currentContract(), 6);
    // The expected texts repeat the screen's captions letter for letter, including their spelling.
    // Dates are day first: version 2 starts on 01/03/2026, which is 1 March.
    struct Case {
        int version;
        bool progressive;
        QString discount, item, plant, terms, base, extBase, date;
        bool costShown, discountShown;
    } cases[] = {
        {2, true, "Fixed ammount", "C30 - Concrete C30", "3 - North", "1 - Net 30", "5 - Contract 5", "7",
         "01/03/2026 00:00:00", false, true},
        {1, false, "No Discount", "C30 - Concrete C30", "0", "1 - Net 30", "", "", "01/02/2026 00:00:00",
         true, false},
        {0, false, "", "", "", "", "", "", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Setting the spin box is all the test does; the panel must refresh from that change
        // alone.
        f->ud_version->setValue(c.version);
        EXPECT_EQ(f->chk_hist_progresive->isChecked(), c.progressive);
        EXPECT_EQ(f->lbl_hist_disc_type->text(), c.discount);
        EXPECT_EQ(f->lbl_hist_item->text(), c.item);
        EXPECT_EQ(f->lbl_hist_plant->text(), c.plant);
        EXPECT_EQ(f->lbl_hist_payment_terms->text(), c.terms);
        EXPECT_EQ(f->lbl_hist_base_contract->text(), c.base);
        EXPECT_EQ(f->lbl_hist_ext_base->text(), c.extBase);
        EXPECT_EQ(f->lbl_history_date->text(), c.date);
        // Version 0 has no line, so the two flags in its row mean nothing and are not compared.
        if (c.version > 0) {
            // isHidden() looks at the label's own flag. isVisible() would also be false whenever
            // the label's tab is not the current one.
            EXPECT_EQ(!f->lbl_hist_ext_cost->isHidden(), c.costShown);
            EXPECT_EQ(!f->lbl_hist_ext_discount->isHidden(), c.discountShown);
        }
    }
    // The loop ended on version 0, so version 2's discount of 4.5 must not linger in the label.
    EXPECT_EQ(f->lbl_hist_ext_discount->text(), "");
}

// The list is restricted by the user's security profile 3 over the contract's plant.
TEST_P(ContractsForm, RowSecurityShowsTheAllowedPlantsOnly) {
    // One contract for each of plants 1, 2 and 3, so the numbers listed tell which plants were let
    // through.
    contract(5, 0, 0, 0, 1);
    contract(6, 0, 0, 0, 2);
    contract(7, 0, 0, 0, 3);
    // An absent profile 3 and an empty one are opposites: without the profile all three contracts
    // are listed, while a profile that allows no plant lists none.
    const struct {
        const char* what;
        QList<SecurityProfileEntry> profiles;
        QList<int> shown;
    } cases[] = {
        {"no profile 3: every plant", {{"2", "*", {"1"}}}, {7, 6, 5}},
        {"plants 1 and 3", {{"3", "*", {"1", "3"}}}, {7, 5}},
        {"no plant allowed", {{"3", "*", {}}}, {}},
        {"plant 2 with its default", {{"3", "2", {"2"}}}, {6}},
    };
    for (const auto& c : cases) {
        // The login is changed before the form is built, and each case gets a new form, so every
        // list is opened under its own profile.
        logIn(c.profiles);
        auto f = list(0, 0);
        EXPECT_EQ(listed(*f), c.shown) << c.what;
    }
}

// A contract created by a restricted user takes the profile's default plant, so the user still sees it.
TEST_P(ContractsForm, ANewContractTakesTheProfilesDefaultPlant) {
    contract(6, 0, 0, 0, 2);
    logIn({{"3", "2", {"2"}}});
    auto f = list(0, 0);
    // The number is filled in through the hook the list offers before it shows the editor, so the
    // new contract is known to be 900.
    f->beforeEditorShown = [](TFrm_Xq_Contracts_Update* editor) { editor->edt_number->setText("900"); };
    // Stands in for running the dialog modally: it does what the user would do, and its return
    // value is taken as the dialog's result.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* editor = qobject_cast<TFrm_Xq_Contracts_Update*>(d)) {
            editor->show();
            editor->edt_description->setText("Quarry road");
            // In Qt, setText() does not count as typing and emits no textEdited(), so the test
            // marks the change itself.
            editor->MarkChanged();
            sink->willAnswer(MessageSink::Yes);
            editor->Save();
        }
        // The dialog ends as rejected although the contract was saved. The list must still show
        // 900 afterwards.
        return int(QDialog::Rejected);
    };
    f->New(false);
    // The test never enters a plant, so the 2 can only come from the profile's default.
    EXPECT_EQ(count("select CTR_BRANCH from XQ_CONTRACTS where CTR_NUMBER = 900"), 2);
    EXPECT_EQ(listed(*f), (QList<int>{900, 6}));
}

TEST_P(ContractsForm, ComputedPriceColumnsStayEmptyForNegativePaymentTerms) {
    contract(5, 0, 0);
    exec("update XQ_PRICE_LIST set PRC_PAYMENT_TERMS = -1, PRC_ITEM_PRICE = 12");
    auto f = list(0, 0);
    for (const char* column : {"PAYMENT_TERMS", "PRICE", "DISC_TYPE", "DISCOUNT"})
        EXPECT_EQ(cell(f->Qry_Prices, column), "") << column;
    // Zero is the boundary: terms of 0 are shown like any others, and only negative ones blank the
    // columns.
    exec("update XQ_PRICE_LIST set PRC_PAYMENT_TERMS = 0");
    // The update went past the form, so its price lines have to be read again.
    f->ContractChanged();
    EXPECT_EQ(cell(f->Qry_Prices, "PRICE"), "12.00");
    EXPECT_EQ(cell(f->Qry_Prices, "DISC_TYPE"), "None");
}

TEST_P(ContractsForm, CostPriceOfAnAllPlantsLine) {
    contract(5, 0, 0);
    // The line is for plant 0, which stands for all plants, yet a cost needs one real plant. The
    // configured default is used, here 4, and without one plant 1.
    const struct {
        const char* plantDefault; // "": no key
        int plant;
    } cases[] = {{"4", 4}, {"", 1}};
    for (const auto& c : cases) {
        Put_INI("CONCRETE", "PLANT_DEFAULT", c.plantDefault);
        costPlants.clear();
        auto f = list(0, 0);
        // Calling last() on an empty list is not allowed, so the test stops here if no cost was
        // asked for.
        ASSERT_FALSE(costPlants.isEmpty());
        EXPECT_EQ(costPlants.last(), c.plant) << c.plantDefault;
        EXPECT_EQ(f->edt_cost_plant->text(), QString::number(c.plant));
        EXPECT_EQ(f->lbl_cost_price->text(), "1234.50");
    }
}

TEST_P(ContractsForm, DeleteABaseContractAfterTheWarningAndPrint) {
    contract(5, 0, 0);
    contract(6, 0, 0);
    exec("update XQ_CONTRACTS set CTR_BASE_CONT = 5 where CTR_NUMBER = 6");
    auto f = list(0, 0);
    // Nothing was selected, so the current contract is the newest, 6. Its number is the only
    // preset passed on.
    f->Print();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].viewTable, 63000);
    EXPECT_EQ(printed[0].presets, QVariantList{6});
    EXPECT_TRUE(printed[0].skipRange);

    f->Qry_List.Locate("CTR_NUMBER", {5});
    sink->willAnswer(MessageSink::Yes);
    f->Delete();
    // Exactly one question: the warning about the base contract takes the place of the usual
    // confirmation instead of adding a second one.
    ASSERT_EQ(sink->questions.size(), 1);
    EXPECT_TRUE(sink->questions[0].contains("This contract is a base contract"))
        << sink->questions[0].toStdString();
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS where CTR_NUMBER = 5"), 0);
    EXPECT_EQ(f->currentContract(), 6);
}

TEST_P(ContractsForm, RestoreAndRaiseThroughTheScreen) {
    // Status 3 may be modified only by group 9, while the user below belongs to group 1. Contract
    // 7 starts in that status, so the first Restore is refused before it asks anything, and
    // version 2 stays.
    Put_Value_Line(104, 3, "Locked", {{"MODIFY_GROUP", 9}, {"DELETE_GROUP", 0}});
    LoginState state;
    state.userId = 7;
    state.rights = QStringList{};
    state.groups = QStringList{"1"};
    appContext().login = state;
    contract(7, 0, 2, 3);
    auto f = list(0, 0);
    f->Restore();
    EXPECT_EQ(sink->messages.join("|"), "Not Memebr of the Modify Group");
    EXPECT_EQ(count("select CTR_ACTIVE_VER from XQ_CONTRACTS"), 2);

    exec("update XQ_CONTRACTS set CTR_STATUS = 0");
    // The status was changed behind the form's back, so the list is opened again before the second
    // attempt.
    f->OpenList();
    sink->willAnswer(MessageSink::Yes);
    f->Restore();
    EXPECT_EQ(count("select CTR_ACTIVE_VER from XQ_CONTRACTS"), 1);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->tab_prices);

    // Raise: the version-date dialog, then the new version opens in the editor.
    sink->willAnswer(MessageSink::Yes);
    bool editorOpened = false;
    // The handler is called for two dialogs in turn, first the version date and then the editor,
    // and tells them apart by type.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* date = qobject_cast<TFrm_Select_Version_Date*>(d)) {
            date->show();
            date->Dtp_New_Version_date->setDate(QDate(2026, 7, 1));
            date->Dtp_New_Version_Time->setTime(QTime(6, 0));
            date->Ok();
            return date->result();
        }
        auto* editor = qobject_cast<TFrm_Xq_Contracts_Update*>(d);
        // Restore went from 2 back to 1, so the raise makes version 2 again, and the editor must
        // open on it in Change mode.
        editorOpened =
            editor && editor->Tag == ContractEditorMode::Change && editor->edt_version->text() == "2";
        return int(QDialog::Rejected);
    };
    f->SimpleRaise();
    EXPECT_TRUE(editorOpened);
    // The editor was rejected, but the new version stays: it was stored before the editor opened.
    EXPECT_EQ(count("select CTR_ACTIVE_VER from XQ_CONTRACTS"), 2);
    EXPECT_DOUBLE_EQ(scalar("select CTR_ACTIVE_VER_DATE from XQ_CONTRACTS").toDouble(),
                     DateTime::encode(2026, 7, 1, 6).days());
}

TEST_P(ContractsForm, EditorPreviewsTheNumberAndSavesANewContract) {
    Put_INI("GENERAL", "COUNTER_PLANT_DEF", "3");
    Put_INI("GENERAL", "COMPANY", "2");
    // The counter of company 2 stands at 57, so the next number is 58.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (2, 93, 57)");
    TFrm_Xq_Contracts_Update editor;
    editor.Tag = ContractEditorMode::New;
    editor.edt_version->setText("0");
    editor.show();
    EXPECT_EQ(editor.edt_number->text(), "58");
    EXPECT_TRUE(editor.btn_save->isEnabled());
    editor.edt_description->setText("Harbour works");
    editor.edt_item->setText("C30");
    editor.edt_line_branch->setText("0");
    editor.cmb_disc_type->setCurrentIndex(0);
    editor.edt_item_price->setText("80");
    editor.AddLine();
    ASSERT_EQ(editor.lines.size(), 1);
    sink->willAnswer(MessageSink::Yes);
    editor.Save();
    EXPECT_EQ(sink->questions.join("|"), "create This Contract ?");
    EXPECT_EQ(editor.Last_New_Contract, 58);
    // After the first save the editor works on an existing contract, so another save would modify
    // 58 instead of creating one more.
    EXPECT_EQ(editor.Tag, ContractEditorMode::Change);
    // The counter ends at 58, not 59: the preview and the save together use up a single number.
    EXPECT_EQ(count("select COUNTER_VALUE from XQ_COUNTERS where BRANCH = 2"), 58);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 58"), 1);
}

// The job sites' "Create" opens the editor through the registry with these fields only; the editor
// must come up as the walk-in contract, numbered by the opener, not by its own counter preview.
TEST_P(ContractsForm, AWalkinContractFromTheSitesScreenIsPreparedAndSaved) {
    Put_INI("GENERAL", "COUNTER_PLANT_DEF", "3");
    Put_INI("GENERAL", "COMPANY", "2");
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (2, 93, 57)");
    const QDate today = Now().toDate();
    // The last day of the current month, for example 30 June for any day in June.
    const QDate end(today.year(), today.month(), today.daysInMonth());
    TFrm_Xq_Contracts_Update editor;
    // The values are set by property name, as text, so no compiler checks them. In Qt an
    // undeclared name just becomes a dynamic property without effect on the form, which is why the
    // widgets are checked after show().
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, QVariant>>{{"Tag", 0},
                                                                 {"New_Walkin_Contract", true},
                                                                 {"Caption", "New Walkin Contract"},
                                                                 {"Customer", 0},
                                                                 {"Contract_Number", 957},
                                                                 {"Branch", 3},
                                                                 {"Active_Version", 0},
                                                                 {"Active_Date", today},
                                                                 {"End_Date", end}})
        editor.setProperty(name, value);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "New Walkin Contract");
    // The counter below would have proposed 58. The given number must win, and the field is
    // read-only so that it stays.
    EXPECT_EQ(editor.edt_number->text(), "957");
    EXPECT_TRUE(editor.edt_number->isReadOnly());
    EXPECT_EQ(editor.edt_branch->text(), "3");
    EXPECT_FALSE(editor.edt_branch->isEnabled());
    EXPECT_EQ(editor.edt_version->text(), "0");
    EXPECT_EQ(editor.dtp_to->date(), end);
    editor.edt_description->setText("Walk-in 57");
    editor.edt_item->setText("C30");
    editor.edt_line_branch->setText("0");
    editor.cmb_disc_type->setCurrentIndex(0);
    editor.edt_item_price->setText("80");
    editor.AddLine();
    ASSERT_EQ(editor.lines.size(), 1);
    sink->willAnswer(MessageSink::Yes);
    editor.Save();
    EXPECT_EQ(editor.Last_New_Contract, 957);
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS where CTR_NUMBER = 957 and CTR_BRANCH = 3"), 1);
    // The number came from the opener, so saving must leave this counter at 57.
    EXPECT_EQ(count("select COUNTER_VALUE from XQ_COUNTERS where BRANCH = 2 and COUNTER_TYPE = 93"), 57);
}

TEST_P(ContractsForm, EditorOnAContractWithLinesAsksOnExit) {
    contract(7, 0, 0);
    TFrm_Xq_Contracts_Update editor;
    editor.Tag = ContractEditorMode::Change;
    editor.edt_number->setText("7");
    editor.edt_version->setText("0");
    // The editor takes its lines from this statement, so it has to be set before show().
    editor.Sql_Upd_Text = "select * from XQ_PRICE_LIST where PRC_NUMBER = 7";
    editor.show();
    EXPECT_TRUE(editor.btn_save->isEnabled()) << "the first line is loaded at once";
    // Answering No on the way out discards the changes: the line is still there, and the
    // modification date was never written, so it reads as 0.
    sink->willAnswer(MessageSink::No);
    editor.Exit();
    EXPECT_EQ(sink->questions.join("|"), "Modify This Contract ?");
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 7"), 1);
    EXPECT_DOUBLE_EQ(scalar("select CTR_LAST_MODIF_DATE from XQ_CONTRACTS").toDouble(), 0);

    LoginState state;
    state.userId = 7;
    // This right alone is not enough here: the editor comes up with Save hidden and no way to add
    // lines.
    state.rights = QStringList{"MODIFY_LOCAL_CONTRACT"};
    appContext().login = state;
    TFrm_Xq_Contracts_Update readOnly;
    readOnly.Tag = ContractEditorMode::Change;
    readOnly.show();
    EXPECT_TRUE(readOnly.btn_save->isHidden());
    EXPECT_FALSE(readOnly.btn_line_add->isEnabled());
}

// A refused save loses nothing: Save stays on, Exit keeps the editor open on what was typed, and the
// corrected number saves.
TEST_P(ContractsForm, ARefusedSaveLeavesTheEditorSavable) {
    Put_INI("GENERAL", "COUNTER_PLANT_DEF", "-1"); // the typed number
    TFrm_Xq_Contracts_Update editor;
    editor.Tag = ContractEditorMode::New;
    editor.edt_version->setText("0");
    editor.show();
    // Real key events, unlike setText(), take the same path as a user's typing, so the test needs
    // no call to MarkChanged().
    QTest::keyClicks(editor.edt_number, "abc");
    QTest::keyClicks(editor.edt_description, "Harbour works");
    const QString refusal = "Contract Number must be a whole number from 0 to 2147483647, not \"abc\"";
    // Save and Exit must both end in the same refusal, so one loop runs them through member
    // pointers. The answer is queued anew for each, and the messages are cleared so that the
    // second pass sees only its own.
    for (auto step : {&TFrm_Xq_Contracts_Update::Save, &TFrm_Xq_Contracts_Update::Exit}) {
        sink->willAnswer(MessageSink::Yes);
        (editor.*step)();
        EXPECT_EQ(sink->messages, QStringList{refusal});
        sink->messages.clear();
        EXPECT_TRUE(editor.btn_save->isEnabled());
        EXPECT_TRUE(editor.isVisible());
    }
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 0);
    // The rejected text is still in the field. Without clearing it the number would become
    // "abc12".
    editor.edt_number->clear();
    QTest::keyClicks(editor.edt_number, "12");
    sink->willAnswer(MessageSink::Yes);
    // With a valid number, Exit saves on Yes and then closes, so no separate Save is needed.
    editor.Exit();
    EXPECT_EQ(sink->messages, QStringList());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS where CTR_NUMBER = 12"), 1);
}

TEST_P(ContractsForm, VersionDateMustBeLaterThanTheOld) {
    const DateTime old = DateTime::encode(2026, 5, 4, 10, 0, 0);
    // The same strict rule as for Version_Date_Accepted(), now through the dialog: 10:00:00 equals
    // the old start and is refused, 10:00:01 passes.
    const struct {
        QTime time;
        bool accepted;
    } cases[] = {{QTime(10, 0, 0), false}, {QTime(10, 0, 1), true}};
    for (const auto& c : cases) {
        sink->messages.clear();
        TFrm_Select_Version_Date dialog;
        dialog.Old_Version_Date = old.days();
        dialog.show();
        EXPECT_EQ(dialog.Dtp_New_Version_Time->time(), QTime(0, 0));
        dialog.Dtp_New_Version_date->setDate(QDate(2026, 5, 4));
        dialog.Dtp_New_Version_Time->setTime(c.time);
        dialog.Ok();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.time.toString().toStdString();
        // A refusal must say why, and an accepted date must bring no message.
        EXPECT_EQ(sink->messages.isEmpty(), c.accepted);
    }
}

// The moment the dialog proposes is one its OK takes: today at 0:00, or, when the version in force
// starts today or later, 0:00 of the day after that start.
TEST_P(ContractsForm, TheProposedVersionDateIsOneOkAccepts) {
    // The cases are built around the current day, because the proposal depends on it and fixed
    // dates would go stale.
    const QDate today = Now().toDate();
    // A version that starts in three days at 10:00 gives 0:00 of the fourth day. Midnight of the
    // same day would be earlier than the old start, and OK would refuse it.
    const struct {
        const char* what;
        DateTime old;
        QDate proposed;
    } cases[] = {
        {"started yesterday", DateTime::fromDateAndTime(today.addDays(-1), QTime(10, 0)), today},
        {"started today at 0:00", DateTime::fromDateAndTime(today, QTime(0, 0)), today.addDays(1)},
        {"starts in three days", DateTime::fromDateAndTime(today.addDays(3), QTime(10, 0)), today.addDays(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        TFrm_Select_Version_Date dialog;
        dialog.Old_Version_Date = c.old.days();
        dialog.show();
        EXPECT_EQ(dialog.Dtp_New_Version_date->date(), c.proposed);
        EXPECT_EQ(dialog.Dtp_New_Version_Time->time(), QTime(0, 0));
        // Nothing is edited first, and the real button is clicked, so both the untouched proposal
        // and the button's connection are tested.
        QTest::mouseClick(dialog.BT_OK, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
        EXPECT_EQ(dialog.New_Version_Date, DateTime::fromDateAndTime(c.proposed, QTime(0, 0)).days());
    }
}

} // namespace contracts_form_test
