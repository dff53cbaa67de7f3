#pragma once
// The fixture of the pricing tests: a fresh database, the clock in mid 2026, and short writers of
// the rows the cases need.

#include "core/runtime/ini.h"
#include "core/types/datetime.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

class PricingTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(QDateTime(QDate(2026, 7, 1), QTime(12, 0)));
    }

    void insertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
        try {
            Insert_Row(table, columns, values);
        } catch (const std::exception& e) {
            ADD_FAILURE() << table.toStdString() << ": " << e.what();
        }
    }

    static void setPlantBreakDown(int n) {
        Put_INI(QStringLiteral("Concrete"), QStringLiteral("Plant_Break_Down"), QString::number(n));
    }

    // A moment of a given day at hh:mm:ss.
    static DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return DateTime::encode(year, month, day, hour, minute, second);
    }

    // Makes every update of the table's rows that match the condition (on the new row) fail, so a
    // test can see what a run leaves behind when a write fails part-way.
    void refuseUpdates(const QString& table, const QString& condition) {
        if (isPg()) {
            exec("create function refuse() returns trigger as $$ begin if " + condition +
                 " then raise exception 'refused'; end if; return new; end $$ language plpgsql");
            exec("create trigger refuse_update before update on " + table +
                 " for each row execute function refuse()");
            return;
        }
        // The statement runner splits on ";", so the trigger goes in on a connection of its own.
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw_trigger");
            raw.setDatabaseName(sqliteFile);
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec("create trigger refuse_update before update on " + table + " when " +
                               condition + " begin select raise(abort, 'refused'); end"))
                << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("raw_trigger");
    }

    void indexValue(int code, DateTime date, double value) {
        insertRow("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {code, date.days(), value});
    }
};
