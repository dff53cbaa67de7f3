// Value lists, value-row insertion, user messages and automatic sort groups.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/values/value_lists.h"
#include "testsupport/db_test.h"

namespace value_lists_test {

class ValueListsTest : public DbTest {
protected:
    // The cases count and number value lines themselves, so the installation's lines go first.
    void SetUp() override {
        // The base class sets up first, because the delete needs the database it prepares.
        DbTest::SetUp();
        exec("DELETE FROM XQVALUES");
    }

    // Writes the line with plain SQL and bound parameters, not through Insert_Value_Row: the case
    // chooses the line number, no counter is asked, and trailing blanks reach the insert
    // untrimmed.
    void addValue(int table, int line, const QString& description, const QString& data) {
        TQZRZQQuery q;
        q.setSqlText("INSERT INTO XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA) VALUES (:T, :L, :D, :X)");
        q.ParamByName("T").setAsInteger(table);
        q.ParamByName("L").setAsInteger(line);
        q.ParamByName("D").setAsString(description);
        q.ParamByName("X").setAsString(data);
        q.ExecSQL();
    }
};
SOVRANE_DB_TEST(ValueListsTest);

TEST_P(ValueListsTest, LoadValuesToMemo) {
    addValue(900, 2, "second", "two  ");
    addValue(900, 1, "first", "one");
    // This text has 250 + 3 + 4 = 257 characters. Cut at 253 it ends in the three blanks, which
    // are then trimmed, leaving 250 and the one blank added. Trimming before the cut would leave
    // the three blanks in the result.
    addValue(900, 3, "long", QString(250, u'x') + QStringLiteral("   yyyy"));
    addValue(901, 1, "other table", "no");

    QStringList memo{"old line"};
    Load_Values_To_Memo(memo, 900);
    // In line order; trailing blanks go, the text is cut at 253 and one blank is appended.
    EXPECT_EQ(memo, QStringList({"one ", "two ", QString(250, u'x') + u' '}));

    // A table number without lines still clears the list, so no text from the previous load stays
    // behind.
    Load_Values_To_Memo(memo, 0);
    EXPECT_TRUE(memo.isEmpty());
}

TEST_P(ValueListsTest, FillKeyValueLists) {
    addValue(3208, 2, "Dispatcher B  ", "");
    addValue(3208, 1, "Dispatcher A", "");
    addValue(3209, 1, "not this table", "");

    QStringList list{"stale"};
    // The result is -1 although the list was filled, and the refused calls below return -1 as
    // well. A caller can't take it as a sign of failure and has to look at the list.
    EXPECT_EQ(Fill_Values_List(3208, list), -1);
    EXPECT_EQ(list, QStringList({"1=Dispatcher A", "2=Dispatcher B"}));

    // The expression stands where a table name goes and may carry a where clause. Each of these
    // must be turned down without an exception reaching the caller.
    const struct {
        const char* what;
        const char* expression;
    } refused[] = {
        {"a name that is not a plain name", "XQVALUES;DELETE FROM XQVALUES where TABLEID = 1"},
        {"a quoted name", "\"XQVALUES\" where TABLEID = 3208"},
        {"a missing table", "XQ_NO_SUCH_TABLE"},
        {"a missing field", "XQVALUES where NOFIELD = 1"},
    };
    for (const auto& c : refused) {
        // A refused call leaves the caller's list alone, whereas a good query without lines
        // empties it, as table 4000 shows at the end.
        QStringList kept{"as it was"};
        EXPECT_EQ(Fill_Key_Value_List(c.expression, "LINEID", "DESCRIPTION", kept), -1) << c.what;
        EXPECT_EQ(kept, QStringList({"as it was"})) << c.what;
    }
    // Two lines of table 3208 and one of 3209 were added above, and all three must still be there.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQVALUES").toInt(), 3);

    QStringList empty{"x"};
    Fill_Values_List(4000, empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_P(ValueListsTest, InsertValueRow) {
    // The counter of table 3208 stands at 7, so the next line numbered by it is 8.
    exec(QStringLiteral("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) VALUES (0, %1, 7)")
             .arg(CounterType::valueRows(3208)));
    // Line -1 asks for a number from the counter; any other line here is used as given. The result
    // is the line written.
    EXPECT_EQ(Insert_Value_Row(3208, -1, "by counter", "data"), 8);
    EXPECT_EQ(Insert_Value_Row(3208, 20, "given", "d2"), 20);
    EXPECT_EQ(Insert_Value_Row(3208, 20, "line used", "d3"), -1);
    // Table 3300 has no counter row yet, and its numbering starts at 1.
    EXPECT_EQ(Insert_Value_Row(3300, -1, "new counter", ""), 1);
    EXPECT_EQ(scalar("SELECT DESCRIPTION FROM XQVALUES WHERE TABLEID = 3208 AND LINEID = 8").toString(),
              "by counter");
    EXPECT_EQ(scalar("SELECT DESCRIPTION FROM XQVALUES WHERE TABLEID = 3208 AND LINEID = 20").toString(),
              "given");

    // A refused insert inside a document's transaction leaves the rest of it to commit.
    {
        DbTransaction tx;
        EXPECT_EQ(Insert_Value_Row(3208, 20, "again", ""), -1);
        EXPECT_EQ(Insert_Value_Row(3208, 21, "after it", ""), 21);
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT DESCRIPTION FROM XQVALUES WHERE TABLEID = 3208 AND LINEID = 21").toString(),
              "after it");
}

TEST_P(ValueListsTest, InsertMessage) {
    appContext().login.userId = 9; // as a successful login leaves it
    const DateTime todo = DateTime::encode(2025, 2, 3, 8, 0);
    // The text is cut at 250 and loses its trailing blanks, while leading blanks stay. The third
    // text has 252 characters: the cut leaves 249 letters and one blank, and the blank goes. The
    // last has 253: the cut leaves two blanks and 248 letters.
    const struct {
        QString text;
        QString stored;
    } cases[] = {
        {"Truck 12 is late", "Truck 12 is late"},
        {QString(300, u'a'), QString(250, u'a')},
        {QString(249, u'b') + "   ", QString(249, u'b')},
        {"  " + QString(249, u'c') + "  ", "  " + QString(248, u'c')}, // never longer than the column
    };
    // Message numbers start at 1 and rise by one with each insert, so the loop counts along.
    qint64 expected = 0;
    for (const auto& c : cases) {
        const qint64 n = Insert_Message(4, 2, c.text, todo);
        EXPECT_EQ(n, ++expected);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT MSG_DESCRIPTION FROM XQ_MESSAGES WHERE MSG_NUMBER = %1").arg(n))
                .toString(),
            c.stored);
    }
    // The counter holds the last number given out, not the next one to give.
    EXPECT_EQ(Get_Counter(0, CounterType::Messages), expected);

    TQZRZQQuery q;
    q.setSqlText("SELECT * FROM XQ_MESSAGES WHERE MSG_NUMBER = 1");
    q.Open();
    EXPECT_EQ(q.FieldByName("MSG_ENTER_BY").AsInteger(), 9);
    EXPECT_EQ(q.FieldByName("MSG_DESTINATION").AsInteger(), 4);
    EXPECT_EQ(q.FieldByName("MSG_TYPE").AsInteger(), 2);
    // An exact match with Now() needs a clock that stands still between the insert and this check.
    EXPECT_EQ(q.FieldByName("MSG_ENTER_DATE").AsDateTime(), Now());
    EXPECT_EQ(q.FieldByName("MSG_TO_DO_DATE").AsDateTime(), todo);
    EXPECT_EQ(q.FieldByName("MSG_OPER_DATE").AsFloat(), 0.0);
    // Despite its name this column holds a message number, not a user: the message this one
    // follows up, or 0 when there is none.
    EXPECT_EQ(q.FieldByName("MSG_CREATED_BY").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("MSG_OPER_DESCRIPTION").AsString(), "");
    EXPECT_EQ(q.FieldByName("MSG_STATUS").AsInteger(), 0);
}

TEST_P(ValueListsTest, CloseMessageWithAndWithoutFollowUp) {
    appContext().login.userId = 9;
    const DateTime todo = DateTime::encode(2025, 2, 3, 8, 0);
    const qint64 first = Insert_Message(9, 3, "Call the pump's owner", todo);
    const qint64 second = Insert_Message(9, 0, "Order cement", todo);

    // Closed as typed, apostrophes and all; no follow-up.
    EXPECT_EQ(Close_Message(first, "Done, it's booked", std::nullopt), 0);
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT * FROM XQ_MESSAGES WHERE MSG_NUMBER = %1").arg(first));
    q.Open();
    // Status 99 marks a closed message; an open one has 0.
    EXPECT_EQ(q.FieldByName("MSG_STATUS").AsInteger(), 99);
    EXPECT_EQ(q.FieldByName("MSG_OPER_DESCRIPTION").AsString(), "Done, it's booked");
    EXPECT_EQ(q.FieldByName("MSG_OPER_DATE").AsDateTime(), Now());

    // Passed on: the follow-up keeps type and text and points back at the closed message.
    const DateTime later = DateTime::encode(2025, 2, 3, 9, 0);
    // With a follow-up the result is the number of the new message, without one it is 0. The
    // follow-up supplies only the destination and the time; the rest comes from the closed message
    // and the login.
    const qint64 next = Close_Message(second, "", MessageFollowUp{4, later});
    EXPECT_EQ(next, second + 1);
    TQZRZQQuery f;
    f.setSqlText(QStringLiteral("SELECT * FROM XQ_MESSAGES WHERE MSG_NUMBER = %1").arg(next));
    f.Open();
    EXPECT_EQ(f.FieldByName("MSG_DESTINATION").AsInteger(), 4);
    EXPECT_EQ(f.FieldByName("MSG_TO_DO_DATE").AsDateTime(), later);
    EXPECT_EQ(f.FieldByName("MSG_TYPE").AsInteger(), 0);
    EXPECT_EQ(f.FieldByName("MSG_DESCRIPTION").AsString(), "Order cement");
    EXPECT_EQ(f.FieldByName("MSG_CREATED_BY").AsInteger(), second);
    EXPECT_EQ(f.FieldByName("MSG_STATUS").AsInteger(), 0);
    // The follow-up is entered by the user logged in, 9, not by user 4 who receives it.
    EXPECT_EQ(f.FieldByName("MSG_ENTER_BY").AsInteger(), 9);

    // An unknown message gives -1, which stays distinct from 0 for closed and from a follow-up's
    // number.
    EXPECT_EQ(Close_Message(555, "", std::nullopt), -1);
}

TEST_P(ValueListsTest, FailedFollowUpLeavesTheMessageOpen) {
    const qint64 n = Insert_Message(9, 0, "Order cement", DateTime::encode(2025, 2, 3, 8, 0));
    // Set after the first insert, which would otherwise be refused too. Only inserts are blocked,
    // so the update that closes the message could go through by itself. Status 0 afterwards shows
    // that closing and follow-up stand or fall together.
    refuseWrites("insert", "XQ_MESSAGES");
    EXPECT_ANY_THROW(Close_Message(n, "later", MessageFollowUp{9, DateTime::encode(2025, 2, 3, 9, 0)}));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT MSG_STATUS FROM XQ_MESSAGES WHERE MSG_NUMBER = %1").arg(n)).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_MESSAGES").toInt(), 1);
}

