// One silo's details: the sensor readings that moved the weight, the weight shown and its variation,
// the gauge's colours, and the material the period's dockets drew from the physical silo.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "dispatch/board/silo_details.h"
#include "dispatch/forms/satellites/silo_details_form.h"
#include "dispatch/forms/widgets/silo_view.h"
#include "testsupport/dispatch_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace silo_details_test {

// Checks the silo functions and the details form against rows written to a test database, with the
// clock held at 10 March 2026, 10:00. SetUp builds one silo, key {1, 2, 3}, that draws on physical
// silo 9 holding material 40; the tests add readings and dockets for it and compare what the
// functions return with what the form shows. Weights are stored in kilos and shown in tonnes, so
// 12340 becomes 12.34. The places of the strip's frames come from numbers alone and are tested
// without this fixture.
class SiloDetailsTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(now().toQDateTime());
        // The file's path goes into the definition on the next line, so it has to be written
        // first; the settings are loaded once both exist.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {1, "North "});
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"}, {1, 2, "Mixer 2"});
        insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_DESCRIPTION"}, {40, "Cement"});
        insertRow("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE"},
                  {1, 9, "Big silo", 40});
        // The silo's own weight, 12340 kg, is dated 1 March 06:00, before the March readings of
        // the form test, so that a reading can replace it there.
        insertRow("XQ_BU_SILOS",
                  {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_DESCRIPTION", "BUS_PHISICAL_SILO_NUM",
                   "BUS_SCREEN_SIZE", "BUS_WEIGHT", "BUS_WEIGHT_DATE", "BUS_RAW_MAT_PERCENT"},
                  {1, 2, 3, "Silo C", 9, 30000, 12340, at(2026, 3, 1, 6).days(), 1});
    }
    static DateTime now() { return at(2026, 3, 10, 10, 0); }
    void reading(DateTime when, double kg) {
        insertRow("XQ_BU_SILO_SENSORS",
                  {"BUSS_PLANT", "BUSS_BU_NUMBER", "BUSS_NUM", "BUSS_SAMPLE_DATE", "BUSS_WEIGHT",
                   "BUSS_MAX_WEIGHT"},
                  {1, 2, 3, when.days(), kg, 30000});
    }
    // Writes a docket's header and one line of material 40, tied together by plant and number. The
    // silo argument is the physical silo's number, 9 here, not the unit's silo 3.
    void docket(int number, DateTime when, int status, int silo, double realKg) {
        insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_STATUS"},
                  {1, number, when.days(), status});
        insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REAL_QNT"},
                  {1, number, 40, silo, realKg});
    }
    static QList<double> weights(const QList<SiloReading>& readings) {
        QList<double> out;
        for (const SiloReading& r : readings)
            out << r.weightKg;
        return out;
    }
    const SiloKey key{1, 2, 3};
};

// A reading is kept when it differs from the one before it by more than 1 kg, and the kept ones
// come newest first.
TEST_P(SiloDetailsTest, OnlyReadingsThatMovedTheWeightByMoreThanOneKiloAreListed) {
    // Without this earlier reading 15003 would have nothing to be compared with and would not be
    // listed.
    reading(at(2026, 2, 20), 14000);  // before the period: only the one before the next
    reading(at(2026, 3, 2), 15003);   // moved 1003
    reading(at(2026, 3, 3), 15004);   // exactly 1 kg
    reading(at(2026, 3, 4), 15005.5); // 1.5 kg
    reading(at(2026, 3, 5), 15005);   // half a kilo
    reading(at(2026, 3, 11), 20000);  // after the period
    const QList<SiloReading> listed = Silo_Readings(key, at(2026, 3, 1), at(2026, 3, 10));
    EXPECT_EQ(weights(listed), (QList<double>{15005.5, 15003}));
    // 15005.5 of 30000 is 50.018 percent, so the exact 50.0 holds only if the extra decimals are
    // dropped.
    EXPECT_DOUBLE_EQ(listed[0].percent(), 50.0);
    EXPECT_EQ(listed[0].materialDesc, "Cement");
    // The largest reading in the period, 15005.5 kg, in whole tonnes; the 20000 kg of 11 March
    // must not count.
    EXPECT_EQ(Silo_Max_Tonnes(key, at(2026, 3, 1), at(2026, 3, 10)), 15);
    // The first reading of a silo has none before it.
    EXPECT_TRUE(Silo_Readings(key, at(2026, 2, 1), at(2026, 3, 1)).isEmpty());
}

