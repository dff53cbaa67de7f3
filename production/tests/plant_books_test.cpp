// Plant batch books on both database kinds: a new period needs a batch book, starts from the latest
// period's additions, writes a row without site as any customer, keeps writing when one addition is
// refused, checks the typed customer, and becomes the plant's book from its start on.

#include "core/books/batch_books.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "production/forms/recipes/plant_books_form.h"
#include "production/recipes/plant_books.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace plant_books_test {

// The namespace keeps this function apart from the one with the same name and signature in the
// other test, so both can be linked into one program.
DateTime at(int day, int hour = 0) {
    return DateTime::encode(2026, 6, day, hour);
}

constexpr int kPlant = 2;

// Each test begins with one plant in a region, whose only period started on 1 June with book 4 and
// two additions. The clock stands at 10 June 9:00, so that period is running and those written by
// the tests, from 12 June on, lie ahead. The additions belong to a period through the same plant
// and start date.
class PlantBooks : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(at(10, 9).toQDateTime());
        // The number is expected again in PLB_MODIFIED_BY of a period written through the form.
        appContext().login.userId = 7;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_ZONE"},
                   {kPlant, "North", "F", 1});
        // Zone 0 means no region. This plant is there to be left out of the list.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_ZONE"},
                   {9, "No region", "F", 0});
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {4, "Summer"});
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {5, "Winter"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {300, "Builder", "T"});
        // CUSTOMER is "F", so code 400 exists but must not pass as a customer.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {400, "Quarry", "F"});
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
                   {0, 300, 1, "Harbour"});
        Put_Value_Line(3205, 7, "Extra water", {{"OPERATION_BOOK_NUMBER", 40}});
        // The plant's period of 1 June with book 4: a plant-wide addition and one for customer 300.
        period(at(1), 4);
        // -1 for customer and site makes the addition valid for any customer; the next one is
        // bound to customer 300 and its site 1.
        addition(at(1), 0, 7, -1, -1);
        addition(at(1), 1, 7, 300, 1);
    }
    void period(DateTime start, int book) {
        Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {kPlant, start.days(), book});
    }
    void addition(DateTime start, int unit, int type, int customer, int site) {
        Insert_Row("XQ_TECH_ADD",
                   {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                    "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO", "TCA_CUST_CODE", "TCA_SITE"},
                   {kPlant, start.days(), unit, type, 1.5, 0, 0.0, 99.9, customer, site});
    }
    // Returns the first value of the query as an integer. It serves for plain columns too, so the
    // result need not be a number of rows.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The start is compared for equality, so only additions of exactly that period are counted,
    // not those in force on the day.
    int additionsAt(DateTime start) {
        return count(QString("select count(*) from XQ_TECH_ADD where TCA_PLANT = %1 and TCA_START_DATE = %2")
                         .arg(kPlant)
                         .arg(shortestNumberText(start.days())));
    }
    std::unique_ptr<TFrm_Plant_books> open() {
        auto f = std::make_unique<TFrm_Plant_books>();
        // The unique_ptr deletes the form, so closing must not.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // Shows the "Modify" tab afresh.
    static void modify(TFrm_Plant_books& f) {
        // Going through the plants tab is needed because a tab widget signals no change when the
        // page is already current, and then the "Modify" tab would not load again.
        f.PageControl1->setCurrentWidget(f.Ts_Plants);
        f.PageControl1->setCurrentWidget(f.Ts_Modify);
    }
};
SOVRANE_DB_TEST(PlantBooks);

