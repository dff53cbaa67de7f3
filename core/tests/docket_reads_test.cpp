// The docket filters other folders ask: whether dockets of a period still wait for the price run, and
// whether an item was ever delivered.

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace docket_reads_test {

class DocketReadsTest : public DbTest {
protected:
    void addDocket(int plant, int number, double date, int invoiceBranch, int invoiceNo,
                   const QString& item) {
        Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), {{QStringLiteral("SHD_PLANT"), plant},
                                                        {QStringLiteral("SHD_NUMBER"), number},
                                                        {QStringLiteral("SHD_DATE"), date},
                                                        {QStringLiteral("SHD_INVOICE_BRANCH"), invoiceBranch},
                                                        {QStringLiteral("SHD_INVOICE_NO"), invoiceNo},
                                                        {QStringLiteral("SHD_ITEM"), item}});
    }
};

SOVRANE_DB_TEST(DocketReadsTest);

TEST_P(DocketReadsTest, UnpricedDocketsOfAPeriodAndPlants) {
    addDocket(5, 1, 100.25, 0, 0, QStringLiteral("C30"));  // waits for the price run
    addDocket(5, 2, 101.0, -1, -7, QStringLiteral("C30")); // priced: minus company and account
    addDocket(6, 1, 100.5, 0, -3, QStringLiteral("C30"));  // half of the keys only
    addDocket(9, 1, 100.5, 0, 0, QStringLiteral("C25"));   // waits, at another plant
    addDocket(7, 1, 100.5, 12, 40, QStringLiteral("C25")); // invoiced
    struct Case {
        double from, before;
        int plantFrom, plantTo;
        bool expected;
    } cases[] = {
        {100, 101, 5, 5, true},    {100.25, 101, 5, 5, true},  // the first moment counts
        {100.5, 101, 5, 5, false}, {100, 100.25, 5, 5, false}, // the end moment does not
        {101, 102, 5, 5, false},   {100, 101, 6, 8, false},    {100, 101, 6, 9, true},
        {100, 101, 9, 5, false},   {90, 200, 0, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unpriced_Docket_Exists(DateTime(c.from), DateTime(c.before), c.plantFrom, c.plantTo),
                  c.expected)
            << c.from << ".." << c.before << " plants " << c.plantFrom << ".." << c.plantTo;
}

TEST_P(DocketReadsTest, ItemHasDocketsOnlyForItsOwnCode) {
    EXPECT_FALSE(Item_Has_Dockets(QStringLiteral("C30")));
    addDocket(5, 1, 100, 0, 0, QStringLiteral("C30"));
    addDocket(5, 2, 100, 0, 0, QStringLiteral("C30"));
    EXPECT_TRUE(Item_Has_Dockets(QStringLiteral("C30")));
    EXPECT_FALSE(Item_Has_Dockets(QStringLiteral("C3")));
    EXPECT_TRUE(Item_Has_Dockets(QStringLiteral("C30  "))); // typed with blanks after the code
    EXPECT_FALSE(Item_Has_Dockets(QString()));
}

// A docket of an order with the columns the quantity filters look at.
struct OrderDocket {
    int number;
    double qnt;
    double date;
    int cancelRef;
    double partialTranCust;
    int invoiceBranch;
    const char* truck;
};

void addOrderDocket(const OrderDocket& d, int orderNumber = 40) {
    Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"),
                   {{QStringLiteral("SHD_PLANT"), 5},
                    {QStringLiteral("SHD_NUMBER"), d.number},
                    {QStringLiteral("SHD_ORDER_PLANT"), 3},
                    {QStringLiteral("SHD_ORDER_NO"), orderNumber},
                    {QStringLiteral("SHD_QNT"), d.qnt},
                    {QStringLiteral("SHD_DATE"), d.date},
                    {QStringLiteral("SHD_CANCEL_REF"), d.cancelRef},
                    {QStringLiteral("SHD_PARTIAL_TRAN_CUST"), d.partialTranCust},
                    {QStringLiteral("SHD_INVOICE_BRANCH"), d.invoiceBranch},
                    {QStringLiteral("SHD_TRUCK_NO"), QLatin1String(d.truck)}});
}

TEST_P(DocketReadsTest, OrderTotalsAndCreditsOfADocket) {
    EXPECT_EQ(Sum_Order_Dockets_Qnt(3, 40), 0.0); // no docket: 0, not a null read as garbage
    EXPECT_EQ(Sum_Docket_Credits_Qnt(3, 40, 1), 0.0);
    addOrderDocket({1, 8, 100, 0, 0, 0, "T1"});
    addOrderDocket({2, -2.5, 101, 1, 0, 0, "T1"}); // credits docket 1
    addOrderDocket({3, -1, 101, 1, 0, 0, "T1"});   // credits docket 1 again
    addOrderDocket({4, 6, 102, 0, 0, 0, "T2"});
    addOrderDocket({5, -6, 103, 4, 0, 0, "T2"});    // credits docket 4
    addOrderDocket({6, 9, 100, 1, 0, 0, "T1"}, 41); // another order
    EXPECT_DOUBLE_EQ(Sum_Order_Dockets_Qnt(3, 40), 8 - 2.5 - 1 + 6 - 6);
    EXPECT_DOUBLE_EQ(Sum_Order_Dockets_Qnt(3, 41), 9);
    EXPECT_EQ(Sum_Order_Dockets_Qnt(4, 40), 0.0);
    EXPECT_DOUBLE_EQ(Sum_Docket_Credits_Qnt(3, 40, 1), -3.5);
    EXPECT_DOUBLE_EQ(Sum_Docket_Credits_Qnt(3, 40, 4), -6);
    EXPECT_EQ(Sum_Docket_Credits_Qnt(3, 40, 2), 0.0);
    EXPECT_DOUBLE_EQ(Sum_Docket_Credits_Qnt(3, 41, 1), 9); // the order is part of the filter
}