TEST_P(SiloDetailsTest, TheSiloRowTakesItsPlantsNameAndStandsWithoutThePlant) {
    // The ASSERT guards the dereferences below it. It returns from this lambda only, so the test
    // goes on after a failed call.
    const auto expectRow = [&](const char* plantName) {
        const std::optional<SiloRow> r = Read_Silo_Row(key);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(QStringList({r->plantName, r->unitName, r->homer, r->materialName, r->siloDescription,
                               r->phsDescription}),
                  QStringList({plantName, "Mixer 2", "40", "Cement", "Silo C", "Big silo"}));
        EXPECT_EQ(r->physSilo, 9);
        EXPECT_DOUBLE_EQ(r->capacityKg, 30000);
        EXPECT_DOUBLE_EQ(r->weightKg, 12340);
        EXPECT_DOUBLE_EQ(r->weightDate.days(), at(2026, 3, 1, 6).days());
        EXPECT_TRUE(r->active);
    };
    expectRow("North");
    // The silo must still be found once its plant's row is gone; a read that required the plant
    // would lose the whole silo.
    exec("delete from XQ_BR_PL where B_P_NUM = 1");
    expectRow("");
    EXPECT_FALSE(Read_Silo_Row({1, 2, 99}).has_value());
}

TEST_P(SiloDetailsTest, TheFormShowsTheSiloItsWeightAndTheDocketsUse) {
    reading(at(2026, 3, 2), 10000);
    reading(at(2026, 3, 3), 12000);
    reading(at(2026, 3, 4, 8), 11000);
    docket(500, at(2026, 3, 5), 1, 9, 2500);
    docket(501, at(2026, 3, 6), 199, 9, 1000); // void
    docket(502, at(2026, 3, 7), 1, 8, 1000);   // another physical silo
    docket(503, at(2026, 2, 7), 1, 9, 1000);   // before the period
    docket(504, at(2026, 3, 8), 1, 9, 750);
    TFrm_Silo_Details form;
    // The three key fields are set before show() because the labels are read straight after it,
    // with no press of Bt_GO.
    form.BUS_PLANT = 1;
    form.BUS_BU_NUMBER = 2;
    form.BUS_NUM = 3;
    form.show();
    EXPECT_EQ(form.lblPlantDesc->text(), "North");
    EXPECT_EQ(form.lblUnitDesc->text(), "Mixer 2");
    EXPECT_EQ(form.lblSiloDesc->text(), "Silo C (3)");
    EXPECT_EQ(form.lblPhysSiloDesc->text(), "Big silo (9)");
    EXPECT_EQ(form.lblMatDesc->text(), "Cement (40)");
    EXPECT_EQ(form.lblMaxWeight->text(), "30.00");
    // The newest kept reading is later than the silo's own weight.
    EXPECT_EQ(form.lblWeight->text(), "11.00");
    EXPECT_EQ(form.lblWeightDate->text(), "04/03/2026 08:00:00");
    // The first reading, 10000, is not listed and does not count: the change is from 12000 to
    // 11000. Measured from 10000 it would be +1.00.
    EXPECT_EQ(form.lblVariation->text(), "-1.00");
    EXPECT_EQ(form.Dbg_Silo_Sensors->rowCount(), 2);
    EXPECT_EQ(form.Dbg_Silo_Sensors->item(0, 3)->text(), "11.00");
    // 11000 of 30000 is 36.66 percent. The decimals are cut, since rounding would give 36.7.
    EXPECT_EQ(form.Dbg_Silo_Sensors->item(0, 5)->text(), "36.6");
    EXPECT_EQ(form.dbchtSilo_Sensors->axisMax(), 12);
    // The gauge goes by the silo's own 12340 kg, 41 percent of 30000, even though the label shows
    // the newer reading; 11000 kg would give 36.
    EXPECT_EQ(form.SiloView->Gauge->value(), 41);
    ASSERT_EQ(form.Dbg_Silo_Prod->rowCount(), 2);
    EXPECT_EQ(form.Dbg_Silo_Prod->item(0, 0)->text(), "504");
    EXPECT_EQ(form.Dbg_Silo_Prod->item(1, 4)->text(), "2.50");
    // 2500 and 750 kg from dockets 500 and 504. The void one, the one from silo 8 and the one from
    // February are left out of both the grid and the total.
    EXPECT_EQ(form.lblTotalUsage->text(), "3.25");

    // A period without readings: no variation, the silo's own weight.
    form.Dtp_From_Date->setDate(QDate(2026, 1, 1));
    form.Dtp_To_Date->setDate(QDate(2026, 1, 31));
    form.Bt_GO->click();
    EXPECT_EQ(form.lblVariation->text(), "0.00");
    EXPECT_EQ(form.lblWeight->text(), "12.34");
    EXPECT_EQ(form.Dbg_Silo_Sensors->rowCount(), 0);
    EXPECT_EQ(form.dbchtSilo_Sensors->axisMax(), 12);
    EXPECT_EQ(form.Dbg_Silo_Prod->rowCount(), 0);
    EXPECT_EQ(form.lblTotalUsage->text(), "0.00");
}