TEST_P(PlantBooks, ModifyStartsFromTheLatestPeriodAndWritesANewOne) {
    auto f = open();
    EXPECT_EQ(f->Qry_Plants->RecordCount(), 1) << "plants without a region are not listed";
    // Last_Update is the start of the plant's latest period, the one whose additions the "Modify"
    // tab loads.
    EXPECT_EQ(f->Last_Update, at(1));
    EXPECT_EQ(f->Qry_Additions->RecordCount(), 2);
    modify(*f);
    ASSERT_EQ(f->Stg_Tech_Add->rowCount(), 2);
    EXPECT_EQ(f->Stg_Tech_Add->item(1, 9)->text(), "300");
    EXPECT_EQ(f->Stg_Tech_Add->item(1, 10)->text(), "Builder");
    EXPECT_EQ(f->Stg_Tech_Add->item(1, 12)->text(), "Harbour");
    EXPECT_EQ(f->Stg_Tech_Add->item(0, 3)->text(), "Extra water");

    // A new row takes the defaults; one without site is stored for any customer.
    f->Btn_NewClick();
    EXPECT_EQ(f->Edt_Qty_From->text(), "0.0");
    EXPECT_EQ(f->Edt_Qty_To->text(), "99.9");
    // No type has been chosen yet, so the row is refused and the grid keeps its two rows.
    f->Btn_AddClick();
    EXPECT_EQ(sink->messages, QStringList{"Tech Additional Code Is Missing"});
    f->Select_Type->setText("7");
    f->Select_Unit->setText("2");
    f->Edt_Qty_To->setText("lots");
    f->Btn_AddClick();
    ASSERT_EQ(f->Stg_Tech_Add->rowCount(), 3);
    EXPECT_EQ(f->Stg_Tech_Add->item(2, 0)->text(), "3");
    EXPECT_EQ(f->Stg_Tech_Add->item(2, 7)->text(), "99.9") << "a quantity-to that is no number";

    // No batch book: nothing is written.
    f->Dtp_Start->setDateTime(at(12).toQDateTime());
    f->Btn_UpdateClick();
    EXPECT_EQ(sink->messages.last(), "Batch Book # Must Be Defined");
    // The one row is the period from SetUp. The missing book is noticed before anything is
    // written, so the additions for 12 June are absent too.
    EXPECT_EQ(count("select count(*) from XQ_PLANT_BOOKS"), 1);
    EXPECT_EQ(additionsAt(at(12)), 0);

    modify(*f); // the tab shown again starts over from the latest period and from now
    // Showing the tab again dropped the row added above, so it is entered once more. This is why
    // 12 June ends up with three additions and not four.
    f->Btn_NewClick();
    f->Select_Type->setText("7");
    f->Select_Unit->setText("2");
    f->Btn_AddClick();
    f->Select_Batch_Book->setText("5");
    f->Dtp_Start->setDateTime(at(12).toQDateTime());
    f->Btn_UpdateClick();
    // The two messages are the earlier refusals, the missing type and the missing book; this
    // update added none.
    EXPECT_EQ(sink->messages.size(), 2) << sink->messages.join('|').toStdString();
    EXPECT_EQ(additionsAt(at(12)), 3);
    // Unit 2 marks the new row. Its customer and site were left blank and are stored as -1, the
    // same value the plant-wide addition has.
    EXPECT_EQ(
        count(QString("select TCA_CUST_CODE from XQ_TECH_ADD where TCA_BU_NUMBER = 2 and TCA_START_DATE = %1")
                  .arg(shortestNumberText(at(12).days()))),
        -1);
    EXPECT_EQ(
        count(QString("select TCA_SITE from XQ_TECH_ADD where TCA_BU_NUMBER = 2 and TCA_START_DATE = %1")
                  .arg(shortestNumberText(at(12).days()))),
        -1);
    // The row taken over from the 1 June period keeps its customer.
    EXPECT_EQ(
        count(QString("select TCA_CUST_CODE from XQ_TECH_ADD where TCA_BU_NUMBER = 1 and TCA_START_DATE = %1")
                  .arg(shortestNumberText(at(12).days()))),
        300);
    EXPECT_EQ(count("select PLB_MODIFIED_BY from XQ_PLANT_BOOKS where PLB_BATCH_BOOK_NO = 5"), 7);
    EXPECT_EQ(f->Last_Update, at(12)) << "the plants list is read again";

    // The plant's book is the new period's from its start on.
    for (const auto& [when, book] : {std::pair{at(11, 23), 4}, {at(12), 5}, {at(20), 5}}) {
        DateTime date = when;
        // A period counts from its exact start: 11 June 23:00 still gives book 4, midnight of 12
        // June gives 5.
        EXPECT_EQ(Get_Plant_Batch_Book(kPlant, date), book) << when.days();
    }
}

