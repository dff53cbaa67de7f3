// The docket filters other folders ask: whether dockets of a period still wait for the price run, and
// whether an item was ever delivered.

#include "core/db/db_statements.h"
#include "core/records/docket_rows.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace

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
