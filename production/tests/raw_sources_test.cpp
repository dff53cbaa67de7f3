// Raw-material sources, replacements and prices on both database kinds: one source a raw material
// with its defaults, the checks in their order, replacements that meet an active or an inactivated
// row, and dated prices where a back-dated price changes only the row of its own day.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "production/forms/materials/raw_mat_prices_form.h"
#include "production/recipes/raw_sources.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

namespace raw_sources_test {

// Drives the raw-source functions directly and the two price forms offscreen, then compares
// returned texts and stored rows with fixed expectations. An empty return text means success; a
// refusal is recognised by its exact wording. RawSources puts the login in the group that owns
// book 1, and its tests change groups or add rows as they go, so the steps inside a test depend on
// their order. RawPricesForm stores two ex-factory prices first, and the dialog test then moves
// one dialog through a chain of saves. Dates are built from a day and an hour in June 2026,
// because most rules compare days.
DateTime at(int day, int hour = 0) {
    return DateTime::encode(2026, 6, day, hour);
}

// User 7 has no rights and belongs to group 3, the responsible group of book 1, so it is the group
// that lets an update or a delete through.
class RawSources : public DbTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the clock set on the next line belongs to it.
        DbTest::SetUp();
        clock->set(at(10, 9).toQDateTime());
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION", "BBK_RESPONSIBLE_GRP"}, {1, "Summer", 3});
        appContext().login.userId = 7;
        appContext().login.rights = QStringList{};
        appContext().login.groups = QStringList{"3"};
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(RawSources);

TEST_P(RawSources, OneSourceARawMaterialWithItsDefaultsAndChecksInOrder) {
    // The panel holds raw material, supplier, plant, default price and the two allowed differences
    // as text. A price typed as 0 counts as given, while the two empty differences are stored as
    // 10.
    EXPECT_EQ(Save_Raw_Source(1, {"10001", "500", "2", "0", "", ""}, true), "");
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_SRC"), 1);
    EXPECT_EQ(scalar("select BBS_DEFAULT_PRICE from XQ_BBK_RAW_SRC").toDouble(), 0);
    EXPECT_EQ(scalar("select BBS_MAX_DIFF_UP from XQ_BBK_RAW_SRC").toDouble(), 10);
    EXPECT_EQ(scalar("select BBS_MAX_DIFF_DOWN from XQ_BBK_RAW_SRC").toDouble(), 10);

    // Each row spoils one thing and keeps the rest acceptable, so the text tells which check
    // answered. A plant of one blank counts as missing. The last row names another supplier and
    // plant for 10001 and is still refused, so the limit goes by raw material and not by supplier.
    struct Case {
        const char* name;
        RawSourcePanel panel;
        bool isNew;
        QString refusal;
    } cases[] = {
        {"raw material not a number", {"x", "500", "2", "1", "5", "5"}, true, "Incorrect Raw Mat Code"},
        {"no plant", {"10002", "500", " ", "1", "5", "5"}, true, "Site Is Missing"},
        {"no supplier", {"10002", "", "2", "1", "5", "5"}, true, "Supplier Code Is Missing"},
        {"no price", {"10002", "500", "2", "", "5", "5"}, true, "Default Price Is Missing"},
        {"second source",
         {"10001", "600", "1", "1", "5", "5"},
         true,
         "A Source for This Raw Material is Allready Defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Save_Raw_Source(1, c.panel, c.isNew), c.refusal) << c.name;
    // Still the row of the first save: the five refusals added nothing.
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_SRC"), 1);

    // With isNew false the existing row of 10001 is rewritten, supplier 500 becoming 600, where a
    // new source for it would be refused.
    EXPECT_EQ(Save_Raw_Source(1, {"10001", "600", "4", "12.5", "3", "2"}, false), "");
    EXPECT_EQ(count("select BBS_SUPP_CODE from XQ_BBK_RAW_SRC"), 600);
    EXPECT_EQ(scalar("select BBS_DEFAULT_PRICE from XQ_BBK_RAW_SRC").toDouble(), 12.5);

    // Group 8 is not the group of book 1, so update and delete are both refused. The delete's text
    // ends in a blank, and the comparison is exact.
    appContext().login.groups = QStringList{"8"};
    EXPECT_EQ(Save_Raw_Source(1, {"10001", "600", "4", "13", "3", "2"}, false),
              "No Right To Update Or Delete!");
    EXPECT_EQ(Delete_Raw_Source(1, 10001, 600, 4), "No Right To Update Or Delete Raw Mat Source ");
    EXPECT_EQ(Save_Raw_Source(1, {"10002", "600", "4", "1", "", ""}, true), "")
        << "a new source needs no group";
    appContext().login.groups = QStringList{"3"};
    EXPECT_EQ(Delete_Raw_Source(1, 10001, 600, 4), "");
    // The row left is 10002, added while the user was outside the group.
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_SRC"), 1);
}

// One replacement is added, added again while active, inactivated, and then offered again on the
// same day and on the next. Each step needs the state the step before left.
TEST_P(RawSources, AReplacementMeetsActiveAndInactivatedRows) {
    // A supplier of 0 is refused just like an empty plant.
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "0", "2", at(10, 9), "x"),
              "Supplier and plant codes must have valid values !");
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "700", "", at(10, 9), "x"),
              "Supplier and plant codes must have valid values !");
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "700", "2", at(10, 9), "dry season"), "");
    EXPECT_EQ(scalar("select BBRS_ACTIVATION_DATE from XQ_BBK_RAW_REPLACE_SRC").toDouble(), at(10).days())
        << "the day without its time";
    // A later date does not help: while the row is active, the same supplier and plant are
    // refused.
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "700", "2", at(12), "again"),
              "This Raw material source is active !");

    Inactivate_Raw_Replacement(1, 10001, 700, 2, "quarry closed");
    EXPECT_TRUE(Read_Raw_Replacements(1, 10001, true).isEmpty());
    // The third argument true reads active rows only; false brings the inactivated row back
    // together with its remark.
    ASSERT_EQ(Read_Raw_Replacements(1, 10001, false).size(), 1);
    EXPECT_EQ(Read_Raw_Replacements(1, 10001, false)[0].remarkInactivate, "quarry closed");

    // The clock still stands at 10 June, the day of the inactivation. The hour differs but the day
    // is the same, so the row stays inactive.
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "700", "2", at(10, 15), "back"),
              "This Source was InActivated for the same date !");
    EXPECT_EQ(Add_Raw_Replacement(1, 10001, "700", "2", at(11), "back"), "");
    EXPECT_EQ(Read_Raw_Replacements(1, 10001, true).size(), 1);
}

