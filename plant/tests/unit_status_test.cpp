// The status line of a batch unit: its text by stage and error, and the clearing of an error.

#include "core/runtime/ini.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/stop_continue.h"
#include "plant/forms/batch_unit_tab.h"
#include "testsupport/test_env.h"

#include <QLabel>

class UnitStatus : public TestEnv {};

TEST_F(UnitStatus, LineByStageAndError) {
    struct Case {
        int status, manual;
        const char* error;
        const char* line;
    } cases[] = {
        {32, 0, "", "Batch #3(0) > Waiting To End Weighing"},
        {0, 0, "", "Batch #0(0) > System Ready For New Batch/Load"},
        {11, 2, "Scale 2 overload", "Batch #1(2) > Waiting For Weighing To Start/Scale 2 overload"},
        {45, 0, "E", "Batch #4(0) > End Of Load"}, // one character is no error text
        {26, 0, "", "Batch #2(0) > "},             // stage 6 has no text
        {-3, 0, "", "Batch #0(0) > "},             // nor has a negative status
        {9, 0, "", "Batch Stopped/"},              // from stage 7 the error text always follows
        {17, 0, "E", "Operation Alarm/E"},
        {28, 1, "Silo 3 empty", "Batch Aborteded/Silo 3 empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status_Line(c.status, c.manual, c.error), c.line) << c.status;
}

TEST_F(UnitStatus, ClearingAnErrorShowsTheStageInYellow) {
    Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
    TBatch_Unit unit;
    unit.bu_Status = 37;
    unit.Shd_Temp_No = 1005;
    unit.error_code = 12;
    unit.Controller_error_code = 4;
    unit.error_desc = "Door open";
    unit.Error_color = BuColor::Red;
    unit.Refresh_Lbl_Status();
    EXPECT_EQ(unit.Lbl_Pnl->text(), "Operation Alarm/Door open");
    EXPECT_EQ(unit.Lbl_Pnl->palette().color(QPalette::Window), QColor(Qt::red));
    unit.clear_error_status();
    EXPECT_EQ(unit.error_code, 0);
    EXPECT_EQ(unit.Controller_error_code, 0);
    EXPECT_EQ(unit.error_desc, "");
    EXPECT_EQ(unit.Lbl_Pnl->text(), "Operation Alarm/");
    EXPECT_EQ(unit.Lbl_Pnl->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_TRUE(readLines(path("batch.log")).last().endsWith(":BATCH->Clear error status : Load#1005"));
}

// "Stop Proc." stops a UDP-linked load at once: the status line says so. A load weighed by hand has no
// controller to stop, and an IP-message controller reports its stop itself: their lines stay.
TEST_F(UnitStatus, StopProcShowsAStoppedLoad) {
    Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
    const struct {
        const char* what;
        int linkType;
        bool manual;
        const char* line;
    } cases[] = {
        {"UDP link", 3, false, "Batch Stopped/"},
        {"weighed by hand", 3, true, "Batch #3(0) > Waiting To End Weighing"},
        {"IP messages", 1, false, "Batch #3(0) > Waiting To End Weighing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBatch_Unit unit;
        unit.Bu_Type = c.linkType;
        unit.bu_Manual = c.manual;
        unit.bu_Status = 32;
        unit.Refresh_Lbl_Status();
        stop_proc(unit, nullptr);
        EXPECT_EQ(unit.Lbl_Pnl->text(), c.line);
    }
}
