// The installation's branch and plant while the shipped keys are 0: the station's plant, else the one
// plant of the tree, written back to the ini; nothing when none can be told.

#include "core/db/db_statements.h"
#include "core/records/installation_plant.h"
#include "core/runtime/ini.h"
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
