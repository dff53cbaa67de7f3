/*
 * Sets up a database for the dispatch cases and writes the rows they need. The set-up first lets
 * the database fixture open its database, then clears the installation's value lines of seven
 * tables and restarts the process state. The row writers hand their work to shared helpers.
 */
#include "testsupport/dispatch_fixture.h"

#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/truck_status.h"
#include "core/values/value_readers.h"

void DispatchTest::SetUp() {
    DbTest::SetUp();
    // The cases write the lines they need; the installation's own lines would mix in.
    exec("delete from XQVALUES where TABLEID in (3230, 3214, 3601, 3603, 301, 3005, 3208)");
    // Comes after the delete, so nothing the process read from the removed lines during the set-up
    // stays in use.
    restartProcessState();
}

void DispatchTest::TearDown() {
    DbTest::TearDown();
}

void DispatchTest::insertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
    Insert_Row(table, columns, values);
}

void DispatchTest::putValueLine(int table, int line, const QString& description, const ValueFields& fields) {
    // A failed write is recorded and the case goes on; insertRow catches nothing.
    try {
        Put_Value_Line(table, line, description, fields);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

void DispatchTest::plantWithAllDayFrame(int plant, int periodDef) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID", "B_P_ZONE"}, {plant, periodDef, 1});
    // The frame id is the period definition's own number, so a second call with the same periodDef
    // writes that id again. The dates bound the frame: a case's moments must lie between 2000 and
    // 2100.
    insertRow("XQ_TIME_FRAMES",
              {"TFD_ID", "TFD_PRD_ID", "TFD_PERIOD_CODE", "TFD_STRAT_MONTH", "TFD_END_MONTH", "TFD_START_DAY",
               "TFD_END_DAY", "TFD_START_TIME", "TFD_END_TIME", "TFD_START_PERIOD", "TFD_END_PERIOD",
               "TFD_SUN_ACTIVE", "TFD_MON_ACTIVE", "TFD_TUE_ACTIVE", "TFD_WED_ACTIVE", "TFD_THU_ACTIVE",
               "TFD_FRI_ACTIVE", "TFD_SAT_ACTIVE"},
              {periodDef, periodDef, 0, 1, 12, 1, 31, 0, 1439, at(2000, 1, 1).days(), at(2100, 1, 1).days(),
               "T", "T", "T", "T", "T", "T", "T"});
}

DateTime DispatchTest::at(int year, int month, int day, int hour, int minute) {
    return DateTime::encode(year, month, day, hour, minute);
}
