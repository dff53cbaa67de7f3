#pragma once
// The fixture of the load request form and its decisions: the orders fixture with a translation file,
// an order status that supplies (10) and one that does not (20), and writers of an active order with
// its queue row, order additions, trucks and delivery dockets.

#include "core/db/db_statements.h"
#include "core/runtime/translate.h"
#include "orders/tests/orders_fixture.h"

class LoadRequestTest : public OrdersTest {
protected:
    static constexpr int kOrder = 50;
    static constexpr int kContract = 9;

    void SetUp() override {
        OrdersTest::SetUp();
        // The screens' words pass the translation, which needs its file.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        putValueLine(3220, 10, "Active", {{"SUPPLY", true}});
        putValueLine(3220, 20, "On hold", {{"SUPPLY", false}});
        putValueLine(3601, 0, "Mixer", {{"MAX_LOAD_SIZE", 0.0}, {"DEF_LOAD_SIZE", 0.0}});
        exec(
            "update XQ_ITEMS set ITM_PRODUCTION_CODE = 5, ITM_WEIGH_ON_ENTRY = 'F', ITM_WEIGH_ON_EXIT = 'F', "
            "DESCRIPTION = 'Concrete B30' where ITEM_CODE = 'B30'");
    }

    // Order kOrder of plant 3 for 30 of B30, nothing supplied, in the queue with its next start and
    // arrival; extra order columns set after.
    void activeOrder(DateTime nextStart, DateTime arrival, const QStringList& columns = {},
                     const QVariantList& values = {}) {
        order(kPlant, kOrder, "T", arrival);
        exec("update XQ_ORDERS set COR_QNT = 30, COR_QNT_SUPP = 0, COR_CURR_QNT = 0, COR_MAX_LOAD_SIZE = 0, "
             "COR_INCLUDE_TRANS = 'F', COR_FREQ = 20 where COR_NUMBER = 50");
        for (int i = 0; i < columns.size(); ++i)
            Exec_Sql(QStringLiteral("update XQ_ORDERS set %1 = :V where COR_NUMBER = 50").arg(columns[i]),
                     {{"V", values[i]}});
        insertRow("XQ_ACTIVE_ORDER",
                  {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                   "ACO_LAST_SUPP", "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
                  {kPlant, kOrder, kDispatcher, arrival.days(), kPlant, 0.0, nextStart.days(), 1, "T"});
    }

    // The order active with contract 9 at 100 a unit, and every row its save checks: customer 41 active
    // with a credit of 1500, site 2 and contract 9 active, B30 active in book 4, the additions' codes
    // (customer 3 "PUMP", technical 6, transporter 2).
    void readyToSave() {
        activeOrder(ten(20), ten(50), {"COR_CONTRACT", "COR_ITEM_PRICE"}, {kContract, 100.0});
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CUSTOMERS_STATUS", "MAXIMUM_CREDIT",
                   "ADDITIONAL_CREDIT", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT",
                   "DEBIT_DELAYED_CHEQUE"},
                  {41, "Builder's Yard", "T", 1, 1000.0, 500.0, 0.0, 0.0, 0.0});
        putValueLine(102, 1, "Active", {{"OK", true}, {"EXCEED_MAX_CREDIT", false}});
        putValueLine(102, 2, "Temporary additional credit", {{"OK", true}, {"EXCEED_MAX_CREDIT", true}});
        putValueLine(102, 3, "On hold", {{"OK", false}, {"EXCEED_MAX_CREDIT", false}});
        exec("update XQ_SITES set SITE_STATUS = 1, SITE_CONTRACT = 9 where SITE_NUMBER = 2");
        putValueLine(3210, 1, "Active", {{"ACTIVE", true}});
        putValueLine(3210, 2, "Closed", {{"ACTIVE", false}});
        insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE"},
                  {kContract, 1, "T"});
        putValueLine(104, 1, "Active", {{"OK", true}});
        putValueLine(104, 2, "Closed", {{"OK", false}});
        insertRow("XQ_BATCH_BOOK_ITEMS",
                  {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
                   "BBI_BATCH_UNIT", "BBI_STATUS"},
                  {4, "B30", 0, 0, 0, 0, 1});
        putValueLine(3214, 0, "Default", {{"SETUP_TIME", 0}, {"UNIT_POURING_TIME", 0}});
        putValueLine(3005, 1, "Active", {{"ACTIVE", true}});
        putValueLine(3005, 2, "Blocked", {{"ACTIVE", false}});
        putValueLine(3203, 3, "Pump", {{"ITEM_CODE", "PUMP"}, {"OPERATION_BOOK_NUMBER", 0}});
        putValueLine(3205, 6, "Retarder", {{"OPERATION_BOOK_NUMBER", 0}});
        putValueLine(3604, 2, "Long way", {{"ITEM_CODE", "TRIP"}});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_UNIT_CODE"}, {"PUMP", 1});
    }

    void orderAddition(int code, const char* item, double qnt, const char* explain) {
        insertRow("XQ_ORD_ADDITION",
                  {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN"},
                  {kPlant, kOrder, code, item, qnt, explain});
    }

    // A delivery docket of the truck, delivered minutesAgo before now.
    void docket(int number, const char* truckNo, double minutesAgo, double qnt, double retQnt = 0,
                int book = 4) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_TRUCK_NO", "SHD_DATE", "SHD_QNT", "SHD_QNT_PROD",
                   "SHD_RET_QNT", "SHD_PHIS_PLANT", "SHD_BATCH_BOOK", "SHD_ITEM_PROD"},
                  {kPlant, number, truckNo, ten().days() - minutesAgo / 1440.0, qnt, qnt, retQnt, kPlant,
                   book, "B30"});
    }

    // B30's last version in book 4, with the minutes its concrete may return after (none: no version row).
    void mixReturnTime(std::optional<int> minutes) {
        insertRow("XQ_BATCH_BOOK_ITEMS",
                  {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
                   "BBI_BATCH_UNIT", "BBI_LAST_VER"},
                  {4, "B30", 0, 0, 0, 0, 1});
        if (minutes)
            insertRow("XQ_BBK_MIX_TICKETS",
                      {"BBM_BOOK_NO", "BBM_ITEM_CODE", "BBM_VER_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER",
                       "BBM_PLANT", "BBM_BATCH_UNIT", "BBM_MAX_TIME_TO_RETURN"},
                      {4, "B30", 1, 0, 0, 0, 0, *minutes});
    }
};