// The cases sit on both sides of each border: red up to 19, yellow from 20 to 80, green from 81.
TEST_P(SiloDetailsTest, GaugeColours) {
    const struct {
        int percent;
        QColor colour;
    } cases[] = {{0, Qt::red},
                 {19, Qt::red},
                 {20, Qt::yellow},
                 {80, Qt::yellow},
                 {81, QColor(128, 255, 0)},
                 {100, QColor(128, 255, 0)}};
    TTavrinSiloView view;
    for (const auto& c : cases) {
        view.SetPercentage(c.percent);
        EXPECT_EQ(view.barColour(), c.colour) << c.percent;
        EXPECT_EQ(view.Gauge->value(), c.percent);
    }
    EXPECT_EQ(Silo_Gauge_Percent(12340, 30000), 41);
    // A silo without a capacity gives 0, so callers need no check of their own before the
    // division.
    EXPECT_EQ(Silo_Gauge_Percent(12340, 0), 0);
}

// The first silo stands furthest right, 10 from the panel's edge, and a change of unit adds 30.
// With frames 165 wide the first is at 1350 - 165 - 10 = 1175, and the fifth, the first of unit 2,
// at 1350 - 825 - 30 - 10 = 485.
TEST(SiloStripPlaces, FramesStandFromTheRightWithAGapBetweenUnits) {
    const struct {
        const char* name;
        QList<int> units;
        int panelWidth;
        int width, gauge, firstLeft, fifthLeft; // fifthLeft: -1 when fewer frames
    } cases[] = {
        {"8 silos in two units", {1, 1, 1, 1, 2, 2, 2, 2}, 1350, 165, 45, 1175, 1350 - 5 * 165 - 30 - 10},
        {"3 silos, the scale capped at 2", {1, 1, 1}, 4000, 220, 60, 4000 - 220 - 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SiloFramePlace> places = Silo_Strip_Places(c.units, c.panelWidth, 95);
        ASSERT_EQ(places.size(), c.units.size());
        EXPECT_EQ(places[0].width, c.width);
        EXPECT_EQ(places[0].gaugeWidth, c.gauge);
        EXPECT_EQ(places[0].height, 90);
        EXPECT_EQ(places[0].left, c.firstLeft);
        if (c.fifthLeft >= 0)
            EXPECT_EQ(places[4].left, c.fifthLeft);
    }
    EXPECT_TRUE(Silo_Strip_Places({}, 1000, 95).isEmpty());
}

TEST_P(SiloDetailsTest, TheStripShowsEachSiloWithACapacityAndTheNewestDownTonsAlarmOnce) {
    // A capacity of 0 keeps this silo off the strip, so only silo 3 comes back.
    insertRow("XQ_BU_SILOS", {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_DESCRIPTION", "BUS_SCREEN_SIZE"},
              {1, 2, 4, "No capacity", 0});
    const QList<SiloStripRow> rows = Board_Silo_Rows(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Silo_Strip_Caption(rows[0]), "Mixer 2\r\n\r\nSilo C\r\n\r\n12.34T");
    EXPECT_EQ(Silo_Gauge_Percent(rows[0].weightKg, rows[0].capacityKg), 41);
    // Whole tonnes are written without decimals: 12000 gives 12T, not 12.00T.
    EXPECT_EQ(Silo_Strip_Caption({0, 0, "U", "S", 12000, 1}), "U\r\n\r\nS\r\n\r\n12T");

    const auto alarm = [&](int minutesAgo, const char* message) {
        insertRow("XQ_ALARMS", {"AL_PLANT", "AL_TYPE", "AL_DATE", "AL_MESSAGE"},
                  {1, 4, now().addMSecs(-qint64(minutesAgo) * 60000).days(), message});
    };
    alarm(80, "too old");
    EXPECT_FALSE(Newest_Down_Tons_Alarm(1, 0, now()).has_value());
    // The newer alarm is inserted before the older one, so the choice has to go by date and not by
    // the order of the rows. Outer spaces are trimmed and <BR> becomes a line break.
    alarm(30, "  Silo C<BR>down to 2 t ");
    alarm(40, "older");
    const auto shown = Newest_Down_Tons_Alarm(1, 0, now());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->message, "Silo C\r\ndown to 2 t");
    // Once shown, the same alarm is not shown again.
    EXPECT_FALSE(Newest_Down_Tons_Alarm(1, shown->at.days(), now()).has_value());
    EXPECT_FALSE(Newest_Down_Tons_Alarm(2, 0, now()).has_value());
}

SOVRANE_DB_TEST(SiloDetailsTest);

} // namespace silo_details_test
