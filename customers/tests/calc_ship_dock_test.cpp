// Recalculation of docket prices: the default periods, the condition lines handed to the pricing
// engine (run here as a real selection), the order checks, and the plants' last daily process marks
// around a run, with a recording engine.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/services/engine_services.h"
#include "customers/prices/calc_ship_dock.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace calc_ship_dock_test {

// The year is fixed at 2026, so February has 28 days in the expectations below. A case that
// crosses the year has to call DateTime::encode itself.
DateTime day(int month, int d, int hour = 0, int minute = 0) {
    return DateTime::encode(2026, month, d, hour, minute);
}

TEST(DockPeriod, DefaultsFromToday) {
    // Through the 15th the default is the whole previous month: 15 March gives 1 to 28 February.
    // From the 16th it is the current month up to today: 16 March gives 1 to 16 March. With
    // currentMonth set, the 15th also stays in March. The January case checks that the step back
    // also changes the year, to December 2025.
    const struct {
        DateTime today;
        bool currentMonth;
        DateTime from, lastDay;
    } cases[] = {
        {day(3, 15, 10), false, day(2, 1), day(2, 28)},
        {day(3, 16, 10), false, day(3, 1), day(3, 16)},
        {day(3, 1), false, day(2, 1), day(2, 28)},
        {day(3, 15, 10), true, day(3, 1), day(3, 15)},
        {DateTime::encode(2026, 1, 10), false, DateTime::encode(2025, 12, 1), DateTime::encode(2025, 12, 31)},
    };
    for (const auto& c : cases) {
        const DockPeriod p = Default_Dock_Period(c.today, c.currentMonth);
        EXPECT_DOUBLE_EQ(p.from.days(), c.from.days()) << c.today.toQDateTime().toString().toStdString();
        // The period ends 0.999999 of a day after the start of its last day, a fraction of a
        // second before midnight, so dockets of that whole day fall inside. The tolerance is far
        // smaller than the distance to midnight, so an end rounded up to the next day would fail
        // here.
        EXPECT_NEAR(p.to.days(), c.lastDay.days() + 0.999999, 1e-9)
            << c.today.toQDateTime().toString().toStdString();
    }
    // Blanks around the number are ignored, but text that is not wholly a number gives 0 rather
    // than its leading digits.
    EXPECT_EQ(Whole_Number(" 12 "), 12);
    EXPECT_EQ(Whole_Number("12a"), 0);
}

// Stands in for the pricing engine by overriding just the two docket calls and keeping their
// arguments in call order. The flags are stored by position, so a test compares them in the order
// of the parameters.
class RecordingDocks final : public UnavailableEngineServices {
public:
    struct Call {
        QStringList conditions;
        QList<bool> flags;
    };
    QList<Call> ship, supp;
    bool fail = false;
    int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                              bool carrierDistance, bool produced) override {
        // The call is recorded before the failure is raised, so a failed run still shows what was
        // asked of the engine.
        ship << Call{conditions, {price, cost, custDistance, carrierDistance, produced}};
        if (fail)
            throw DbError(DbError::Kind::General, "engine failed");
        // Run the lines as the engine does: appended to its own selection.
        return Open_Sql("select count(*) from XQ_SHIP_DOCK where 1 = 1 " + conditions.join(' '))
            ->Fields(0)
            .AsInteger();
    }
    void Calc_Supp_Dock_Prices(const QStringList& conditions, bool cost, bool transport,
                               bool lines) override {
        supp << Call{conditions, {cost, transport, lines}};
    }
};

class CalcShipDockTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Set_Engine_Services takes ownership of the fake. The raw pointer is kept only for the
        // tests to read the recorded calls and must not be used after TearDown has replaced the
        // services.
        auto fake = std::make_unique<RecordingDocks>();
        engine = fake.get();
        Set_Engine_Services(std::move(fake));
        // The mark 1.0 lies far from any 2026 date, so a plant that a run did not touch is easy to
        // tell from one it marked.
        for (int plant : {3, 5, 8})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_LAST_DAILY_PROC"}, {plant, "Plant", 1.0});
    }
    void TearDown() override {
        Set_Engine_Services(nullptr);
        DbTest::TearDown();
    }
    ShipDockRequest request() {
        ShipDockRequest r;
        r.fromPlant = 3;
        r.toPlant = 5;
        // The end has the same 0.999999 form as the default period. The tests below expect it to
        // appear in the conditions as 11 March 00:00, not as a time on 10 March.
        r.period = {day(3, 1), day(3, 10).addDays(0.999999)};
        return r;
    }
    QString date(DateTime d) { return Sql_Date(0, d); }
    double mark(int plant) {
        return scalar(QString("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = %1").arg(plant))
            .toDouble();
    }
    RecordingDocks* engine = nullptr;
};
SOVRANE_DB_TEST(CalcShipDockTest);

TEST_P(CalcShipDockTest, CustomerAndCompanyConditions) {
    const QStringList range{"and SHD_PLANT >= 3", "and SHD_PLANT <= 5", "and SHD_DATE >= " + date(day(3, 1)),
                            "and SHD_DATE <= " + date(day(3, 11))};
    // Customers are matched by their negated number in SHD_INVOICE_NO, which turns a range round:
    // customers 100 to 200 become >= -200 and <= -100. A "to" of 200 without a "from" gives only
    // the lower bound. The company is negated in the same way, in SHD_INVOICE_BRANCH, and its line
    // comes last.
    const struct {
        bool customerRange;
        int customer, customerTo, company;
        QStringList extra;
    } cases[] = {
        {false, 123, 0, 0, {"and SHD_INVOICE_NO = -123"}},
        {false, 0, 0, 0, {}},
        {true, 100, 0, 0, {}}, // a "from" alone chooses no customer
        {true, 100, 200, 0, {"and SHD_INVOICE_NO >= -200", "and SHD_INVOICE_NO <= -100"}},
        {true, 0, 200, 0, {"and SHD_INVOICE_NO >= -200"}},
        {false, 123, 0, 9, {"and SHD_INVOICE_NO = -123", "and SHD_INVOICE_BRANCH = -9"}},
    };
    for (const auto& c : cases) {
        ShipDockRequest r = request();
        r.customerRange = c.customerRange;
        r.customer = c.customer;
        r.customerTo = c.customerTo;
        r.company = c.company;
        EXPECT_EQ(Ship_Dock_Conditions(r), range + c.extra) << c.customer << "/" << c.customerTo;
    }

    // The supplier request follows the same pattern on its own columns: inclusive plants and
    // dates, then the negated supplier and company. Supplier 4 becomes SPDL_INV_NUMBER = -4.
    SuppDockRequest s;
    s.fromPlant = 3;
    s.toPlant = 5;
    s.period = request().period;
    s.supplier = 4;
    s.company = 9;
    EXPECT_EQ(Supp_Dock_Conditions(s), (QStringList{"and SPD_PLANT >= 3", "and SPD_PLANT <= 5",
                                                    "and SPD_DATETIME >= " + date(day(3, 1)),
                                                    "and SPD_DATETIME <= " + date(day(3, 11)),
                                                    "and SPDL_INV_NUMBER = -4", "and SPD_INV_BRANCH = -9"}));
}

