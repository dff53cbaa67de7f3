// Site distances per plant and plant relations: the entry checks, one row per key and plant, the
// first four lines of the directions, named distances, and the summary of the allowed plants.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "customers/accounts/plant_relation.h"
#include "customers/sites/site_distance.h"
#include "testsupport/dispatch_fixture.h"

namespace site_distance_test {

// Checks distance entries without a database, then saves, changes and deletes distance rows and
// plant relations in one and reads them back. Both kinds of record live in XQ_SITE_DISTANCE and
// are told apart by their key, which is why the relation test counts rows of that table. An empty
// message from a save or an add means success. The fixture supplies a valid entry for a given
// plant and the key of destination 1 at site 3 of account 15.
class SiteDistanceTest : public DispatchTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }
    static DistanceFields entry(const QString& plant) {
        return {plant, "12", "14", "35", "30", "13", {"Left at the quay", "Second gate"}};
    }
    static constexpr DistanceKey kKey{0, 15, 3, 1};
};
SOVRANE_DB_TEST(SiteDistanceTest);

TEST(DistanceEntry, EveryNumberMustBeAnIntegerOtherThanMinusOne) {
    // Each case changes one field of the good entry. Just -1 is refused among the negatives, so -3
    // passes, and 1.5 fails because it is not an integer.
    const struct {
        const char* what;
        DistanceFields f;
        const char* message;
    } cases[] = {
        {"good", {"2", "12", "14", "35", "30", "", {}}, ""},
        {"plant empty", {"", "12", "14", "35", "30", "", {}}, "Incorrect Plant"},
        {"plant -1", {"-1", "12", "14", "35", "30", "", {}}, "Incorrect Plant"},
        {"customer distance", {"2", "1.5", "14", "35", "30", "", {}}, "Incorrect Customer distance"},
        {"hauler distance", {"2", "12", "x", "35", "30", "", {}}, "Incorrect Carrier Distance"},
        {"trip time", {"2", "12", "14", "", "30", "", {}}, "Incorrect Trip Time"},
        {"return time", {"2", "12", "14", "35", "-1", "", {}}, "Incorrect Return Time"},
        {"actual distance is not checked", {"2", "12", "14", "35", "30", "far", {}}, ""},
        {"other negatives pass", {"2", "-3", "14", "35", "30", "", {}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check_Distance_Entry(c.f), QString(c.message)) << c.what;
}

TEST(DistanceEntry, DirectionsWarnAboveFourLinesOrEightyCharacters) {
    const QString line80(80, QChar('a')), line81(81, QChar('a'));
    EXPECT_TRUE(Driving_Directions_Warnings({"a", "b", "c", line80}).isEmpty());
    EXPECT_EQ(Driving_Directions_Warnings({"a", "b", "c", "d", "e"}),
              QStringList{"Driving directions cannot exceed 4 lines"});
    // Line numbers in the warnings count from 1, and each long line gets its own warning: indexes
    // 1 and 3 give (2) and (4). Exactly 80 characters are still accepted.
    EXPECT_EQ(Driving_Directions_Warnings({"a", line81, "c", line81}),
              QStringList({"Line too long (2) ", "Line too long (4) "}));
}

TEST_P(SiteDistanceTest, ARowPerPlantWithTheFirstFourDirectionLines) {
    DistanceFields f = entry("2");
    // Five lines bring a warning in the entry check but do not stop the save, which drops the
    // fifth.
    f.directions = {"one", "two", "three", "four", "five"};
    EXPECT_TRUE(Save_Site_Distance(kKey, f, true).isEmpty());
    EXPECT_EQ(Save_Site_Distance(kKey, entry("2"), true), "Plant Exist");
    EXPECT_TRUE(Save_Site_Distance({0, 15, 3, 0}, entry("2"), true).isEmpty()); // the site itself

    TQZRZQQuery q;
    q.setSqlText("select * from XQ_SITE_DISTANCE where SID_DEST_NUM = 1 and SID_PLANT_NUM = 2");
    q.Open();
    // One row shows that the refused second insert added nothing; the row for destination 0 is
    // kept out by the filter.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("SID_DIST_CUST").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("SID_DIST_CARRIER").AsInteger(), 14);
    EXPECT_EQ(q.FieldByName("SID_TRIP_TIME").AsInteger(), 35);
    EXPECT_EQ(q.FieldByName("SID_TRIP_TIME_FROM_DEST").AsInteger(), 30);
    EXPECT_EQ(q.FieldByName("SID_ACTUAL_DIST").AsInteger(), 13);
    EXPECT_EQ(q.FieldByName("SID_DRV_DIRECTIONS_1").AsString(), "one");
    EXPECT_EQ(q.FieldByName("SID_DRV_DIRECTIONS_4").AsString(), "four");

    f = entry("2");
    f.distCust = "40";
    f.actualDist = "far"; // invalid: 0
    // Shorter directions must also empty the lines they no longer use, or the old "two" would
    // remain in the second column.
    f.directions = {"only"};
    EXPECT_TRUE(Save_Site_Distance(kKey, f, false).isEmpty());
    // Opening the query again runs the same select, so the checks below see the updated row.
    q.Open();
    EXPECT_EQ(q.FieldByName("SID_DIST_CUST").AsInteger(), 40);
    EXPECT_EQ(q.FieldByName("SID_ACTUAL_DIST").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("SID_DRV_DIRECTIONS_1").AsString(), "only");
    EXPECT_EQ(q.FieldByName("SID_DRV_DIRECTIONS_2").AsString(), "");

    Delete_Site_Distance(kKey, 2);
    // The row left over belongs to destination 0, which has the same plant but another key.
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 1);
}

TEST_P(SiteDistanceTest, ADistanceThatIsNoLineOfTheTableHasNoName) {
    putValueLine(3211, 7, "Up to 10 km", {});
    EXPECT_EQ(Named_Distance(7).value_or("-"), "Up to 10 km");
    // An empty optional lets the caller tell a plain number such as 12 from a line of the distance
    // table.
    EXPECT_FALSE(Named_Distance(12).has_value());
}

TEST_P(SiteDistanceTest, RelationsAreOnePerPlantAndSummariseTheAllowedPlants) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {2, 1, 9, "F"});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {3, 1, 9, "F"});
    // Both keys share account 15 and differ in the other two parts, so the relations must not be
    // mixed up by account.
    const RelationKey customer{0, 15, -1}, supplier{-2, 15, 0};

    RelationSummary none = Plant_Relation_Summary(customer);
    EXPECT_FALSE(none.related);
    EXPECT_TRUE(none.plants.isEmpty());

    EXPECT_EQ(Add_Plant_Relation(customer, "x"), "Incorrect Plant");
    EXPECT_TRUE(Add_Plant_Relation(customer, "2").isEmpty());
    EXPECT_EQ(Add_Plant_Relation(customer, "2"), "Plant Exist");
    EXPECT_TRUE(Add_Plant_Relation(supplier, "2").isEmpty()); // another relation, same plant
    // Plant 3 exists as well but has no relation, so it must not appear in the summary.
    EXPECT_EQ(Plant_Relation_Summary(customer).plants, "@2#");
    EXPECT_TRUE(Plant_Relation_Summary(customer).related);

    // Plant 0 stands for all plants: the summary turns into "*" although the relation to plant 2
    // is still stored.
    EXPECT_TRUE(Add_Plant_Relation(customer, "0").isEmpty());
    EXPECT_EQ(Plant_Relation_Summary(customer).plants, "*");
    EXPECT_EQ(scalar("select SID_DIST_CUST from XQ_SITE_DISTANCE where SID_PLANT_NUM = 0").toInt(), 0);

    // Both relations have to go before the customer counts as unrelated again.
    Delete_Plant_Relation(customer, 0);
    Delete_Plant_Relation(customer, 2);
    EXPECT_FALSE(Plant_Relation_Summary(customer).related);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 1); // the supplier's stays
}

} // namespace site_distance_test
