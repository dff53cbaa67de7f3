// The board's small screens as a dispatcher drives them: the operations due and their done mark, the
// regional take-over while the head-office line is down, the supplier stock files and the new-messages
// pop-up.

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "dispatch/board/board_data.h"
#include "dispatch/board/stock_import.h"
#include "dispatch/forms/satellites/confirm_msgs_form.h"
#include "dispatch/forms/satellites/disp_oper_form.h"
#include "dispatch/forms/satellites/regional_orders_form.h"
#include "dispatch/forms/satellites/stock_import_form.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/dispatch_fixture.h"
#include "testsupport/screen_modules.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace satellite_screens_test {

// A screen another subsystem opens, recorded with the fields it was given.
class RecordedForm : public QDialog {
public:
    // The log is borrowed, not owned: it is the fixture's list and has to outlive the form.
    RecordedForm(QString name, QList<QPair<QString, QVariantMap>>* log, QWidget* owner)
        : QDialog(owner), m_name(std::move(name)), m_log(log) {}
    // Reads the fields back as dynamic properties, which is where setProperty puts a name the
    // class does not declare. It has to run after the opener has set them, hence the call from the
    // modal handler and not from the constructor.
    void record() {
        QVariantMap fields;
        for (const QByteArray& p : dynamicPropertyNames())
            fields.insert(QString::fromLatin1(p), property(p));
        m_log->append({m_name, fields});
    }

private:
    QString m_name;
    QList<QPair<QString, QVariantMap>>* m_log;
};

// Runs the screens against a test database with the clock held at one moment and without any
// dialog waiting for a person. Screens opened from the ones under test are replaced by
// RecordedForm, so a test reads in opened which screen was asked for and with what fields.
class SatelliteScreensTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // The held clock lets the tests compare stored times with now() exactly.
        clock->set(now().toQDateTime());
        // Comes back as ORP_DONE_BY when an operation is marked done.
        appContext().login.userId = 5;
        // The translation file is written first because the definition below names its path, and
        // both must be there when Load_General_Settings reads them.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() +
                                               "\n[Concrete]\nDisp_Oper_Tbl=7205\nC_ORDER_VIEW_TBL=6201\n"
                                               "COMM_DIR=" +
                                               path("comm").toUtf8() + "\nComm_Stat_File=status.txt\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        modules = std::make_unique<ScreenModules>();
        // Answers every modal dialog with Accepted at once, so no nested event loop starts; a
        // RecordedForm is logged on the way.
        appContext().modalHandler = [this](QDialog* d) {
            if (auto* r = dynamic_cast<RecordedForm*>(d))
                r->record();
            return int(QDialog::Accepted);
        };
        // The factory captures this to reach opened, so it may be used only while this fixture
        // lives. Capturing name as a bare pointer is fine, since it points to a string literal.
        for (const char* name : {"Tfrm_Cus_Order", "TFrm_StockEnt_Single"})
            Register_Form(QString::fromLatin1(name), [this, name](QWidget* owner) {
                return new RecordedForm(QString::fromLatin1(name), &opened, owner);
            });
    }
    void TearDown() override {
        // The modules go before the base fixture takes down what they were built on.
        modules.reset();
        DispatchTest::TearDown();
    }
    static DateTime now() { return at(2026, 3, 5, 10, 0); }

    void order(int number, int dispatcher, int status, DateTime reqDate) {
        // Dates are stored as a number of days with the time as the fraction, hence days() here
        // and AsFloat in the checks.
        insertRow("XQ_ORDERS",
                  {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_STATUS", "COR_REQ_DATE", "COR_ACTIVE",
                   "COR_QNT"},
                  {1, number, dispatcher, status, reqDate.days(), "T", 10});
    }
    void operation(int number, int type, DateTime due, const char* explain, const char* done) {
        insertRow("XQ_ORDER_OPER",
                  {"ORP_PLANT", "ORP_NUMBER", "ORP_OPER_TYPE", "ORP_DATE_TO_DO", "ORP_EXPLAIN", "ORP_DONE"},
                  {1, number, type, due.days(), explain, done});
    }
    // The (order, type) or order numbers a screen's query lists.
    static QSet<int> listed(TQZRZQQuery* q, const char* first, const char* second = nullptr) {
        // A set ignores order and would also hide a row listed twice. A closed query gives the
        // same empty set as an open one without rows, so tests that care check Active()
        // themselves.
        QSet<int> out;
        if (!q->Active())
            return out;
        // Two columns are packed into one number: order 100 with type 3 becomes 100 * 100 + 3 =
        // 10003, which is unambiguous while the second stays below 100. The walk leaves the cursor
        // at the end, so a test with several rows calls Locate before it clicks.
        for (q->First(); !q->Eof(); q->Next())
            out << int(q->FieldByName(QLatin1String(first)).AsInteger() * (second ? 100 : 1) +
                       (second ? q->FieldByName(QLatin1String(second)).AsInteger() : 0));
        return out;
    }

    std::unique_ptr<ScreenModules> modules;
    // Filled through the pointer each RecordedForm holds, and it keeps growing within a test
    // unless cleared.
    QList<QPair<QString, QVariantMap>> opened;
};

