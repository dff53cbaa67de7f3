// Manual docket entry's decisions without the form: the check's rules in their order, the docket
// number and its " Manual " mark, the walk-in's site key, the addition grids' rules, and the staging
// rows kept per user and rewritten whole by an update.

#include "dockets/tests/manual_fixture.h"

#include "orders/requests/manual_staging.h"

#include <functional>

namespace manual_entry_test {

class ManualEntryTest : public ManualTest {};

// The explanation keeps its default, as no test in this group looks at it.
AdditionGridLine additionOf(int code, const QString& item, const QString& qnt) {
    AdditionGridLine l;
    l.code = code;
    l.item = item;
    l.qnt = qnt;
    return l;
}

// Each case starts from a fresh copy of the fixture's valid entry and boxes and changes only what
// its name tells, so the expected message belongs to that change. An empty message means the entry
// passes, and storedNumber is compared just in that case.
TEST_P(ManualEntryTest, TheCheckRefusesByTheFirstFailingRule) {
    // 13 hours before 10:00 is 21:00 the day before. Twelve hours later it is 09:00, still in the
    // past, so the two cases that use it meet the 12 hour limit and not the rule against future
    // times.
    const DateTime loaded = ten(-13 * 60);
    struct Case {
        const char* name;
        std::function<void(ManualEntry&, ManualEntryBoxes&)> change;
        const char* message;
        int storedNumber;
    };
    // The date cases sit right at their limits: ten(1) is 10:01, one minute after the clock, and
    // ten(-61) is 08:59, one minute before the loading at 09:00.
    const Case cases[] = {
        {"a plain entry", [](ManualEntry&, ManualEntryBoxes&) {}, "", 0},
        {"off the site 12 hours after loading",
         [&](ManualEntry& e, ManualEntryBoxes&) {
             // Arrival may equal the docket time, so setting both to the same moment leaves the 12
             // hours to the leaving time as the only thing tested. Exactly 12 hours still passes.
             e.docketTime = e.arrive = loaded;
             e.leaveSite = loaded.addMSecs(12 * 3600 * 1000);
         },
         "", 0},
        {"off the site 12 hours and a second after loading",
         [&](ManualEntry& e, ManualEntryBoxes&) {
             // One second more, 09:00:01, is refused although it is still in the past. The limit
             // is therefore counted to the second and not in whole hours.
             e.docketTime = e.arrive = loaded;
             e.leaveSite = loaded.addMSecs(12 * 3600 * 1000 + 1000);
         },
         "Invalid Dates Range", 0},
        {"off the site in the future", [](ManualEntry& e, ManualEntryBoxes&) { e.leaveSite = ten(1); },
         "Invalid Dates Range", 0},
        {"arriving before loading", [](ManualEntry& e, ManualEntryBoxes&) { e.arrive = ten(-61); },
         "Invalid Dates Range", 0},
        {"no truck", [](ManualEntry&, ManualEntryBoxes& b) { b.truck = "0"; }, "No Truck", 0},
        {"a docket number that is no number",
         [](ManualEntry&, ManualEntryBoxes& b) { b.docketNumber = "12a"; }, "Invalid Docket Number", 0},
        {"an empty docket number", [](ManualEntry&, ManualEntryBoxes& b) { b.docketNumber = ""; },
         "Invalid Docket Number", 0},
        {"a manual docket without its number", [](ManualEntry&, ManualEntryBoxes& b) { b.manual = true; },
         "Docket Number must be entered on manual dockets", 0},
        {"a paper ticket's number",
         [](ManualEntry&, ManualEntryBoxes& b) {
             // The typed 25 is stored as 1000000000 + 25. The same 25 without the manual tick, in
             // the next case, is stored unchanged.
             b.docketNumber = "25";
             b.manual = true;
         },
         "", 1000000025},
        {"a number the counter gave", [](ManualEntry&, ManualEntryBoxes& b) { b.docketNumber = "25"; }, "",
         25},
        {"no quantity", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_QNT = 0; }, "Pleas Enter Quantity", 0},
        {"more than the truck carries", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_QNT = 12.5; },
         "Qty Must Be Less Than Or Equal To TRUCK MAX WEIGHT", 0},
        {"an outside supply without its ticket",
         [](ManualEntry& e, ManualEntryBoxes& b) {
             // Supplier and plant are given and the ticket number is left out. Two of the three
             // are not enough.
             b.external = true;
             e.SDT_EXTERNAL_SUPP = 300;
             e.SDT_RET_SHD_PLANT = 1;
         },
         "External Supp. , plant and Ticket number must be defined", 0},
        {"no item", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_ITEM.clear(); }, "Item Not Defined", 0},
        {"a customer code that is no number", [](ManualEntry&, ManualEntryBoxes& b) { b.customer = "5x"; },
         "'5x' is not a valid integer value", 0},
        {"no site", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_SITE = 0; },
         "Customer/Job site not defined !", 0},
        {"a site without a contract", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_SITE = 2; },
         "Contract not Defined for Ticket", 0},
        {"a contract that does not exist", [](ManualEntry&, ManualEntryBoxes& b) { b.contract = "903"; },
         "Contract Not found in DataBase", 0},
        {"a contract not active", [](ManualEntry&, ManualEntryBoxes& b) { b.contract = "902"; },
         "Selected Contract Is Not In An Active Status", 0},
        {"an item the contract does not price", [](ManualEntry& e, ManualEntryBoxes&) { e.SDT_ITEM = "C40"; },
         "Pricing is Not Defined for The Item (C40)", 0},
        {"an unpriced item under a contract that supplies without price",
         [](ManualEntry& e, ManualEntryBoxes& b) {
             // The same item is refused under contract 900 in the case two above. It passes here
             // because contract 901 has CTR_ALLOW_SUP_NO_PRICE set to "T".
             e.SDT_ITEM = "C40";
             b.contract = "901";
         },
         "", 0},
        {"a customer addition whose item has no price",
         [](ManualEntry&, ManualEntryBoxes& b) { b.customerAdditions = {additionOf(2, "C40", "1")}; },
         "Pricing is Not Defined for The Item (C40)", 0},
    };
    // Site 2 exists but its contract is 0, which counts as none. The case "a site without a
    // contract" depends on this row. As the contract box holds "0", the check has to ask the site.
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT"},
              {0, kCustomer, 2, "No contract", 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the check writes its results into the entry. Without them the customer
        // code or number of one case would leak into the next.
        ManualEntry e = entry;
        ManualEntryBoxes b = boxes;
        c.change(e, b);
        const ManualCheck check = Check_Manual_Entry(e, b);
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
        // The fields are compared only after a pass, since a refused entry makes no promise about
        // what was filled in before the refusal.
        if (check.message.isEmpty()) {
            EXPECT_EQ(e.SDT_SHD_NUM, c.storedNumber);
            EXPECT_EQ(e.SDT_CUST_CODE, kCustomer);
            EXPECT_EQ(e.SDT_WALKIN_CUST_BR, 0);
            // The fixture leaves SDT_ORDER_PLANT unset, so the value found here was put in by the
            // check.
            EXPECT_EQ(e.SDT_ORDER_PLANT, kPlant) << "a free entry is booked to its docket plant";
        }
    }
    EXPECT_TRUE(sink->messages.isEmpty())
        << "the check only answers: " << sink->messages.join(" | ").toStdString();
}

