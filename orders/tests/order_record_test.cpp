// The order's codes and small records: addition kinds that share one code column, the maximum load
// size in hundredths, the contact person's fixed-position remark (also after a trip through the
// database, which keeps texts right-trimmed), and the tables as a fresh database has them.

#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "orders/rows/order_record.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <gtest/gtest.h>

TEST(OrderRecord, AdditionCodesKeepTheirKindAndLine) {
    const struct {
        int code;
        OrderAdditionKind kind;
        int line;
    } cases[] = {
        {7, OrderAdditionKind::Item, 7},
        {-1, OrderAdditionKind::Transport, 1},
        {-99999999, OrderAdditionKind::Transport, 99999999},
        {-100000003, OrderAdditionKind::Technical, 3},
        {0, OrderAdditionKind::None, 0},
        {-100000000, OrderAdditionKind::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Order_Addition_Kind(c.code), c.kind);
        EXPECT_EQ(Order_Addition_Value_Line(c.code), c.line);
        if (c.kind != OrderAdditionKind::None) {
            EXPECT_EQ(Order_Addition_Code(c.kind, c.line), c.code);
        }
    }
}

TEST(OrderRecord, StatusesTheProgramsSet) {
    EXPECT_EQ(No_Active_Mix_Status(OrderStatus::DefaultNew), 8);
    EXPECT_TRUE(Is_Open_Order_Status(99));
    EXPECT_FALSE(Is_Open_Order_Status(OrderStatus::Closed));
    EXPECT_FALSE(Is_Open_Order_Status(OrderStatus::ServedByHand));
}

TEST(OrderRecord, LoadSizeInWholeHundredths) {
    const struct {
        double typed;
        qint64 stored;
    } cases[] = {
        {7.256, 726}, // rounded to 0.01 first: truncating 725.6 would store 725
        {7.26, 726},  // 7.26 x 100 is 725.99999... in binary
        {7.255, 726}, // a half goes up
        {7.254, 725}, {10, 1000}, {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Load_Size_Hundredths(c.typed), c.stored);
    }
    EXPECT_DOUBLE_EQ(Load_Size_From_Hundredths(726), 7.26);
}

