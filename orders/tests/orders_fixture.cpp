/*
 * Seeds a database with one plant's basic data and gives order tests short helpers to add rows,
 * read them back and compare times. SetUp runs the base set-up, pins the clock and inserts the
 * shared plant, unit, truck, item and site rows; a test then adds its own orders, queue entries
 * and planned loads on top. The row helpers store times as fractional days, and ten() builds such
 * times relative to the pinned clock. Two further helpers inspect a form's layout.
 */
#include "orders/tests/orders_fixture.h"

#include "billing/invoices/settlement.h"
#include "core/db/db_statements.h"

#include <QCoreApplication>
#include <QScrollArea>

void OrdersTest::installTestProcess() {
    DispatchTest::installTestProcess();
    Install_Settlement_Service();
}

void OrdersTest::SetUp() {
    DispatchTest::SetUp();
    // The clock stands at the moment ten() returns, so ten(n) in a test means n minutes from its
    // "now".
    clock->set(ten().toQDateTime());
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_CLEAN_OUT_TIME"}, {kPlant, 60});
    insertRow("XQ_BATCH_UNITS",
              {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD"},
              {kPlant, 1, 10, 6, 30});
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_CLEAN_TIME", "TRU_NET_QNT"}, {kTruck, "T-7", 120, 10.0});
    // Concrete by volume: trucks carry their net quantity.
    putValueLine(301, 1, "Cubic metre", {{"DENSITY_FACTOR", 0.0}});
    // Unit code 1 ties the item to the value line with code 1 put in above.
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_UNIT_CODE"}, {"B30", 1});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME"},
              {0, 41, 2, 30});
}

// Customer 41, branch 0, site 2 and item B30 match the rows from SetUp. COR_REQ_PLANT is kPlant
// even when another plant is passed.
void OrdersTest::order(int plant, int number, const char* active, DateTime reqDate, int priority,
                       int dispatcher) {
    insertRow("XQ_ORDERS",
              {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_REQ_PLANT", "COR_PRIORITY",
               "COR_ACTIVE", "COR_CUST_CODE", "COR_WALKIN_BRANCH", "COR_SITE", "COR_DESTINATION",
               "COR_STATUS", "COR_ITEM"},
              {plant, number, dispatcher, reqDate.days(), kPlant, priority, active, 41, 0, 2, 0, 10, "B30"});
}

// nextStart fills both the request date and the next supply time, so the two begin equal.
void OrdersTest::queueRow(int plant, int number, int dispatcher, DateTime nextStart, const char* active) {
    insertRow("XQ_ACTIVE_ORDER",
              {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT", "ACO_LAST_SUPP",
               "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
              {plant, number, dispatcher, nextStart.days(), plant, 0.0, nextStart.days(), 1, active});
}

void OrdersTest::plannedLoad(int plant, int number, int recId, int spacing, int schdldPlant, DateTime start,
                             DateTime arrival) {
    insertRow("XQ_SCHDLD_LOAD_REQ",
              {"SLR_ORDER_PLANT", "SLR_ORDER_NUM", "SLR_REC_ID", "SLR_SPACING_TO_NEXT", "SLR_SCHDLD_PLANT",
               "SLR_SCHDLD_START_LOAD", "SLR_SCHDLD_ARRIVE_ON_SITE"},
              {plant, number, recId, spacing, schdldPlant, start.days(), arrival.days()});
}

QSize OrdersTest::neededSize(const QWidget* form) {
    // The layouts take what the form's show changed (parts hidden or shown) first.
    QCoreApplication::processEvents();
    const auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("Form_Scroll"));
    // A scroll area can shrink below its content, so the widget inside it is measured instead.
    return (scroll ? scroll->widget() : form)->minimumSizeHint();
}

bool OrdersTest::scrolls(const QWidget* form) {
    return form->findChild<QScrollArea*>(QStringLiteral("Form_Scroll")) != nullptr;
}

QVariant OrdersTest::queueValue(const char* column, int plant, int number) {
    // A column name cannot be a bound parameter, so it is spliced into the text; the key values
    // are bound.
    auto q =
        Open_Sql(QStringLiteral("select %1 from XQ_ACTIVE_ORDER where ACO_PLANT = :P and ACO_NUMBER = :N")
                     .arg(QLatin1String(column)),
                 {{"P", plant}, {"N", number}});
    // No matching row gives an invalid QVariant, whose toInt() is 0; check isValid() to tell it
    // from a stored zero.
    return q->Eof() ? QVariant() : q->Fields(0).Value();
}

QVariant OrdersTest::plannedValue(const char* column, int plant, int number, int recId) {
    auto q = Open_Sql(QStringLiteral("select %1 from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_PLANT = :P"
                                     " and SLR_ORDER_NUM = :N and SLR_REC_ID = :R")
                          .arg(QLatin1String(column)),
                      {{"P", plant}, {"N", number}, {"R", recId}});
    return q->Eof() ? QVariant() : q->Fields(0).Value();
}

DateTime OrdersTest::ten(double minutes, double seconds) {
    // Days are the unit: ten(90) adds 90 / 1440 = 0.0625 day, giving 11:30.
    return DateTime(at(2026, 3, 5, 10, 0).days() + minutes / 1440.0 + seconds / 86400.0);
}

void OrdersTest::expectSameMoment(DateTime got, DateTime expected, const char* what) {
    // The tolerance is half a millisecond in days, which absorbs floating-point rounding from the
    // day fractions.
    EXPECT_NEAR(got.days(), expected.days(), 0.5 / 86400000.0)
        << what << ": " << got.toQDateTime().toString(Qt::ISODateWithMs).toStdString() << " instead of "
        << expected.toQDateTime().toString(Qt::ISODateWithMs).toStdString();
}