TEST_P(CalcShipDockTest, TheSelectionReachesUninvoicedDocketsOfTheRange) {
    // Only dockets 1 and 2 meet all the conditions. Docket 2 counts because the upper bound is
    // midnight of 11 March, inclusive, while docket 3, one minute later, does not. Each of the
    // others fails on a single point: its invoice number, its plant or its date.
    const struct {
        int number, plant;
        DateTime date;
        int invoice;
    } dockets[] = {
        {1, 3, day(3, 1), -123},        // first moment of the period
        {2, 5, day(3, 11), -123},       // exactly midnight after the to date
        {3, 5, day(3, 11, 0, 1), -123}, // a minute later
        {4, 3, day(3, 5), 777},         // invoiced
        {5, 8, day(3, 5), -123},        // another plant
        {6, 3, day(2, 28, 23), -123},   // before the period
    };
    for (const auto& d : dockets)
        Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_INVOICE_NO"},
                   {d.plant, d.number, d.date.days(), d.invoice});
    ShipDockRequest r = request();
    r.customer = 123;
    r.cost = true;
    const DockRunResult result = Run_Ship_Dock_Calc(r);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.status, "Process Ended. 2 Records Processed");
    ASSERT_EQ(engine->ship.size(), 1);
    // The request sets only cost, yet the price flag is expected as well, so price is on unless a
    // caller turns it off.
    EXPECT_EQ(engine->ship.at(0).flags, (QList<bool>{true, true, false, false, false}));
    // After a successful run the plants of the range, 3 to 5, are marked with the day after the
    // period's last day. Plant 8 lies outside the range and keeps its old mark.
    EXPECT_DOUBLE_EQ(mark(3), day(3, 11).days());
    EXPECT_DOUBLE_EQ(mark(5), day(3, 11).days());
    EXPECT_DOUBLE_EQ(mark(8), 1.0);
}

TEST_P(CalcShipDockTest, OrderChecks) {
    ShipDockRequest wrongPlants = request();
    wrongPlants.fromPlant = 5;
    wrongPlants.toPlant = 3;
    DockRunResult r = Run_Ship_Dock_Calc(wrongPlants);
    EXPECT_EQ(r.message, "Wrong Order ");
    EXPECT_TRUE(r.status.isEmpty()); // the label keeps "Processing..."

    // Unlike the plant check, refused dates still set the closing status, with a count of 0.
    ShipDockRequest wrongDates = request();
    wrongDates.period = {day(3, 10), day(3, 1)};
    r = Run_Ship_Dock_Calc(wrongDates);
    EXPECT_EQ(r.message, "Wrong Dates Order");
    EXPECT_EQ(r.status, "Process Ended. 0 Records Processed");

    SuppDockRequest supp;
    supp.fromPlant = 5;
    supp.toPlant = 3;
    EXPECT_EQ(Run_Supp_Dock_Calc(supp).message, "Wrong Order ");
    // The refusals come before any work: neither engine call was made, and plant 3 still has its
    // starting mark.
    EXPECT_TRUE(engine->ship.isEmpty());
    EXPECT_TRUE(engine->supp.isEmpty());
    EXPECT_DOUBLE_EQ(mark(3), 1.0);
}

// The marks are set back to the from date before the engine is called and moved forward only after
// it returns. When it throws, the error reaches the caller and plants 3 and 5 stay at 1 March.
TEST_P(CalcShipDockTest, AFailingEngineLeavesThePlantsAtTheFromDate) {
    engine->fail = true;
    EXPECT_THROW(Run_Ship_Dock_Calc(request()), DbError);
    EXPECT_DOUBLE_EQ(mark(3), day(3, 1).days());
    EXPECT_DOUBLE_EQ(mark(5), day(3, 1).days());
    EXPECT_DOUBLE_EQ(mark(8), 1.0);
}

TEST_P(CalcShipDockTest, EntryDocketsKeepTheFromDate) {
    SuppDockRequest r;
    r.fromPlant = 3;
    r.toPlant = 8;
    r.period = request().period;
    r.supplier = 4;
    r.transporter = 0;
    r.transportCost = true;
    const DockRunResult result = Run_Supp_Dock_Calc(r);
    EXPECT_EQ(result.status, "Finished");
    ASSERT_EQ(engine->supp.size(), 1);
    // Only transportCost is set here, so the true values for cost and lines come from the
    // request's defaults.
    EXPECT_EQ(engine->supp.at(0).flags, (QList<bool>{true, true, true}));
    // A supplier run sets the marks to the from date and does not move them on, even when it
    // succeeds. Plant 8 is the top of this range, so its mark changes from 1.0 to 1 March.
    EXPECT_DOUBLE_EQ(mark(8), day(3, 1).days());
}

} // namespace calc_ship_dock_test
