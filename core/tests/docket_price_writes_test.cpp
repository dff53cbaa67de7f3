// The additions of dockets and orders read through their shapes, the docket read with a kept statement,
// and the price run's writes on a docket and its additions: each changes only the rows it names.

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/orders/order_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

#include <gtest/gtest.h>

namespace docket_price_writes_test {

// The one row of a list, nothing when it is empty.
template <class Row> std::optional<Row> only(const QList<Row>& rows) {
    // A second row is recorded as a failure but does not stop the test; the first row is still
    // returned for comparison.
    EXPECT_LE(rows.size(), 1);
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
}

int intOf(const SqlRow& v, const char* column) {
    return Row_Value(v, QLatin1String(column)).toInt();
}

struct Addition {
    int plant, number;
    const char* type;
    int code;
    const char* item;
    double qnt;
    qint64 amount;
};

class DocketPriceWritesTest : public DbTest {
protected:
    static void addAddition(const Addition& a) {
        // The quantity goes into both quantity columns and the amount into both amount columns. A
        // price write that later changes one of a pair, or sets them to different values, then
        // shows in the output of additions().
        Insert_Sql_Row(QStringLiteral("XQ_SHD_ADDITION"),
                       {{QStringLiteral("SDA_PLANT"), a.plant},
                        {QStringLiteral("SDA_NUMBER"), a.number},
                        {QStringLiteral("SDA_TYPE"), QLatin1String(a.type)},
                        {QStringLiteral("SDA_CODE"), a.code},
                        {QStringLiteral("SDA_ITEM"), QLatin1String(a.item)},
                        {QStringLiteral("SDA_QNT"), a.qnt},
                        {QStringLiteral("SDA_CALC_QNT"), a.qnt},
                        {QStringLiteral("SDA_AMMOUNT"), a.amount},
                        {QStringLiteral("SDA_AMMOUNT_BASE"), a.amount},
                        {QStringLiteral("SDA_EXPLAIN"), QStringLiteral("x")}});
    }
    // "type code item qnt amount base calc" of each addition of the docket, by type and code.
    static QStringList additions(int plant, int number) {
        QStringList out;
        for (const DocketAdditionRow& a : Read_Docket_Additions(plant, number))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(a.type)
                       .arg(a.code)
                       .arg(a.item)
                       .arg(a.qnt)
                       .arg(a.amount)
                       .arg(a.amountBase)
                       .arg(a.calcQnt);
        return out;
    }
};
SOVRANE_DB_TEST(DocketPriceWritesTest);

TEST_P(DocketPriceWritesTest, RowsReadBackColumnByColumn) {
    const auto docketOf = [](const SqlRow& v) {
        return Read_Docket_Additions(intOf(v, "SDA_PLANT"), intOf(v, "SDA_NUMBER"));
    };
    // The checker gets the row shape and three ways to read: one row found by its keys, many rows
    // by a list of keys, and a key that has no row. The docket read takes plant and number alone,
    // so only() makes sure that a single addition came back.
    Check_Typed_Reader(
        Docket_Addition_Row_Shape(), [&](const SqlRow& v) { return only(docketOf(v)); },
        [](const QList<SqlRow>& list) {
            // The list opens with a key that has no row, so the batch reader meets a miss before
            // the keys that exist.
            QList<QVariantList> keys{{30, 999, QStringLiteral("C"), 1}};
            for (const SqlRow& v : list)
                keys << QVariantList{
                    Row_Value(v, QStringLiteral("SDA_PLANT")), Row_Value(v, QStringLiteral("SDA_NUMBER")),
                    Row_Value(v, QStringLiteral("SDA_TYPE")), Row_Value(v, QStringLiteral("SDA_CODE"))};
            return Docket_Addition_Row_Shape().readRows(keys);
        },
        [] { return only(Read_Docket_Additions(30, 999)); });
    // An order addition is keyed by plant, number and code, with no type as a docket addition has.
    Check_Typed_Reader(
        Order_Addition_Row_Shape(),
        [](const SqlRow& v) {
            return only(Read_Order_Additions(intOf(v, "CORA_PLANT"), intOf(v, "CORA_NUMBER")));
        },
        [](const QList<SqlRow>& list) {
            QList<QVariantList> keys{{30, 999, 1}};
            for (const SqlRow& v : list)
                keys << QVariantList{Row_Value(v, QStringLiteral("CORA_PLANT")),
                                     Row_Value(v, QStringLiteral("CORA_NUMBER")),
                                     Row_Value(v, QStringLiteral("CORA_CODE"))};
            return Order_Addition_Row_Shape().readRows(keys);
        },
        [] { return only(Read_Order_Additions(30, 999)); });
    // Read_Docket_Kept already returns an optional row, so only() is not needed here.
    Check_Typed_Reader(
        Docket_Row_Shape(),
        [](const SqlRow& v) { return Read_Docket_Kept(intOf(v, "SHD_PLANT"), intOf(v, "SHD_NUMBER")); },
        [](const QList<SqlRow>& list) {
            QList<DocketKey> keys{{30, 999}};
            for (const SqlRow& v : list)
                keys << DocketKey(intOf(v, "SHD_PLANT"), intOf(v, "SHD_NUMBER"));
            return Read_Dockets(keys);
        },
        [] { return Read_Docket_Kept(30, 999); });
}

TEST_P(DocketPriceWritesTest, AdditionsOfOneDocketOrOrderInTheirOrder) {
    // The rows go in out of order, and the two OTHER rows share either the plant or the number
    // with docket 1/10. A read that filtered on just one of them would bring an OTHER in.
    for (const Addition& a : {Addition{1, 10, "P", 2, "P2", 1, 0}, Addition{1, 10, "C", 5, "C5", 1, 0},
                              Addition{1, 10, "T", 1, "T1", 1, 0}, Addition{1, 10, "C", -3, "G3", 1, 0},
                              Addition{1, 11, "C", 1, "OTHER", 1, 0}, Addition{2, 10, "C", 1, "OTHER", 1, 0}})
        addAddition(a);
    const auto items = [](const QList<DocketAdditionRow>& rows) {
        QStringList out;
        for (const DocketAdditionRow& r : rows)
            out << r.item;
        return out.join(QLatin1Char(' '));
    };
    // The order is by type and then by code as a number: C -3 comes before C 5, then P 2 and T 1.
    // A type that no row has gives an empty list.
    const struct {
        const char* type;
        const char* items;
    } cases[] = {{"", "G3 C5 P2 T1"}, {"C", "G3 C5"}, {"P", "P2"}, {"T", "T1"}, {"X", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(items(Read_Docket_Additions(1, 10, QLatin1String(c.type))), QLatin1String(c.items))
            << c.type;
    // A value holding SQL text is a value.
    EXPECT_TRUE(Read_Docket_Additions(1, 10, QStringLiteral("C' or '1'='1")).isEmpty());

    // The items are named against the code order: by code -1, 2, 4 they read B1 A2 A4, while
    // sorting by item would give A2 A4 B1.
    for (const auto& [plant, number, code, item] : {std::tuple{5, 7, 4, "A4"}, std::tuple{5, 7, -1, "B1"},
                                                    std::tuple{5, 7, 2, "A2"}, std::tuple{5, 8, 1, "OTHER"}})
        Insert_Sql_Row(QStringLiteral("XQ_ORD_ADDITION"),
                       {{QStringLiteral("CORA_PLANT"), plant},
                        {QStringLiteral("CORA_NUMBER"), number},
                        {QStringLiteral("CORA_CODE"), code},
                        {QStringLiteral("CORA_ITEM"), QLatin1String(item)}});
    QStringList order;
    for (const OrderAdditionRow& a : Read_Order_Additions(5, 7))
        order << a.item;
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("B1 A2 A4"));
    EXPECT_TRUE(Read_Order_Additions(5, 9).isEmpty());
}

TEST_P(DocketPriceWritesTest, AdditionWritesChangeOnlyTheRowsTheyName) {
    // Types C and P share the codes 4 and -7 on docket 10, and docket 11 repeats the C rows. A
    // write that left the type, the code or the docket out of its condition would change a second
    // row.
    for (const Addition& a : {Addition{1, 10, "C", 4, "C4", 2, 100}, Addition{1, 10, "P", 4, "P4", 2, 100},
                              Addition{1, 10, "C", -7, "G7", 1, 0}, Addition{1, 10, "P", -7, "PG7", 1, 0},
                              Addition{1, 11, "C", 4, "C4", 2, 100}, Addition{1, 11, "C", -7, "G7", 1, 0}})
        addAddition(a);
    DocketPriceWrites w;
    // Run twice, as a run does for its second docket: the prepared statements take the new values.
    for (int round = 0; round < 2; ++round) {
        // The carrier write reaches the P row and the customer write the C row. Both set amount,
        // base amount and calculated quantity and leave SDA_QNT at 2; the customer write replaces
        // the item as well. The second round's values remain, so P 4 ends with 5001, 4001 and 3.5.
        w.setCarrierAddition(1, 10, 4, 5000 + round, 4000 + round, 3.5);
        w.setCustomerAddition(1, 10, 4, 700 + round, 600 + round, 1.25, QStringLiteral("NEW"));
    }
    EXPECT_EQ(additions(1, 10), (QStringList{"C -7 G7 1 0 0 1", "C 4 NEW 2 701 601 1.25", "P -7 PG7 1 0 0 1",
                                             "P 4 P4 2 5001 4001 3.5"}));

    // Deleting takes the C rows with a negative code on this docket, here C -7. C 4 stays because
    // its code is positive.
    w.deleteGeneratedAdditions(1, 10);
    // Generated rows are written as type C with zero amounts and a zero calculated quantity. The
    // 60-character explanation tests the cut to 50 checked below.
    w.insertGeneratedAddition(1, 10, -9, QStringLiteral("G9"), 2.5, QString(60, QLatin1Char('e')));
    w.insertGeneratedAddition(1, 10, -8, QStringLiteral("G8"), 1, QStringLiteral("short"));
    // The carrier's generated rows and the other docket's stay.
    EXPECT_EQ(additions(1, 10), (QStringList{"C -9 G9 2.5 0 0 0", "C -8 G8 1 0 0 0", "C 4 NEW 2 701 601 1.25",
                                             "P -7 PG7 1 0 0 1", "P 4 P4 2 5001 4001 3.5"}));
    EXPECT_EQ(additions(1, 11), (QStringList{"C -7 G7 1 0 0 1", "C 4 C4 2 100 100 2"}));
    // Code order puts -9 first and -8 second, which is why the long explanation is read from
    // first() and the short one from at(1).
    const auto rows = Read_Docket_Additions(1, 10, QStringLiteral("C"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().explain, QString(50, QLatin1Char('e')));
    EXPECT_EQ(rows.at(1).explain, QStringLiteral("short"));
}

TEST_P(DocketPriceWritesTest, DocketWritesSetTheirColumnsOnTheirDocket) {
    // Two dockets filled with differing values let a write that reached the wrong row, or a column
    // it was not given, be noticed.
    SqlRow a = Distinct_Row_Values(QStringLiteral("XQ_SHIP_DOCK"), 3);
    SqlRow b = Distinct_Row_Values(QStringLiteral("XQ_SHIP_DOCK"), 4);
    Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), a);
    Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), b);
    const int plant = intOf(a, "SHD_PLANT"), number = intOf(a, "SHD_NUMBER");
    // Dereferencing the optional is valid because both dockets have just been inserted.
    const DocketRow otherBefore = *Read_Docket(intOf(b, "SHD_PLANT"), intOf(b, "SHD_NUMBER"));
    const DocketRow before = *Read_Docket(plant, number);

    DocketPriceWrites w;
    // The first argument picks a statement slot that w keeps between calls; the list names the
    // columns to set.
    w.writeDocket(0, plant, number,
                  {{QStringLiteral("SHD_STATUS"), 7}, {QStringLiteral("SHD_ITEM_PRICE"), 12345}});
    // Another docket through the same statement, then other columns under the same slot and the other slot.
    w.writeDocket(0, 30, 999, {{QStringLiteral("SHD_STATUS"), 8}, {QStringLiteral("SHD_ITEM_PRICE"), 1}});
    // Slot 0 was prepared for SHD_ITEM_PRICE, so a changed column list has to replace its
    // statement. The returned text shows that the new column is in it; running the old statement
    // would put 55 into the item price.
    const QString text = w.writeDocket(
        0, plant, number, {{QStringLiteral("SHD_STATUS"), 9}, {QStringLiteral("SHD_TRANS_COST"), 55}});
    EXPECT_TRUE(text.contains(QLatin1String("SHD_TRANS_COST"))) << text.toStdString();
    w.writeDocket(1, plant, number, {{QStringLiteral("SHD_ACTUAL_DIST"), 42}});

    const DocketRow after = *Read_Docket(plant, number);
    // The values come from different calls: status went from 7 to 9, the item price 12345 is left
    // from the first write, 55 came with the third and the distance 42 through slot 1.
    EXPECT_EQ(after.status, 9);
    EXPECT_EQ(after.itemPrice, 12345);
    EXPECT_EQ(after.transCost, 55);
    EXPECT_DOUBLE_EQ(after.actualDist, 42);
    // Columns that no write named must still hold what they held before.
    EXPECT_EQ(after.transPrice, before.transPrice);
    EXPECT_EQ(after.customer, before.customer);
    const DocketRow other = *Read_Docket(intOf(b, "SHD_PLANT"), intOf(b, "SHD_NUMBER"));
    EXPECT_EQ(other.status, otherBefore.status);
    EXPECT_EQ(other.itemPrice, otherBefore.itemPrice);
    EXPECT_FALSE(Read_Docket(30, 999).has_value());
}

} // namespace docket_price_writes_test
