#pragma once
// The fixture of the pricing tests: a fresh database, the clock in mid 2026, and short writers of
// the rows the cases need.

#include "core/runtime/ini.h"
#include "core/types/datetime.h"
#include "testsupport/db_test.h"
#include "testsupport/refused_writes.h"
#include "testsupport/value_lines.h"

#include <QDate>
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
        Refuse_Writes(kind(), sqliteFile, QStringLiteral("refuse_update"), QStringLiteral("update"), table,
                      condition);
    }

    void indexValue(int code, DateTime date, double value) {
        insertRow("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {code, date.days(), value});
    }
};
