// The raw material master's writers on both kinds: a row read back column by column, an update
// leaving the code and group and every other row alone, and a code no row has changing nothing.

#include "core/records/raw_mat_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace raw_mat_writes_test {

// Stores raw material rows through the insert, update and delete functions and compares what
// XQ_RAW_MAT then holds with expected texts. One fully filled sample row serves all the tests,
// varied by its code, which is the key. Update takes a whole row but keeps the stored group, and
// both update and delete report how many rows they hit. A second row beside the changed one shows
// that nothing else moved.
class RawMatWritesTest : public DbTest {
protected:
    // Returns any column as trimmed text, so numbers, flags and names can share one table of
    // expected strings.
    QString column(int code, const char* name) {
        return scalar(QStringLiteral("select %1 from XQ_RAW_MAT where RM_CODE = %2")
                          .arg(QLatin1String(name))
                          .arg(code))
            .toString()
            .trimmed();
    }
    // The numbers set here all differ, so two columns swapped in the insert can't go unnoticed.
    // When adding a field, give it a value not yet used and add its column to the expected list.
    static RawMatRow cement(int code) {
        RawMatRow r;
        r.code = code;
        r.group = 2;
        r.description = QStringLiteral("Cement CEM II");
        r.descriptionEng = QStringLiteral("Cement");
        r.entryUnit = 3;
        r.stockUnit = 4;
        r.usageUnit = 5;
        r.mixUnit = 6;
        r.entryFactorM = 1000;
        r.entryFactorD = 7;
        r.usageFactorM = 8;
        r.usageFactorD = 9;
        r.inSilo = true;
        r.maxEntry = 40;
        r.weighed = true;
        r.exitWeigh = false;
        r.relativeM = 11;
        r.relativeD = 12;
        r.itemCode = QStringLiteral("CEM2");
        r.modifGroup = 13;
        r.relativeGroup = 14;
        r.relativeMatGroup = 15;
        r.replace = 16;
        r.linkedCode = 20017;
        return r;
    }
};

TEST_P(RawMatWritesTest, ARowReadsBackColumnByColumn) {
    Insert_Raw_Mat_Row(cement(20001));
    // The row's bools are stored as the letters "T" and "F", and the numbers must read back
    // without trailing decimals: 1000 as "1000".
    const struct {
        const char* column;
        const char* value;
    } expected[] = {
        {"RM_GROUP", "2"},
        {"RM_DESCRIPTION", "Cement CEM II"},
        {"RM_DESCRIPTION_ENG", "Cement"},
        {"RM_ENTRY_UNIT", "3"},
        {"RM_STOCK_UNIT", "4"},
        {"RM_USAGE_UNIT", "5"},
        {"RM_MIX_UNIT", "6"},
        {"RM_ENTRY_FACTOR_M", "1000"},
        {"RM_ENTRY_FACTOR_D", "7"},
        {"RM_USAGE_FACTOR_M", "8"},
        {"RM_USAGE_FACTOR_D", "9"},
        {"RM_IN_SILO", "T"},
        {"RM_MAX_ENTRY", "40"},
        {"RM_IS_WEIGHED", "T"},
        {"RM_EXIT_WEIGH", "F"},
        {"RM_RELATIVE_M", "11"},
        {"RM_RELATIVE_D", "12"},
        {"RM_ITEM_CODE", "CEM2"},
        {"RM_MODIF_GRP", "13"},
        {"RM_RELATIVE_GRP", "14"},
        {"RM_RELATIVE_MAT_GRP", "15"},
        {"RM_REPLACE", "16"},
        {"RM_LINKED_RM_CODE", "20017"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(column(20001, e.column), QString::fromLatin1(e.value));
    }
    // The code is the key, so storing the same row again throws and doesn't overwrite.
    EXPECT_THROW(Insert_Raw_Mat_Row(cement(20001)), DbError);
}

TEST_P(RawMatWritesTest, UpdateAndDeleteTouchOnlyTheCodeNamed) {
    Insert_Raw_Mat_Row(cement(20001));
    Insert_Raw_Mat_Row(cement(20002));
    // Starting from the stored contents means that only the fields set below differ from the row
    // in the table.
    RawMatRow changed = cement(20001);
    changed.group = 9; // the group stays as stored
    changed.description = QStringLiteral("Cement CEM I");
    changed.inSilo = false;
    // A fraction, to show that the maximum entry isn't cut to a whole number.
    changed.maxEntry = 25.5;
    EXPECT_EQ(Update_Raw_Mat_Row(changed), 1);
    const struct {
        const char* column;
        const char* updated;
        const char* other;
    } expected[] = {
        {"RM_GROUP", "2", "2"},
        {"RM_DESCRIPTION", "Cement CEM I", "Cement CEM II"},
        {"RM_IN_SILO", "F", "T"},
        {"RM_MAX_ENTRY", "25.5", "40"},
    };
    // Row 20001 must show the new values except for its group, which stays 2 although the update
    // carried 9. Row 20002 must still match the sample throughout.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(column(20001, e.column), QString::fromLatin1(e.updated));
        EXPECT_EQ(column(20002, e.column), QString::fromLatin1(e.other));
    }
    // A code no row has.
    EXPECT_EQ(Update_Raw_Mat_Row(cement(30001)), 0);
    EXPECT_EQ(Delete_Raw_Mat_Row(30001), 0);
    // Still two rows: updating the missing code 30001 returned 0 and didn't insert it.
    EXPECT_EQ(scalar("select count(*) from XQ_RAW_MAT").toInt(), 2);

    // The delete comes last because the checks above need both rows. Afterwards 20001 is gone and
    // 20002 still has its description.
    EXPECT_EQ(Delete_Raw_Mat_Row(20001), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_RAW_MAT where RM_CODE = 20001").toInt(), 0);
    EXPECT_EQ(column(20002, "RM_DESCRIPTION"), QStringLiteral("Cement CEM II"));
}

SOVRANE_DB_TEST(RawMatWritesTest);

} // namespace raw_mat_writes_test