// ---- Dispatcher operations

TEST_P(SatelliteScreensTest, OperationsDueByTomorrowOfTheDispatchersOrdersAreListedAndMarkedDone) {
    order(100, 1, 10, now());
    order(101, 2, 10, now());
    operation(100, 1, now().addDays(-1), "R", "F"); // due yesterday, open
    operation(100, 2, now().addDays(2), "", "F");   // the day after tomorrow
    operation(100, 3, now().addDays(0.5), "", "F"); // later today
    operation(100, 4, now().addDays(-1), "", "T");  // done
    operation(101, 1, now().addDays(-1), "", "F");  // another dispatcher's order
    // Taken before the form exists: constructing it must add one and destroying it must take that
    // one away, which is why the form lives in an inner block.
    const int suspended = appContext().Board_Refresh_Suspend_Count;
    {
        TFrm_Disp_Oper form;
        EXPECT_EQ(appContext().Board_Refresh_Suspend_Count, suspended + 1);
        // Set before show(), since the list is already expected to be filtered by dispatcher once
        // the form is shown.
        form.Local_Dispatcher = 1;
        form.show();
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
        TQZRZQQuery* q = form.query();
        // Type 3 is due at 22:00 today and is listed although its time has not come; type 2 is
        // past the limit, type 4 is done and order 101 belongs to dispatcher 2.
        EXPECT_EQ(listed(q, "ORP_NUMBER", "ORP_OPER_TYPE"), (QSet<int>{10001, 10003}));
        EXPECT_FALSE(form.Pn_Make_Done->isEnabled());

        // "View Order" opens the current row's order.
        ASSERT_TRUE(q->Locate("ORP_OPER_TYPE", {1}));
        form.XQ_PIC_BTN1->click();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].first, "Tfrm_Cus_Order");
        EXPECT_EQ(opened[0].second.value("COR_NUMBER").toInt(), 100);

        // Done with a remark: the old remark, a comma and the new one; then the row leaves the list.
        const struct {
            int type;
            const char* remark;
            const char* stored;
        } cases[] = {{1, "N", "R,N"}, {3, "it's done; 'twice'", ",it's done; 'twice'"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            ASSERT_TRUE(form.query()->Locate("ORP_OPER_TYPE", {c.type}));
            // Opens the entry panel and disables itself until the entry is saved or cancelled.
            form.XQ_PIC_BTN2->click();
            EXPECT_TRUE(form.Pn_Make_Done->isEnabled());
            EXPECT_FALSE(form.XQ_PIC_BTN2->isEnabled());
            // The date and time are typed in two fields and stored as one value in ORP_DONE_ON.
            // They differ from the clock on purpose: ORP_DONE_REGISTRATION must hold the moment of
            // saving, not this one.
            form.dtp_Date_Done->setDate(QDate(2026, 3, 4));
            form.Dtp_Time_Done->setTime(QTime(16, 30));
            form.Edt_Explain->setText(QString::fromUtf8(c.remark));
            form.BitBtn2->click();
            // Read back with a query of its own, so the check rests on what was stored and not on
            // what the form shows.
            const auto row =
                Open_Sql("select ORP_EXPLAIN, ORP_DONE, ORP_DONE_ON, ORP_DONE_BY, ORP_DONE_REGISTRATION "
                         "from XQ_ORDER_OPER where ORP_PLANT = 1 and ORP_NUMBER = 100 and "
                         "ORP_OPER_TYPE = :T",
                         {{"T", c.type}});
            EXPECT_EQ(row->FieldByName("ORP_EXPLAIN").AsString(), QString::fromUtf8(c.stored));
            EXPECT_EQ(row->FieldByName("ORP_DONE").AsString(), "T");
            EXPECT_DOUBLE_EQ(row->FieldByName("ORP_DONE_ON").AsFloat(), at(2026, 3, 4, 16, 30).days());
            EXPECT_EQ(row->FieldByName("ORP_DONE_BY").AsInteger(), 5);
            EXPECT_DOUBLE_EQ(row->FieldByName("ORP_DONE_REGISTRATION").AsFloat(), now().days());
            EXPECT_FALSE(listed(form.query(), "ORP_OPER_TYPE").contains(c.type));
            // Saving also resets the form: the panel closes, the button is free again and the
            // remark is emptied, so the next round starts as the first did.
            EXPECT_FALSE(form.Pn_Make_Done->isEnabled());
            EXPECT_TRUE(form.XQ_PIC_BTN2->isEnabled());
            EXPECT_TRUE(form.Edt_Explain->text().isEmpty());
        }
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    }
    EXPECT_EQ(appContext().Board_Refresh_Suspend_Count, suspended);
}

