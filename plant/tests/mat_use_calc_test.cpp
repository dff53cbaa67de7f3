// The daily material-usage calculation on the test plant: which orders and quantities it counts, the
// additions it applies, the report the plant receives, and how the calculation's row is closed.

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "plant/alarms.h"
#include "plant/batchunit/load/mat_use_calc.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/forms/frm_xjt_zolt_main.h"
#include "plant/plant_context.h"
#include "plant/silent_steps.h"
#include "screens/forms/startup/screen_engine_install.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/smtp_sink.h"
#include "testsupport/value_lines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

namespace mat_use_calc_test {

// The unit that unit() builds for each run, and the one the unit's own additions in
// TechnicalAdditions are booked on.
constexpr int kUnit = 5;

// SetUp() gives one item a known mix, so the kilograms each test expects are cubic metres times
// the mix quantity. A test then changes orders, silo weights or additions through the helpers,
// calls run(), and reads the outcome back from the calculation's row, its detail rows and the
// alarm that holds the report.
class MatUseCalc : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        // Cement (2) and the aggregates (1) of the shipped groups are reported; water of group 9 is not.
        const int groups[] = {0, 2, 1, 1, 9};
        // The loop variable is both the raw-material code and the index into groups, so entry 0 is
        // only a filler: material 1 gets group 2, materials 2 and 3 group 1, material 4 group 9.
        // All three units get the same code, so the used quantities come out in the mix's own
        // kilograms.
        for (int rm = 1; rm <= 4; ++rm)
            exec(QStringLiteral("update XQ_RAW_MAT set RM_GROUP = %1, RM_USAGE_UNIT = 4, RM_MIX_UNIT = 4, "
                                "RM_STOCK_UNIT = 4 where RM_CODE = %2")
                     .arg(groups[rm])
                     .arg(rm));
        Put_Value_Line(3401, 9, "Recycled water", {{"TYPE", "W"}});
        // The item's mix, kilograms per cubic metre, in book 1 (the plant's) and book 0.
        for (int book : {0, 1}) {
            // The active date lies ten days back, before the book period that starts five days
            // back, so the mix is already valid when the period begins.
            Insert_Row("XQ_BBK_MIX_TICKETS",
                       {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                        "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                        "BBM_GRD_SPEC"},
                       {book, 0, 0, kItem, 0, 0, 1, plantNow().addDays(-10).days(), "", 0, 0});
            // Expected figures rest on these: 6 cubic metres need 6 x 300 = 1800 kg of material 1
            // and 6 x 150 = 900 kg of material 4. Both books hold the same quantities, so the 900
            // kg stay the same when TechnicalAdditions takes the plant's book row away.
            const std::pair<int, double> comps[] = {{1, 300}, {2, 800}, {3, 1000}, {4, 150}};
            for (const auto& [rm, qnt] : comps)
                Insert_Row("XQ_BBK_MIX_COMP",
                           {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                            "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                           {book, 0, 0, kItem, 0, 0, 1, rm, 0, qnt});
        }
        // Ties the plant to book 1 from bookStart() on. TechnicalAdditions deletes and re-creates
        // this row to test a plant without a book.
        Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {kPlant, bookStart().days(), 1});
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        restartProcessState();
        // Set after restartProcessState(), so the restart cannot undo it. The label on the next
        // line ends up in the alarm's title, which the report test compares word for word.
        Alarms().Alarm_Mail_Recipients = "office@plant.example";
        Alarms().Alarm_Plant_Label = "North plant (7)";
    }
    // Also serves as the start date of additions: one stored with this date belongs to the plant's
    // book period, one stored a day earlier does not.
    static DateTime bookStart() { return plantNow().addDays(-5); }

    // The silent instance's first unit, with its card and silo lines.
    std::unique_ptr<::BatchUnit> unit() {
        // The row has to stay open until Start_Build() has been given it, so q lives as long as
        // this function.
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", kUnit}});
        auto u = std::make_unique<::BatchUnit>();
        u->Bu_Plant = kPlant;
        u->Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        u->Bu_Num = kUnit;
        u->Bu_terminal = kUnit;
        // Set before Start_Build(), so the unit is already silent while it is being built.
        u->SilentMode = true;
        u->Start_Build(*q);
        Read_Link_Settings(*u);
        u->Build_Channels(600);
        return u;
    }
    // Runs one calculation; its number.
    int run() {
        // Each run gets a freshly built unit, so nothing a unit keeps in memory carries over from
        // one case to the next. The highest TMU_ID is taken as the row just written, which relies
        // on the numbers growing from run to run.
        auto u = unit();
        RunCalculation(*u);
        return scalar("select max(TMU_ID) from XQ_TEMP_MAT_USE").toInt();
    }
    QVariant calc(int id, const char* column) {
        // A column name cannot be bound as an SQL parameter, so it is put into the text; callers
        // pass literals.
        return scalar(QStringLiteral("select %1 from XQ_TEMP_MAT_USE where TMU_ID = %2").arg(column).arg(id));
    }
    double used(int id, int rawMat) {
        return scalar(QStringLiteral(
                          "select sum(TMD_REQ_REAL_QNT) from XQ_TEMP_MAT_USE_DETAIL where TMD_ID = %1 "
                          "and TMD_RAW_MAT = %2")
                          .arg(id)
                          .arg(rawMat))
            .toDouble();
    }
    QString report() {
        // Newest first, because the reports of earlier cases stay in the table; the value read is
        // the last run's. Without a report the text is empty.
        return scalar("select AL_MESSAGE from XQ_ALARMS where AL_TYPE = 3 order by AL_ID desc").toString();
    }
    int reports() { return scalar("select count(*) from XQ_ALARMS where AL_TYPE = 3").toInt(); }
    // The calculation counts what is left of the order: 10 ordered with 4 supplied gives 6 cubic
    // metres.
    void setOrder(double qnt, double supplied) {
        Exec_Sql("update XQ_ORDERS set COR_QNT = :Q, COR_QNT_SUPP = :S where COR_NUMBER = :N",
                 {{"Q", qnt}, {"S", supplied}, {"N", kOrder}});
    }
    // The physical silo number is made of both arguments: material 1 on unit 1 gives 11, on unit 2
    // gives 12, the numbers the silo table shows in brackets. The material is described as cement
    // whatever code is passed, so this suits material 1.
    void putSiloWeight(int unitNumber, int rawMat, double kg, double capacity) {
        Insert_Row("XQ_BU_SILO_WEIGHT",
                   {"BUSW_PLANT", "BUSW_BU_NUMBER", "BUSW_NUM", "BUSW_BTU_DESCRIPTION", "BUSW_RM_CODE",
                    "BUSW_RM_DESCRIPTION", "BUSW_SILO_DESCRIPTION", "BUSW_PHS_SILO_NUM",
                    "BUSW_PHS_SILO_DESCRIPTION", "BUSW_MAX_SILO_WEIGHT", "BUSW_SILO_WEIGHT",
                    "BUSW_WEIGHT_DATE"},
                   {kPlant, unitNumber, rawMat, "Unit", rawMat, "Cement", "Silo", rawMat * 10 + unitNumber,
                    QStringLiteral("Silo %1").arg(rawMat), capacity, kg, plantNow().days()});
    }
    // Nothing is supplied yet, so the whole quantity is open. The plant fills both plant columns,
    // so passing another one makes the order wholly foreign.
    void putOrder(int number, const QString& item, double qnt, DateTime requested, int status = 10,
                  int plant = kPlant) {
        Insert_Row(
            "XQ_ORDERS",
            {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_CUST_CODE", "COR_SITE",
             "COR_ITEM", "COR_QNT", "COR_QNT_SUPP", "COR_STATUS", "COR_REQ_PLANT"},
            {plant, number, kDispatcher, requested.days(), kCustomer, kSite, item, qnt, 0.0, status, plant});
    }
    QStringList zoltLines(const QString& text) { return readLines(path("zolt.log")).filter(text); }
};

TEST_P(MatUseCalc, TheReportOfWhatIsLeftToSupply) {
    const QString cementGroup = "<tr><th>Cement</th></tr>";
    // At 300 kg per cubic metre, 100 cubic metres need 30.00 T. Silos of 12000 and 8000 kg add up
    // to 20.00 T over both units, which leaves 10.00 T in red. With 40.00 T in stock the shortage
    // cell is empty, and with no silo weight recorded both stock and shortage are empty rather
    // than a shortage of 30.00 T.
    struct Case {
        const char* name;
        double qnt, supplied;
        QList<std::pair<int, double>> siloKg; // unit, kilograms of cement
        double cubes;
        QString cementRow;
    } cases[] = {
        {"what is still to supply", 10, 4, {}, 6, "<tr><td>Cement(1) </td><td>1.80 T</td><td></td><td></td>"},
        {"short in the silos",
         100,
         0,
         {{1, 12000}, {2, 8000}},
         100,
         "<tr><td>Cement(1) </td><td>30.00 T</td><td>20.00 T</td><td><span style='color:red'>10.00 "
         "T</span></td>"},
        {"no silo weight", 100, 0, {}, 100, "<tr><td>Cement(1) </td><td>30.00 T</td><td></td><td></td>"},
        {"enough in the silos",
         100,
         0,
         {{1, 40000}},
         100,
         "<tr><td>Cement(1) </td><td>30.00 T</td><td>40.00 T</td><td></td>"},
    };
    for (const Case& c : cases) {
        // Weights are summed over units, so rows left by the previous case would change the stock
        // of this one.
        exec("delete from XQ_BU_SILO_WEIGHT");
        setOrder(c.qnt, c.supplied);
        for (const auto& [u, kg] : c.siloKg)
            putSiloWeight(u, 1, kg, 60000);
        const int id = run();
        EXPECT_EQ(calc(id, "TMU_ORDERS_COUNT").toInt(), 1) << c.name;
        EXPECT_DOUBLE_EQ(calc(id, "TMU_REQ_QNT").toDouble(), c.cubes) << c.name;
        EXPECT_EQ(calc(id, "TMU_ERROR").toString(), "") << c.name;
        EXPECT_DOUBLE_EQ(used(id, 1), 300 * c.cubes) << c.name;
        const QString body = report();
        // Matching across the heading's end fixes the order too: aggregates come straight after
        // the heading, with sand as their first row. The next check fixes cement as the last group
        // before the table closes.
        EXPECT_TRUE(body.contains("<th>חסר</th></tr><tr><th>Aggregates</th></tr><tr><td>Sand(2) </td>"))
            << c.name;
        EXPECT_TRUE(body.contains(cementGroup + c.cementRow + "</tr></table>")) << c.name;
        EXPECT_TRUE(body.contains("כמות מתוכננת :" + QString::number(c.cubes) + " קובים")) << c.name;
        EXPECT_FALSE(body.contains("Water")) << c.name;
        EXPECT_TRUE(body.endsWith("זו התראה ממערכת Tavrin</body>")) << c.name;
    }
    // One report for each of the four cases. They share one title, so it does not matter which row
    // the query below returns.
    EXPECT_EQ(reports(), 4);
    EXPECT_EQ(scalar("select AL_TITLE from XQ_ALARMS where AL_TYPE = 3").toString(),
              "דוח צריכת צמנט למפעל North plant (7)");
}

TEST_P(MatUseCalc, SiloTableOfTheReport) {
    // 30000 of 60000 kg is the 50.0 % expected below.
    putSiloWeight(1, 1, 30000, 60000);
    putSiloWeight(2, 1, 5000, 0); // no capacity recorded: no fill to show
    run();
    const QString body = report();
    EXPECT_TRUE(body.contains("<tr><td>Silo 1(11) </td><td>Cement(1) </td><td>30.00 T</td><td>60.00 T</td>"
                              "<td>50.0 %</td><tr><td>Silo 1(12) </td><td>Cement(1) </td><td>5.00 T</td>"
                              "<td>0.00 T</td><td></td></tr></table>"))
        << body.toStdString();
}

TEST_P(MatUseCalc, OrdersLeftOut) {
    setOrder(10, 0);
    // This order is picked up and then fails on its item, unlike the next three, which are not
    // picked up at all.
    putOrder(601, "X99", 8, minutesFromNow(120));                 // no mix in the book
    putOrder(602, kItem, 8, plantNow().datePart().addDays(3));    // after tomorrow
    putOrder(603, kItem, 8, minutesFromNow(120), 100);            // closed
    putOrder(604, kItem, 8, minutesFromNow(120), 10, kPlant + 1); // another plant's
    // 1.99 days after midnight is 23:45 tomorrow, just inside a window that ends at 1.9999 days,
    // about 23:59:51.
    putOrder(605, kItem, 5, plantNow().datePart().addDays(1.99)); // tomorrow evening: counted
    const int id = run();
    // Counted are the fixture's order with 10 and order 605 with 5 cubic metres, hence 15. The
    // failing order adds neither to the count nor to the quantity, and does not stop the others.
    EXPECT_EQ(calc(id, "TMU_ORDERS_COUNT").toInt(), 2);
    EXPECT_DOUBLE_EQ(calc(id, "TMU_REQ_QNT").toDouble(), 15);
    EXPECT_EQ(
        calc(id, "TMU_ERROR").toString(),
        QStringLiteral("TMU_ID = %1, order = %2,601 : Calc_qnt returned 99 : NOT AN ACTIVE BATCH BOOK ITEM")
            .arg(id)
            .arg(kPlant));
    EXPECT_EQ(readLines(path("err.log")).filter("NOT AN ACTIVE BATCH BOOK ITEM Code : 1050").size(), 1);
    // Three are found, the two counted and 601; orders 602 to 604 never get this far.
    EXPECT_EQ(zoltLines("RunCalculationForOrder: 3 orders found").size(), 1);
}

TEST_P(MatUseCalc, TechnicalAdditions) {
    putExtraWaterAddition();
    setOrder(10, 4); // 6 cubic metres: 900 kg of water without additions
    // One unit of the addition brings 60 kg of water for these 6 cubic metres: 900 + 60 = 960, and
    // twice gives 1020. A quantity of 0 counts as one, so it also gives 960. Unit number 0 marks
    // an addition of the plant, any other number one of that unit.
    struct Case {
        const char* name;
        int unitNumber;
        DateTime start;
        double qnt;
        int customer; // -1: any
        bool siteFeature;
        bool plantBook;
        double water;
    } cases[] = {
        {"the plant's, without a quantity", 0, bookStart(), 0, -1, true, true, 960},
        {"the plant's, twice", 0, bookStart(), 2, -1, true, true, 1020},
        {"the plant's, of another book period", 0, bookStart().addDays(-1), 1, -1, true, true, 900},
        {"the unit's", kUnit, bookStart(), 1, -1, true, true, 960},
        {"another unit's", 1, bookStart(), 1, -1, true, true, 900},
        {"the order's customer", 0, bookStart(), 1, kCustomer, true, true, 960},
        {"another customer", 0, bookStart(), 1, kCustomer + 1, true, true, 900},
        {"another customer, no site feature", 0, bookStart(), 1, kCustomer + 1, false, true, 960},
        {"no plant book: the plant's are not looked at", 0, DateTime(), 1, -1, true, false, 900},
        {"no plant book: the unit's still apply", kUnit, DateTime(), 1, -1, true, false, 960},
    };
    // Both tables are emptied for each case, so exactly one addition, and the plant book only if
    // the case asks for it, is in place.
    for (const Case& c : cases) {
        exec("delete from XQ_TECH_ADD");
        exec("delete from XQ_PLANT_BOOKS");
        if (c.plantBook)
            Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                       {kPlant, bookStart().days(), 1});
        Insert_Row("XQ_TECH_ADD",
                   {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                    "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO", "TCA_CUST_CODE", "TCA_SITE"},
                   {kPlant, c.start.days(), c.unitNumber, 7, c.qnt, 0, 0.0, 0.0, c.customer, kSite});
        // With the feature off the customer on the addition is not compared, so another customer's
        // addition applies: 960 instead of 900.
        appContext().Tech_Add_Site_Installed = c.siteFeature;
        const int id = run();
        EXPECT_DOUBLE_EQ(used(id, 4), c.water) << c.name;
    }
    // The additions of the dispatcher's request 0 count as well.
    exec("delete from XQ_TECH_ADD");
    // The last case above left the plant without a book, so this also shows that the dispatcher's
    // additions do not need one. Three units give 900 + 3 x 60 = 1080.
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_QNT", "SDAT_MANUAL"},
               {kDispatcher, 0, "T", 7, 3.0, 0});
    EXPECT_DOUBLE_EQ(used(run(), 4), 1080);
}

