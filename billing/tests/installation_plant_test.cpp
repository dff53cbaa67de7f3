// The installation's branch and plant while the shipped keys are 0: the station's plant, else the one
// plant of the tree, written back to the ini; nothing when none can be told.

#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/ini.h"
#include "core/values/value_field_writes.h"
#include "core/values/value_readers.h"
#include "testsupport/db_test.h"

class InstallationPlantTest : public DbTest {
protected:
    static void row(int number, const char* isCompany) {
        Insert_Sql_Row(QStringLiteral("XQ_BR_PL"),
                       {{QStringLiteral("B_P_NUM"), number},
                        {QStringLiteral("B_P_IS_COMPANY"), QLatin1String(isCompany)},
                        {QStringLiteral("B_P_COMPANY_CODE"), 1}});
    }
};
SOVRANE_DB_TEST(InstallationPlantTest);

TEST_P(InstallationPlantTest, AKeyStill0TakesTheInstallationsOwnPlant) {
    const struct {
        const char* name;
        const char* branch;
        const char* plant;
        QList<int> plants; // plant rows of the tree besides company 1 and row 0
        int wantBranch;
        const char* storedBranch;
        const char* storedPlant; // after the start's settling
    } cases[] = {
        {"set keys stay", "5", "7", {11}, 5, "5", "7"},
        {"the station's plant", "0", "7", {11}, 7, "7", "7"},
        {"the tree's one plant", "0", "0", {11}, 11, "11", "11"},
        {"several plants: none", "0", "0", {11, 12}, 0, "0", "0"},
        {"no plant yet: none", "0", "0", {}, 0, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_BR_PL where B_P_NUM > 0");
        row(1, "T");
        for (const int p : c.plants)
            row(p, "F");
        Put_INI("GENERAL", "BRANCH", c.branch);
        Put_INI("CONCRETE", "PLANT", c.plant);
        EXPECT_EQ(Installation_Branch(), c.wantBranch);
        Settle_Installation_Plant();
        EXPECT_EQ(Get_INI("GENERAL", "BRANCH"), QString::fromLatin1(c.storedBranch));
        EXPECT_EQ(Get_INI("CONCRETE", "PLANT"), QString::fromLatin1(c.storedPlant));
    }
}

// The shipped master dispatcher supplies from zone 0 and plant 0: once the tree holds the installation's
// plant, the board's dispatcher takes its zone and number, or no new order could name the plant.
TEST_P(InstallationPlantTest, TheShippedDispatcherTakesTheInstallationsPlant) {
    const struct {
        const char* name;
        QList<int> plants;       // plant rows (zone 4) of the tree besides company 1
        int zone, plant;         // the dispatcher's line before the start
        int wantZone, wantPlant; // after it
    } cases[] = {
        {"the shipped line", {11}, 0, 0, 4, 11},
        {"a line already set stays", {11}, 2, 5, 2, 5},
        {"a zone set by hand stays", {11}, 4, 0, 4, 0},
        {"several plants: none", {11, 12}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_BR_PL where B_P_NUM > 0");
        row(1, "T");
        for (const int p : c.plants) {
            row(p, "F");
            exec(QStringLiteral("update XQ_BR_PL set B_P_ZONE = 4 where B_P_NUM = %1").arg(p));
        }
        ASSERT_TRUE(Put_Val_Fld(3208, 1, QStringLiteral("ZONE"), QString::number(c.zone)));
        ASSERT_TRUE(Put_Val_Fld(3208, 1, QStringLiteral("Plant"), QString::number(c.plant)));
        Put_INI("CONCRETE", "PLANT", "0");
        Put_INI("CONCRETE", "DISPATCHER", "1");
        Settle_Board_Station();
        int zone = -1, plant = -1;
        EXPECT_TRUE(Get_Val_Fld_Int(3208, 1, QStringLiteral("ZONE"), zone));
        EXPECT_TRUE(Get_Val_Fld_Int(3208, 1, QStringLiteral("Plant"), plant));
        EXPECT_EQ(zone, c.wantZone);
        EXPECT_EQ(plant, c.wantPlant);
    }
}

TEST_P(InstallationPlantTest, AValueFieldIsWrittenInPlace) {
    ASSERT_TRUE(Put_Val_Fld(3208, 1, QStringLiteral("Plant"), QStringLiteral("17")));
    int master = 0, plant = 0;
    EXPECT_TRUE(Get_Val_Fld_Int(3208, 1, QStringLiteral("MASTER_DISPATCHER"), master));
    EXPECT_TRUE(Get_Val_Fld_Int(3208, 1, QStringLiteral("Plant"), plant));
    EXPECT_EQ(master, 1); // the field beside it is kept
    EXPECT_EQ(plant, 17);
    QString description, data;
    ASSERT_TRUE(Get_Val_Row(3208, 1, description, data));
    EXPECT_EQ(description, QStringLiteral("Main dispatcher"));
    EXPECT_FALSE(Put_Val_Fld(3208, 1, QStringLiteral("NO_SUCH_FIELD"), QStringLiteral("1")));
    EXPECT_FALSE(Put_Val_Fld(3208, 99, QStringLiteral("Plant"), QStringLiteral("1"))); // no such line
}
