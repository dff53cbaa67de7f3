// Customer complaints without the screen: the checks of "OK" in their order, the number shown before
// OK and the number stored, a number taken outside the counter, a walk-in's branch and account, the
// status a type starts in, and a status change written with its history or not at all.

#include "dockets/complaints.h"
#include "dockets/tests/docket_fixture.h"

#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

namespace complaints_test {

// The fixture offers one complaint type and two statuses: type 1 starts a complaint in status 5,
// which is active, and status 6 is inactive. record() and boxes() together pass Check_Complaint
// unchanged, so a test alters just the fields it is about.
class ComplaintsTest : public DocketTest {
protected:
    void SetUp() override {
        DocketTest::SetUp();
        // TheNumberShownIsTheNumberStored expects this user back in enteredBy, so the two values
        // must change together.
        appContext().login.userId = 5;
        putValueLine(kComplaintTypes, 1, "Quality", {{"INITIAL_STATUS", 5}});
        putValueLine(kComplaintStatuses, 5, "Open", {{"ACTIVE", true}, {"MODIFY_GROUP", 0}});
        putValueLine(kComplaintStatuses, 6, "Closed", {{"ACTIVE", false}, {"MODIFY_GROUP", 0}});
        // A walk-in has no account of his own: the complaint is booked on his branch's
        // B_P_WALK_IN_CUST_NO, here 620.
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_WALK_IN_CUST_NO"}, {2, "Branch 2", 620});
    }
    ComplaintRecord record() {
        ComplaintRecord r;
        r.type = 1;
        r.status = 5;
        r.active = true;
        r.date = at(2026, 3, 5);
        return r;
    }
    ComplaintBoxes boxes() {
        ComplaintBoxes b;
        b.customer = "500";
        b.customerName = "Customer 500";
        b.branch = 3;
        return b;
    }
};

// The refusals are compared as a whole list, so their text, number and order all count. The "both"
// row shows that a missing customer does not stop the check of the modify group.
TEST_P(ComplaintsTest, OkRefusesTheFirstMissingFieldAndAUserOutsideTheGroup) {
    struct Case {
        const char* name;
        const char* customer;
        const char* customerName;
        const char* site;
        int type;
        int group;
        QStringList refusals;
        // Read on rows without refusals; the 0 on a refused row is a filler and states nothing
        // about the record.
        int storedSite;
    } cases[] = {
        {"all there", "500", "Customer 500", "4", 1, 0, {}, 4},
        {"an empty site is 0", "500", "Customer 500", "", 1, 0, {}, 0},
        {"a site that is no number", "500", "Customer 500", "4a", 1, 0, {"Job Site Must be Defined"}, 0},
        {"no customer name", "500", "", "4", 1, 0, {"Customer Must be Defined"}, 0},
        {"a negative customer", "-1", "X", "4", 1, 0, {"Customer Must be Defined"}, 0},
        {"no type", "500", "Customer 500", "4", 0, 0, {"Complaint Type Must be Defined"}, 0},
        {"outside the modify group",
         "500",
         "Customer 500",
         "4",
         1,
         77,
         {"User does not belong to modify group"},
         0},
        {"both",
         "500",
         "",
         "4",
         1,
         77,
         {"Customer Must be Defined", "User does not belong to modify group"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Check_Complaint writes site, account and walkin into the record, so each row needs a
        // fresh one; a value left by an earlier row could hide a write that did not happen.
        ComplaintRecord r = record();
        r.type = c.type;
        ComplaintBoxes b = boxes();
        b.customer = c.customer;
        b.customerName = c.customerName;
        b.site = c.site;
        b.modifyGroup = c.group;
        EXPECT_EQ(Check_Complaint(r, b), c.refusals);
        if (c.refusals.isEmpty()) {
            EXPECT_EQ(r.site, c.storedSite);
            // The customer box is text: "500" must arrive as account 500, and walkin stays 0
            // because the boxes do not mark a walk-in.
            EXPECT_EQ(r.account, 500);
            EXPECT_EQ(r.walkin, 0);
        }
    }
}

TEST_P(ComplaintsTest, TheNumberShownIsTheNumberStored) {
    // Showing the number must not take it. If it moved the counter, the save below would return a
    // later number than the one shown.
    const int shown = Next_Complaint_Number_Shown();
    ComplaintRecord r = record();
    ComplaintBoxes b = boxes();
    // The check has to come before the save, since it is what carries the customer and site from
    // the boxes into the record.
    ASSERT_TRUE(Check_Complaint(r, b).isEmpty());
    EXPECT_EQ(Save_Complaint(r, true), shown);
    EXPECT_EQ(Read_Complaint(shown)->enteredBy, 5);
    // A complaint that came in without the counter holds the next number: it is passed over.
    insertRow("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH"}, {shown + 1, 3});
    // With two taken numbers in a row the save must keep looking, not just skip one. If 1 was
    // shown, rows 2 and 3 are taken and the next complaint is 4.
    insertRow("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH"}, {shown + 2, 3});
    ComplaintRecord next = record();
    EXPECT_EQ(Save_Complaint(next, true), shown + 3);
    // The counter must end on the number really used, or the next save would run into the same
    // taken numbers again. It is read for branch 0 although these complaints belong to branch 3.
    EXPECT_EQ(Get_Counter(0, CounterType::Complaints), shown + 3);
}

// For a walk-in the customer box holds his own number, which goes to walkin, while the account is
// looked up from the branch: 41 in branch 2 is stored as walkin 41, account 620.
TEST_P(ComplaintsTest, AWalkInKeepsHisBranchAndIsFoundAgain) {
    ComplaintRecord r = record();
    ComplaintBoxes b = boxes();
    b.walkIn = true;
    b.customer = "41";
    b.customerName = "Walker";
    b.branch = 2; // his branch, not the workstation's 3
    ASSERT_TRUE(Check_Complaint(r, b).isEmpty());
    const int id = Save_Complaint(r, true);
    const std::optional<ComplaintRecord> stored = Read_Complaint(id);
    // Stops the test when the complaint is not found, because the lines below dereference the
    // optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->branch, 2);
    EXPECT_EQ(stored->account, 620);
    EXPECT_EQ(stored->walkin, 41);
}

// An empty result means that the type gives no status. With false as second argument the answer
// depends on the current status passed last: 5 equals the initial status of type 1 and gives a
// result, 6 does not.
TEST_P(ComplaintsTest, ATypeGivesItsInitialStatusAndActiveFlag) {
    EXPECT_EQ(Status_From_Type(1, true, 0)->status, 5);
    EXPECT_TRUE(Status_From_Type(1, true, 0)->active);
    EXPECT_TRUE(Status_From_Type(1, false, 5)) << "a complaint still in the initial status follows its type";
    EXPECT_FALSE(Status_From_Type(1, false, 6)) << "a complaint moved on keeps its status";
    EXPECT_FALSE(Status_From_Type(9, true, 0)) << "an unknown type";
    // The row is inserted directly to control the case of the mark. A lower-case mark is also what
    // saves write under the export setting 9123, tested below, so reading must accept both.
    insertRow("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {70, 3, "t"});
    EXPECT_TRUE(Read_Complaint(70)->active) << "a lower-case mark counts as active";
}

TEST_P(ComplaintsTest, AStatusChangeIsWrittenWithItsHistoryOrNotAtAll) {
    ComplaintRecord r = record();
    ASSERT_TRUE(Check_Complaint(r, boxes()).isEmpty());
    const int id = Save_Complaint(r, true);
    // The complaint is already in status 5, so this is no change: it must return false and leave
    // no history row.
    EXPECT_FALSE(Change_Complaint_Status(id, 3, 5, at(2026, 3, 5, 9), "same"));
    EXPECT_EQ(scalar("select count(*) from XQ_COMPLAINT_STAT_CHANGE").toInt(), 0);
    ASSERT_TRUE(Change_Complaint_Status(id, 3, 6, at(2026, 3, 5, 9), "closed by phone"));
    EXPECT_EQ(Read_Complaint(id)->status, 6);
    EXPECT_FALSE(Read_Complaint(id)->active);
    // Packs both columns into one number, 5 * 10 + 6 = 56, which is unambiguous while the statuses
    // have one digit.
    EXPECT_EQ(scalar("select CSC_PREV_STATUS * 10 + CSC_NEW_STATUS from XQ_COMPLAINT_STAT_CHANGE").toInt(),
              56);
    // The change was made at 9 o'clock but the history keeps the day alone.
    EXPECT_DOUBLE_EQ(scalar("select CSC_ACTIVE_DATE from XQ_COMPLAINT_STAT_CHANGE").toDouble(),
                     at(2026, 3, 5).days());

    // With updates of the complaint refused, the change must fail as a whole. The count stays at
    // the 1 row of the earlier change; a history row that survived the failure would make it 2.
    refuseWrites("update", "XQ_CUST_COMPLAINTS");
    EXPECT_THROW(Change_Complaint_Status(id, 3, 5, at(2026, 3, 5), ""), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_COMPLAINT_STAT_CHANGE").toInt(), 1)
        << "no history without the change";
}

// CMP_ACTIVE carries two facts in one letter: T or F says whether the complaint is active, and
// lower case marks it to be sent. An empty setting and "0" both leave the letters in upper case.
TEST_P(ComplaintsTest, WhileComplaintsGoToTheHeadOfficeEveryWriteMarksTheComplaintToSend) {
    struct Case {
        const char* exportSetting; // GENERAL/CUST_COMPLAINT_EXPORT_XML
        QString afterNew, afterEdit, afterClose;
    };
    const Case cases[] = {
        {"", "T", "T", "F"},
        {"0", "T", "T", "F"},
        {"9123", "t", "t", "f"},
    };
    // Reads the raw column, because Read_Complaint turns it into a bool and the case would be
    // lost.
    auto active = [this](int id) {
        return scalar(QStringLiteral("select CMP_ACTIVE from XQ_CUST_COMPLAINTS where CMP_ID = %1").arg(id))
            .toString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportSetting);
        Put_INI("GENERAL", "CUST_COMPLAINT_EXPORT_XML", c.exportSetting);
        ComplaintRecord r = record();
        ASSERT_TRUE(Check_Complaint(r, boxes()).isEmpty());
        const int id = Save_Complaint(r, true);
        EXPECT_EQ(active(id), c.afterNew);
        // The plant sent it: an edit asks to send it again.
        exec(QStringLiteral("update XQ_CUST_COMPLAINTS set CMP_ACTIVE = 'T' where CMP_ID = %1").arg(id));
        r.description = "called back";
        // False saves the existing complaint again. Under 9123 the "T" set just above must go back
        // to "t".
        Save_Complaint(r, false);
        EXPECT_EQ(active(id), c.afterEdit);
        ASSERT_TRUE(Change_Complaint_Status(id, 3, 6, at(2026, 3, 6), "closed"));
        EXPECT_EQ(active(id), c.afterClose);
        // A lower-case "f" must read as inactive too, not merely as a letter other than "F".
        EXPECT_EQ(Read_Complaint(id)->active, false);
    }
}

SOVRANE_DB_TEST(ComplaintsTest);

} // namespace complaints_test
