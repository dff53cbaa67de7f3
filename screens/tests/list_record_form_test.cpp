// The list-and-record screen driven through its buttons: a save that fails leaves nothing written
// and the panel as typed, Undo shows the current row again, Delete asks first and deletes in one
// transaction, and no message or question comes while a transaction is open.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "screens/forms/dialogs/list_record_form.h"
#include "testsupport/db_test.h"

#include <QLineEdit>
#include <QPushButton>
#include <deque>

namespace list_record_form_test {

// Records every message and question with the transactions the thread held at that moment.
class HeldSink final : public MessageSink {
public:
    // The count is taken when the text arrives. Read later it would prove nothing, because the
    // transaction would have ended by then.
    struct Shown {
        QString text;
        int held;
    };
    std::vector<Shown> shown;
    // Scripted replies, used from the front, one for each question.
    std::deque<int> answers;

protected:
    void showMessage(const QString& text) override { shown.push_back({text, Transactions_Held()}); }
    // The question is recorded before a reply is looked for, so an unscripted one still shows up
    // among the texts. It fails the test but returns the unattended answer, so the run goes on.
    int askQuestion(const QString& text, int, int unattendedAnswer) override {
        shown.push_back({text, Transactions_Held()});
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return unattendedAnswer;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A record of a number and a name; each save and deletion also writes the record's log line in the
// same transaction, so a failing second write shows whether the first was rolled back.
class TestRecords final : public TListRecordForm {
public:
    QLineEdit* edt_id;
    QLineEdit* edt_name;

    TestRecords() : TListRecordForm(nullptr, "QRY_RECORDS", "REC_ID") {
        makeListGrid("pnl_grid", "DBGrid_records");
        edt_id = new QLineEdit(this);
        edt_name = new QLineEdit(this);
        makeRecordButtons("Update", "TestRecords.New", "TestRecords.Add", "TestRecords.Delete");
        makeStatusBar();
        setLockWhileNew(true);
    }
    // The query must be open before the list is followed or asked whether it is empty. An empty
    // list goes straight to a new record here, whereas a list emptied later by deleting does not.
    void open() {
        m_list->setSqlText(QStringLiteral("select REC_ID, REC_NAME from T_RECORDS order by REC_ID"));
        m_list->Open();
        followList("TestRecords.AfterScroll");
        if (List_Empty())
            New();
        else
            showRecord();
    }

protected:
    void clearRecord() override {
        edt_id->clear();
        edt_name->clear();
    }
    // A refusal returns its message instead of showing it, because showing it here could happen
    // with the transaction still open. Success returns no message, true and the record's key.
    RecordSave saveRecord() override {
        const int id = edt_id->text().toInt();
        if (edt_name->text().trimmed().isEmpty())
            return {QStringLiteral("Name Is Missing")};
        // Leaving this scope without the commit undoes the writes, whether by a return or by an
        // exception from a statement.
        DbTransaction tx;
        // A new record takes the typed number as its key. An update goes by the current row's key,
        // so a number typed over an existing record changes nothing in the table.
        if (New_Mode)
            Exec_Sql(QStringLiteral("insert into T_RECORDS (REC_ID, REC_NAME) values (:I, :N)"),
                     {{"I", id}, {"N", edt_name->text()}});
        else
            Exec_Sql(QStringLiteral("update T_RECORDS set REC_NAME = :N where REC_ID = :I"),
                     {{"I", Current_Key()}, {"N", edt_name->text()}});
        // Refused after the first write: the return rolls it back.
        if (Open_Sql(QStringLiteral("select count(*) from T_RECORDS where REC_NAME = :N"),
                     {{"N", edt_name->text()}})
                ->Fields(0)
                .AsInteger() > 1)
            return {QStringLiteral("Name Exists")};
        // The log line is written last, so when it is refused the record's own write has already
        // happened and must be undone.
        Exec_Sql(QStringLiteral("insert into T_LOG (LOG_REC, LOG_TEXT) values (:I, 'saved')"),
                 {{"I", New_Mode ? id : Current_Key()}});
        tx.commit();
        // The key tells the list where to go: 5 for a new record typed as 5, otherwise the row it
        // was already on.
        return {{}, true, New_Mode ? id : Current_Key()};
    }
    // An empty list has no current row to read, so the fields are left as they are.
    void showRecord() override {
        if (List_Empty())
            return;
        edt_id->setText(QString::number(Current_Key()));
        edt_name->setText(m_list->FieldByName(QStringLiteral("REC_NAME")).AsString());
    }
    // The question is asked here, apart from the deletion, so that it comes before the transaction
    // opens. Any answer but Yes leaves the record alone.
    bool confirmDelete(int key) override {
        return appContext().sink().ask(QStringLiteral("Delete %1 ?").arg(key),
                                       MessageSink::Yes | MessageSink::Cancel,
                                       MessageSink::Cancel) == MessageSink::Yes;
    }
    // If the log line fails, the exception skips the commit and the deleted record comes back.
    void deleteRecord(int key) override {
        DbTransaction tx;
        Exec_Sql(QStringLiteral("delete from T_RECORDS where REC_ID = :I"), {{"I", key}});
        Exec_Sql(QStringLiteral("insert into T_LOG (LOG_REC, LOG_TEXT) values (:I, 'deleted')"),
                 {{"I", key}});
        tx.commit();
    }
};

class ListRecordFormTest : public DbTest {
protected:
    // Each test starts with records 1 and 2 and an empty log, so counts of 2 and 0 later mean that
    // nothing was written. The recording sink replaces the fixture's usual one once the tables are
    // ready.
    void SetUp() override {
        DbTest::SetUp();
        exec("create table T_RECORDS (REC_ID int not null primary key, REC_NAME varchar(20))");
        exec("create table T_LOG (LOG_REC int, LOG_TEXT varchar(20))");
        exec("insert into T_RECORDS (REC_ID, REC_NAME) values (1, 'Harbour')");
        exec("insert into T_RECORDS (REC_ID, REC_NAME) values (2, 'Quarry')");
        sink = std::make_shared<HeldSink>();
        appContext().setSink(sink);
    }
    // The check sits here so that it covers every test of the fixture, including those that expect
    // an error.
    void TearDown() override {
        // Whatever a case did, nothing was said while a transaction was open.
        for (const auto& s : sink->shown)
            EXPECT_EQ(s.held, 0) << s.text.toStdString();
        DbTest::TearDown();
    }
    int count(const char* sql) { return scalar(QString::fromLatin1(sql)).toInt(); }
    QStringList texts() const {
        QStringList out;
        for (const auto& s : sink->shown)
            out << s.text;
        return out;
    }
    // Hides the base fixture's member of the same name; the program's context shares ownership of
    // it.
    std::shared_ptr<HeldSink> sink;
};
SOVRANE_DB_TEST(ListRecordFormTest);

TEST_P(ListRecordFormTest, ASaveThatFailsWritesNothingAndKeepsThePanelAsTyped) {
    // Each case stops the save at a later point: a blank name before the transaction, "Quarry"
    // after the insert because record 2 already has that name and the count becomes 2, and "Depot"
    // at the log line.
    const struct {
        const char* name;
        const char* typed;
        bool logRefused;
        const char* message; // nullptr: the database error's report
    } cases[] = {
        {"refused before writing", "", false, "Name Is Missing"},
        {"refused after the first write", "Quarry", false, "Name Exists"},
        {"the second write fails", "Depot", true, nullptr},
    };
    for (const auto& c : cases) {
        // Nothing in the loop lifts this refusal again, so the case that needs it must stay last.
        if (c.logRefused)
            refuseWrites("insert", "T_LOG");
        sink->shown.clear();
        TestRecords form;
        form.open();
        form.btn_new->click();
        ASSERT_TRUE(form.New_Mode) << c.name;
        form.edt_id->setText("3");
        form.edt_name->setText(QString::fromLatin1(c.typed));
        form.btn_add->click();
        // In the last two cases record 3 had been inserted, so a count of 2 shows the rollback.
        EXPECT_EQ(count("select count(*) from T_RECORDS"), 2) << c.name;
        EXPECT_EQ(count("select count(*) from T_LOG"), 0) << c.name;
        EXPECT_TRUE(form.New_Mode) << c.name;
        EXPECT_EQ(form.edt_id->text(), "3") << c.name;
        EXPECT_EQ(form.edt_name->text(), QString::fromLatin1(c.typed)) << c.name;
        EXPECT_EQ(form.btn_add->text(), "Add") << c.name;
        ASSERT_FALSE(sink->shown.empty()) << c.name;
        // The database's own wording is not fixed here, so that case only requires that something
        // was shown.
        if (c.message)
            EXPECT_EQ(texts(), QStringList{c.message}) << c.name;
    }
}

TEST_P(ListRecordFormTest, ASavedRecordIsStoredWithItsLogAndTheListMovesToIt) {
    TestRecords form;
    form.open();
    EXPECT_EQ(form.edt_name->text(), "Harbour");
    form.btn_new->click();
    EXPECT_FALSE(form.btn_new->isEnabled());
    EXPECT_EQ(form.btn_delete->text(), "Undo");
    form.edt_id->setText("5");
    form.edt_name->setText("Depot");
    form.btn_add->click();
    EXPECT_FALSE(form.New_Mode);
    // The list is ordered by number, so the new record is its third row; the key proves that the
    // list moved there and did not fall back to record 1.
    EXPECT_EQ(form.Current_Key(), 5);
    EXPECT_EQ(form.btn_add->text(), "Update");
    EXPECT_EQ(form.btn_delete->text(), "Delete");
    EXPECT_TRUE(form.btn_new->isEnabled());
    EXPECT_EQ(count("select count(*) from T_LOG where LOG_REC = 5"), 1);

    // Now the save is an update. The duplicate check counts the record itself, which gives 1, and
    // only more than 1 is refused.
    form.edt_name->setText("Depot North");
    form.btn_add->click();
    EXPECT_EQ(scalar("select REC_NAME from T_RECORDS where REC_ID = 5").toString(), "Depot North");
    EXPECT_TRUE(sink->shown.empty());
}

TEST_P(ListRecordFormTest, UndoShowsTheCurrentRowAgain) {
    TestRecords form;
    form.open();
    form.btn_new->click();
    EXPECT_TRUE(form.edt_name->text().isEmpty());
    form.edt_id->setText("9");
    form.edt_name->setText("Never stored");
    // While a record is new, the delete button undoes. It asks nothing, as the empty sink shows at
    // the end, and the typed 9 gives way to row 1.
    form.btn_delete->click(); // "Undo"
    EXPECT_FALSE(form.New_Mode);
    EXPECT_EQ(form.edt_id->text(), "1");
    EXPECT_EQ(form.edt_name->text(), "Harbour");
    EXPECT_EQ(form.btn_add->text(), "Update");
    EXPECT_EQ(form.btn_delete->text(), "Delete");
    EXPECT_TRUE(form.btn_new->isEnabled());
    EXPECT_EQ(count("select count(*) from T_RECORDS"), 2);
    EXPECT_TRUE(sink->shown.empty());
}

TEST_P(ListRecordFormTest, DeleteAsksFirstAndDeletesInOneTransaction) {
    TestRecords form;
    form.open();
    sink->answers = {MessageSink::Cancel};
    form.btn_delete->click();
    EXPECT_EQ(texts(), QStringList{"Delete 1 ?"});
    EXPECT_EQ(count("select count(*) from T_RECORDS"), 2);

    // This time the answer is Yes: record 1 is deleted, then its log line is refused, so it must
    // still be there.
    refuseWrites("insert", "T_LOG");
    sink->answers = {MessageSink::Yes};
    form.btn_delete->click();
    EXPECT_EQ(count("select count(*) from T_RECORDS where REC_ID = 1"), 1) << "the failed log rolls it back";
    // Two of the three are the questions; the rest is the report of the failure.
    EXPECT_GE(sink->shown.size(), 3u) << "the failure is reported";
}

TEST_P(ListRecordFormTest, DeletingMovesTheListOnAndAnEmptyListStartsNothingByItself) {
    TestRecords form;
    form.open();
    // Exactly two replies are scripted, so a third question would fail the test.
    sink->answers = {MessageSink::Yes, MessageSink::Yes};
    form.btn_delete->click();
    EXPECT_EQ(count("select count(*) from T_RECORDS"), 1);
    EXPECT_EQ(count("select count(*) from T_LOG where LOG_TEXT = 'deleted'"), 1);
    // With record 1 gone, the panel shows the next row without any further call.
    EXPECT_EQ(form.edt_name->text(), "Quarry");
    form.btn_delete->click();
    EXPECT_TRUE(form.List_Empty());
    EXPECT_FALSE(form.New_Mode);
    form.btn_delete->click(); // nothing left to delete: no question
    EXPECT_EQ(texts(), QStringList({"Delete 1 ?", "Delete 2 ?"}));
}

} // namespace list_record_form_test
