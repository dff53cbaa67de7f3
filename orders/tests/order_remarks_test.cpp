// The remarks of orders held in memory: which rows each list loads, what the grid shows, what a save
// writes back (history rows, directions, remarks that arrived meanwhile) and the read mark.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "orders/details/order_remarks.h"
#include "orders/tests/orders_fixture.h"

#include <functional>
#include <map>

namespace order_remarks_test {

// The string grid as the manager leaves it.
class RecordingGrid final : public RemarksGrid {
public:
    // Counts the heading row too, so a list of n records has n + 1 rows.
    int rows = 0;
    bool fixed = false;
    // Keyed by row and then column, the reverse of setCell's parameter order.
    std::map<std::pair<int, int>, QString> cells; // (row, column)
    std::map<int, bool> hidden;
    void setRowCount(int r, bool f) override {
        rows = r;
        fixed = f;
    }
    void setCell(int column, int row, const QString& text) override { cells[{row, column}] = text; }
    void setRowHidden(int row, bool h) override { hidden[row] = h; }
    // A cell that was never written reads as empty text, so a test can compare a whole row without
    // knowing which cells the manager skips.
    QString cell(int row, int column) const {
        const auto it = cells.find({row, column});
        return it == cells.end() ? QString() : it->second;
    }
};

// Fixture for TRemarks_grid_manager: it stores remarks directly in the table, lets the manager
// load and edit them against a recording grid, and reads the table back after a save. Time comes
// from the test clock, so the stamps on new remarks are known.
class OrderRemarksTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // User 5 is the one who writes in these tests: the id ends up in last_modif_user, and the
        // name "dana" in the grid and in SenderName.
        appContext().login.userId = 5;
        insertRow("XQUSERS", {"USERID", "IDENTIFICATION"}, {5, "dana"});
        // These lines supply the descriptions the grid shows beside the codes, such as "Pump" for
        // type 4 and "Office" for direction 1.
        putValueLine(kRemarkTypes, 4, "Pump", {});
        putValueLine(kRemarkDirections, 1, "Office", {});
        putValueLine(kRemarkDirections, 3, "App", {});
        putValueLine(kRemarkStatuses, 11, "Outgoing new", {});
    }
    // A stored remark created the given minutes before ten; a null direction or status stays null.
    void stored(int order, double minutes, const char* active, const QVariant& sender, const QVariant& status,
                const QString& text, int plant = kPlant) {
        // Minutes count backwards from ten: 30 is 09:30, and -1 is 10:01, later than the clock's
        // starting time.
        const DateTime at = ten(-minutes);
        insertRow("XQ_CUS_ORDER_REMARKS",
                  {"CORR_PLANT_NUM", "CORR_ORDER_NUM", "CORR_DATETIME", "CORR_LAST_MODIF", "CORR_ACTIVE",
                   "CORR_TYPE", "CORR_REMARK", "SenderDirection", "RecieverDirection", "SendStatus",
                   "SenderName"},
                  {plant, order, at.days(), at.days(), active, 4, text, sender, 1, status, "app"});
    }
    // Records are numbered from 1, in step with the grid rows below the heading. Replaced and
    // deleted records still in the list are included.
    QStringList texts(const TRemarks_grid_manager& m) {
        QStringList out;
        for (int r = 1; r <= m.Count(); ++r)
            out << m.Record(r).remark;
        return out;
    }
    // The order's rows as "text active direction status", oldest first.
    QStringList rows(int order) {
        auto q =
            Open_Sql("select CORR_REMARK, CORR_ACTIVE, SenderDirection, SendStatus from XQ_CUS_ORDER_REMARKS "
                     "where CORR_PLANT_NUM = 3 and CORR_ORDER_NUM = :O order by CORR_DATETIME, CORR_ACTIVE",
                     {{"O", order}});
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q->Fields(0).AsString(), q->Fields(1).AsString(), q->Fields(2).AsString(),
                            q->Fields(3).AsString());
        return out;
    }
    void save(TRemarks_grid_manager& m, int order) {
        DbTransaction t;
        m.SaveToDB(kPlant, order);
        t.commit();
    }
    // Moves the clock on, so that whatever is written next gets a later stamp than the records
    // before it.
    void later(int seconds) { clock->set(clock->now().addSecs(seconds)); }
    RecordingGrid grid;
};
SOVRANE_DB_TEST(OrderRemarksTest);