TEST_P(SatelliteScreensTest, DoneOnAnOperationAlreadyDoneSaysSoAndCancelWritesNothing) {
    order(100, 1, 10, now());
    operation(100, 1, now(), "R", "F");
    TFrm_Disp_Oper form;
    form.Local_Dispatcher = 1;
    form.show();
    ASSERT_EQ(listed(form.query(), "ORP_OPER_TYPE"), QSet<int>{1});
    form.XQ_PIC_BTN2->click();
    form.Edt_Explain->setText("X");
    // Cancel: the panel closes and the remark typed above is dropped.
    form.BitBtn1->click();
    EXPECT_FALSE(form.Pn_Make_Done->isEnabled());
    EXPECT_EQ(scalar("select ORP_DONE from XQ_ORDER_OPER").toString(), "F");

    // Someone else marks it done while the list still shows it open.
    exec("update XQ_ORDER_OPER set ORP_DONE = 'T', ORP_EXPLAIN = 'theirs'");
    // The list was not refreshed after the update, so the row can still be chosen; the conflict
    // shows only on saving.
    form.XQ_PIC_BTN2->click();
    form.Edt_Explain->setText("mine");
    form.BitBtn2->click();
    // Compared letter for letter, spelling included. The other user's remark stays, and the list
    // is reloaded, so the row that is now done disappears.
    EXPECT_EQ(sink->messages, QStringList{"Operation Allready Done !"});
    EXPECT_EQ(scalar("select ORP_EXPLAIN from XQ_ORDER_OPER").toString(), "theirs");
    EXPECT_TRUE(listed(form.query(), "ORP_OPER_TYPE").isEmpty());
}

