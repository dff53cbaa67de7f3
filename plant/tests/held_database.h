#pragma once
// A unit's database held by another program's writer, for the cases where a controller's report comes
// while the database does not answer: the holder (SQLite's write lock, or on PostgreSQL the tables a load's
// reports and its end write, or those given, locked against writers while readers go on, on a thread of
// its own), the
// unit's wait for the database cut to a moment, and what the load's end must then have left, once.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/clock.h"
#include "plant/batchunit/batch_unit.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "testsupport/db_test.h"

#include <QList>
#include <QPair>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

class DatabaseHolder {
public:
    explicit DatabaseHolder(DbKind kind,
                            QString pgTables = QStringLiteral("XQ_BU_LOAD, XQ_BU_LOAD_WEIGHING, XQ_BU_SILOS, "
                                                              "XQ_SHD_TEMP, XQ_SHIP_DOCK, XQ_TEMP_MIX_COMP, "
                                                              "XQ_SHD_BATCH_MSG, XQ_STOCK_TRAN"))
        : m_kind(kind), m_pgTables(std::move(pgTables)) {}
    ~DatabaseHolder() { release(); }
    void hold() {
        if (m_thread)
            return;
        m_thread.reset(QThread::create([this] {
            try {
                DbBinding binding(ZQ_DATABASE_OBJECT());
                QSqlQuery q(binding.database());
                m_held = m_kind == DbKind::SQLite
                             ? q.exec("BEGIN IMMEDIATE")
                             : q.exec("BEGIN") && q.exec("LOCK TABLE " + m_pgTables + " IN EXCLUSIVE MODE");
                m_heldSignal.release();
                m_releaseSignal.acquire();
                q.exec("ROLLBACK");
            } catch (const DbError&) {
                m_heldSignal.release();
            }
        }));
        m_thread->start();
        m_heldSignal.acquire();
        EXPECT_TRUE(m_held) << "the other writer did not get the database";
    }
    void release() {
        if (!m_thread)
            return;
        if (m_held)
            m_releaseSignal.release();
        m_thread->wait();
        m_thread.reset();
        m_held = false;
    }
    bool held() const { return m_thread != nullptr; }
    // Holds the database now, or from inside the end's wait for its docket (after the load was stored): at
    // the plant's first sleep from now on. The plant's sleeps move the test's clock.
    void holdNowOrInDocketWait(bool inDocketWait, std::shared_ptr<FixedClock> clock) {
        Plant().sleep = [this, inDocketWait, clock, waited = false](int ms) mutable {
            if (inDocketWait && !waited)
                hold();
            waited = true;
            clock->advanceMSecs(ms);
        };
        if (!inDocketWait)
            hold();
    }

private:
    DbKind m_kind;
    QString m_pgTables;
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_heldSignal, m_releaseSignal;
    bool m_held = false;
};

// Where a case holds the database against a load's end: when the end comes, or from inside the end's wait
// for its docket, after the load was stored (DatabaseHolder::holdNowOrInDocketWait); and whether the plant's
// cycles run between the release and the unit's next tick, building the stored load's docket and letting
// its request go (Run_Plant_Cycles).
struct HeldEnd {
    const char* name;
    bool inDocketWait;
    bool cyclesMeanwhile;
};
inline constexpr HeldEnd kHeldEnds[] = {{"the end", false, false},
                                        {"the docket's end", true, false},
                                        {"the docket's end, the docket built meanwhile", true, true}};

// Two passes of the plant's cycle over the unit: its database interface and the docket step.
inline void Run_Plant_Cycles(BatchUnit& unit) {
    for (int pass = 0; pass < 2; ++pass) {
        unit.Kelvane_Interface();
        Do_Shd(unit.Bu_Plant, true);
    }
}

// The unit's writes wait for a held database a moment, not the program's seconds.
inline void Short_Database_Wait(DbKind kind) {
    Exec_Sql(kind == DbKind::PostgreSQL ? QStringLiteral("SET statement_timeout TO 300")
                                        : QStringLiteral("PRAGMA busy_timeout = 300"));
}

// The load of the request ended once: produced, with its docket number (or, where the plant's cycle built
// the docket and let the request go, the docket given, its production ended), one production row per silo
// with the quantity given, and each silo's stock drawn by that quantity once for each of the loads ended
// so far.
inline void Expect_Load_Ended_Once(int request, const QList<QPair<int, double>>& siloQnts, int loads,
                                   int docketOfAGoneRequest = 0) {
    const auto number = [](const QString& sql) { return Open_Sql(sql)->Fields(0).AsFloat(); };
    int docket = docketOfAGoneRequest;
    if (docket == 0) {
        EXPECT_GE(
            number(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(request)),
            10000);
        docket = int(
            number(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(request)));
    } else {
        EXPECT_EQ(number(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(request)),
                  0);
        EXPECT_GT(
            number(QStringLiteral("select SHD_END_PROD from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(docket)),
            0)
            << "the docket's production ended";
    }
    ASSERT_GT(docket, 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_NUMBER = %1").arg(docket)),
              siloQnts.size())
        << "stored once";
    for (const auto& [silo, qnt] : siloQnts) {
        SCOPED_TRACE(silo);
        EXPECT_DOUBLE_EQ(
            number(QStringLiteral("select SDQ_REAL_QNT from XQ_SHD_PQNT where SDQ_NUMBER = %1 and "
                                  "SDQ_SILO_CODE = %2")
                       .arg(docket)
                       .arg(silo)),
            qnt);
        EXPECT_DOUBLE_EQ(
            number(QStringLiteral("select sum(STTR_QNT) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                  "STTR_SILO_NO = %1")
                       .arg(silo)),
            -loads * qnt)
            << "each load's use once";
    }
}
