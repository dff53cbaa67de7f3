#pragma once
// Refreshing a plan off the main thread: reading its orders and trucks and recalculating it run on one
// worker thread kept from one refresh to the next with that thread's one pooled connection (opening a
// new connection per refresh would cost most of the refresh), and the plan comes back by a queued
// call. From start() until finished() nothing else may touch the plan. The owner builds the period
// (Do_Clear, build_screen) before and the display after, on the main thread.

#include "core/types/datetime.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>

class TXQ_Plan_obj;

struct PlanRefreshRequest {
    int orderPlant = 0, orderNumber = 0; // one order only, when the number is not 0
    bool clearOrders = true;
    bool scheduledTrucksOnly = true; // trucks without a work-plan row count as not available
};

struct PlanRefreshResult {
    bool succeeded = false;
    DateTime firstLoad;     // what Build_Order_objects returned
    bool modified = false;  // what Recalc_objects returned
    QString error;          // why it failed; already logged
    QString connectionName; // the Qt connection the run used
};

// Build_Order_objects, Get_Trucks and Recalc_objects on the calling thread. A failure is logged and
// reported in the result, never thrown.
PlanRefreshResult Refresh_Plan(TXQ_Plan_obj& plan, const PlanRefreshRequest& request);

class TPlan_Refresher : public QObject {
    Q_OBJECT
public:
    explicit TPlan_Refresher(QObject* parent = nullptr);
    ~TPlan_Refresher() override;

    // Starts a refresh of the plan on the worker; false, and nothing started, while one runs.
    bool start(TXQ_Plan_obj* plan, const PlanRefreshRequest& request);
    bool busy() const { return m_busy; }
    // Starts a refresh and waits for it, handling events meanwhile (finished() is emitted too).
    PlanRefreshResult runAndWait(TXQ_Plan_obj* plan, const PlanRefreshRequest& request);

signals:
    void finished(TXQ_Plan_obj* plan, const PlanRefreshResult& result);

private:
    class Worker;
    QThread m_thread;
    Worker* m_worker = nullptr;
    bool m_busy = false;
};