TEST_P(SatelliteScreensTest, OperationsWithoutANumericViewSayTheTableIsNotFound) {
    for (const char* setting : {"", "abc"}) {
        SCOPED_TRACE(setting);
        sink->messages.clear();
        // Replaces the 7205 from SetUp before the form is built. A value that is not a number ends
        // up as table 0, which the message names, and the query is never opened.
        Put_INI("Concrete", "Disp_Oper_Tbl", QString::fromLatin1(setting));
        TFrm_Disp_Oper form;
        form.Local_Dispatcher = 1;
        form.show();
        EXPECT_EQ(sink->messages, QStringList{"Table #0, Table not found"});
        EXPECT_FALSE(form.query()->Active());
    }
}

// ---- Regional orders

TEST_P(SatelliteScreensTest, RegionalOrdersAreListedOnlyWhileTheHeadOfficeLineIsDown) {
    putValueLine(3208, 7, "Local", {{"MASTER_DISPATCHER", 1}});
    order(200, 1, 10, now());
    // Status 100 is the last one still listed; 101 on the next order is just past it. Order 203
    // has a fitting status but another dispatcher.
    order(201, 1, 100, now());
    order(202, 1, 101, now());
    order(203, 3, 10, now());
    QDir().mkpath(path("comm"));
    // The line counts as up only when the first line of the status file reads OK; whatever follows
    // is ignored, and so is the carriage return. A missing file counts as down.
    const struct {
        const char* name;
        const char* file; // none: no file
        bool up;
    } cases[] = {{"up", "OK\r\nsince 09:00\r\n", true},
                 {"no file", nullptr, false},
                 {"down", "DOWN\n", false},
                 {"OK on the second line", "\nOK\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->messages.clear();
        // Without this the "no file" case would find the file left by the case before it.
        QFile::remove(path("comm/status.txt"));
        if (c.file)
            writeFile("comm/status.txt", c.file);
        Tfrm_Regional_Orders form;
        form.Dispatcher = 7;
        form.show();
        EXPECT_EQ(form.Regional_Dispatcher, 1);
        if (c.up) {
            EXPECT_EQ(sink->messages, QStringList{"Communication Ok ! No Reason For changing Dispatchers"});
            EXPECT_FALSE(form.Pn_No_Communication->isVisible());
            // With the line up the query is not even opened, so there is no order to take over.
            EXPECT_FALSE(form.query()->Active());
        } else {
            EXPECT_TRUE(form.Pn_No_Communication->isVisible());
            EXPECT_EQ(listed(form.query(), "COR_NUMBER"), (QSet<int>{200, 201}));
        }
    }
}

TEST_P(SatelliteScreensTest, TakingOverARegionalOrderMovesItToTheLocalDispatcher) {
    putValueLine(3208, 7, "Local", {{"MASTER_DISPATCHER", 1}});
    // Half a day before 10:00 on 5 March is 22:00 on 4 March, already past, so the take-over moves
    // it to now. Order 201 at 10:00 on 6 March keeps its time.
    order(200, 1, 10, now().addDays(-0.5)); // asked for this morning
    order(201, 1, 10, now().addDays(1));
    // Lowered first so that the checks at the end can tell when the form raises it: not while it
    // is open, but once it has been destroyed.
    appContext().Force_Board_Refresh = false;
    {
        Tfrm_Regional_Orders form;
        form.Dispatcher = 7;
        form.show();
        ASSERT_EQ(listed(form.query(), "COR_NUMBER"), (QSet<int>{200, 201}));
        for (const int number : {200, 201}) {
            SCOPED_TRACE(number);
            ASSERT_TRUE(form.query()->Locate("COR_NUMBER", {number}));
            // "No" first: nothing changes.
            sink->willAnswer(MessageSink::No);
            form.Btn_Change_Dispatcher_To_Local->click();
            EXPECT_EQ(
                scalar(
                    QStringLiteral("select COR_DISPATCHER from XQ_ORDERS where COR_NUMBER = %1").arg(number))
                    .toInt(),
                1);
            // Chosen again, so the second click does not depend on where the refused one left the
            // cursor.
            ASSERT_TRUE(form.query()->Locate("COR_NUMBER", {number}));
            sink->willAnswer(MessageSink::Yes);
            form.Btn_Change_Dispatcher_To_Local->click();
            const auto row = Open_Sql("select COR_DISPATCHER, COR_UPDATE_CENTER, COR_REQ_DATE from XQ_ORDERS "
                                      "where COR_PLANT = 1 and COR_NUMBER = :N",
                                      {{"N", number}});
            EXPECT_EQ(row->FieldByName("COR_DISPATCHER").AsInteger(), 7);
            EXPECT_EQ(row->FieldByName("COR_UPDATE_CENTER").AsString(), "G");
            // A past time becomes now; a later one stays.
            EXPECT_DOUBLE_EQ(row->FieldByName("COR_REQ_DATE").AsFloat(),
                             number == 200 ? now().days() : now().addDays(1).days());
            // The test puts no row in XQ_ACTIVE_ORDER, so the one found here was written by the
            // take-over, with the new dispatcher and not yet active.
            const auto queue = Open_Sql("select ACO_DISPATCHER, ACO_ACTIVE from XQ_ACTIVE_ORDER where "
                                        "ACO_PLANT = 1 and ACO_NUMBER = :N",
                                        {{"N", number}});
            ASSERT_FALSE(queue->Eof());
            EXPECT_EQ(queue->FieldByName("ACO_DISPATCHER").AsInteger(), 7);
            EXPECT_EQ(queue->FieldByName("ACO_ACTIVE").AsString(), "F");
            EXPECT_FALSE(listed(form.query(), "COR_NUMBER").contains(number));
        }
        EXPECT_FALSE(appContext().Force_Board_Refresh);
    }
    EXPECT_TRUE(appContext().Force_Board_Refresh);
}

// ---- Supplier stock import

class StockImportTest : public SatelliteScreensTest {
protected:
    // The form is built but not shown, so a test can still prepare files or counters before the
    // first listing.
    void SetUp() override {
        SatelliteScreensTest::SetUp();
        QDir().mkpath(path("import"));
        QDir().mkpath(path("reject"));
        form = std::make_unique<TFrm_Stock_Single_Import>();
        // Both folders are set after construction and before show(), which fills the list from
        // ImportFolder.
        form->ImportFolder = path("import");
        form->RejectFolder = path("reject");
        // With the timer stopped the list changes only when a test shows the form, calls
        // RefreshList or clicks, never in between.
        form->TimerRefresh->stop();
    }
    void TearDown() override {
        // The form is destroyed while the modules and the application context still exist; the
        // base TearDown removes them.
        form.reset();
        SatelliteScreensTest::TearDown();
    }
    void choose(const QString& file) {
        const auto items = form->files_to_import->findItems(file, Qt::MatchExactly);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without a chosen file.
        ASSERT_EQ(items.size(), 1) << file.toStdString();
        form->files_to_import->setCurrentItem(items[0]);
    }
    std::unique_ptr<TFrm_Stock_Single_Import> form;
};

TEST_P(StockImportTest, TheListCountsTheWaitingFilesAndEnablesTheButtonsForAChosenOne) {
    // A stale count: showing the form must replace it with the real number, 0, and not add to it.
    stockImport().Stock_Files_Waiting = 5;
    form->show();
    EXPECT_EQ(form->files_to_import->count(), 0);
    EXPECT_EQ(stockImport().Stock_Files_Waiting, 0);
    EXPECT_FALSE(form->btnImport->isEnabled());
    EXPECT_FALSE(form->btnReject->isEnabled());
    writeFile("import/b.xml", "<RazozXml/>");
    writeFile("import/A.XML", "<RazozXml/>");
    writeFile("import/note.txt", "x");
    form->RefreshList();
    // b.xml and A.XML count, as the extension's case does not matter; note.txt does not. Finding
    // files does not choose one, so the buttons stay disabled.
    EXPECT_EQ(stockImport().Stock_Files_Waiting, 2);
    EXPECT_FALSE(form->btnImport->isEnabled());
    choose("b.xml");
    EXPECT_TRUE(form->btnImport->isEnabled());
    EXPECT_TRUE(form->btnReject->isEnabled());
    // The chosen file stays chosen across a refresh.
    writeFile("import/c.xml", "<RazozXml/>");
    form->RefreshList();
    EXPECT_EQ(stockImport().Stock_Files_Waiting, 3);
    ASSERT_NE(form->files_to_import->currentItem(), nullptr);
    EXPECT_EQ(form->files_to_import->currentItem()->text(), "b.xml");
    EXPECT_TRUE(form->btnImport->isEnabled());
}

TEST_P(StockImportTest, ImportHandsTheFilesValuesToTheStockEntry) {
    // An element named dt arrives as sDate, the others keep their names. Unknown elements are
    // skipped, and of two dt elements the last wins, so 1 then 2 gives "2". A file with another
    // root still opens the stock entry, with these fields empty.
    const struct {
        const char* name;
        const char* xml;
        QVariantMap values; // the fields given besides the fixed ones; the others empty
    } cases[] = {
        {"dates and weight",
         "<RazozXml><dt>05/03/2026</dt><other>1</other><netoWeight>31.5</netoWeight></RazozXml>",
         {{"sDate", "05/03/2026"}, {"netoWeight", "31.5"}}},
        {"every element, the later one counting",
         "<?xml version=\"1.0\" "
         "encoding=\"UTF-8\"?><RazozXml><dt>1</dt><spakCode>S</spakCode><siteCode>T</siteCode>"
         "<materialCode>M</materialCode><netoWeight>2</netoWeight><companycode>C</companycode><truckNum>9</"
         "truckNum>"
         "<dt>2</dt></RazozXml>",
         {{"sDate", "2"},
          {"spakCode", "S"},
          {"siteCode", "T"},
          {"materialCode", "M"},
          {"netoWeight", "2"},
          {"companycode", "C"},
          {"truckNum", "9"}}},
        {"another root", "<Delivery><dt>1</dt></Delivery>", {}},
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rounds would otherwise still be in the log and break the count of one.
        opened.clear();
        writeFile("import/d.xml", c.xml);
        form->RefreshList();
        choose("d.xml");
        form->btnImport->click();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].first, "TFrm_StockEnt_Single");
        const QVariantMap& f = opened[0].second;
        EXPECT_EQ(f.value("ImportFileName").toString(), "d.xml");
        EXPECT_EQ(f.value("bImportFromFile").toBool(), true);
        EXPECT_EQ(f.value("Entry_Type").toInt(), 1);
        // A field that was not given and one given as empty text both read as an empty string
        // here, so this proves the values but not whether an empty field was set.
        for (const char* field :
             {"sDate", "spakCode", "siteCode", "materialCode", "netoWeight", "companycode", "truckNum"})
            EXPECT_EQ(f.value(field).toString(), c.values.value(field).toString()) << field;
    }
}

