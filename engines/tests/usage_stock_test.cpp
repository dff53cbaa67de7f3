// Production use posted to stock: conversion to the stock unit, postings that replace rather than add
// to earlier ones of the same period, incremental periods after the last posting, every silo at once,
// the day-by-day rebuild, the corrections of the stock screen, and postings written whole or not at
// all. The use comes from the shipped named text over real dockets and their material-use rows.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/sql_text.h"
#include "engines/stock/usage_stock.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <functional>
#include <gtest/gtest.h>

namespace usage_stock_test {

constexpr int kPlant = 7;
constexpr int kCement = 1, kSand = 2;
constexpr int kKilogram = 4, kTonne = 3, kBag = 8;

struct StockRow {
    int tranNo = 0;
    int lineNo = 0;
    int silo = 0;
    int rawMat = 0;
    double qnt = 0;
    double from = 0;
    double to = 0;
    friend bool operator==(const StockRow&, const StockRow&) = default;
};

void PrintTo(const StockRow& r, std::ostream* os) {
    *os << "{tran " << r.tranNo << ", line " << r.lineNo << ", silo " << r.silo << ", rm " << r.rawMat
        << ", qnt " << r.qnt << ", from " << r.from << ", to " << r.to << "}";
}

class UsageStockTest : public DbTest {
protected:
    // The first of March 2025, midnight.
    static DateTime day(double offset = 0) { return DateTime::encode(2025, 3, 1).addDays(offset); }
    static int tranOf(double offset) { return day(offset).dayNumber() + kPlant * 100000; }

    void SetUp() override {
        DbTest::SetUp();
        rawMat(kCement, 1, 1000, kKilogram, kTonne);
        rawMat(kSand, 0, 0, kKilogram, kKilogram);
    }

    void rawMat(int code, double factorM, double factorD, int usageUnit, int stockUnit) {
        Insert_Row(QStringLiteral("XQ_RAW_MAT"),
                   {"RM_CODE", "RM_GROUP", "RM_USAGE_FACTOR_M", "RM_USAGE_FACTOR_D", "RM_USAGE_UNIT",
                    "RM_STOCK_UNIT"},
                   {code, 1, factorM, factorD, usageUnit, stockUnit});
    }