TEST_P(MatUseCalc, ClosingTheCalculation) {
    // Nothing to report: the row closes with the reason, and no mail goes.
    exec("delete from XQ_ORDERS");
    const int empty = run();
    EXPECT_EQ(calc(empty, "TMU_ERROR").toString(), "Qry_totals empty !");
    EXPECT_EQ(calc(empty, "TMU_ORDERS_COUNT").toInt(), 0);
    // The stop time is written even when there was nothing to calculate, so the row does not look
    // like a calculation still running.
    EXPECT_GT(calc(empty, "TMU_STOP_CALC_DATETIME").toDouble(), 0);
    EXPECT_EQ(calc(empty, "TMU_REQUESTED_BY").toInt(), 1);
    EXPECT_DOUBLE_EQ(calc(empty, "TMU_TO_DATETIME").toDouble(), plantNow().dayNumber() + 1.9999);
    EXPECT_EQ(reports(), 0);
    EXPECT_FALSE(Plant().Mail_Sent);

    // A database's message keeps its apostrophes, and the quantity its fraction under any separator.
    mutableFormats().decimalSeparator = QLatin1Char(',');
    // Writes over the row closed above. An apostrophe placed unescaped in the statement would end
    // its string early, and a decimal comma would split 12,5 into two values; either would break
    // the update.
    Update_Mat_Use_After_Calculation(empty, 3, 12.5, "column 'X' isn't there");
    EXPECT_EQ(calc(empty, "TMU_ERROR").toString(), "column 'X' isn't there");
    EXPECT_DOUBLE_EQ(calc(empty, "TMU_REQ_QNT").toDouble(), 12.5);
    EXPECT_EQ(calc(empty, "TMU_ORDERS_COUNT").toInt(), 3);
    // Proves that the comma was in force during the update, so the 12.5 read back means something.
    EXPECT_EQ(Fixed_Number_Text(12.5, 2), "12,50");
}