// Calls the writing function without the form. The book number is passed as text, as typed, and is
// checked there.
TEST_P(PlantBooks, AnEmptyGridGivesAPeriodWithoutAdditions) {
    const PlantPeriodResult r = Write_Plant_Period({kPlant, at(15), "4", "No extras", {}});
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_PLANT_BOOKS"), 2);
    EXPECT_TRUE(Read_Tech_Additions(kPlant, at(15)).isEmpty());
    EXPECT_EQ(Read_Tech_Additions(kPlant, at(1)).size(), 2) << "the earlier period keeps its own";

    for (const char* book : {"", "0", "-3", "x", "4.5"}) {
        // Only a whole number above zero is accepted; 4.5 is not cut down to book 4, although that
        // book exists.
        EXPECT_EQ(Write_Plant_Period({kPlant, at(16), book, {}, {}}).refusal, "Batch Book # Must Be Defined")
            << book;
    }
    EXPECT_EQ(count("select count(*) from XQ_PLANT_BOOKS"), 2);
}

TEST_P(PlantBooks, ARefusedAdditionIsReportedAndTheRestIsWritten) {
    // Makes the database refuse inserts of additions with type 8. The two taken over from 1 June
    // have type 7 and go through, so exactly one of the three fails.
    refuseWrites("insert", "XQ_TECH_ADD", "NEW.TCA_ADDITION_TYPE = 8");
    auto f = open();
    modify(*f);
    f->Btn_NewClick();
    f->Select_Type->setText("8");
    f->Btn_AddClick();
    f->Select_Batch_Book->setText("4");
    f->Dtp_Start->setDateTime(at(13).toQDateTime());
    f->Btn_UpdateClick();
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Plant Addition Update Error : "))
        << sink->messages[0].toStdString();
    EXPECT_EQ(additionsAt(at(13)), 2);
    EXPECT_EQ(count("select count(*) from XQ_PLANT_BOOKS"), 2) << "the period row is still written";
}

// The first part checks the functions alone, the second the same rules through the form's fields.
TEST_P(PlantBooks, TheTypedCustomerIsChecked) {
    struct Case {
        const char* typed;
        QString refusal;
        QString name;
    } cases[] = {
        {"300", "", "Builder"},
        {"400", "Customer Not Found in DataBase", ""}, // a supplier
        {"301", "Customer Not Found in DataBase", ""},
        {"300 or 1=1", "Customer Not Found in DataBase", ""},
        {"3e2x", "Customer Not Found in DataBase", ""},
    };
    for (const Case& c : cases) {
        // The text must be a number as a whole: "300 or 1=1" is not read as 300. A name comes back
        // only when there is no refusal.
        const TechAddCustomer got = Check_Tech_Add_Customer(c.typed);
        EXPECT_EQ(got.refusal, c.refusal) << c.typed;
        EXPECT_EQ(got.name, c.name) << c.typed;
    }
    EXPECT_EQ(Tech_Add_Site_Description(300, 1), std::optional<QString>("Harbour"));
    // A site is looked up within its customer, and customer 300 has only number 1.
    EXPECT_EQ(Tech_Add_Site_Description(300, 2), std::nullopt);

    auto f = open();
    modify(*f);
    f->Btn_NewClick();
    f->Edt_Cust_Code->setText("301");
    // Setting a text from code moves no focus, so the check made on leaving the field is called
    // directly.
    f->Cust_Exit();
    EXPECT_EQ(sink->messages, QStringList{"Customer Not Found in DataBase"});
    f->Edt_Cust_Code->setText("300");
    f->Cust_Exit();
    EXPECT_EQ(f->Lbl_Cust_Name->text(), "Builder");
    // The site is checked against the customer entered before it, so 300 has to be in place first.
    f->Select_Site->setText("2");
    f->Site_Exit();
    EXPECT_EQ(sink->messages.last(), "Job Site not Found in DataBase");
    // An unknown site is cleared from the field, so it cannot be stored with the row.
    EXPECT_TRUE(f->Select_Site->text().isEmpty());
    f->Select_Site->setText("1");
    f->Site_Exit();
    EXPECT_EQ(f->Select_Site->DLabel->text(), "Harbour");
}

} // namespace plant_books_test