TEST_P(ValueListsTest, AutoSortGroups) {
    // Type 1 has two automatic groups, 10 and 11, and a manual one, 12. Type 2 has only a manual
    // group, which is the case where nothing may change.
    exec("INSERT INTO XQ_SORTING_GROUPS (OBJECT_TYPE, SORT_GROUP_CODE, SORT_AUTO_ENTRY) VALUES (1, 10, 'T')");
    exec("INSERT INTO XQ_SORTING_GROUPS (OBJECT_TYPE, SORT_GROUP_CODE, SORT_AUTO_ENTRY) VALUES (1, 11, 'T')");
    exec("INSERT INTO XQ_SORTING_GROUPS (OBJECT_TYPE, SORT_GROUP_CODE, SORT_AUTO_ENTRY) VALUES (1, 12, 'F')");
    exec("INSERT INTO XQ_SORTING_GROUPS (OBJECT_TYPE, SORT_GROUP_CODE, SORT_AUTO_ENTRY) VALUES (2, 20, 'F')");
    // Number 500 exists under both types, and 501 is a neighbour of the same type and branch, so a
    // delete with too wide a condition would show in one of them.
    exec("INSERT INTO XQ_SORT_GROUP_RELATION (OBJECT_TYPE, OBJECT_BRANCH, OBJECT_NO, SORT_GROUP_CODE) VALUES "
         "(1, 3, 500, 12)");
    exec("INSERT INTO XQ_SORT_GROUP_RELATION (OBJECT_TYPE, OBJECT_BRANCH, OBJECT_NO, SORT_GROUP_CODE) VALUES "
         "(1, 3, 501, 12)");
    exec("INSERT INTO XQ_SORT_GROUP_RELATION (OBJECT_TYPE, OBJECT_BRANCH, OBJECT_NO, SORT_GROUP_CODE) VALUES "
         "(2, 3, 500, 20)");

    // Reads one object's groups in code order, so that the lists can be compared directly.
    auto groupsOf = [&](int type, int branch, int number) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("SELECT SORT_GROUP_CODE FROM XQ_SORT_GROUP_RELATION WHERE OBJECT_TYPE = %1"
                           " AND OBJECT_BRANCH = %2 AND OBJECT_NO = %3 ORDER BY SORT_GROUP_CODE")
                .arg(type)
                .arg(branch)
                .arg(number));
        q.Open();
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next())
            out << int(q.Fields(0).AsInteger());
        return out;
    };

    Auto_Sort_Groups(2, 3, 500); // a type without automatic groups: nothing changes
    EXPECT_EQ(groupsOf(2, 3, 500), QList<int>({20}));

    Auto_Sort_Groups(1, 3, 500); // the manual membership is replaced by the automatic groups
    EXPECT_EQ(groupsOf(1, 3, 500), QList<int>({10, 11}));
    Auto_Sort_Groups(1, 3, 500); // twice gives the same
    EXPECT_EQ(groupsOf(1, 3, 500), QList<int>({10, 11}));
    EXPECT_EQ(groupsOf(1, 3, 501), QList<int>({12})); // other objects keep theirs
    EXPECT_EQ(groupsOf(2, 3, 500), QList<int>({20}));

    // Taking an object out of its groups touches no other type, branch or number.
    EXPECT_EQ(Delete_Sort_Group_Memberships(1, 3, 500), 2);
    EXPECT_EQ(groupsOf(1, 3, 500), QList<int>());
    EXPECT_EQ(groupsOf(1, 3, 501), QList<int>({12}));
    EXPECT_EQ(groupsOf(2, 3, 500), QList<int>({20}));
    // The result counts the memberships removed. Object 501 belongs to branch 3, so asking for
    // branch 4 removes none and leaves its group in place.
    EXPECT_EQ(Delete_Sort_Group_Memberships(1, 4, 501), 0);
    EXPECT_EQ(groupsOf(1, 3, 501), QList<int>({12}));
}

} // namespace value_lists_test
