// The complaint writers on both kinds: a row read back column by column (the active mark keeps its
// case), each writer touching only the complaint its key names, and a key no complaint has changing
// nothing.

#include "customers/rows/complaint_writes.h"

#include "core/db/db.h"
#include "testsupport/db_test.h"

#include <functional>

#include <gtest/gtest.h>

namespace complaint_writes_test {

class ComplaintWritesTest : public DbTest {
protected:
    // Complaints 5 and 6 of branch 2, both in status 1 and marked "t" (still to be sent).
    void addComplaints() {
        // Both complaints get the same branch, status and mark, so only the number tells them
        // apart, and a writer that ignored it would change both.
        for (int id : {5, 6})
            Insert_Complaint_Row({{QStringLiteral("CMP_ID"), id},
                                  {QStringLiteral("CMP_BRANCH"), 2},
                                  {QStringLiteral("CMP_ACCOUNT"), 40},
                                  {QStringLiteral("CMP_SITE_CODE"), 3},
                                  {QStringLiteral("CMP_ITEM_CODE"), QStringLiteral("C30")},
                                  {QStringLiteral("CMP_TYPE"), 4},
                                  {QStringLiteral("CMP_STATUS"), 1},
                                  {QStringLiteral("CMP_ACTIVE"), QStringLiteral("t")},
                                  {QStringLiteral("CMP_DESCRIPTION"), QStringLiteral("Cracks %1").arg(id)}});
    }
    // The column name is put into the SQL text itself, so callers pass only fixed names from the
    // tests.
    QVariant column(int id, const char* c) {
        return scalar(QStringLiteral("select %1 from XQ_CUST_COMPLAINTS where CMP_ID = %2")
                          .arg(QLatin1String(c))
                          .arg(id));
    }
};

TEST_P(ComplaintWritesTest, AComplaintReadsBackColumnByColumn) {
    addComplaints();
    const struct {
        const char* column;
        QVariant value;
    } cases[] = {
        {"CMP_BRANCH", 2}, {"CMP_ACCOUNT", 40}, {"CMP_SITE_CODE", 3}, {"CMP_ITEM_CODE", "C30"},
        {"CMP_TYPE", 4},   {"CMP_STATUS", 1},   {"CMP_ACTIVE", "t"},  {"CMP_DESCRIPTION", "Cracks 6"},
    };
    // Both sides are compared as text, which lets one table hold numbers and strings and keeps the
    // case of the mark significant.
    for (const auto& c : cases)
        EXPECT_EQ(column(6, c.column).toString(), c.value.toString()) << c.column;
    // Number 5 is already taken, so the insert throws, and the count that follows shows that no
    // third row was left behind.
    EXPECT_THROW(Insert_Complaint_Row({{QStringLiteral("CMP_ID"), 5}}), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_CUST_COMPLAINTS").toInt(), 2);
}

TEST_P(ComplaintWritesTest, EachWriterChangesOnlyTheComplaintItNames) {
    // Each writer returns the number of rows it changed, 1 or 0 here. The argument orders differ:
    // Set_Complaint_Status takes the complaint before the branch (5, 2), Swap_Complaint_Active the
    // branch before the complaint (2, 5). The swap writes only while the stored mark equals the
    // one passed as read, case included: from "t" it succeeds, from "f" or "T" it changes nothing
    // and returns 0.
    const struct {
        const char* name;
        std::function<int()> write;
        int changed;
        int status;         // complaint 5's afterwards
        const char* active; // complaint 5's afterwards
    } cases[] = {
        {"columns updated",
         [] {
             return Update_Complaint_Row(
                 {{QStringLiteral("CMP_STATUS"), 3}, {QStringLiteral("CMP_ACTIVE"), "f"}}, 5);
         },
         1, 3, "f"},
        {"status set", [] { return Set_Complaint_Status(5, 2, 7, QStringLiteral("F")); }, 1, 7, "F"},
        {"status of another branch's number",
         [] { return Set_Complaint_Status(5, 9, 7, QStringLiteral("F")); }, 0, 1, "t"},
        {"mark swapped while it holds what was read",
         [] { return Swap_Complaint_Active(2, 5, QStringLiteral("t"), QStringLiteral("T")); }, 1, 1, "T"},
        {"mark left when it changed since the read",
         [] { return Swap_Complaint_Active(2, 5, QStringLiteral("f"), QStringLiteral("F")); }, 0, 1, "t"},
        {"the upper case is another mark",
         [] { return Swap_Complaint_Active(2, 5, QStringLiteral("T"), QStringLiteral("t")); }, 0, 1, "t"},
        {"an update of a complaint nobody has",
         [] {
             return Update_Complaint_Row({{"CMP_STATUS", 3}}, 99);
         },
         0, 1, "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from status 1 and mark "t". Without this the "F" left by one
        // case would decide whether a later swap finds the mark it expects.
        exec("delete from XQ_CUST_COMPLAINTS");
        addComplaints();
        EXPECT_EQ(c.write(), c.changed);
        EXPECT_EQ(column(5, "CMP_STATUS").toInt(), c.status);
        EXPECT_EQ(column(5, "CMP_ACTIVE").toString(), QString::fromLatin1(c.active));
        // Complaint 6 must keep its starting values in all the cases, including those where
        // complaint 5 is changed.
        EXPECT_EQ(column(6, "CMP_STATUS").toInt(), 1);
        EXPECT_EQ(column(6, "CMP_ACTIVE").toString(), QStringLiteral("t"));
    }
}

SOVRANE_DB_TEST(ComplaintWritesTest);

} // namespace complaint_writes_test