TEST_P(DocketReadsTest, PartialLoadsOfAnOrderBeforeADate) {
    struct Case {
        OrderDocket docket;
        double belowQnt, before;
        bool expected;
    } cases[] = {
        {{1, 3, 100, 0, 0, 0, ""}, 5, 101, true},
        {{1, 3, 100, 0, 0, 0, ""}, 3, 101, false},         // not below the minimum
        {{1, 3, 101, 0, 0, 0, ""}, 5, 101, false},         // dated at the limit
        {{1, -3, 100, 0, 0, 0, ""}, 5, 101, false},        // a credit
        {{1, 0, 100, 0, 0, 0, ""}, 5, 101, false},         // no quantity
        {{1, 3, 100, 0, 1.5, 0, ""}, 5, 101, false},       // already charged a short load
        {{1, 3, 100, 0, 0, 999999999, ""}, 5, 101, false}, // voided
        {{1, 3, 100, 0, 0, 999999998, ""}, 5, 101, true},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("delete from XQ_SHIP_DOCK"));
        addOrderDocket(c.docket);
        EXPECT_EQ(Order_Has_Partial_Docket_Before(3, 40, c.belowQnt, DateTime(c.before)), c.expected)
            << c.docket.qnt << " dated " << c.docket.date << " below " << c.belowQnt << " before "
            << c.before;
        EXPECT_FALSE(Order_Has_Partial_Docket_Before(3, 41, c.belowQnt, DateTime(c.before)));
    }
}

TEST_P(DocketReadsTest, TruckDocketsBetweenTwoTimes) {
    addOrderDocket({1, 8, 100.5, 0, 0, 0, "T1"});
    addOrderDocket({2, 8, 102, 7, 0, 0, "T2"}); // cancelled
    struct Case {
        const char* truck;
        double after, upTo;
        bool expected;
    } cases[] = {
        {"T1", 100, 101, true},   {"T1", 100.5, 101, false}, // the start is left out
        {"T1", 100, 100.5, true},                            // the end counts
        {"T1", 101, 105, false},  {"T2", 100, 105, false},   {"T3", 0, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Truck_Has_Docket_Between(QLatin1String(c.truck), DateTime(c.after), DateTime(c.upTo)),
                  c.expected)
            << c.truck << " " << c.after << ".." << c.upTo;
}

TEST_P(DocketReadsTest, CopiedColumnsReadBack) {
    Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"),
                   {{QStringLiteral("SHD_PLANT"), 5},
                    {QStringLiteral("SHD_NUMBER"), 1},
                    {QStringLiteral("SHD_TARA_WGT"), 11.5},
                    {QStringLiteral("SHD_TOTAL_WGT"), 31.25},
                    {QStringLiteral("SHD_BATCHER"), 17},
                    {QStringLiteral("SHD_EXTERNAL_SUPP"), 2},
                    {QStringLiteral("SHD_RET_SHD_PLANT"), 6},
                    {QStringLiteral("SHD_RET_SHD_NO"), 77},
                    {QStringLiteral("SHD_RET_QNT"), 1.25},
                    {QStringLiteral("SHD_ADD_WATER_ON_SITE"), 40.5},
                    {QStringLiteral("SHD_CHANGED_DEST"), QStringLiteral("T")}});
    const std::optional<DocketRow> d = Read_Docket(5, 1);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->taraWgt, 11.5);
    EXPECT_DOUBLE_EQ(d->totalWgt, 31.25);
    EXPECT_EQ(d->batcher, 17);
    EXPECT_EQ(d->externalSupp, 2);
    EXPECT_EQ(d->retShdPlant, 6);
    EXPECT_EQ(d->retShdNo, 77);
    EXPECT_DOUBLE_EQ(d->retQnt, 1.25);
    EXPECT_DOUBLE_EQ(d->addWaterOnSite, 40.5);
    EXPECT_EQ(d->changedDest, "T");
    EXPECT_FALSE(Read_Docket(5, 2));
    const QHash<DocketKey, DocketRow> many = Read_Dockets({{5, 1}, {5, 2}, {5, 1}});
    ASSERT_EQ(many.size(), 1);
    EXPECT_EQ(many.value({5, 1}).retShdNo, 77);
}

// Every load request save looks up the truck's last dockets by its number: the number leads an index,
// so the lookup reads that truck's dockets alone, newest first, however many dockets the plants hold.
TEST_P(DocketReadsTest, ATrucksDocketsAreFoundThroughTheTruckNumber) {
    for (int n = 1; n <= 40; ++n)
        Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"),
                       {{QStringLiteral("SHD_PLANT"), 5},
                        {QStringLiteral("SHD_NUMBER"), n},
                        {QStringLiteral("SHD_TRUCK_NO"), QString::number(n % 8)}});
    const QString sql = QStringLiteral("select SHD_PLANT, SHD_NUMBER from XQ_SHIP_DOCK where SHD_TRUCK_NO = "
                                       "'3' order by SHD_NUMBER desc");
    QStringList plan;
    // PostgreSQL would scan a table this small: asked not to, it shows whether an index serves.
    if (isPg())
        exec("set enable_seqscan = off");
    auto q = Open_Sql((isPg() ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql);
    for (; !q->Eof(); q->Next())
        plan << q->Fields(isPg() ? 0 : 3).AsString();
    if (isPg())
        exec("reset enable_seqscan");
    EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QStringLiteral("XQ_SHIP_DOCK_I6"), Qt::CaseInsensitive))
        << plan.join(QLatin1Char('\n')).toStdString();
}

} // namespace docket_reads_test
