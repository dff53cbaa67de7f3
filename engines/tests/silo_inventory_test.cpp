// A silo's stock from its latest count and the stock transactions after it, and a docket's use of a
// range of raw materials.

#include "engines/stock/docket_raw_qnt.h"
#include "engines/stock/silo_inventory.h"
#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

class SiloInventoryTest : public DispatchTest {};

TEST_P(SiloInventoryTest, SiloStockFromCountAndTransactions) {
    const double monday = at(2026, 3, 2, 8).days();
    insertRow("XQ_INVENTORY",
              {"INV_PLANT_NUMBER", "INV_SILO_NUMBER", "INV_RAW_MAT", "INV_DATE_TIME", "INV_QNT_MEASURED"},
              {1, 4, 30, monday - 7, 999.0}); // an older count
    insertRow("XQ_INVENTORY",
              {"INV_PLANT_NUMBER", "INV_SILO_NUMBER", "INV_RAW_MAT", "INV_DATE_TIME", "INV_QNT_MEASURED"},
              {1, 4, 30, monday, 50.0});
    int n = 0;
    auto tran = [&](int type, int silo, int mat, double when, double qnt) {
        insertRow("XQ_STOCK_TRAN",
                  {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_RCV_PLANT",
                   "STTR_SILO_NO", "STTR_RAW_MAT_CODE", "STTR_DATETIME", "STTR_QNT"},
                  {type, 1, ++n, 1, 1, silo, mat, when, qnt});
    };
    tran(1, 4, 30, monday + 0.1, 20);   // received
    tran(0, 4, 30, monday + 0.2, -7.5); // used
    tran(20, 4, 30, monday + 0.3, 3);   // taken away whatever its sign
    tran(11, 4, 30, monday - 1, 100);   // before the count
    tran(1, 5, 30, monday + 0.1, 100);  // another silo
    tran(1, 4, 31, monday + 0.1, 100);  // another material
    EXPECT_NEAR(Get_Silo_Inventory(1, 4, 30), 59.5, 1e-9);
    // Without a count every transaction counts.
    tran(21, 6, 30, monday, 10.0004);
    tran(2, 6, 30, monday, 0.0003);
    EXPECT_NEAR(Get_Silo_Inventory(1, 6, 30), 10.000, 1e-9);
    EXPECT_EQ(Get_Silo_Inventory(9, 9, 9), 0);
}

TEST_P(SiloInventoryTest, DocketMaterialUse) {
    auto row = [this](int mat, double req, double real) {
        insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_REQ_QNT", "SDQ_REAL_QNT"},
                  {1, 77, mat, req, real});
    };
    row(10, 300, 305.5);
    row(11, 200, 0); // not weighed: the requested quantity
    row(20, 90, 91);
    EXPECT_NEAR(Get_Shd_Raw_Mat_Qnt(1, 77, 10, 19), 505.5, 1e-9);
    EXPECT_NEAR(Get_Shd_Raw_Mat_Qnt(1, 77, 0, 100), 596.5, 1e-9);
    EXPECT_EQ(Get_Shd_Raw_Mat_Qnt(1, 78, 0, 100), 0);
}

SOVRANE_DB_TEST(SiloInventoryTest);