TEST_P(StockImportTest, AFileWithADocumentTypeBringsInNoEntityText) {
    // Gives the external entity a file that really exists, so the refusal cannot come from a
    // missing target.
    writeFile("secret.txt", "SECRET");
    const QByteArray files[] = {
        "<!DOCTYPE RazozXml [<!ENTITY x \"INJECTED\">]><RazozXml><dt>&x;</dt></RazozXml>",
        "<!DOCTYPE RazozXml [<!ENTITY x SYSTEM \"file://" + path("secret.txt").toUtf8() +
            "\">]><RazozXml><dt>&x;</dt></RazozXml>",
    };
    form->show();
    for (const QByteArray& xml : files) {
        writeFile("import/e.xml", xml);
        // Both forms, the entity declared inline and the one naming a file, are refused with an
        // exception instead of being read with the entity left out.
        EXPECT_THROW(Read_Stock_File(path("import/e.xml")), std::runtime_error);
        form->RefreshList();
        choose("e.xml");
        // Through the button the same refusal opens no stock entry, and the file stays in the
        // import folder.
        form->btnImport->click();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(QFile::exists(path("import/e.xml")));
    }
}

TEST_P(StockImportTest, RejectMovesTheFileReplacingAnOlderCopyOrSaysTheFolderIsMissing) {
    writeFile("import/r.xml", "<RazozXml><dt>new</dt></RazozXml>");
    // An older file of the same name is in the way: QFile::rename does not overwrite, so a plain
    // rename would leave both files as they were.
    writeFile("reject/r.xml", "<RazozXml><dt>old</dt></RazozXml>");
    form->show();
    choose("r.xml");
    form->btnReject->click();
    EXPECT_FALSE(QFile::exists(path("import/r.xml")));
    EXPECT_EQ(readBytes(path("reject/r.xml")), "<RazozXml><dt>new</dt></RazozXml>");
    EXPECT_EQ(stockImport().Stock_Files_Waiting, 0);
    EXPECT_TRUE(sink->messages.isEmpty());

    // RejectFolder still names the removed folder. It is not created again: the message gives its
    // path, and the file stays and is still counted as waiting.
    QDir(path("reject")).removeRecursively();
    writeFile("import/s.xml", "<RazozXml/>");
    form->RefreshList();
    choose("s.xml");
    form->btnReject->click();
    EXPECT_EQ(sink->messages, QStringList{"Stock Reject Folder is missing: " + path("reject")});
    EXPECT_TRUE(QFile::exists(path("import/s.xml")));
    EXPECT_EQ(stockImport().Stock_Files_Waiting, 1);
}

