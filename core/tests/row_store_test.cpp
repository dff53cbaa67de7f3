// The packed rows of a dataset: every value reads back as written, with its type; rows keep their
// values when others are inserted or removed before them; blocks go back to the pool and come out again.

#include "core/db/row_store.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace row_store_test {

// Same type, same nullness, same value; NaN equals NaN and the sign of a zero counts.
void expectSame(const QVariant& got, const QVariant& want, const std::string& where) {
    EXPECT_EQ(got.metaType(), want.metaType()) << where;
    EXPECT_EQ(got.isNull(), want.isNull()) << where;
    if (want.isNull())
        return;
    if (want.metaType().id() == QMetaType::Double) {
        const double g = got.toDouble(), w = want.toDouble();
        if (std::isnan(w)) {
            EXPECT_TRUE(std::isnan(g)) << where;
            return;
        }
        EXPECT_EQ(g, w) << where;
        EXPECT_EQ(std::signbit(g), std::signbit(w)) << where;
        return;
    }
    EXPECT_EQ(got, want) << where;
}

// Values at the edges of the sizes a packed value takes: integers around each width, real numbers a
// float does and does not hold, texts around the length that takes a longer prefix.
const QList<QVariant>& edgeValues() {
    static const QList<QVariant> values = [] {
        QList<QVariant> v;
        for (qint64 n : {0LL, 127LL, 128LL, -128LL, -129LL, 32767LL, 32768LL, -32768LL, -32769LL,
                         2147483647LL, -2147483648LL}) {
            v << QVariant(int(n));
            v << QVariant(qlonglong(n));
        }
        v << QVariant(qlonglong(2147483648LL)) << QVariant(qlonglong(-2147483649LL))
          << QVariant(std::numeric_limits<qlonglong>::max())
          << QVariant(std::numeric_limits<qlonglong>::min()) << QVariant(std::numeric_limits<uint>::max())
          << QVariant(std::numeric_limits<qulonglong>::max());
        v << QVariant(0.25) << QVariant(12.5) << QVariant(45658.001) << QVariant(0.1) << QVariant(-0.0)
          << QVariant(1e300) << QVariant(std::numeric_limits<double>::infinity())
          << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(16777217.0);
        v << QVariant(false) << QVariant(true);
        for (int n : {0, 254, 255, 256, 70000})
            v << QVariant(QString(n, QLatin1Char('a'))) << QVariant(QString(n, QChar(0x05D0)));
        v << QVariant(QMetaType::fromType<int>()) << QVariant();
        return v;
    }();
    return values;
}

TEST(RowStore, ValuesReadBackWithTheirTypes) {
    const QString longText(100000, QLatin1Char('x')); // beyond a text block's share
    const QList<QVariant> values = {
        QVariant(),
        QVariant(QMetaType::fromType<QString>()), // a typed null, as a driver gives for NULL
        QVariant(QMetaType::fromType<double>()),
        QVariant(42),
        QVariant(qlonglong(1) << 40),
        QVariant(uint(7)),
        QVariant(qulonglong(9)),
        QVariant(-2.75),
        QVariant(true),
        QVariant(QString()),
        QVariant(QStringLiteral("plain text   ")),
        QVariant(QStringLiteral("\u05D0\u05D1 Hebrew and \u00E9")),
        QVariant(QStringLiteral("caf\u00E9")), // one byte a character still
        QVariant(longText),
        QVariant(QByteArray("\x01\x02", 2)),
        QVariant(QDate(2026, 12, 13)),
    };
    RowStore store;
    store.reset(int(values.size()));
    const int row = store.appendRow();
    for (int c = 0; c < values.size(); ++c)
        store.set(row, c, values[c]);
    for (int c = 0; c < values.size(); ++c) {
        const QVariant got = store.get(row, c);
        EXPECT_EQ(got.metaType(), values[c].metaType()) << c;
        EXPECT_EQ(got.isNull(), values[c].isNull()) << c;
        if (!values[c].isNull())
            EXPECT_EQ(got, values[c]) << c;
    }
    // A new row is all nulls.
    const int blank = store.appendRow();
    EXPECT_TRUE(store.get(blank, 3).isNull());
}