    // A docket of the plant at the moment, using the quantity of a raw material from a silo.
    void used(double at, int silo, int rm, double qnt, int status = 1, int plant = kPlant) {
        usedOn(++m_dockets, at, silo, rm, qnt, status, plant);
    }
    void usedOn(int number, double at, int silo, int rm, double qnt, int status = 1, int plant = kPlant) {
        Insert_Row(QStringLiteral("XQ_SHIP_DOCK"), {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_STATUS"},
                   {plant, number, day(at).days(), status});
        Insert_Row(QStringLiteral("XQ_SHD_PQNT"),
                   {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REAL_QNT"},
                   {plant, number, rm, silo, qnt});
    }

    void posted(int tranNo, int lineNo, int silo, int rm, double qnt, double from, double to) {
        Insert_Row(QStringLiteral("XQ_STOCK_TRAN"),
                   {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_RCV_PLANT",
                    "STTR_SILO_NO", "STTR_DATETIME", "STTR_DATETIME_FROM", "STTR_RAW_MAT_CODE", "STTR_QNT"},
                   {0, kPlant, tranNo, lineNo, kPlant, silo, day(to).days(), day(from).days(), rm, qnt});
    }

    // The stock rows, dates as offsets from the first of March, in key order.
    QList<StockRow> rows() {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select * from XQ_STOCK_TRAN order by STTR_TRANSACTION_NO, STTR_LINE_NO"));
        q.Open();
        QList<StockRow> out;
        for (; !q.Eof(); q.Next()) {
            EXPECT_EQ(q.FieldByName("STTR_TYPE").AsInteger(), 0);
            EXPECT_EQ(q.FieldByName("STTR_PLANT_NO").AsInteger(), kPlant);
            EXPECT_EQ(q.FieldByName("STTR_RCV_PLANT").AsInteger(), kPlant);
            out << StockRow{int(q.FieldByName("STTR_TRANSACTION_NO").AsInteger()),
                            int(q.FieldByName("STTR_LINE_NO").AsInteger()),
                            int(q.FieldByName("STTR_SILO_NO").AsInteger()),
                            int(q.FieldByName("STTR_RAW_MAT_CODE").AsInteger()),
                            q.FieldByName("STTR_QNT").AsFloat(),
                            roundOffset(q.FieldByName("STTR_DATETIME_FROM").AsFloat()),
                            roundOffset(q.FieldByName("STTR_DATETIME").AsFloat())};
        }
        return out;
    }
    // Offsets to the tenth of a millisecond, so margins of 0.0001 days compare exactly.
    static double roundOffset(double days) { return std::round((days - day().days()) * 1e8) / 1e8; }

private:
    int m_dockets = 0;
};
SOVRANE_DB_TEST(UsageStockTest);

TEST_P(UsageStockTest, UseIsPostedNegativeInTheStockUnit) {
    const struct {
        const char* what;
        double factorM, factorD;
        int usageUnit, stockUnit;
        double use, expected;
    } cases[] = {
        {"factors 1 and 1000", 1, 1000, kKilogram, kKilogram, 2400, -2.4},
        {"the factors before the units", 1, 1, kKilogram, kTonne, 2400, -2400},
        {"no factors: kilograms to tonnes", 0, 0, kKilogram, kTonne, 2400, -2.4},
        {"one factor only: the units", 2, 0, kKilogram, kTonne, 2400, -2.4},
        {"no factors: bags to kilograms", 0, 0, kBag, kKilogram, 10, -250},
    };
    int code = 100;
    for (const auto& c : cases) {
        ++code;
        rawMat(code, c.factorM, c.factorD, c.usageUnit, c.stockUnit);
        used(0.3, code, code, c.use);
        Post_Usage_To_Stock_Tran(kPlant, code, code, 0, day(0.5), day());
        EXPECT_DOUBLE_EQ(
            scalar(
                QStringLiteral("select STTR_QNT from XQ_STOCK_TRAN where STTR_RAW_MAT_CODE = %1").arg(code))
                .toDouble(),
            c.expected)
            << c.what;
        EXPECT_DOUBLE_EQ(Get_Usage_Qnt(0, 0, 0, day(0.5), day(), code, code, kPlant), -c.expected) << c.what;
    }
}

TEST_P(UsageStockTest, ThePostedUseIsThatOfDeliveredDocketsOfThePlantSiloAndPeriod) {
    used(0.3, 1, kSand, 100);
    used(0.31, 1, kSand, 20);
    used(0.32, 1, kSand, 1000, 999);  // void
    used(0.33, 1, kSand, 1000, 1999); // void, exported
    used(0.34, 1, kSand, 1000, 1, 8); // another plant
    used(0.35, 2, kSand, 1000);       // another silo
    used(0.36, 1, kCement, 1000);     // another raw material
    used(-0.1, 1, kSand, 1000);       // before the period
    used(0.5, 1, kSand, 1000);        // at its end
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 1, 1, kSand, -120, 0, 0.5}}));
}

