// Production tickets: the rows of an item's plants and units with their mix mark, the rebuild that
// writes the next version and raises the row, a status that is not a number, the history below the
// last version, and the right to change the book before any write.

#include "core/runtime/app_context.h"
#include "production/design/prod_tickets.h"
#include "production/tests/mix_design_fixture.h"

#include <gtest/gtest.h>

// Calls the production ticket functions without a screen and reads the tables back to see what
// they wrote. Each test seeds item rows and unit versions over the shared plant, units and general
// recipe, makes its calls, and compares the ProdWrite outcome with versions() and rowValue(). A
// refused call has to leave the tables as they were, so outcome and content are checked together.
// Rights depend on the login and the book's group, which outsideTheBooksGroup() sets apart.
class ProdTicketsTest : public MixDesignTest {
protected:
    static constexpr int kPlant = 3, kUnit = 2, kHot = 70;

    void SetUp() override {
        MixDesignTest::SetUp();
        clock->set(day().toQDateTime());
        rawMats({{kHot}});
        Insert_Row(QStringLiteral("XQ_ITEMS"), {"ITEM_CODE", "DESCRIPTION"},
                   {kItem, QStringLiteral("Concrete 30")});
        Insert_Row(QStringLiteral("XQ_BR_PL"), {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"},
                   {kPlant, QStringLiteral("North"), QStringLiteral("F")});
        // Unit 1 has no silo and serves as the other unit, where a stray row or version would show
        // up.
        for (int unit : {1, kUnit})
            Insert_Row(QStringLiteral("XQ_BATCH_UNITS"), {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"},
                       {kPlant, unit, QStringLiteral("Unit %1").arg(unit)});
        Insert_Row(QStringLiteral("XQ_BU_SILOS"),
                   {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT",
                    "BUS_SCREEN_SIZE"},
                   {kPlant, kUnit, 1, kHot, 100, 0});
        mix(kItem, {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}, {kWaterRm, 170}});
    }
    // The change date is set 20 days back, so a write that renews it can be told from one that
    // does not.
    void itemRow(int plant, int unit, int lastVer, int status = 0) {
        Insert_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
                   {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
                    "BBI_BATCH_UNIT", "BBI_LAST_VER", "BBI_STATUS", "BBI_LAST_MODIF_DATE"},
                   {1, 0, 0, kItem, plant, unit, lastVer, status, day(-20).days()});
    }
    // Inserts only the header of a version, without component lines, which is enough for tests
    // that look at numbers and dates.
    void unitVersion(int unit, int ver, DateTime active) {
        Insert_Row(QStringLiteral("XQ_BBK_MIX_TICKETS"),
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE"},
                   {1, 0, 0, kItem, kPlant, unit, ver, active.days()});
    }
    // Returns the version numbers of one unit of plant 3 in rising order, and an empty list if
    // there are none. The query does not filter by book or item.
    QList<int> versions(int unit) {
        auto q = Open_Sql(QStringLiteral("select BBM_VER_NO from XQ_BBK_MIX_TICKETS where BBM_PLANT = :P"
                                         " and BBM_BATCH_UNIT = :U order by BBM_VER_NO"),
                          {{"P", kPlant}, {"U", unit}});
        QList<int> out;
        for (; !q->Eof(); q->Next())
            out << int(q->Fields(0).AsInteger());
        return out;
    }
    // The column name is pasted into the SQL, so pass literals. Only plant and unit select the
    // row, so a test should keep one row for each pair.
    QVariant rowValue(const char* column, int unit = kUnit) {
        return scalar(
            QStringLiteral("select %1 from XQ_BATCH_BOOK_ITEMS where BBI_PLANT = %2 and BBI_BATCH_UNIT = %3")
                .arg(QLatin1String(column))
                .arg(kPlant)
                .arg(unit));
    }
    // The update has no condition and moves every book to group 6, while user 7 is only in group
    // 5. Rows are seeded directly, so this can be called after them.
    void outsideTheBooksGroup() {
        exec(QStringLiteral("update XQ_BATCH_BOOKS set BBK_RESPONSIBLE_GRP = 6"));
        appContext().login.userId = 7;
        appContext().login.groups = QStringList{QStringLiteral("5")};
    }
};

