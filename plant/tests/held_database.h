#pragma once
// A unit's database that does not answer, for the cases where a controller's report comes meanwhile:
// held by another program's writer (SQLite's write lock; on PostgreSQL a lock taken on a thread of its
// own, by default on the tables a load's reports and its end write, against writers while readers go
// on), or gone under the unit (its connection closed by the server; on SQLite, closed), so that every
// statement fails until the program connects again, as its restart does. Also the unit's wait for the
// database cut to a moment, and what the load's end must then have left, once.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/clock.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_requests.h"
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

// How the database fails the unit.
enum class Unanswered { Held, Gone };
inline constexpr Unanswered kUnanswered[] = {Unanswered::Held, Unanswered::Gone};
inline const char* Unanswered_Name(Unanswered way) {
    return way == Unanswered::Held ? "held by another writer" : "its connection gone";
}

// The tables a load's reports and its end write, locked on PostgreSQL against writers; readers go on.
inline const char* const kLoadTablesLock = "LOCK TABLE XQ_BU_LOAD, XQ_BU_LOAD_WEIGHING, XQ_BU_SILOS, "
                                           "XQ_SHD_TEMP, XQ_SHIP_DOCK, XQ_TEMP_MIX_COMP, XQ_SHD_BATCH_MSG, "
                                           "XQ_STOCK_TRAN IN EXCLUSIVE MODE";

class DatabaseHolder {
public:
    // pgLock: the lock another program takes on PostgreSQL (SQLite: its write lock).
    explicit DatabaseHolder(DbKind kind, Unanswered way = Unanswered::Held,
                            const char* pgLock = kLoadTablesLock)
        : m_kind(kind), m_way(way), m_pgLock(QString::fromLatin1(pgLock)) {}
    ~DatabaseHolder() { release(); }
    void hold() {
        if (m_way == Unanswered::Gone) {
            cut();
            return;
        }
        if (m_thread)
            return;
        m_thread.reset(QThread::create([this] {
            try {
                DbBinding binding(ZQ_DATABASE_OBJECT());
                QSqlQuery q(binding.database());
                m_held = m_kind == DbKind::SQLite ? q.exec("BEGIN IMMEDIATE")
                                                  : q.exec("BEGIN") && q.exec(m_pgLock);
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
        if (m_cut) {
            // As the program started again connects.
            EXPECT_TRUE(ZQ_DATABASE_OBJECT()->Connect());
            m_cut = false;
        }
        if (!m_thread)
            return;
        if (m_held)
            m_releaseSignal.release();
        m_thread->wait();
        m_thread.reset();
        m_held = false;
    }
    bool held() const { return m_thread != nullptr || m_cut; }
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
    // The unit's connection closed under it: on PostgreSQL the server ends it (another connection asks it
    // to, and sees it gone); SQLite's is closed.
    void cut() {
        if (m_cut)
            return;
        if (m_kind == DbKind::SQLite) {
            DbBinding(ZQ_DATABASE_OBJECT()).database().close();
            m_cut = true;
            return;
        }
        const int pid = int(Open_Sql(QStringLiteral("select pg_backend_pid()"))->Fields(0).AsInteger());
        bool gone = false;
        std::unique_ptr<QThread> killer(QThread::create([pid, &gone] {
            DbBinding binding(ZQ_DATABASE_OBJECT());
            QSqlQuery q(binding.database());
            q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
            for (int i = 0; i < 1000 && !gone; ++i) {
                q.exec(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid));
                gone = q.next() && q.value(0).toInt() == 0;
                if (!gone)
                    QThread::msleep(5);
            }
        }));
        killer->start();
        killer->wait();
        EXPECT_TRUE(gone) << "the server did not end the unit's connection";
        m_cut = true;
    }

    DbKind m_kind;
    Unanswered m_way;
    QString m_pgLock;
    bool m_cut = false;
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
        Kelvane_Interface(unit);
        Do_Shd(unit.Bu_Plant, true);
    }
}

// The unit's writes wait for a held database a moment, not the program's seconds.
inline void Short_Database_Wait(DbKind kind) {
    Exec_Sql(kind == DbKind::PostgreSQL ? QStringLiteral("SET statement_timeout TO 300")
                                        : QStringLiteral("PRAGMA busy_timeout = 300"));
}

// Runs each case under each way the database fails the unit, with a holder of that way for the case;
// the unit's wait for the database is cut short for each (a connection made anew waits the program's).
template <class Case, size_t N, class Each>
void For_Each_Unanswered(DbKind kind, const Case (&cases)[N], Each each) {
    for (const Unanswered way : kUnanswered)
        for (const Case& c : cases) {
            SCOPED_TRACE(Unanswered_Name(way));
            Short_Database_Wait(kind);
            DatabaseHolder holder(kind, way);
            each(c, holder);
        }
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