// Docket numbers repeat across plants: another plant's docket in the period never brings in this
// plant's docket of the same number from outside it, whichever way the use is read.
TEST_P(UsageStockTest, ADocketNumberOfAnotherPlantInThePeriodBringsInNothing) {
    usedOn(500, -0.2, 1, kSand, 1000);    // before the period
    usedOn(500, 0.3, 1, kSand, 7, 1, 8);  // another plant, in the period
    usedOn(600, 0.3, 1, kSand, 100);      // counted
    usedOn(600, -0.2, 1, kSand, 5, 1, 8); // another plant, before the period
    usedOn(700, 0.6, 1, kSand, 1000);     // after the period
    usedOn(700, 0.4, 1, kSand, 9, 1, 8);  // another plant, in the period
    const struct {
        const char* way;
        std::function<void()> post;
        int lineNo;
    } cases[] = {
        {"one silo", [] { Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()); }, 1},
        {"every silo", [] { Post_Usage_To_Stock_Tran(kPlant, -1, 0, 0, day(0.5), day()); }, 1},
        {"the day", [] { Post_Day_Usage_To_Stock(kPlant, 1, day(0.5), day(), kSand); }, -1000000 - kSand},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from XQ_STOCK_TRAN"));
        c.post();
        EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), c.lineNo, 1, kSand, -100, 0, 0.5}})) << c.way;
    }
    EXPECT_DOUBLE_EQ(Get_Usage_Qnt(0, 0, 0, day(0.5), day(), kSand, 1, kPlant), 100);
}

TEST_P(UsageStockTest, PostingTwiceForOnePeriodReplacesTheEarlierRow) {
    used(0.3, 1, kSand, 100);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    used(0.4, 1, kSand, 50);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 2);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 2, 1, kSand, -150, 0, 0.5}}));
}

// The plant posts every silo after every load: on PostgreSQL a posting's statements are prepared once
// on the connection, so a later posting with other values (silo, material, period, line) prepares
// nothing more and still writes its own row.
TEST_P(UsageStockTest, ALaterPostingRunsTheStatementsTheFirstPrepared) {
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps every statement of its own";
    auto prepared = [this] { return scalar("select count(*) from pg_prepared_statements").toInt(); };
    used(0.3, 1, kSand, 100);
    used(0.6, 2, kCement, 2400);
    const int before = prepared();
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    const int afterFirst = prepared();
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 2, kCement, 0, day(0.8), day(0.1)), 2);
    EXPECT_GE(afterFirst - before, 5) << "the last posting, the use, the line number, the delete, the row";
    EXPECT_EQ(prepared(), afterFirst);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 1, 1, kSand, -100, 0, 0.5},
                                       {tranOf(0), 2, 2, kCement, -2.4, 0.1, 0.8}}));
}

TEST_P(UsageStockTest, ALaterPostingTakesOnlyTheUseAfterTheLastOne) {
    used(0.3, 1, kSand, 100);
    used(0.6, 1, kSand, 50);
    used(0.6, 2, kSand, 7);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.8), day()), 2);
    // Another silo's posting neither moves this silo's period nor takes its line numbers' place.
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 2, kSand, 0, day(0.8), day()), 3);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 1, 1, kSand, -100, 0, 0.5},
                                       {tranOf(0), 2, 1, kSand, -50, 0.5001, 0.8},
                                       {tranOf(0), 3, 2, kSand, -7, 0, 0.8}}));
}

TEST_P(UsageStockTest, APostingOfAnEarlierPeriodLeavesLaterPostingsAlone) {
    used(0.3, 1, kSand, 100);
    used(0.6, 1, kSand, 50);
    used(0.6, 2, kSand, 7);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.8), day()), 2);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 2, kSand, 0, day(0.8), day()), 3);
    // The morning posted again, for one silo and for every silo: the afternoon's rows stay.
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.4), day(0.2)), 4);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, -1, 0, 0, day(0.4), day(0.2)), 5);
    const auto stock = rows();
    EXPECT_TRUE(stock.contains(StockRow{tranOf(0), 2, 1, kSand, -50, 0.5001, 0.8}));
    EXPECT_TRUE(stock.contains(StockRow{tranOf(0), 3, 2, kSand, -7, 0, 0.8}));
    EXPECT_TRUE(stock.contains(StockRow{tranOf(0), 5, 1, kSand, -100, 0.2, 0.4}));
    EXPECT_FALSE(stock.contains(StockRow{tranOf(0), 4, 1, kSand, -100, 0.2, 0.4}));
}

