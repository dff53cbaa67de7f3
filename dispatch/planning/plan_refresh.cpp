/*
 * Runs plan refreshes one at a time on a long-lived worker thread and hands the result back
 * through the refresher's own event loop. start() sets the busy flag and the database object's
 * thread-safe mode, the worker runs the plan steps, and a queued call undoes both before
 * finished() is emitted. The plan is passed as a bare pointer, so it has to stay alive until then.
 */
#include "dispatch/planning/plan_refresh.h"

#include "core/dispatch/trip_times.h"

#include "core/db/db_connection.h"
#include "core/runtime/log.h"
#include "dispatch/planning/plan.h"

#include <QEventLoop>

PlanRefreshResult Refresh_Plan(TXQ_Plan_obj& plan, const PlanRefreshRequest& request) {
    PlanRefreshResult result;
    try {
        result.firstLoad =
            plan.Build_Order_objects(request.orderPlant, request.orderNumber, request.clearOrders);
        plan.Get_Trucks();
        result.modified = plan.Recalc_objects(request.scheduledTrucksOnly);
        // Reached only when no step threw, so a run that broke off halfway counts as failed even
        // if firstLoad is already set.
        result.succeeded = true;
    } catch (const DbError& e) {
        result.error = e.text();
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    if (!result.succeeded)
        Log_Err(QStringLiteral("Plan refresh failed: ") + result.error, kLogPlainError);
    return result;
}

// Lives on the worker thread and holds its pooled connection from the first refresh to the last.
class TPlan_Refresher::Worker : public QObject {
public:
    PlanRefreshResult run(TXQ_Plan_obj& plan, const PlanRefreshRequest& request) {
        // Bound in the first run, not in a constructor, because the worker object is created on
        // another thread than the one that uses the connection.
        if (!m_binding)
            m_binding = std::make_unique<DbBinding>(ZQ_DATABASE_OBJECT());
        PlanRefreshResult result;
        {
            const TripReadCache rows; // the master rows of the orders' trips, read once a pass
            result = Refresh_Plan(plan, request);
        }
        // A run that found the database away has no connection to name; its failure is in the result.
        try {
            result.connectionName = m_binding->database().connectionName();
        } catch (const DbError&) {
            result.connectionName.clear();
        }
        return result;
    }
    void release() { m_binding.reset(); }

private:
    std::unique_ptr<DbBinding> m_binding;
};

TPlan_Refresher::TPlan_Refresher(QObject* parent) : QObject(parent), m_worker(new Worker) {
    m_thread.setObjectName(QStringLiteral("plan refresh"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

TPlan_Refresher::~TPlan_Refresher() {
    // The queued call that would clear this mode is dropped once the refresher is destroyed.
    if (m_busy)
        ZQ_DATABASE_OBJECT()->clear_thread_safe();
    // The connection is given back on the thread that holds it.
    Worker* worker = m_worker;
    // Waits behind a refresh still running, so the plan must outlive this destructor. Called from
    // the worker thread itself it would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [worker] { worker->release(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool TPlan_Refresher::start(TXQ_Plan_obj* plan, const PlanRefreshRequest& request) {
    if (m_busy || !plan)
        return false;
    m_busy = true;
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [this, worker, plan, request] {
        const PlanRefreshResult result = worker->run(*plan, request);
        QMetaObject::invokeMethod(
            this,
            [this, plan, result] {
                ZQ_DATABASE_OBJECT()->clear_thread_safe();
                // Cleared before the signal, so a slot of finished() can start the next refresh.
                m_busy = false;
                emit finished(plan, result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

PlanRefreshResult TPlan_Refresher::runAndWait(TXQ_Plan_obj* plan, const PlanRefreshRequest& request) {
    PlanRefreshResult result;
    if (!start(plan, request))
        return result;
    QEventLoop loop;
    // Connecting after start() misses nothing: the signal comes from a queued call, which waits
    // for the loop below.
    const auto c =
        connect(this, &TPlan_Refresher::finished, &loop, [&](TXQ_Plan_obj*, const PlanRefreshResult& r) {
            result = r;
            loop.quit();
        });
    loop.exec();
    disconnect(c);
    return result;
}