// The contract box stays "0" in these cases, so the contract has to be found through the site. For
// a walk-in, the number typed is not the account: "77" in branch 3 leads to account 650, and 77
// takes the place of the branch in the site key. Site 5 exists under both (77, 650) and (0, 650)
// with contracts 901 and 900, so getting 901 shows which key was used.
TEST_P(ManualEntryTest, TheContractComesFromTheSiteUnderTheCustomersKey) {
    struct Case {
        const char* name;
        bool walkIn;
        const char* customer;
        int site;
        const char* message;
        int contract;
    } cases[] = {
        {"a regular customer's site", false, "500", 1, "", 900},
        {"a walk-in's site under the walk-in key", true, "77", 5, "", 901},
        {"a site only under branch 0 of the walk-in account", true, "77", 1,
         "Contract not Defined for Ticket", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEntry e = entry;
        ManualEntryBoxes b = boxes;
        b.walkIn = c.walkIn;
        // Set for the regular customer too. It must have no effect there, as SDT_WALKIN_CUST_BR is
        // still expected to be 0.
        b.walkinBranch = kPlant;
        b.customer = QString::fromLatin1(c.customer);
        e.SDT_SITE = c.site;
        const ManualCheck check = Check_Manual_Entry(e, b);
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
        // A refused case has no contract or customer worth comparing.
        if (!check.message.isEmpty())
            continue;
        EXPECT_TRUE(check.contractFromSite);
        EXPECT_EQ(e.SDT_CONTRACT, c.contract);
        // A walk-in is booked to the shared account 650, and its own number 77 survives in
        // SDT_WALKIN_CUST_BR.
        EXPECT_EQ(e.SDT_CUST_CODE, c.walkIn ? 650 : kCustomer);
        EXPECT_EQ(e.SDT_WALKIN_CUST_BR, c.walkIn ? 77 : 0);
    }
}

// Numbers above 1000000000 lose that amount and are marked manual, so 1000000025 shows "25".
// Exactly 1000000000 would leave nothing to show, so it counts as a plain number and is shown
// whole.
TEST_P(ManualEntryTest, TheDocketNumberShowsAsTyped) {
    struct Case {
        int stored;
        const char* shown;
        bool manual;
    } cases[] = {
        {0, "0", false}, {25, "25", false}, {1000000025, "25", true}, {1000000000, "1000000000", false}};
    for (const Case& c : cases) {
        // Starts as false for each case, so a true left by the case before cannot pass for an
        // answer.
        bool manual = false;
        EXPECT_EQ(Manual_Docket_Number_Text(c.stored, manual), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_EQ(manual, c.manual) << c.stored;
    }
}

TEST_P(ManualEntryTest, AdditionRowsFollowTheirGridsRules) {
    // Supplies the codes which the cases type: 2 and 3 for the customer grid, 6 and 7 for the
    // transporter grid.
    putValueLine(3203, 2, "Pump", {});
    putValueLine(3203, 3, "Night", {});
    putValueLine(3604, 6, "Toll", {});
    putValueLine(3604, 7, "Fuel", {});
    struct Case {
        const char* name;
        bool carrier;
        bool update; // update the first row instead of adding one
        const char* code;
        const char* qnt;
        const char* message;
    } cases[] = {
        {"a transporter's credit", true, false, "7", "-2", ""},
        {"a customer's credit", false, false, "3", "-2", "Qty Must be Higher then 0"},
        {"a transporter's zero", true, false, "7", "0", "Qty Must be different then 0"},
        {"a negative code", false, false, "-3", "1", "Addition Code Is Missing"},
        {"a customer's code twice", false, false, "2", "1", "Same addition not allowed twice"},
        {"a transporter's code twice", true, false, "6", "1", "Same transporter addition not allowed twice"},
        {"a row updated with its own code", false, true, "2", "4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two grids share the AdditionLines class and differ in the rules handed to it. A
        // transporter's quantity may be negative but not 0, while a customer's has to be above 0.
        AdditionLines lines(c.carrier ? Manual_Carrier_Additions() : Manual_Customer_Additions());
        // One row is there before each case, with code 6 or 2, so that typing the same code again
        // has something to collide with.
        lines.load({additionOf(c.carrier ? 6 : 2, "", "1")});
        // startNew makes the next addOrUpdate add a row. Without it the loaded row is the one
        // updated, and its own code 2 is then no duplicate.
        if (!c.update)
            lines.startNew();
        EXPECT_EQ(lines.addOrUpdate(
                      {QString::fromLatin1(c.code), QString(), QString::fromLatin1(c.qnt), QString()}),
                  QString::fromLatin1(c.message));
    }
    // The customer's quantity stays as typed, the transporter's is written back as read.
    AdditionLines customer(Manual_Customer_Additions());
    customer.startNew();
    ASSERT_EQ(customer.addOrUpdate({"2", "", "1.50", ""}), QString());
    EXPECT_EQ(customer.lines()[0].qnt, "1.50");
    AdditionLines carrier(Manual_Carrier_Additions());
    carrier.startNew();
    ASSERT_EQ(carrier.addOrUpdate({"6", "", "-1.50", ""}), QString());
    EXPECT_EQ(carrier.lines()[0].qnt, "-1.5");
}

TEST_P(ManualEntryTest, StagingRowsAreTheUsersOwnAndNoPlantTakesThem) {
    stage(100, {additionOf(2, "B30", "1")}, {additionOf(6, "", "-2")});
    // The same key 100 as the first user's entry. The dispatcher number is what keeps the two
    // apart.
    ManualEntry other = entry;
    other.SDT_DATE = 100;
    other.SDT_CUST_CODE = kCustomer;
    Insert_Manual_Entry(other, Manual_Entry_Dispatcher(6), {}, {});

    EXPECT_EQ(Manual_Staging_Keys(kStaging), QList<int>{100});
    EXPECT_EQ(Manual_Staging_Keys(Manual_Entry_Dispatcher(6)), QList<int>{100});
    // Both columns are tested in one query: a plant of 3 alone would give 30, a terminal of 2
    // alone would give 2. With 0 in both, the entry is assigned to no plant or terminal.
    EXPECT_EQ(
        scalar("select SDT_REQ_PLANT * 10 + SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP where SDT_DISPATCHER = "
               "-100000005")
            .toInt(),
        0);
    EXPECT_EQ(scalar("select SDT_PHYSICAL_NUM from XQ_SHD_TEMP where SDT_DISPATCHER = -100000005").toInt(),
              -1);
    EXPECT_EQ(
        scalar("select count(*) from XQ_SHDT_ADDITION where SDAT_DISPATCHER = -100000005 and SDAT_MANUAL = 1")
            .toInt(),
        2);
    // Type 'P' is the transporter's addition, and its negative quantity is stored as it is.
    EXPECT_EQ(scalar("select SDAT_QNT from XQ_SHDT_ADDITION where SDAT_TYPE = 'P'").toDouble(), -2);

    // The other user's entry of the same key is untouched by this user's delete.
    Delete_Manual_Entry(kStaging, 100, 0, 0, "btn_deleteDblClick");
    // The two zeros passed to the delete mean no order, and so the entry goes although stage()
    // booked it to order plant 3. Its additions must go with it, as the last check shows.
    EXPECT_EQ(stagedRows(), 0);
    EXPECT_EQ(stagedRows(Manual_Entry_Dispatcher(6)), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION where SDAT_DISPATCHER = -100000005").toInt(), 0);
}

TEST_P(ManualEntryTest, AnOrdersListDeletesAndClearsOnlyTheOrdersEntries) {
    // stage() copies `entry` at the moment of the call, so changing the order number between calls
    // gives keys 1 and 2 to one order and key 3 to another.
    entry.SDT_ORDER_PLANT = kPlant;
    entry.SDT_ORDER_NO = kOrder;
    stage(1);
    stage(2);
    entry.SDT_ORDER_NO = kNewOrder;
    stage(3);
    Delete_Manual_Entry(kStaging, 3, kPlant, kOrder, "btn_deleteDblClick");
    // Key 3 does exist for this user. Nothing is deleted because the order passed along is not the
    // one the entry belongs to.
    EXPECT_EQ(stagedRows(), 3) << "an entry of another order is not deleted from this order's list";
    // The result is the number of entries removed, here keys 1 and 2. Key 3 has to be left.
    EXPECT_EQ(Clear_Manual_Entries(kStaging, kPlant, kOrder), 2);
    EXPECT_EQ(Manual_Staging_Keys(kStaging), QList<int>{3});
}

TEST_P(ManualEntryTest, EditingKeepsWhatTheEntryWasStoredWith) {
    // These fields get values that differ from the fixture's, so an update that reset them to
    // defaults would be noticed.
    entry.SDT_RET_QNT = 1.5;
    entry.SDT_ADD_WATER_ON_SITE = 20;
    entry.SDT_STATUS = 1;
    entry.SDT_TRANSPORT = "F";
    entry.SDT_DISP_EMP_CODE = 9;
    entry.SDT_REMARK = "  pumped  ";
    stage(7, {additionOf(2, "B30", "1")});
    // Editing has to start from the loaded entry. The update rewrites the row whole, so a field
    // missing from the entry passed in would be lost.
    std::optional<ManualEntry> e = Load_Manual_Entry(kStaging, 7);
    ASSERT_TRUE(e);
    e->SDT_QNT = 9;
    // The additions are replaced and not merged: the empty customer list removes code 2, and the
    // transporter list becomes the single code 6.
    Update_Manual_Entry(*e, kStaging, {}, {additionOf(6, "", "-1")});
    const std::optional<ManualEntry> again = Load_Manual_Entry(kStaging, 7);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->SDT_QNT, 9);
    EXPECT_DOUBLE_EQ(again->SDT_RET_QNT, 1.5);
    EXPECT_DOUBLE_EQ(again->SDT_ADD_WATER_ON_SITE, 20);
    EXPECT_EQ(again->SDT_STATUS, 1);
    EXPECT_EQ(again->SDT_TRANSPORT, "F");
    EXPECT_EQ(again->SDT_DISP_EMP_CODE, 9);
    // The blanks around the remark are gone after storing and loading, while those inside a text
    // are not tested here.
    EXPECT_EQ(again->SDT_REMARK, "pumped");
    EXPECT_EQ(again->docketTime, entry.docketTime);
    QList<AdditionGridLine> customer, carrier;
    Load_Manual_Additions(kStaging, 7, customer, carrier);
    EXPECT_TRUE(customer.isEmpty());
    ASSERT_EQ(carrier.size(), 1);
    EXPECT_EQ(carrier[0].code, 6);
}

TEST_P(ManualEntryTest, AFailedUpdateLeavesTheStoredEntry) {
    stage(7, {additionOf(2, "B30", "1")});
    // Set after stage(), and aimed at transporter additions alone, so the stored entry is in place
    // and the update fails when it writes its new addition.
    refuseWrites("insert", "XQ_SHDT_ADDITION", "new.SDAT_TYPE = 'P'");
    std::optional<ManualEntry> e = Load_Manual_Entry(kStaging, 7);
    ASSERT_TRUE(e);
    e->SDT_QNT = 9;
    // The error has to reach the caller. An update that swallowed it would look like a success
    // while the old entry is still stored.
    EXPECT_THROW(Update_Manual_Entry(*e, kStaging, {}, {additionOf(6, "", "-1")}), DbError);
    // The old quantity 8 and the old addition 2 must both be there, so the row and its additions
    // are changed together or not at all.
    EXPECT_DOUBLE_EQ(Load_Manual_Entry(kStaging, 7)->SDT_QNT, 8);
    EXPECT_EQ(scalar("select SDAT_CODE from XQ_SHDT_ADDITION where SDAT_DISPATCHER = -100000005").toInt(), 2);
}

TEST_P(ManualEntryTest, ArrivalIsTheDocketTimePlusTheTripToTheSite) {
    // A trip of 45 minutes from plant 3 to site 1. Loaded at 09:00, the truck arrives at 09:45,
    // which is ten(-15).
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_TRIP_TIME"},
        {0, kCustomer, 1, 0, kPlant, 45});
    ManualEntry e = entry;
    // The fixture leaves the customer code empty because the check normally fills it. The trip
    // time is stored per customer, so it is set by hand here.
    e.SDT_CUST_CODE = kCustomer;
    // Times are kept as fractions of a day, where adding minutes can leave tiny differences.
    // Rounding to the millisecond makes an exact comparison possible.
    EXPECT_EQ(Manual_Arrival(e), std::optional<DateTime>(ten(-15).roundedToMSec()));
    e.SDT_SITE = 3;
    EXPECT_EQ(Manual_Arrival(e), std::optional<DateTime>(ten(-60).roundedToMSec()))
        << "no trip time: 0 minutes";
    // Without a site there is no arrival at all, which differs from a site without a trip time,
    // where the docket time itself is the answer.
    e.SDT_SITE = 0;
    EXPECT_FALSE(Manual_Arrival(e));
}

SOVRANE_DB_TEST(ManualEntryTest);

} // namespace manual_entry_test
