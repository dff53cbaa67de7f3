#pragma once
// Another program's writer holding the test's database until released, on a thread of its own:
// SQLite's write lock, or on PostgreSQL the tables a load's reports and its end write, locked against
// writers while readers go on. A case shortens the unit's wait for the database (busy timeout, statement
// time-out) so that a held database fails the unit's writes at once.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

class DatabaseHolder {
public:
    explicit DatabaseHolder(DbKind kind) : m_kind(kind) {}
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
                             : q.exec("BEGIN") &&
                                   q.exec("LOCK TABLE XQ_BU_LOAD, XQ_BU_LOAD_WEIGHING, XQ_BU_SILOS, "
                                          "XQ_SHD_TEMP, XQ_SHIP_DOCK, XQ_TEMP_MIX_COMP, XQ_SHD_BATCH_MSG, "
                                          "XQ_STOCK_TRAN IN EXCLUSIVE MODE");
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

private:
    DbKind m_kind;
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_heldSignal, m_releaseSignal;
    bool m_held = false;
};