TEST_P(UsageStockTest, AnIncrementalPostingRemovesTheDailyRowsOfItsSiloAndMaterial) {
    used(0.3, 1, kSand, 100);
    used(0.3, 1, kCement, 2000);
    used(0.3, 2, kSand, 40);
    Rebuild_Stock_Usage_By_Days(kPlant, 1, 0, day(0.5), day(0.2));
    Rebuild_Stock_Usage_By_Days(kPlant, 2, 0, day(0.5), day(0.2));
    ASSERT_EQ(rows().size(), 3);
    // The daily row started before this period, and goes all the same.
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day(0.2)), 1);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), -2000002, 2, kSand, -40, 0, 0.99999},
                                       {tranOf(0), -1000001, 1, kCement, -2, 0, 0.99999},
                                       {tranOf(0), 1, 1, kSand, -100, 0.2, 0.5}}));
}

TEST_P(UsageStockTest, EverySiloPostsEachSiloAndMaterialOnceFromItsOwnLastPosting) {
    used(0.3, 1, kSand, 100);
    used(0.6, 1, kSand, 50);
    used(0.3, 2, kSand, 40);
    used(0.3, 2, kCement, 3000);
    used(0.3, -2, kCement, 500); // returned material stays out of every silo range
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), 1);
    // Silo 1's earlier posting shortens its own period only; silo 2 starts at the caller's date.
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, -1, 0, 0, day(0.8), day()), 4);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 1, 1, kSand, -100, 0, 0.5},
                                       {tranOf(0), 2, 1, kSand, -50, 0.5001, 0.8},
                                       {tranOf(0), 3, 2, kCement, -3, 0, 0.8},
                                       {tranOf(0), 4, 2, kSand, -40, 0, 0.8}}));
}

TEST_P(UsageStockTest, AGivenNegativeLineNumberIsUsedAndCountsUp) {
    used(0.3, 1, kSand, 100);
    used(0.3, 2, kSand, 40);
    EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, -1, 0, -9, day(0.5), day()), -8);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), -9, 1, kSand, -100, 0, 0.5},
                                       {tranOf(0), -8, 2, kSand, -40, 0, 0.5}}));
}

TEST_P(UsageStockTest, NothingIsPostedWithoutAPeriodOrUse) {
    used(0.3, 1, kSand, 100);
    posted(tranOf(0), 1, 1, kSand, -100, 0, 0.5);
    const QList<StockRow> before = rows();
    const struct {
        const char* what;
        int silo;
        double to, from;
    } cases[] = {
        {"a to-date before the from-date", 1, 0.4, 0.45},
        {"a to-date before the end of the last posting's margin", 1, 0.50005, 0},
        {"no use in the period", 1, 0.9, 0.6},
        {"every silo, no use in the period", -1, 0.9, 0.6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Post_Usage_To_Stock_Tran(kPlant, c.silo, kSand, 0, day(c.to), day(c.from)), 0) << c.what;
        EXPECT_EQ(rows(), before) << c.what;
    }
}

TEST_P(UsageStockTest, TheLastPostingDateMovesTheStartJustAfterIt) {
    posted(tranOf(0), 1, 1, kSand, -1, 0, 0.5);
    posted(tranOf(0), 2, 1, kSand, -1, 0.5001, 0.7);
    posted(tranOf(0), 3, 2, kSand, -1, 0, 0.9); // another silo
    posted(tranOf(1), 4, 1, kSand, -1, 0, 1.5); // after the to-date
    const struct {
        double from, to;
        bool post;
        double movedFrom; // offset; -1 for an unmoved from-date of 0
    } cases[] = {
        {0, 0.8, true, 0.7001},  {0, 0.6, true, 0.5001}, {0, 0.5, true, -1},     {0.6, 0.8, true, 0.7001},
        {0.75, 0.8, true, 0.75}, {0.8, 0.6, false, 0.8}, {0, 1.6, true, 1.5001},
    };
    for (const auto& c : cases) {
        DateTime from = c.from == 0 ? DateTime() : day(c.from);
        EXPECT_EQ(Get_Last_Usage_Tran_Date(from, kPlant, 1, kSand, day(c.to)), c.post)
            << c.from << "-" << c.to;
        if (c.movedFrom < 0)
            EXPECT_EQ(from.days(), 0) << c.to;
        else
            EXPECT_NEAR(from.days(), day(c.movedFrom).days(), 1e-8) << c.from << "-" << c.to;
    }
}

