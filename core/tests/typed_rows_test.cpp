// Typed rows: the dataset's typed field reads, the column list and builder of a join, the readers by
// key and by many keys, and the truck and docket rows read back column by column.

#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/db/typed_rows.h"
#include "core/dockets/docket_rows.h"
#include "core/trucks/truck_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

namespace typed_rows_test {

// A small row over the items table, to drive the shared machinery with a text key.
struct ItemBit {
    // The four members stand in the same order as the columns in itemBits(), and each type picks
    // the read used for its column: text, real or flag.
    QString code;
    QString description;
    double factor = 0;
    bool unTaxed = false;
};

// The shape is built on the first call and shared by the cases after that. Its second argument
// names the key column, and the list pairs each column with the member it fills. The order of the
// list is also the order in which columnList writes the columns, so moving a pair changes the text
// expected in the join case.
const RowShape<ItemBit>& itemBits() {
    static const RowShape<ItemBit> shape(QStringLiteral("XQ_ITEMS"), {QStringLiteral("ITEM_CODE")},
                                         {{"ITEM_CODE", &ItemBit::code},
                                          {"DESCRIPTION", &ItemBit::description},
                                          {"ITM_BASE_FACTOR", &ItemBit::factor},
                                          {"UN_TAXED", &ItemBit::unTaxed}});
    return shape;
}

class TypedRowsTest : public DbTest {
protected:
    // unTaxed is the stored letter, "T" or "F", not a bool: the column holds text, and turning it
    // into a flag is part of what the reads are tested for.
    void addItem(const QString& code, const QString& description, double factor, const QString& unTaxed) {
        Insert_Sql_Row(QStringLiteral("XQ_ITEMS"), {{QStringLiteral("ITEM_CODE"), code},
                                                    {QStringLiteral("DESCRIPTION"), description},
                                                    {QStringLiteral("ITM_BASE_FACTOR"), factor},
                                                    {QStringLiteral("UN_TAXED"), unTaxed}});
    }
};
SOVRANE_DB_TEST(TypedRowsTest);

TEST_P(TypedRowsTest, DatasetReadsFieldsByType) {
    // The name ends in two blanks so the text read has something to trim, and the date is a day
    // count with half a day in it, so a read that dropped the fraction would show.
    Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"), {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), 7},
                                                  {QStringLiteral("NAME"), QStringLiteral("Beton  ")},
                                                  {QStringLiteral("CUSTOMER"), QStringLiteral("T")},
                                                  {QStringLiteral("SUPPLIER"), QStringLiteral("F")},
                                                  {QStringLiteral("CREATION_DATE"), 46000.5},
                                                  {QStringLiteral("MAXIMUM_CREDIT"), 1234.75}});
    Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"), {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), 8}});
    // The order puts code 7 first. Opening leaves the dataset on that row, so the reads below need
    // no First(), and one Next() reaches code 8.
    const auto q = Open_Sql(QStringLiteral("select * from XQ_SUP_CUS order by SUPPLIER_CUSTOMER_CODE"));
    // The name is given in small letters and the next read uses capitals: columns are found
    // without regard to case.
    EXPECT_EQ(intOf(*q, QStringLiteral("supplier_customer_code")), 7);
    EXPECT_EQ(bigintOf(*q, QStringLiteral("SUPPLIER_CUSTOMER_CODE")), 7);
    EXPECT_EQ(textOf(*q, QStringLiteral("NAME")), "Beton");
    EXPECT_TRUE(flagOf(*q, QStringLiteral("CUSTOMER")));
    EXPECT_FALSE(flagOf(*q, QStringLiteral("SUPPLIER")));
    EXPECT_DOUBLE_EQ(dateOf(*q, QStringLiteral("CREATION_DATE")).days(), 46000.5);
    EXPECT_DOUBLE_EQ(realOf(*q, QStringLiteral("MAXIMUM_CREDIT")), 1234.75);
    // A row of nulls reads as zeros, empty text, no flag and a null date.
    q->Next();
    EXPECT_EQ(intOf(*q, QStringLiteral("CUSTOMERS_STATUS")), 0);
    EXPECT_EQ(textOf(*q, QStringLiteral("NAME")), "");
    EXPECT_FALSE(flagOf(*q, QStringLiteral("CUSTOMER")));
    EXPECT_DOUBLE_EQ(dateOf(*q, QStringLiteral("CREATION_DATE")).days(), 0);
    // A column the query lacks must throw, since a quiet 0 could not be told from the null read as
    // 0 above.
    EXPECT_THROW(intOf(*q, QStringLiteral("NO_SUCH_COLUMN")), DbError);
}

