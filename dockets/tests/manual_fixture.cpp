/*
 * Fills the database with the customers' contracts, sites, prices and truck data that manual entry
 * looks up, and prepares an entry with its boxes that passes the check. Tests alter the prepared
 * entry and either hand it to the check or store it through stage(), which writes straight to the
 * staging table. The two counting helpers then tell how many entries are staged and how many
 * dockets were written. The rows and the prepared entry depend on each other, so a change to one
 * usually needs the other changed too.
 */
#include "dockets/tests/manual_fixture.h"

#include "billing/invoices/settlement.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

void ManualTest::installTestProcess() {
    CounterTest::installTestProcess();
    Install_Settlement_Service();
}

void ManualTest::SetUp() {
    // Has to come first: the updates below change rows for B30, plant 3 and truck 70 that the base
    // fixture creates, and an update without a row does nothing and reports nothing.
    CounterTest::SetUp();
    appContext().login.userId = kUser;
    exec("update XQ_ITEMS set ITM_UNIT_CODE = 1, ITM_PRODUCTION_CODE = 1 where ITEM_CODE = 'B30'");
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"C40", "Concrete C40", 1});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"NOUNIT", "No unit", 0});
    putValueLine(104, 1, "Active", {{"OK", true}});
    // Contract 902 gets status 2 below, whose OK flag is false. That is what makes it a contract
    // that is not active.
    putValueLine(104, 2, "Frozen", {{"OK", false}});
    putValueLine(3603, 4, "Dan", {});
    putValueLine(3601, 1, "Mixer", {{"MAX_LOAD_SIZE", 12.0}, {"DEF_LOAD_SIZE", 10.0}});
    for (auto [number, allow, status] :
         {std::tuple{900, "F", 1}, std::tuple{901, "T", 1}, std::tuple{902, "F", 2}})
        insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_ALLOW_SUP_NO_PRICE", "CTR_STATUS"},
                  {number, kCustomer, allow, status});
    insertRow("XQ_PRICE_LIST",
              {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_BRANCH", "PRC_ITEM", "PRC_ITEM_PRICE",
               "PRC_ITEM_DISCOUNT_TYPE", "PRC_ITEM_DISCOUNT", "PRC_BASE_CONT", "PRC_PAYMENT_TERMS",
               "PRC_INDEX", "PRC_INDEX_PERCENT"},
              {900, 1, at(2026, 1, 1).days(), kPlant, "B30", 250.0, 0, 0.0, 0, 0, 0, 0.0});
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT"},
              {0, kCustomer, 1, "Tower", 900});
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT"},
              {77, 650, 5, "Walker's yard", 901});
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT"},
              {0, 650, 5, "Walk-in account's own site", 900});
    insertRow("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {kPlant, 77, "Walker"});
    exec("update XQ_BR_PL set B_P_WALK_IN_CUST_NO = 650 where B_P_NUM = 3");
    exec("update XQ_TRUCKS set TRU_TYPE = 1, TRU_NET_QNT = 12, TRU_OWNER = 0, TRU_DRIVER_CODE = 4 where "
         "TRU_ID = 70");

    entry.SDT_SHD_PLANT = kPlant;
    // Only a filler for tests that never store the entry. stage() replaces it with the key it is
    // given.
    entry.SDT_DATE = 4242;
    entry.docketTime = ten(-60);
    entry.arrive = ten(-30);
    entry.leaveSite = ten(-10);
    entry.SDT_SITE = 1;
    entry.SDT_ITEM = QStringLiteral("B30");
    entry.SDT_TRUCK_ID = 70;
    entry.SDT_TRUCK_NO = QStringLiteral("T-7");
    // Repeats TRU_NET_QNT of truck 70, because no form is there to copy it. The check compares the
    // quantity with this field.
    entry.TRUCK_QNT = 12;
    entry.SDT_QNT = 8;
    entry.SDT_QNT_PROD = 8;
    entry.SDT_DISP_EMP_CODE = kUser;
    entry.SDT_DRIVER_CODE = 4;
    entry.SDT_DRIVER_NAME = QStringLiteral("Dan");
    boxes.truck = QStringLiteral("70");
    boxes.docketNumber = QStringLiteral("0");
    boxes.customer = QString::number(kCustomer);
    // "0" means no contract chosen, so the check takes it from the site.
    boxes.contract = QStringLiteral("0");
    boxes.localPlant = kPlant;
}

void ManualTest::stage(int key, const QList<AdditionGridLine>& customer,
                       const QList<AdditionGridLine>& carrier) {
    // Works on a copy, so filling the gaps does not change `entry` for the test's next call.
    // Customer, contract and order plant are filled when 0, as the check that normally sets them
    // is not run here. Values a test has set itself are kept.
    ManualEntry e = entry;
    e.SDT_DATE = key;
    if (e.SDT_CUST_CODE == 0)
        e.SDT_CUST_CODE = kCustomer;
    if (e.SDT_CONTRACT == 0)
        e.SDT_CONTRACT = 900;
    if (e.SDT_ORDER_PLANT == 0)
        e.SDT_ORDER_PLANT = kPlant;
    Insert_Manual_Entry(e, kStaging, customer, carrier);
}

int ManualTest::stagedRows(int dispatcher) {
    return scalar(
               QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DISPATCHER = %1").arg(dispatcher))
        .toInt();
}

int ManualTest::docketCount() {
    // Leaves out the docket kDocket, so that 0 means the test has written none.
    return scalar(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_NUMBER <> %1").arg(kDocket))
        .toInt();
}
