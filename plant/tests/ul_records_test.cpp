// The UL link's records on the test plant: the ticket data built from the shipped field-definition
// set, the layout rules of a field, missing fields, and the controller's result stored onto its load
// request and read per silo.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "plant/batchunit/base/ul_records.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"

namespace ul_records_test {

constexpr int kUnit = 2; // the test plant's UL unit

class UlRecordsTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_UL_LOG", path("ul.log"));
        Load_UL_Field_Set(set);
    }

    int request() const { return requestNumberOf(kUnit); }
    void setRequest(const QString& column, const QVariant& value) {
        Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set %1 = :V where SDT_DISPATCHER = :D and SDT_DATE = :N")
                     .arg(column),
                 {{"V", value}, {"D", kDispatcher}, {"N", request()}});
    }
    QVariant requestValue(const QString& column, int number) {
        return scalar(
            QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DATE = %2").arg(column).arg(number));
    }

    // A result record of the shipped layout: line 2 the ticket, 3 the quantity, 4 the remark, and
    // from line 10 groups of logical silo, actual, target and moisture.
    static QStringList result(const QString& ticket, const QString& firstSilo = QStringLiteral("2")) {
        QStringList lines(kUlResultMinLines, QStringLiteral("0"));
        lines[0] = QStringLiteral("T014");
        lines[1] = ticket;
        lines[2] = QStringLiteral("7.25");
        lines[3] = QStringLiteral("Mixer slow");
        lines[9] = firstSilo;
        lines[10] = QStringLiteral("812.5");
        lines[11] = QStringLiteral("800");
        lines[12] = QStringLiteral("3.5");
        lines[13] = QStringLiteral("1");
        lines[14] = QStringLiteral("300");
        return lines;
    }

    TUL_Field_Set set;
};

