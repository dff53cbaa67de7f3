// One silo's details: the sensor readings that moved the weight, the weight shown and its variation,
// the gauge's colours, and the material the period's dockets drew from the physical silo.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/silo_details_form.h"
#include "dispatch/forms/silo_view.h"
#include "dispatch/silo_details.h"
#include "testsupport/dispatch_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

class SiloDetailsTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(now().toQDateTime());
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {1, "North "});
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"}, {1, 2, "Mixer 2"});
        insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_DESCRIPTION"}, {40, "Cement"});
        insertRow("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE"},
                  {1, 9, "Big silo", 40});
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

TEST_P(SiloDetailsTest, OnlyReadingsThatMovedTheWeightByMoreThanOneKiloAreListed) {
    reading(at(2026, 2, 20), 14000);  // before the period: only the one before the next
    reading(at(2026, 3, 2), 15003);   // moved 1003
    reading(at(2026, 3, 3), 15004);   // exactly 1 kg
    reading(at(2026, 3, 4), 15005.5); // 1.5 kg
    reading(at(2026, 3, 5), 15005);   // half a kilo
    reading(at(2026, 3, 11), 20000);  // after the period
    const QList<SiloReading> listed = Silo_Readings(key, at(2026, 3, 1), at(2026, 3, 10));
    EXPECT_EQ(weights(listed), (QList<double>{15005.5, 15003}));
    EXPECT_DOUBLE_EQ(listed[0].percent(), 50.0);
    EXPECT_EQ(listed[0].materialDesc, "Cement");
    EXPECT_EQ(Silo_Max_Tonnes(key, at(2026, 3, 1), at(2026, 3, 10)), 15);
    // The first reading of a silo has none before it.
    EXPECT_TRUE(Silo_Readings(key, at(2026, 2, 1), at(2026, 3, 1)).isEmpty());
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
    EXPECT_EQ(form.lblVariation->text(), "-1.00");
    EXPECT_EQ(form.Dbg_Silo_Sensors->rowCount(), 2);
    EXPECT_EQ(form.Dbg_Silo_Sensors->item(0, 3)->text(), "11.00");
    EXPECT_EQ(form.Dbg_Silo_Sensors->item(0, 5)->text(), "36.6");
    EXPECT_EQ(form.dbchtSilo_Sensors->axisMax(), 12);
    EXPECT_EQ(form.SiloView->Gauge->value(), 41);
    ASSERT_EQ(form.Dbg_Silo_Prod->rowCount(), 2);
    EXPECT_EQ(form.Dbg_Silo_Prod->item(0, 0)->text(), "504");
    EXPECT_EQ(form.Dbg_Silo_Prod->item(1, 4)->text(), "2.50");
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
    EXPECT_EQ(Silo_Gauge_Percent(12340, 0), 0);
}

} // namespace

SOVRANE_DB_TEST(SiloDetailsTest);