TEST_P(RawSources, PricesByDay) {
    Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
               {1, 10001, 500, 2});
    Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
               {1, 20001, 600, 1});
    // The key is supplier, supplier's plant, raw material and receiving plant. Plant 0 marks the
    // ex-factory price, so the two keys keep separate prices for one source.
    const RawPriceKey exFactory{500, 2, 10001, 0};
    const RawPriceKey atPlant{500, 2, 10001, 3};
    Insert_Raw_Price(exFactory, at(1), 50.123456);
    Insert_Raw_Price(exFactory, at(20), 55); // a future day counts as newest
    Insert_Raw_Price(atPlant, at(5), 4);

    // The list has a line for each source of the book, not for each price: three stored prices
    // give two lines.
    const QList<RawPriceLine> list = Raw_Price_List(1, 3);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].price, 55);
    EXPECT_EQ(list[0].date, at(20));
    EXPECT_EQ(list[0].plantPrice, 4);
    EXPECT_EQ(list[1].price, 0) << "a source without prices";
    EXPECT_TRUE(list[1].date.isNull());
    EXPECT_EQ(Raw_Price_List(1, 0)[0].plantPrice, 0) << "plant 0: ex-factory prices only";
    // Rounded to four decimals: 50.123456 becomes 50.1235.
    EXPECT_DOUBLE_EQ(Raw_Price_Money(50.123456), 50.1235);

    // A day not after the newest stored one modifies; a back-dated day without its own row changes nothing.
    EXPECT_TRUE(Raw_Price_Is_Modify(at(20), at(15)));
    // Ten o'clock on 20 June is later than the stored midnight but on the same day, so it
    // modifies.
    EXPECT_TRUE(Raw_Price_Is_Modify(at(20), at(20, 10)));
    EXPECT_FALSE(Raw_Price_Is_Modify(at(20), at(21)));
    EXPECT_FALSE(Raw_Price_Is_Modify(DateTime(), at(10))) << "no price yet: any day inserts";
    EXPECT_FALSE(Modify_Raw_Price(exFactory, at(15), 60));
    // The hour is ignored when the row is looked up: 14:00 on 1 June finds the price stored at
    // midnight and turns 50.123456 into 51.
    EXPECT_TRUE(Modify_Raw_Price(exFactory, at(1, 14), 51));
    const auto history = Raw_Price_History(exFactory);
    // Still two rows, newest first, so neither modify added one: 55 of 20 June, then 51 of 1 June.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].second, 55);
    EXPECT_EQ(history[1].second, 51);
}