TEST_P(ProdTicketsTest, RowsOfPlantsAndUnitsWithTheirMixMark) {
    itemRow(0, 0, 1); // the general row is not listed
    itemRow(kPlant, kUnit, 2, 4);
    itemRow(kPlant, 1, 0);
    unitVersion(kUnit, 2, day(-2));
    const QList<ProdTicketRow> rows = Read_Prod_Tickets(1, kItem);
    ASSERT_EQ(rows.size(), 2);
    // Unit 1 comes first although its row was inserted last, so the list does not follow the order
    // of insertion. Only unit 2 has a stored version, hence its mark.
    EXPECT_EQ(rows[0].batchUnit, 1);
    EXPECT_FALSE(rows[0].hasMix);
    EXPECT_EQ(rows[1].plantName, QStringLiteral("North"));
    EXPECT_EQ(rows[1].unitDescription, QStringLiteral("Unit 2"));
    EXPECT_EQ(rows[1].lastVersion, 2);
    EXPECT_EQ(rows[1].status, 4);
    EXPECT_TRUE(rows[1].hasMix);
    EXPECT_TRUE(Read_Prod_Tickets(1, QStringLiteral("OTHER")).isEmpty());
}

TEST_P(ProdTicketsTest, RebuildWritesTheNextVersionAndRaisesTheRow) {
    itemRow(kPlant, kUnit, 3);
    // The row stands at 3, so the rebuild writes version 4. The old 4 and the 6 lie above the last
    // version and have to go: 1, 2, 3, 4, 6 becomes 1, 2, 3, 4 with a new 4.
    for (int ver : {1, 2, 3, 4, 6})
        unitVersion(kUnit, ver, day(-10 + ver));
    ASSERT_EQ(Rebuild_Prod_Ticket(1, kItem, kPlant, kUnit, 3, kSieves, QStringLiteral("7")), ProdWrite::Done);
    EXPECT_EQ(versions(kUnit), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(rowValue("BBI_LAST_VER").toInt(), 4);
    EXPECT_EQ(rowValue("BBI_STATUS").toInt(), 7);
    // A rebuild stores the clock's value as it is, whereas Update_Prod_Status stores whole days
    // only.
    EXPECT_DOUBLE_EQ(rowValue("BBI_LAST_MODIF_DATE").toDouble(), day().days());
    // The hot bin took the aggregates.
    EXPECT_GT(
        scalar(QStringLiteral("select count(*) from XQ_BBK_MIX_COMP where BBC_PLANT = %1 and BBC_VER_NO = 4"
                              " and BBC_RM_CODE = %2")
                   .arg(kPlant)
                   .arg(kHot))
            .toInt(),
        0);
}

TEST_P(ProdTicketsTest, StatusIsAWholeNumberOrNothingIsWritten) {
    itemRow(kPlant, kUnit, 3, 1);
    // The cases share one row and depend on their order. 5 and then 8 are stored, spaces around
    // the number being allowed, and each refused text after that must leave the 8 in place.
    const struct {
        const char* text;
        ProdWrite outcome;
        int status;
    } cases[] = {
        {"5", ProdWrite::Done, 5},        {" 8 ", ProdWrite::Done, 8},
        {"", ProdWrite::BadStatus, 8},    {"1 or 1=1", ProdWrite::BadStatus, 8},
        {"2.5", ProdWrite::BadStatus, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Update_Prod_Status(1, kItem, kPlant, kUnit, QString::fromLatin1(c.text)), c.outcome)
            << c.text;
        EXPECT_EQ(rowValue("BBI_STATUS").toInt(), c.status) << c.text;
    }
    // Changed today, without the time of day.
    EXPECT_DOUBLE_EQ(rowValue("BBI_LAST_MODIF_DATE").toDouble(), std::floor(day().days()));
    // A bad status also stops a rebuild before it writes, as the empty version list below shows.
    EXPECT_EQ(Rebuild_Prod_Ticket(1, kItem, kPlant, kUnit, 3, kSieves, QStringLiteral("x")),
              ProdWrite::BadStatus);
    EXPECT_TRUE(versions(kUnit).isEmpty());
}

TEST_P(ProdTicketsTest, WithoutTheRightNothingIsWritten) {
    itemRow(kPlant, kUnit, 3, 1);
    outsideTheBooksGroup();
    EXPECT_EQ(Rebuild_Prod_Ticket(1, kItem, kPlant, kUnit, 3, kSieves, QStringLiteral("2")),
              ProdWrite::NoRight);
    // The calls for a new ticket aim at unit 1, which has no row or version yet, so anything
    // written in spite of the refusal would be seen.
    EXPECT_EQ(Rebuild_New_Prod_Ticket(1, kItem, kPlant, 1, kSieves), ProdWrite::NoRight);
    EXPECT_EQ(Update_Prod_Status(1, kItem, kPlant, kUnit, QStringLiteral("2")), ProdWrite::NoRight);
    EXPECT_EQ(Record_Prod_Ticket(1, kItem, kPlant, 1, 0, QStringLiteral("0")), ProdWrite::NoRight);
    EXPECT_TRUE(versions(kUnit).isEmpty());
    EXPECT_TRUE(versions(1).isEmpty());
    EXPECT_EQ(rowValue("BBI_LAST_VER").toInt(), 3);
    EXPECT_EQ(rowValue("BBI_STATUS").toInt(), 1);
    // Still the one seeded row, so Record_Prod_Ticket added none for unit 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQ_BATCH_BOOK_ITEMS")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQ_BBK_RAW_SRC")).toInt(), 0);
}

TEST_P(ProdTicketsTest, NewRebuildsVersionZeroAndTheEditorsVersionMakesTheRow) {
    ASSERT_EQ(Rebuild_New_Prod_Ticket(1, kItem, kPlant, kUnit, kSieves), ProdWrite::Done);
    EXPECT_EQ(versions(kUnit), QList<int>{0});
    // Version 1 is never stored in this test. Record_Prod_Ticket takes the number it is given and
    // makes the row from it.
    ASSERT_EQ(Record_Prod_Ticket(1, kItem, kPlant, kUnit, 1, QStringLiteral("0")), ProdWrite::Done);
    EXPECT_EQ(rowValue("BBI_LAST_VER").toInt(), 1);
    EXPECT_EQ(rowValue("BBI_STATUS").toInt(), 0);
    // Without a general recipe in force nothing is written.
    EXPECT_EQ(Rebuild_New_Prod_Ticket(1, QStringLiteral("NONE"), kPlant, 1, kSieves), ProdWrite::NoRecipe);
    EXPECT_TRUE(versions(1).isEmpty());
}

TEST_P(ProdTicketsTest, HistoryListsVersionsBelowTheLastNewestActiveFirst) {
    unitVersion(kUnit, 1, day(-5));
    unitVersion(kUnit, 2, day(-9)); // activated earlier than version 1
    unitVersion(kUnit, 3, day(-1));
    unitVersion(kUnit, 4, day(-0.5));
    unitVersion(1, 1, day(-3)); // another unit
    QList<int> listed;
    // The last version is an argument, so no item row is needed. With 4 given, version 4 drops out
    // and the rest sort by active date: 3 at day(-1), 1 at day(-5), 2 at day(-9). Sorting by
    // number would give 3, 2, 1.
    for (const RecipeHeader& h : Prod_Ticket_History(1, kItem, kPlant, kUnit, 4))
        listed << h.version;
    EXPECT_EQ(listed, (QList<int>{3, 1, 2}));
}

SOVRANE_DB_TEST(ProdTicketsTest);