TEST_P(OrderRemarksTest, EachListLoadsItsActiveRowsNewestFirst) {
    // The minutes fall from 30 to 2, so the newest remark is stored last and a list in insertion
    // order would fail. The "F" and "C" rows must stay out of all three lists, and so must the row
    // of plant 4.
    stored(900, 30, "T", 1, 11, "sent");
    stored(900, 20, "T", 3, 1, "received");
    stored(900, 10, "T", QVariant(), QVariant(), "no direction");
    stored(900, 5, "F", 3, 1, "replaced");
    stored(900, 4, "C", QVariant(), QVariant(), "contact");
    stored(901, 3, "T", 3, 1, "another order");
    stored(901, 2, "T", 1, 11, "sent elsewhere", 4);
    // A RemarkMode value takes the place of the order number and makes the list span the plant's
    // orders: Incoming returns remarks of both 901 and 900. The remark without a direction appears
    // under its order but in neither mode.
    const struct {
        int order;
        QStringList texts;
    } cases[] = {
        {900, {"no direction", "received", "sent"}},
        {RemarkMode::Outgoing, {"sent"}},
        {RemarkMode::Incoming, {"another order", "received"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        TRemarks_grid_manager m;
        m.Initialize(kPlant, c.order, &grid);
        EXPECT_EQ(texts(m), c.texts);
        EXPECT_EQ(grid.rows, c.texts.size() + 1);
    }
}

TEST_P(OrderRemarksTest, TheGridShowsEachRecordWithItsDescriptionsAndHidesReplacedOnes) {
    TRemarks_grid_manager m;
    m.Initialize(kPlant, 900, &grid);
    // An empty list leaves just the heading row, and the fixed flag stays off until a record
    // stands below it.
    EXPECT_EQ(grid.rows, 1);
    EXPECT_FALSE(grid.fixed);
    // Arguments are the type, the receiving direction and the text. The sending side is filled in
    // by the manager: direction 1, status 11, the clock's time and the logged-in user.
    m.AddRecord(4, 3, "bring the pump");
    EXPECT_EQ(grid.rows, 2);
    EXPECT_TRUE(grid.fixed);
    const QStringList expected = {"",
                                  "3",
                                  "900",
                                  "1",
                                  "Office",
                                  "3",
                                  "App",
                                  "11",
                                  "Outgoing new",
                                  "4",
                                  "Pump",
                                  "bring the pump",
                                  "05/03/2026 10:00:00",
                                  "dana"};
    for (int c = 0; c < kRemarksGridColumns; ++c)
        EXPECT_EQ(grid.cell(1, c), expected[c]) << c;
    m.DeleteRecord(1);
    EXPECT_TRUE(grid.hidden[1]);
    EXPECT_EQ(grid.rows, 2); // the deleted record keeps its hidden row
}

TEST_P(OrderRemarksTest, UpdatingShowsTheNewVersionInTheNextRowUnsent) {
    stored(900, 30, "T", 1, 11, "first");
    stored(900, 20, "T", 1, 11, "second");
    TRemarks_grid_manager m;
    m.Initialize(kPlant, 900, &grid);
    later(1);
    // The last argument is the row being changed. Row 1 is "second", the newest; it stays there
    // hidden, its new version takes row 2, and "first" moves down to row 3.
    m.UpdateRecord(4, 2, "second, changed", 1);
    EXPECT_EQ(texts(m), QStringList({"second", "second, changed", "first"}));
    EXPECT_TRUE(grid.hidden[1]);
    EXPECT_FALSE(grid.hidden[2]);
    EXPECT_EQ(grid.cell(2, 3), "0"); // direction and status 0 until the save
    EXPECT_EQ(grid.cell(2, 7), "0");
    EXPECT_EQ(m.Record(1).last_modif_user, 5);
}

TEST_P(OrderRemarksTest, SavingWritesTheListBackAsThisProgramsMessages) {
    struct Case {
        const char* what;
        std::function<void(TRemarks_grid_manager&)> edit;
        QStringList rows; // oldest first
    };
    // Wraps an edit so that the clock moves on one second before it runs. The wrapper is a
    // function itself, which is why the cases call its result with (m) at once.
    const auto step = [this](std::function<void(TRemarks_grid_manager&)> f) {
        return [this, f](TRemarks_grid_manager& m) {
            later(1);
            f(m);
        };
    };
    const Case cases[] = {
        {"nothing changed: an incoming message goes back as sent by this program",
         [](TRemarks_grid_manager&) {},
         {"loaded T 1 11"}},
        {"a remark added and deleted before the save is never written",
         [&](TRemarks_grid_manager& m) {
             step([](TRemarks_grid_manager& m) { m.AddRecord(0, 2, "gone"); })(m);
             // The added remark was put after the loaded one, so it is row 2.
             m.DeleteRecord(2);
         },
         {"loaded T 1 11"}},
        {"editing twice writes the loaded version as history and the last one",
         [&](TRemarks_grid_manager& m) {
             // The first update puts "middle" in row 2, and the second, aimed at row 2, puts
             // "last" in row 3. Of the three versions the save writes the loaded one as "F" and
             // the last as "T"; "middle" never reached the table, so it leaves no history.
             step([](TRemarks_grid_manager& m) { m.UpdateRecord(0, 2, "middle", 1); })(m);
             step([](TRemarks_grid_manager& m) { m.UpdateRecord(0, 2, "last", 2); })(m);
         },
         {"loaded F 1 11", "last T 1 11"}},
        {"a deleted loaded remark stays as history",
         [&](TRemarks_grid_manager& m) { m.DeleteRecord(1); },
         {"loaded F 1 11"}},
        {"a remark that arrived while the list was open stays",
         [&](TRemarks_grid_manager& m) {
             step([this](TRemarks_grid_manager& m) {
                 // Stored behind the manager's back at 10:01, after the list was loaded. It must
                 // survive the save with its own direction 3 and status 1, and it sorts after
                 // "added", which is stamped 10:00:01.
                 stored(900, -1, "T", 3, 1, "arrived");
                 m.AddRecord(0, 2, "added");
             })(m);
         },
         {"loaded T 1 11", "added T 1 11", "arrived T 3 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases moved the clock and left rows behind, so both are reset before each case.
        clock->set(ten().toQDateTime());
        exec("delete from XQ_CUS_ORDER_REMARKS");
        stored(900, 30, "T", 3, 1, "loaded");
        TRemarks_grid_manager m;
        m.Initialize(kPlant, 900, &grid);
        c.edit(m);
        save(m, 900);
        EXPECT_EQ(rows(900), c.rows);
    }
}

TEST_P(OrderRemarksTest, ANewOrdersRemarksAreStoredUnderTheNumberItReceived) {
    TRemarks_grid_manager m;
    save(m, 900); // never initialised: nothing to write
    // Order 0 stands for an order without a number yet; the number 905 is given only at the save
    // and must be the one in the stored row.
    m.Initialize(kPlant, 0, &grid);
    m.AddRecord(4, 2, "first remark");
    save(m, 905);
    EXPECT_EQ(rows(905), QStringList{"first remark T 1 11"});
    EXPECT_EQ(scalar("select SenderName from XQ_CUS_ORDER_REMARKS").toString(), "dana");
}

TEST_P(OrderRemarksTest, ShowingTheListAgainKeepsUnsavedChanges) {
    stored(900, 30, "T", 3, 1, "loaded");
    TRemarks_grid_manager m;
    m.Initialize(kPlant, 900, &grid);
    m.AddRecord(0, 2, "unsaved");
    // This row is in the table before the second Initialize for the same order. Its absence from
    // the list shows that nothing was reloaded, as a reload would drop "unsaved".
    stored(900, 5, "T", 3, 1, "not read again");
    m.Initialize(kPlant, 900, &grid);
    EXPECT_EQ(texts(m), QStringList({"loaded", "unsaved"}));
}

TEST_P(OrderRemarksTest, ReadingAMessageMarksItsRowOnly) {
    stored(900, 30, "T", 3, 1, "read me");
    stored(900, 20, "T", 3, 1, "not me");
    TRemarks_grid_manager m;
    m.Initialize(kPlant, RemarkMode::Incoming, &grid);
    // The arguments are the status and then the row. Both are 2 here; the later call with 2 and 3
    // tells them apart.
    m.UpdateStatus(2, 2); // the older one, shown second
    EXPECT_EQ(m.Record(2).sendStatus_rem, RemarkStatus::IncomingRead);
    EXPECT_EQ(rows(900), QStringList({"read me T 3 2", "not me T 3 1"}));
    // A remark not yet stored changes no row but counts as read.
    m.AddRecord(0, 2, "new");
    m.UpdateStatus(2, 3);
    EXPECT_EQ(m.Record(3).sendStatus_rem, RemarkStatus::IncomingRead);
    EXPECT_EQ(rows(900).size(), 2);
}

} // namespace order_remarks_test
