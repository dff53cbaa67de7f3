#pragma once
// The fixture of the dispatch-domain tests: a fresh database with the process-wide caches of the
// domain forgotten, and small writers of the rows the cases need.

#include "core/types/datetime.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class DispatchTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a value line field by field (ints, reals, bools and texts). A table the installation
    // does not define gets a kind of its own, grown by the fields the cases name.
    void putValueLine(int table, int line, const QString& description, const ValueFields& fields);

    // Inserts a row: columns and values side by side.
    void insertRow(const QString& table, const QStringList& columns, const QVariantList& values);

    // A plant whose period definition has one frame for every moment (code 0, so frame id 1).
    void plantWithAllDayFrame(int plant, int periodDef = 1);

    // A moment of a given day at hh:mm.
    static DateTime at(int year, int month, int day, int hour = 0, int minute = 0);
};
