// The packed rows of a dataset: every value reads back as written, with its type; rows keep their
// values when others are inserted or removed before them; blocks go back to the pool and come out again.

#include "core/db/row_store.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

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

} // namespace