TEST_P(UsageStockTest, RebuildPostsEachDayUnderItsOwnTransaction) {
    used(0.3, 1, kSand, 100);
    used(0.9, 1, kSand, 10);
    used(1.2, 1, kSand, 20);
    used(1.3, 1, kCement, 1000);
    used(1.3, 2, kCement, 5000); // another silo
    used(2.5, 1, kSand, 99);     // after the last day
    Rebuild_Stock_Usage_By_Days(kPlant, 1, 0, day(1.1), day(0.5));
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), -1000002, 1, kSand, -110, 0, 0.99999},
                                       {tranOf(0) + 1, -1000002, 1, kSand, -20, 1, 1.99999},
                                       {tranOf(0) + 1, -1000001, 1, kCement, -1, 1, 1.99999}}));
}

TEST_P(UsageStockTest, ACorrectionRewritesThePostedLineWithTheUseSinceTheLastPosting) {
    posted(tranOf(0), 1, 1, kCement, -1, 0, 0.5);
    posted(tranOf(0), 2, 1, kCement, -9, 0.45, 0.9);
    used(0.3, 1, kCement, 1000);
    used(0.6, 1, kCement, 2000);
    used(0.7, 1, kCement, 500);
    Update_Usage_Stock_Tran(kPlant, tranOf(0), 2, day(0.9), kCement, 1, kPlant);
    EXPECT_EQ(rows(), (QList<StockRow>{{tranOf(0), 1, 1, kCement, -1, 0, 0.5},
                                       {tranOf(0), 2, 1, kCement, -2.5, 0.5001, 0.9}}));
}

TEST_P(UsageStockTest, APostingIsWrittenWholeOrNotAtAll) {
    used(0.3, 1, kSand, 100);
    used(0.3, 2, kSand, 40);
    // The second row's line number is taken by a row the posting does not remove.
    posted(tranOf(0), -4, 9, kSand, -1, 0, 0.2);
    const QList<StockRow> before = rows();
    EXPECT_THROW(Post_Usage_To_Stock_Tran(kPlant, -1, 0, -5, day(0.5), day()), DbError);
    EXPECT_EQ(rows(), before);
}

TEST_P(UsageStockTest, AMissingUseTextFailsBeforeAnythingIsWritten) {
    used(0.3, 1, kSand, 100);
    posted(tranOf(0), 1, 1, kSand, -1, 0, 0.5);
    const QList<StockRow> before = rows();
    auto& texts = db->databaseByNumber(0)->FSql_Trn_List;
    delete texts.take(QStringLiteral("STOCK_FUNCTIONSU_SDQ_TO_STOCK_TRAN"));
    EXPECT_THROW(Post_Usage_To_Stock_Tran(kPlant, 1, kSand, 0, day(0.5), day()), DbError);
    EXPECT_THROW(Post_Usage_To_Stock_Tran(kPlant, -1, 0, 0, day(0.5), day()), DbError);
    EXPECT_THROW(Rebuild_Stock_Usage_By_Days(kPlant, 1, 0, day(0.5), day()), DbError);
    EXPECT_THROW(Update_Usage_Stock_Tran(kPlant, tranOf(0), 1, day(0.5), kSand, 1, kPlant), DbError);
    EXPECT_EQ(rows(), before);
}

} // namespace usage_stock_test