// ---- New-messages pop-up

TEST_P(SatelliteScreensTest, NewMessagesPopUpClosesItselfOnTheEighthTickOnlyWithAutoExit) {
    for (const bool autoExit : {true, false}) {
        SCOPED_TRACE(autoExit);
        // Created with new because the pop-up deletes itself after closing; on the stack it would
        // be destroyed twice. QPointer turns null on deletion, which the last check relies on.
        QPointer<Tfrm_confirm_msgs> popup = new Tfrm_confirm_msgs;
        // Ticks now come only from the direct calls below, so the count is exact and the test does
        // not wait.
        popup->Timer1->stop();
        // Set before show(), which has the label text ready: 3 gives "3 New messages".
        popup->number_of_msgs = 3;
        popup->Auto_exit = autoExit;
        popup->show();
        EXPECT_EQ(popup->lbl_msgs->text(), "3 New messages");
        for (int tick = 1; tick <= 7; ++tick)
            popup->Timer1Timer();
        EXPECT_TRUE(popup->isVisible());
        // The eighth tick. With Auto_exit it closes the pop-up; without it 20 more, 28 in all,
        // change nothing and only the button closes it.
        popup->Timer1Timer();
        if (autoExit) {
            EXPECT_FALSE(popup->isVisible());
        } else {
            for (int tick = 0; tick < 20; ++tick)
                popup->Timer1Timer();
            EXPECT_TRUE(popup->isVisible());
            popup->BTN_EXIT->click();
            EXPECT_FALSE(popup->isVisible());
        }
        // It releases itself once closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popup.isNull());
    }
}

// TEST_P cases need their suite instantiated before they run. StockImportTest needs a line of its
// own, since deriving from this fixture passes on neither its tests nor its instantiation.
SOVRANE_DB_TEST(SatelliteScreensTest);
SOVRANE_DB_TEST(StockImportTest);

} // namespace satellite_screens_test