TEST(RowStore, RowsKeepTheirValuesAcrossInsertsAndRemovals) {
    RowStore store;
    store.reset(2);
    for (int i = 0; i < 5000; ++i) { // several blocks of rows and of texts
        const int r = store.appendRow();
        store.set(r, 0, i);
        store.set(r, 1, QStringLiteral("row %1").arg(i));
    }
    store.insertRow(0);
    store.setRowValues(0, {-1, QStringLiteral("first")});
    store.removeRow(2); // was row 1
    store.insertRow(4000);
    store.setRowValues(4000, {-2, QStringLiteral("middle")});
    ASSERT_EQ(store.size(), 5001);
    EXPECT_EQ(store.rowValues(0), (QVariantList{-1, QStringLiteral("first")}));
    EXPECT_EQ(store.rowValues(1), (QVariantList{0, QStringLiteral("row 0")}));
    EXPECT_EQ(store.rowValues(2), (QVariantList{2, QStringLiteral("row 2")}));
    EXPECT_EQ(store.rowValues(4000), (QVariantList{-2, QStringLiteral("middle")}));
    EXPECT_EQ(store.rowValues(5000), (QVariantList{4999, QStringLiteral("row 4999")}));
    // Rewriting a row leaves the others as they were.
    store.set(3, 1, QStringLiteral("changed"));
    EXPECT_EQ(store.get(3, 1).toString(), "changed");
    EXPECT_EQ(store.get(4, 1).toString(), "row 4");
}

TEST(RowStore, BlocksAreReusedAndSmallStoresStaySmall) {
    const size_t pooled = RowStore::pooledBlocks(), mapped = RowStore::mappedBytes();
    {
        RowStore small;
        small.reset(12);
        small.set(small.appendRow(), 0, QStringLiteral("one row"));
        EXPECT_LE(small.bytes(), 32u * 1024);
    }
    EXPECT_EQ(RowStore::pooledBlocks(), pooled); // its small blocks were its own
    EXPECT_EQ(RowStore::mappedBytes(), mapped);
    const auto fill = [](RowStore& store) {
        store.reset(12);
        for (int i = 0; i < 50000; ++i)
            store.set(store.appendRow(), 1, QStringLiteral("text of row %1").arg(i));
    };
    size_t grown = 0;
    {
        RowStore big;
        fill(big);
        grown = RowStore::mappedBytes();
        EXPECT_GT(grown, mapped);
    }
    RowStore again;
    fill(again);
    EXPECT_EQ(RowStore::mappedBytes(), grown); // the same blocks came out again
}

// Rows stand in the slots of their positions until the first insert before the end, removal or
// reordering; every kind of change, and the appends after it, must keep each row's values. Each script
// runs against a plain list of rows that does the same.
TEST(RowStore, RowsKeepTheirValuesThroughEveryChangeOfOrder) {
    enum Op { Append, Insert, Remove, Reverse, Reset };
    struct Step {
        Op op;
        int at = 0; // Insert, Remove: the position; -1 is the end (Insert) or the last row (Remove)
    };
    const std::vector<std::vector<Step>> scripts = {
        {{Append}, {Append}, {Insert, -1}, {Append}}, // only ever at the end
        {{Append}, {Append}, {Append}, {Insert, 1}, {Append}, {Insert, -1}},
        {{Append}, {Append}, {Append}, {Remove, 0}, {Append}, {Insert, 0}},
        {{Append}, {Append}, {Append}, {Remove, -1}, {Append}}, // the last row, then a new one
        {{Append}, {Append}, {Append}, {Reverse}, {Append}, {Insert, -1}, {Remove, 1}},
        {{Append}, {Insert, 0}, {Reset}, {Append}, {Append}, {Insert, -1}}, // a reset forgets the order
        {{Insert, -1}, {Insert, 0}, {Remove, 0}, {Remove, 0}, {Append}},    // emptied and filled again
    };
    for (size_t n = 0; n < scripts.size(); ++n) {
        RowStore store;
        store.reset(2);
        QList<QVariantList> expected;
        int next = 0;
        for (const Step& step : scripts[n]) {
            const QVariantList row{next, QStringLiteral("row %1").arg(next)};
            switch (step.op) {
            case Append:
                store.setRowValues(store.appendRow(), row);
                expected.append(row);
                ++next;
                break;
            case Insert: {
                const int at = step.at < 0 ? store.size() : step.at;
                store.insertRow(at);
                store.setRowValues(at, row);
                expected.insert(at, row);
                ++next;
                break;
            }
            case Remove: {
                const int at = step.at < 0 ? store.size() - 1 : step.at;
                store.removeRow(at);
                expected.removeAt(at);
                break;
            }
            case Reverse: {
                std::vector<int> order;
                for (int r = store.size() - 1; r >= 0; --r)
                    order.push_back(r);
                store.reorder(order);
                std::reverse(expected.begin(), expected.end());
                break;
            }
            case Reset:
                store.reset(2);
                expected.clear();
                break;
            }
            ASSERT_EQ(store.size(), int(expected.size())) << "script " << n;
            EXPECT_EQ(store.empty(), expected.isEmpty()) << "script " << n;
            for (int r = 0; r < store.size(); ++r)
                EXPECT_EQ(store.rowValues(r), expected[r]) << "script " << n << ", row " << r;
        }
    }
}

