// The walk-in customer writers on both kinds: a row read back column by column, the number's
// uniqueness, and a delete touching only the customer it names.

#include "core/accounts/walkin_writes.h"

#include "core/db/db.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace walkin_writes_test {

// Each TEST_P body here runs against a database supplied by the DbTest base, and the helpers keep
// the row contents in one place.
class WalkinWritesTest : public DbTest {
protected:
    // Only the number and name vary; the other columns are fixed literals that the read-back test
    // repeats, so change both together. The passport number starts with zeros, so a writer that
    // treated it as a number would show up as 12345.
    void addWalkin(int number, const QString& name) {
        Insert_Walkin_Row({{QStringLiteral("BRANCH_NO"), 3},
                           {QStringLiteral("CUSTOMER_NO"), number},
                           {QStringLiteral("CUSTOMER_NAME"), name},
                           {QStringLiteral("ID_PASSPORT"), QStringLiteral("0012345")},
                           {QStringLiteral("COUNTRY_CODE"), 2},
                           {QStringLiteral("CITY_CODE"), 31},
                           {QStringLiteral("CITY_NAME"), QStringLiteral("Haifa")},
                           {QStringLiteral("ADDRESS"), QStringLiteral("1 Quay St")},
                           {QStringLiteral("COD_CREDIT_CARD_NUM"), QStringLiteral("4580")},
                           {QStringLiteral("COD_CREDIT_CARD_OWNER"), QStringLiteral("D. Levi")},
                           {QStringLiteral("COD_CREDIT_CARD_PIN"), QStringLiteral("sealed")}});
    }
    // A column name cannot be a bound parameter, so it is pasted into the statement; pass only
    // literal names.
    QVariant column(int number, const char* c) {
        return scalar(QStringLiteral("select %1 from XQ_WALKIN_CUST where CUSTOMER_NO = %2")
                          .arg(QLatin1String(c))
                          .arg(number));
    }
    int count() { return scalar("select count(*) from XQ_WALKIN_CUST").toInt(); }
};

TEST_P(WalkinWritesTest, AWalkinReadsBackColumnByColumn) {
    addWalkin(11, QStringLiteral("Levi"));
    const struct {
        const char* column;
        QVariant value;
    } cases[] = {
        {"BRANCH_NO", 3},
        {"CUSTOMER_NAME", QStringLiteral("Levi")},
        {"ID_PASSPORT", QStringLiteral("0012345")},
        {"COUNTRY_CODE", 2},
        {"CITY_CODE", 31},
        {"CITY_NAME", QStringLiteral("Haifa")},
        {"ADDRESS", QStringLiteral("1 Quay St")},
        {"COD_CREDIT_CARD_NUM", QStringLiteral("4580")},
        {"COD_CREDIT_CARD_OWNER", QStringLiteral("D. Levi")},
        {"COD_CREDIT_CARD_PIN", QStringLiteral("sealed")},
    };
    // Both sides are compared as text, so the integer type a database hands back for 3 does not
    // matter. The streamed name tells which column failed.
    for (const auto& c : cases)
        EXPECT_EQ(column(11, c.column).toString(), c.value.toString()) << c.column;
    // The customer number is the key.
    EXPECT_THROW(addWalkin(11, QStringLiteral("Cohen")), DbError);
    // The refused insert must leave the first row alone and add none.
    EXPECT_EQ(count(), 1);
}

TEST_P(WalkinWritesTest, DeleteTakesOnlyTheCustomerNamed) {
    addWalkin(11, QStringLiteral("Levi"));
    addWalkin(12, QStringLiteral("Cohen"));
    // An unknown number is not an error: the delete returns 0 rows and both customers stay.
    EXPECT_EQ(Delete_Walkin_Row(99), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(Delete_Walkin_Row(11), 1);
    EXPECT_EQ(count(), 1);
    // The count alone would also pass if the wrong customer had gone.
    EXPECT_EQ(column(12, "CUSTOMER_NAME").toString(), QStringLiteral("Cohen"));
}

SOVRANE_DB_TEST(WalkinWritesTest);

} // namespace walkin_writes_test
