#pragma once
// The fixture of the order routines: the dispatch-domain database with one plant whose trips and
// batching take known times, and writers of orders, queue rows and planned loads.
//
// Plant 3 cleans out in 60 s and has one batch unit (10 s a unit to load, 6 s a unit to batch, 30 s
// to set up); truck 7 cleans in 120 s; site 2 of customer 41 lies 30 minutes away. The clock stands
// at 10:00 on 5 March 2026.

#include "core/dispatch/trip_times.h"
#include "testsupport/dispatch_fixture.h"

#include <QSize>

class QWidget;

class OrdersTest : public DispatchTest {
protected:
    static constexpr int kPlant = 3;
    static constexpr int kTruck = 7;
    static constexpr int kDispatcher = 7;
    static inline const TripKey kSite{0, 41, 2, 0};

    void SetUp() override;
    // The walk-in credit checks ask billing's settlement service, installed as in the programs.
    void installTestProcess() override;

    // An order of B30 (by volume) for site 2 of customer 41, supplied by plant 3.
    void order(int plant, int number, const char* active, DateTime reqDate, int priority = 4,
               int dispatcher = kDispatcher);
    // A row of the supply queue.
    void queueRow(int plant, int number, int dispatcher, DateTime nextStart, const char* active);
    // A planned load of an order.
    void plannedLoad(int plant, int number, int recId, int spacing, int schdldPlant, DateTime start,
                     DateTime arrival);

    QVariant queueValue(const char* column, int plant, int number);
    QVariant plannedValue(const char* column, int plant, int number, int recId);

    // Ten o'clock of the test's day plus minutes and seconds.
    static DateTime ten(double minutes = 0, double seconds = 0);
    // Two moments equal to the millisecond.
    static void expectSameMoment(DateTime got, DateTime expected, const char* what);

    // The smallest screen the program is made for (1280 x 800), less a window's title bar.
    static constexpr QSize kSmallestScreen{1280, 770};
    // The least size a shown form's content needs, whether the start-up put it into a scroll area or
    // not.
    static QSize neededSize(const QWidget* form);
    // Whether the start-up put the form's content into a scroll area: it does when the form needs more
    // height than the screen has (the test's screen is as high as the smallest one, 800).
    static bool scrolls(const QWidget* form);

    // Set up in SetUp: load seconds and batching seconds of a given quantity at plant 3.
    static int loadSeconds(double qnt) { return int(10 * qnt); }
    static int batchSeconds(double qnt) { return int(6 * qnt + 30); }
    static constexpr int kCleanSeconds = 180; // truck 7 at plant 3
};