// Each edge value read back as written: read in as a whole row, set into a packed column over another
// value, and set into a column of fixed cells.
TEST(RowStore, EveryValueReadsBackHoweverItIsWritten) {
    const QList<QVariant>& values = edgeValues();
    const int n = int(values.size());
    RowStore store;
    store.reset(n + 1, n); // the last column in a fixed cell
    store.beginRow();
    for (const QVariant& v : values)
        store.add(v);
    ASSERT_EQ(store.endRow(), 0);
    for (int c = 0; c < n; ++c)
        expectSame(store.get(0, c), values[c], "read in, column " + std::to_string(c));
    EXPECT_TRUE(store.get(0, n).isNull());

    // Row 1 starts with the values reversed, so each set writes over a value of another size.
    store.beginRow();
    for (int c = 0; c < n; ++c)
        store.add(values[n - 1 - c]);
    store.endRow();
    for (int c = 0; c < n; ++c) {
        store.set(1, c, values[c]);
        store.set(1, n, values[c]);
        expectSame(store.get(1, c), values[c], "set, column " + std::to_string(c));
        expectSame(store.get(1, n), values[c], "fixed cell, value " + std::to_string(c));
    }
    for (int c = 0; c < n; ++c) {
        expectSame(store.get(1, c), values[c], "after all sets, column " + std::to_string(c));
        expectSame(store.get(0, c), values[c], "the other row, column " + std::to_string(c));
    }
}

// A value rewritten at another size moves its row; the row keeps its other values and its fixed
// cell, and the rows around it keep theirs. A row larger than a block (row 150: five texts of 64,000
// bytes) sits between ordinary rows.
TEST(RowStore, RowsKeepTheirValuesWhenAValueChangesSize) {
    constexpr int kPacked = 7, kColumns = 8; // an integer, five texts, a real number; a fixed cell
    const QString wide(32000, QChar(0x05D0));
    struct Change {
        int row, column;
        QVariant value;
    };
    const std::vector<Change> changes = {
        {0, 0, qlonglong(1) << 40}, // wider
        {0, 0, 1},                  // narrower, and another type
        {1, 1, QStringLiteral("a longer text than before")},
        {1, 5, QString()},                                // an empty text, last of the texts
        {2, 1, QVariant(QMetaType::fromType<QString>())}, // a typed null
        {3, 6, QVariant(0.1)},                            // a double where a float was
        {3, 1, QString(200000, QChar(0x05D0))},           // kept whole
        {150, 6, QVariant(true)},                         // in the row of its own block
        {299, 3, wide},                                   // the last row grows beyond a block
    };
    RowStore store;
    store.reset(kColumns, kPacked);
    QList<QVariantList> expected;
    for (int r = 0; r < 300; ++r) {
        QVariantList row{r};
        for (int t = 1; t <= 5; ++t)
            row << (r == 150 ? wide : QStringLiteral("row %1 text %2").arg(r).arg(t));
        row << 0.5 * r << QStringLiteral("fixed %1").arg(r);
        store.beginRow();
        for (int c = 0; c < kPacked; ++c)
            store.add(row[c]);
        store.endRow();
        store.set(r, kPacked, row[kPacked]);
        expected.append(row);
    }
    for (const Change& change : changes) {
        store.set(change.row, change.column, change.value);
        expected[change.row][change.column] = change.value;
        for (int r = 0; r < store.size(); ++r)
            for (int c = 0; c < kColumns; ++c)
                expectSame(store.get(r, c), expected[r][c],
                           "row " + std::to_string(r) + ", column " + std::to_string(c));
    }
}

} // namespace row_store_test