TEST_P(MatUseCalc, SilentInstanceMailsItsReportOrTestAndEnds) {
    SmtpSink sink(path("sink"), {});
    ASSERT_GT(sink.port(), 0) << sink.error().toStdString();
    // The sink chooses its port at run time, so the mail settings can only be written once it is
    // listening.
    Put_Value_Line(
        1050, 0, "Mail server",
        {{"ServerAddr", "127.0.0.1"}, {"ServerPort", sink.port()}, {"FromAddr", "pellux@plant.example"}});
    exec("update XQ_BR_PL set B_P_ALARM_USAGE_EMAILS = 'office@plant.example' where B_P_NUM = 7");
    putSiloWeight(1, 1, 6000, 60000);
    Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
    Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", ""));
    // The TestMail setting decides the path: empty, the instance calculates and mails the report
    // as alarm type 3; filled, it mails a test as type 2 and writes no calculation row. This test
    // leaves the order as the fixture has it; 9.00 T at 300 kg means 30 cubic metres open, and
    // 6.00 T in the silo leaves 3.00 T short.
    struct Case {
        const char* name;
        QString testMail;
        int alarmType;
        QString to, subject, bodyPart;
        int calculations;
    } cases[] = {
        {"the daily report", "", 3, "office@plant.example", "דוח צריכת צמנט למפעל North plant (7)",
         "<tr><td>Cement(1) </td><td>9.00 T</td><td>6.00 T</td><td><span style='color:red'>3.00 "
         "T</span></td>",
         1},
        {"the test mail", "test@plant.example", 2, "test@plant.example", "בדיקת שליחת מייל במפעל 7",
         "<div style='direction:rtl'>בדיקת שליחת מייל במפעל 7<br>זו התראה ממערכת Tavrin</div>", 0},
    };
    for (const Case& c : cases) {
        exec("delete from XQ_ALARMS");
        exec("delete from XQ_TEMP_MAT_USE");
        Put_INI("GENERAL", "TestMail", c.testMail);
        // The settings are written before the restart and the steps, the end hook and the
        // arguments are installed after it, so that they are in place when the form initialises.
        restartProcessState();
        Install_Screen_Engine();
        Install_Alarm_Steps();
        // -1 stands for "not ended yet"; the hook records the exit code instead of ending the test
        // process, and the wait below watches for it.
        int ended = -1;
        Plant().endProcess = [&ended](int code) { ended = code; };
        Plant().arguments = {"2"};
        // The sink and the log keep growing over the cases, so each case is judged by what it
        // adds.
        const int before = int(sink.messages().size());
        const int exitsBefore = int(zoltLines("EXIT Run calculation").size());
        {
            // The inner block destroys the form before the test's own database object is put back
            // and queried.
            auto form = std::make_unique<TFrm_Xjt_Zolt_Main>();
            form->Initialize();
            // Waiting this way keeps the event loop running, which the instance needs to get its
            // mail out; a plain sleep would block it.
            EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended >= 0; }, 60000)) << c.name;
            EXPECT_FALSE(form->Timer_General->isActive()) << c.name;
        }
        TDM_QZR::Clear_Connected_Steps();
        Set_Value_Err_Msg_Mode(0);
        Set_ZQ_DATABASE_OBJECT(db.get());

        EXPECT_EQ(ended, 0) << c.name;
        const auto messages = sink.messages();
        // An assertion that stops the test, because last() on an empty list is not allowed.
        ASSERT_EQ(messages.size(), before + 1) << c.name;
        EXPECT_EQ(messages.last()["to"].toArray().first().toString(), c.to) << c.name;
        EXPECT_EQ(messages.last()["subject"].toString(), c.subject) << c.name;
        EXPECT_TRUE(messages.last()["body"].toString().contains(c.bodyPart)) << c.name;
        EXPECT_EQ(
            scalar(QStringLiteral("select AL_MAIL_STATUS from XQ_ALARMS where AL_TYPE = %1").arg(c.alarmType))
                .toInt(),
            1)
            << c.name;
        EXPECT_EQ(scalar("select count(*) from XQ_ALARMS").toInt(), 1) << c.name;
        EXPECT_EQ(scalar("select count(*) from XQ_TEMP_MAT_USE").toInt(), c.calculations) << c.name;
        // The closing line is logged once in both cases, even for the test mail, which calculates
        // nothing.
        EXPECT_EQ(zoltLines("EXIT Run calculation").size(), exitsBefore + 1) << c.name;
    }
}

SOVRANE_DB_TEST(MatUseCalc);

} // namespace mat_use_calc_test