TEST_P(UlRecordsTest, ShippedSetBuildsTheTicketOfTheRequest) {
    // The item and the truck are filled with blanks behind them, the quantity with zeros in front; the
    // driver's name is only trimmed, and cut to 20.
    const QString rest = QStringLiteral("\rD02B30             \rD0300000008\rD0411-101         \rD05");
    const struct {
        int physical;
        const char* driver;
        QString ticket;
    } cases[] = {
        {42, "Dan Levi", "D01000042" + rest + "Dan Levi\r"},
        // Longer than its field: the first 6 digits.
        {1234567, "Abraham Ben Avraham Cohen", "D01123456" + rest + "Abraham Ben Avraham \r"},
    };
    for (const auto& c : cases) {
        setRequest("SDT_PHYSICAL_NUM", c.physical);
        setRequest("SDT_TRUCK_NO", "11-101");
        setRequest("SDT_DRIVER_NAME", c.driver);
        EXPECT_EQ(Build_UL_Ticket_Data(set, kDispatcher, request(), kPlant, kUnit), c.ticket) << c.physical;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    EXPECT_TRUE(readLines(path("ul.log")).last().contains("Build_XMT>D01123456+D02B30             +D03"));
}

TEST_P(UlRecordsTest, FieldLayout) {
    const struct {
        const char* value;
        int from, length;
        char justify, fill;
        const char* sent;
    } cases[] = {
        {"42", 0, 6, 'R', '0', "000042"},  {"1234567", 0, 6, 'R', '0', "123456"},
        {"AB", 0, 5, 'L', '.', "AB..."},   {" AB ", 0, 5, 'T', '.', "AB"},
        {"XYZ123", 4, 3, 'L', ' ', "123"}, {"42", 0, 0, 'R', '0', "42"},
        {"", 0, 6, 'R', '0', ""}, // an empty value sends no field at all
    };
    for (const auto& c : cases) {
        TUL_Field_Set constant;
        Tul_xmt_field_def f;
        f.Ul_xmt_fld_num = QStringLiteral("C1");
        f.Ul_Field_name = QString::fromLatin1(c.value);
        f.Ul_Copy_from_Pos = c.from;
        f.Ul_Copy_length = c.length;
        f.Ul_Justification = QLatin1Char(c.justify);
        f.Ul_Fill_char = QLatin1Char(c.fill);
        constant.Xmt_Fields.push_back(f);
        const QString sent =
            *c.sent ? QStringLiteral("C1") + QString::fromLatin1(c.sent) + QChar(13) : QString();
        EXPECT_EQ(Build_UL_Ticket_Data(constant, kDispatcher, request(), kPlant, kUnit), sent) << c.value;
    }
}

TEST_P(UlRecordsTest, UnreadableFieldsAreReportedAndLeftOut) {
    const int query = 3565;
    const struct {
        const char* name;
        bool calc;
        int record;
        int requestNumber;
        const char* report; // empty: read
    } cases[] = {
        {"#QNT_PROD", true, 0, 0, ""},
        {"NO_SUCH_COLUMN", false, 0, 0, "Field # X1, Field <NO_SUCH_COLUMN> Not Found"},
        {"#NO_SUCH", true, 0, 0, "Field # X1, Field <#NO_SUCH> Not Found as Result"},
        {"SDT_ITEM", false, 0, 999999, "Field # X1, Field <SDT_ITEM> Record not found"},
        {"SDT_ITEM", false, 2, 0, "Field # X1, Field <SDT_ITEM> Record not found"},
    };
    for (const auto& c : cases) {
        set.Xmt_Fields.clear();
        Tul_xmt_field_def f;
        f.Ul_xmt_fld_num = QStringLiteral("X1");
        f.Ul_tbl_number = query;
        f.Ul_Field_name = QString::fromLatin1(c.name);
        f.Ul_Calc_result = c.calc;
        f.Ul_REC_NUM = c.record;
        set.Xmt_Fields.push_back(f);
        sink->messages.clear();
        const QString data = Build_UL_Ticket_Data(
            set, kDispatcher, c.requestNumber ? c.requestNumber : request(), kPlant, kUnit);
        if (*c.report) {
            EXPECT_EQ(data, QString()) << c.name;
            EXPECT_EQ(sink->messages, QStringList{QString::fromLatin1(c.report)}) << c.name;
        } else {
            EXPECT_EQ(data, QStringLiteral("X18\r")) << c.name;
            EXPECT_TRUE(sink->messages.isEmpty()) << c.name;
        }
    }
}

TEST_P(UlRecordsTest, ResultIsStoredOntoItsRequestAndReadPerSilo) {
    setRequest("SDT_PHYSICAL_NUM", 42);
    EXPECT_EQ(Save_UL_Result_To_Shd_Temp(set, result("42"), kPlant, kUnit), 42);
    EXPECT_DOUBLE_EQ(requestValue("SDT_QNT_PROD", request()).toDouble(), 7.25);
    EXPECT_EQ(requestValue("SDT_MSG_TEXT", request()).toString(), "Mixer slow");
    // Logical silo 2 of the unit holds gravel (raw material 3) in its silo 3; line 14's logical 1 is
    // not one silo of the unit but two, and the look-up takes the first the database gives.
    double actual = -1, target = -1, moisture = -1;
    EXPECT_TRUE(Get_UL_Silo_Result(set, result("42"), 3, 3, actual, target, moisture));
    EXPECT_DOUBLE_EQ(actual, 812.5);
    EXPECT_DOUBLE_EQ(target, 800);
    EXPECT_DOUBLE_EQ(moisture, 3.5);
    EXPECT_FALSE(Get_UL_Silo_Result(set, result("42"), 9, 9, actual, target, moisture));
    EXPECT_EQ(actual, 0);
}

TEST_P(UlRecordsTest, UnusableResultsChangeNothing) {
    setRequest("SDT_PHYSICAL_NUM", 42);
    QStringList short84 = result("42");
    short84.removeLast();
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"84 lines", short84},
        // The other requests have no ticket yet (0): a result without one must not land on them.
        {"no ticket number", result("T0")},
        {"ticket 0", result("0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Save_UL_Result_To_Shd_Temp(set, c.lines, kPlant, kUnit), 0) << c.what;
        EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP where SDT_QNT_PROD = 7.25").toInt(), 0) << c.what;
    }
}

TEST_P(UlRecordsTest, ControllerTextNeverChangesTheLookUp) {
    setRequest("SDT_PHYSICAL_NUM", 42);
    // A controller that names its silos by their description.
    exec(QStringLiteral("update XQ_BU_SILOS set BUS_DESCRIPTION = 'Gravel ''fine''' where BUS_PLANT = %1 and "
                        "BUS_BU_NUMBER = %2 and BUS_NUM = 3")
             .arg(kPlant)
             .arg(kUnit));
    set.Rcv_Qrys.at(3566).Base_Sql = QStringLiteral(
        "select BUS_RAW_MAT, BUS_NUM from XQ_BU_SILOS where BUS_PLANT = [&0] and BUS_BU_NUMBER = [&1] and "
        "BUS_DESCRIPTION = [&2]");
    const struct {
        const char* line;
        int silo;
    } cases[] = {
        {"Gravel 'fine'", 3},
        {"x' or '1'='1", 0},
        {"x'; delete from XQ_BU_SILOS; --", 0},
        {"2'", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Save_UL_Result_To_Shd_Temp(set, result("42", QString::fromLatin1(c.line)), kPlant, kUnit),
                  42)
            << c.line;
        EXPECT_EQ(set.Rcv_Fields.at(2).UL_Silo_num, c.silo) << c.line;
        EXPECT_EQ(set.Rcv_Fields.at(2).UL_Rm_code, c.silo) << c.line;
    }
    EXPECT_GT(scalar("select count(*) from XQ_BU_SILOS").toInt(), 0);
    EXPECT_TRUE(readLines(path("ul.log")).filter("look-up failed").isEmpty());
}

TEST_P(UlRecordsTest, ResultFieldOfAnUnknownColumnIsReportedAndLeftOut) {
    Put_Value_Line(kUlRcvFieldsTable, 50, "Bad",
                   {{"FIELD_NUM", 3}, {"SHD_TEMP_FIELD", "SDT_QNT = 0, SDT_STATUS"}});
    TUL_Field_Set fresh;
    sink->messages.clear();
    Load_UL_Field_Set(fresh);
    EXPECT_EQ(fresh.Rcv_Fields.size(), set.Rcv_Fields.size());
    ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("\n").toStdString();
    EXPECT_TRUE(sink->messages.first().contains("no load request column"))
        << sink->messages.first().toStdString();
}

SOVRANE_DB_TEST(UlRecordsTest);

} // namespace ul_records_test