TEST_P(TypedRowsTest, JoinReadsTwoRowsUnderTheirAliases) {
    addItem(QStringLiteral("C30"), QStringLiteral("Concrete 30"), 2.5, QStringLiteral("T"));
    addItem(QStringLiteral("P1"), QStringLiteral("Pump"), 1, QStringLiteral("F"));
    // The same table twice under two aliases: each builder reads its own columns.
    EXPECT_EQ(itemBits().columnList(QStringLiteral("A")),
              "A.ITEM_CODE as A_ITEM_CODE, A.DESCRIPTION as A_DESCRIPTION, A.ITM_BASE_FACTOR as "
              "A_ITM_BASE_FACTOR, A.UN_TAXED as A_UN_TAXED");
    // Each alias is pinned to one code, so the join gives exactly one row. The column lists rename
    // every column with its alias, without which both halves would return columns of the same
    // names.
    const auto q = Open_Sql(
        QStringLiteral("select %1, %2 from XQ_ITEMS A, XQ_ITEMS B where A.ITEM_CODE = 'C30' "
                       "and B.ITEM_CODE = 'P1'")
            .arg(itemBits().columnList(QStringLiteral("A")), itemBits().columnList(QStringLiteral("B"))));
    // Both builders stand on the same open dataset and read its current row; only the alias prefix
    // keeps their columns apart.
    const RowBuilder<ItemBit> a(itemBits(), *q, QStringLiteral("A"));
    const RowBuilder<ItemBit> b(itemBits(), *q, QStringLiteral("B"));
    const ItemBit first = a.build();
    const ItemBit second = b.build();
    EXPECT_EQ(first.code, "C30");
    EXPECT_EQ(first.description, "Concrete 30");
    EXPECT_DOUBLE_EQ(first.factor, 2.5);
    EXPECT_TRUE(first.unTaxed);
    EXPECT_EQ(second.code, "P1");
    EXPECT_FALSE(second.unTaxed);
    // A builder whose columns the query lacks fails at once instead of reading zeros.
    EXPECT_THROW(RowBuilder<ItemBit>(itemBits(), *q, QStringLiteral("C")), DbError);
}

TEST_P(TypedRowsTest, ReadersByKeyAndByManyKeys) {
    // The codes run from I0000 to I0649, padded to four digits, and the factor equals the number,
    // so a row can be checked against its key: I0100 must carry 100.
    for (int i = 0; i < 650; ++i)
        addItem(QStringLiteral("I%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Item %1").arg(i), i,
                QStringLiteral("F"));

    // found is the number of rows expected back and statements the number of SQL statements the
    // read may run for them.
    struct Case {
        const char* what;
        QList<QString> keys;
        int found;
        int statements;
    };
    const Case cases[] = {
        {"no keys run no statement", {}, 0, 0},
        {"a key with trailing blanks and another case", {QStringLiteral("i0001  ")}, 1, 1},
        {"a missing key is left out", {QStringLiteral("I0002"), QStringLiteral("NONE")}, 1, 1},
        {"a repeated key is read once", {QStringLiteral("I0003"), QStringLiteral("I0003")}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key is a list with one value for each key column. This shape has one key column, so
        // each list holds a single code.
        QList<QVariantList> keys;
        for (const QString& k : c.keys)
            keys.append(QVariantList{k});
        // The statement count is a running total, so only the difference around the call says what
        // the read cost.
        const qint64 before = TQZRZQQuery::statementCount();
        const std::vector<ItemBit> rows = itemBits().readRows(keys);
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, c.statements);
        EXPECT_EQ(int(rows.size()), c.found);
    }

    // Many keys: all found, in key order, across statements of a few hundred keys each.
    QList<QString> all;
    // The keys are given from the highest down, the reverse of the order in which the rows were
    // inserted.
    for (int i = 649; i >= 0; --i)
        all << QStringLiteral("I%1").arg(i, 4, 10, QLatin1Char('0'));
    const qint64 before = TQZRZQQuery::statementCount();
    const QHash<QString, ItemBit> keyed = itemBits().readKeyed(all, &ItemBit::code);
    // Three statements for 650 keys fit full batches of 217 to 324 keys: 300, for example, gives
    // 300, 300 and 50. A batch size outside that range changes this count.
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 3);
    ASSERT_EQ(keyed.size(), 650);
    EXPECT_EQ(keyed.value(QStringLiteral("I0649")).description, "Item 649");
    EXPECT_DOUBLE_EQ(keyed.value(QStringLiteral("I0100")).factor, 100);

    // A key holding SQL text is a value, never part of the statement.
    EXPECT_FALSE(itemBits().read({QStringLiteral("I0001' or '1'='1")}).has_value());
    // Two values for a key of one column are refused with an exception, not cut down to the first
    // value.
    EXPECT_THROW(itemBits().read({QStringLiteral("I0001"), 2}), DbError);
}

TEST_P(TypedRowsTest, TruckAndDocketRowsReadBackColumnByColumn) {
    // The pair is plant first, then number; Read_Docket below takes first and second in that
    // order.
    const auto docketKey = [](const SqlRow& v) {
        return DocketKey(Row_Value(v, QStringLiteral("SHD_PLANT")).toInt(),
                         Row_Value(v, QStringLiteral("SHD_NUMBER")).toInt());
    };
    Check_Typed_Reader(
        Truck_Row_Shape(),
        [](const SqlRow& v) { return Read_Truck(Row_Value(v, QStringLiteral("TRU_ID")).toInt()); },
        [](const QList<SqlRow>& list) {
            // The list opens with 999, the same id the last lambda reads alone, so the read by
            // many keys gets one key more than the rows in the list supply.
            QList<int> ids{999};
            for (const SqlRow& v : list)
                ids << Row_Value(v, QStringLiteral("TRU_ID")).toInt();
            return Read_Trucks(ids);
        },
        [] { return Read_Truck(999); });
    Check_Typed_Reader(
        Docket_Row_Shape(),
        [&](const SqlRow& v) { return Read_Docket(docketKey(v).first, docketKey(v).second); },
        [&](const QList<SqlRow>& list) {
            // As with the trucks, an extra key goes first, here plant 30 with number 999, the pair
            // the last lambda reads alone.
            QList<DocketKey> keys{{30, 999}};
            for (const SqlRow& v : list)
                keys << docketKey(v);
            return Read_Dockets(keys);
        },
        [] { return Read_Docket(30, 999); });
}

} // namespace typed_rows_test