// The price list and the new-price dialog, offscreen.
class RawPricesForm : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        // The order matters: the definition needs the path of the translation file, and the
        // settings are loaded from the definition.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(at(10, 9).toQDateTime());
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_ZONE"}, {3, "South", "F", 1});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {500, "Quarry", "T"});
        Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
                   {1, 10001, 500, 2});
        Insert_Raw_Price(exFactory, at(1), 50);
        Insert_Raw_Price(exFactory, at(8), 52);
    }
    // The keys and the date of the newest stored price, 8 June, are filled in before show. That
    // date is what a chosen day is measured against when the dialog decides between modifying and
    // saving anew. The caller owns the dialog.
    std::unique_ptr<Tfrm_New_Raw_Price> priceDialog(int plant) {
        auto d = std::make_unique<Tfrm_New_Raw_Price>();
        d->RMP_SUPP_CODE = 500;
        d->RMP_SUPP_PLANT = 2;
        d->RMP_RAW_MAT_CODE = 10001;
        d->RMP_PLANT = plant;
        d->RMP_DATE_RM = at(8).days();
        d->show();
        return d;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // SetUp uses this although it is declared below it: members are initialised when the fixture
    // is constructed, before SetUp runs.
    const RawPriceKey exFactory{500, 2, 10001, 0};
};
SOVRANE_DB_TEST(RawPricesForm);

TEST_P(RawPricesForm, ABackDatedPriceWithoutItsDayWritesNothingAndSaysSo) {
    auto d = priceDialog(0);
    d->Btn_SaveClick();
    EXPECT_EQ(sink->messages, QStringList{"No Price Entered !"});

    // 5 June lies before the newest price of 8 June, so the dialog offers to modify, but no row
    // carries that day.
    d->Dtp_Rm->setDate(at(5).toDate());
    d->Edt_Rm_Price->setText("60");
    // The answer is queued before the click because the question is asked inside Btn_SaveClick.
    sink->willAnswer(MessageSink::Ok); // "Modify New Ex-Factory Cost?"
    d->Btn_SaveClick();
    // Comparing the whole list also shows that the first click, made without a price, asked
    // nothing.
    EXPECT_EQ(sink->questions, QStringList{"Modify New Ex-Factory Cost?"});
    EXPECT_EQ(sink->messages.last(), "No Price For This Date To Modify !");
    EXPECT_TRUE(d->Changed) << "not saved: the changed mark stays";
    EXPECT_EQ(count("select count(*) from XQ_RAW_PRICE where RMP_PRICE = 60"), 0);

    // 8 June has its own row, so the same price of 60 now replaces the 52 and the changed mark is
    // cleared.
    d->Dtp_Rm->setDate(at(8).toDate());
    sink->willAnswer(MessageSink::Ok);
    d->Btn_SaveClick();
    EXPECT_FALSE(d->Changed);
    EXPECT_EQ(count("select count(*) from XQ_RAW_PRICE where RMP_PRICE = 60"), 1);

    // 12 June is after the newest stored day, so this save inserts. With 1 and 8 June that makes
    // three rows.
    d->Dtp_Rm->setDate(at(12).toDate());
    d->RMP_DATE_RM = at(8).days();
    sink->willAnswer(MessageSink::Ok); // "Save New Ex-Factory Cost?"
    d->Btn_SaveClick();
    EXPECT_EQ(sink->questions.last(), "Save New Ex-Factory Cost?");
    EXPECT_EQ(count("select count(*) from XQ_RAW_PRICE"), 3);

    d->Edt_Rm_Price->setText("abc");
    EXPECT_FALSE(d->Price_Exit(d->Edt_Rm_Price));
    EXPECT_EQ(sink->messages.last(), "Invalid Float Number !");
}

TEST_P(RawPricesForm, PlantZeroListsExFactoryPricesOnly) {
    // Both runs read the same source; only the plant differs, and with it the visibility of column
    // 6 and the description.
    for (const int plant : {0, 3}) {
        TFrm_Raw_Mat_Prices f;
        f.PLB_PLANT_BOOK = 1;
        f.Plant = plant;
        f.show();
        ASSERT_EQ(f.Grd_List->rowCount(), 1);
        EXPECT_EQ(f.Grd_List->item(0, 2)->text(), "Quarry");
        // The newest price, 52 of 8 June, and not the 50 of 1 June, shown with four decimals.
        EXPECT_EQ(f.Grd_List->item(0, 4)->text(), "52.0000");
        EXPECT_EQ(f.Grd_List->isColumnHidden(6), plant == 0) << plant;
        EXPECT_EQ(f.Plant_Description, plant == 0 ? "Raw Material cost Ex-factory" : "South");
    }
}

} // namespace raw_sources_test