TEST(OrderRecord, ContactNameSplit) {
    const struct {
        const char* typed;
        const char* first;
        const char* last;
    } cases[] = {
        {"Dana Levi", "Dana", "Levi"},
        {"Dana,Levi", "Dana", "Levi"},
        {"Levi, Dana Ruth", "Levi,", "Dana Ruth"}, // a blank wins over a comma
        {"Dana L", "Dana", ""},                    // one character after the separator is dropped
        {"Dana,", "Dana", ""},                     // a separator at the end is not kept
        {",Levi", "", "Levi"},
        {"Dana", "Dana", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const OrderContact got = Split_Contact_Name(QString::fromUtf8(c.typed));
        EXPECT_EQ(got.firstName, QString::fromUtf8(c.first));
        EXPECT_EQ(got.lastName, QString::fromUtf8(c.last));
    }
}

TEST(OrderRecord, ContactRemarkLayout) {
    const QString twoWords = Build_Contact_Remark("Dana Levi", "052", "");
    EXPECT_EQ(twoWords.size(), 80);
    EXPECT_EQ(twoWords, QString("Dana").leftJustified(25) + QString("Levi").leftJustified(25) +
                            QString("052").leftJustified(15) + QString(15, u' '));

    // Without a name only the phones are kept.
    const QString noName = Build_Contact_Remark("  ", "052", "03-1234567");
    EXPECT_EQ(noName, QString("052").leftJustified(15) + QString("03-1234567").leftJustified(15));

    // Fields longer than their places are cut.
    const QString longOne = Build_Contact_Remark(QString(30, u'A'), QString(20, u'5'), "");
    EXPECT_EQ(longOne.size(), 80);
    EXPECT_EQ(Parse_Contact_Remark(longOne),
              (OrderContact{QString(25, u'A'), QString(), QString(15, u'5'), QString()}));
}

class OrderRecordDbTest : public DbTest {};
SOVRANE_DB_TEST(OrderRecordDbTest);

TEST_P(OrderRecordDbTest, ContactRemarkReadsBackAfterStorage) {
    const struct {
        const char* name;
        const char* phone1;
        const char* phone2;
        OrderContact expected;
    } cases[] = {
        {"Dana Levi", "052", "", {"Dana", "Levi", "052", ""}},
        {"Dana Levi", "", "03-1234567", {"Dana", "Levi", "", "03-1234567"}},
        {"Dana", "", "", {"Dana", "", "", ""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        Insert_Row("XQ_CUS_ORDER_REMARKS",
                   {"CORR_PLANT_NUM", "CORR_ORDER_NUM", "CORR_DATETIME", "CORR_ACTIVE", "CORR_REMARK"},
                   {3, n, 1.0, "C", Build_Contact_Remark(c.name, c.phone1, c.phone2)});
        auto q = Open_Sql("select CORR_REMARK from XQ_CUS_ORDER_REMARKS where CORR_PLANT_NUM = 3"
                          " and CORR_ORDER_NUM = :N and CORR_ACTIVE = 'C'",
                          {{"N", n}});
        EXPECT_EQ(Parse_Contact_Remark(q->Fields(0).AsString()), c.expected);
    }
}

TEST_P(OrderRecordDbTest, FreshTablesHoldOneColumnPerMeaningAndIntegerCodes) {
    const QSqlDatabase sql = DbBinding(ZQ_DATABASE_OBJECT()).database();
    // The load request form's own field names are not columns: its save maps them onto these.
    for (const char* formField :
         {"SDT_REQ_DATETIME", "SDT_REQ_LEAVE_DATETIME", "SDT_REQ_ARRIVE_ON_JOB", "SDT_DESTINATION",
          "SDT_SUPP_ORDER_QNT", "SDT_PROD_ITEM", "SDT_PROD_QNT", "SDT_PROD_RATIO", "SDT_PROD_WATER_RATIO",
          "SDT_RETURN_TO_PLANT", "SDT_PROD_ITEM_BASE"})
        EXPECT_FALSE(Dialect::columnExists(sql, "XQ_SHD_TEMP", formField)) << formField;
    for (const char* kept :
         {"SDT_REQ_DATE", "SDT_SCHDLD_ON_SITE", "SDT_DEST_NUM", "SDT_ORDER_SUPP_QNT", "SDT_ITEM_PROD",
          "SDT_QNT_PROD", "SDT_PROD_TRIM_WATER_RATIO", "SDT_RET_PLANT_NUM"})
        EXPECT_TRUE(Dialect::columnExists(sql, "XQ_SHD_TEMP", kept)) << kept;

    const struct {
        const char* table;
        const char* column;
    } integers[] = {{"XQ_ORDERS", "COR_ELEMENT"},
                    {"XQ_ORDERS", "COR_MAX_LOAD_SIZE"},
                    {"XQ_SHD_TEMP", "SDT_ELEMENT"},
                    {"XQ_ORDERS_APP", "CORT_ELEMENT"},
                    {"XQ_SHIP_DOCK", "SHD_ELEMENT"}};
    for (const auto& c : integers) {
        const QString type = Dialect::columnType(sql, c.table, c.column);
        EXPECT_TRUE(type.contains("int")) << c.table << "." << c.column << " is " << type.toStdString();
    }
    // A whole number of hundredths reads back as it was stored.
    Insert_Row("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_MAX_LOAD_SIZE", "COR_ELEMENT"},
               {3, 1, Load_Size_Hundredths(7.256), 12});
    EXPECT_EQ(scalar("select COR_MAX_LOAD_SIZE from XQ_ORDERS where COR_NUMBER = 1").toLongLong(), 726);
}
