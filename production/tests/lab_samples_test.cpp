// The laboratory's quality limits, measurement fields, sub-sample values and sample registration,
// on both database kinds: which mask's limits set judges a sample and in which zone, how the
// fields of a test are laid out, how sub-sample values are averaged and shown, and what a save of
// samples writes.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/tests/form_stand_ins.h"
#include "production/forms/lab/frm_msr_subsample_entry.h"
#include "production/forms/lab/frm_sample_entry.h"
#include "production/forms/lab/msr_fields_builder.h"
#include "production/lab/measurement_fields.h"
#include "production/lab/qcs_calc_routines.h"
#include "production/lab/sample_entry.h"
#include "production/lab/sub_sample.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimeEdit>

namespace lab_samples_test {

// Checks the laboratory rules from mask scoring up to the sample entry form, and most of the
// expected values sit in small case tables. The first two tests call pure functions and need no
// database; the rest run on the LabDb fixture, whose helpers insert the definition rows that the
// production code then reads. Results are checked in the returned structures, in SQL counts over
// the written rows and in the messages caught by the sink. Form tests call the enter, exit and
// click handlers themselves, so the order of those calls stands for the user's path through the
// form. Moments are day numbers with the time as fraction, so 46000.5 is noon of day 46000.
TEST(ItemMaskScore, ExactFixedAndWildcardPositionsScoreAsTheLaboratoryRanksThem) {
    struct Case {
        const char* item;
        const char* mask;
        int score;
    };
    const Case cases[] = {
        {"B30-12", "B30-12", 16}, {"B30-12", "B30-1?", 5}, {"B30-12", "B3??12", 4},  {"B30-12", "B40-1?", -1},
        {"B30-12", "B30-12X", 0}, {"B30", "B30-??", 3},    {"B30-12", "??????", 0},  {"B30-12", "", 0},
        {"", "B3????", 0},        {"b30-12", "B30-12", 0}, {"b30-12", "B30-1?", -1}, {"B30-12", "B3????", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item_Mask_Score(QString::fromLatin1(c.item), QString::fromLatin1(c.mask)), c.score)
            << c.item << " / " << c.mask;
}

TEST(SubSampleValues, AveragesLeaveOutZerosAndRoundHalfToEven) {
    // Zero stands for a value not measured: the average is (30.2 + 31.0) / 2 = 30.6, not the sum
    // divided by four. With four zeros nothing is left to divide by, and the result is 0.
    EXPECT_DOUBLE_EQ(Sub_Sample_Average({30.2, 0, 31.0, 0}), 30.6);
    EXPECT_EQ(Sub_Sample_Average({0, 0, 0, 0}), 0);
    struct Case {
        int kind;
        std::array<double, 4> values;
        const char* shown;
    };
    // Kind 1 shows whole numbers with halves going to the even neighbour: 7 and 8 average 7.5 and
    // show 8, 6 and 7 average 6.5 and show 6. For kind 2 the digits kept depend on the value, as
    // 5.4 shows as 5 but 30.6 keeps its decimal, so a fixed number of decimals would break these
    // rows.
    const Case cases[] = {
        {2, {345.678, 0, 0, 0}, "345.68"},    {2, {5.4, 0, 0, 0}, "5"}, {2, {0.1234567, 0, 0, 0}, "0.123457"},
        {2, {1234567.4, 0, 0, 0}, "1234567"}, {1, {7, 8, 0, 0}, "8"},   {1, {6, 7, 0, 0}, "6"},
        {2, {30.2, 0, 31.0, 0}, "30.6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sub_Sample_Field_Text(c.kind, Sub_Sample_Average(c.values)), QString::fromLatin1(c.shown))
            << c.kind << " " << c.values[0];
    struct Entry {
        int kind;
        QStringList texts;
        bool ok;
    };
    // Kinds 1 and 2 need a number in all four texts, so an unused place must hold 0 and not be
    // empty. Negative values are refused for both, and kind 1 also refuses a fraction such as 7.5.
    // Kind 4 is not checked as a number, so even empty text and letters pass.
    const Entry entries[] = {
        {1, {"7", "8", "0", "0"}, true},     {1, {"7", "", "0", "0"}, false},
        {1, {"7", "-1", "0", "0"}, false},   {1, {"7.5", "8", "0", "0"}, false},
        {2, {"30.2", "0", "31", "0"}, true}, {2, {"30.2", "", "0", "0"}, false},
        {2, {"-0.5", "0", "0", "0"}, false}, {4, {"", "-", "x", ""}, true},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(Sub_Sample_Values_Valid(e.kind, e.texts), e.ok)
            << e.kind << " " << e.texts.join('|').toStdString();
}

class LabDb : public ScreenEngine, public FormStandIns {
protected:
    void SetUp() override {
        // The base set-up runs first, then the translation file is written, because the definition
        // names that file and Load_General_Settings reads the setting from it.
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        // Saved samples carry this user in SMP_EMPLOYEE; the save test counts rows with the value
        // 7.
        appContext().login.userId = 7;
    }
    // A sample of the item at plant 2, unit 1, on day 46000 at noon.
    void sample(int number, const QString& item, int plant = 2, int unit = 1, double when = 46000.5) {
        // Each sample made here carries order number 77, which is the value Get_Sample_Data is
        // expected to return for it.
        Insert_Row("XQ_SAMPLES",
                   {"SMP_NUMBER", "SMP_ITEM_CODE", "SMP_MFG_PLANT", "SMP_MFG_PROD_UNIT", "SMP_DATETIME",
                    "SMP_ORDER_NUMBER"},
                   {number, item, plant, unit, when, 77});
    }
    // Makes one version of a specification for test 10 and specification code 0. The version
    // counts for a sample only when its active date lies before the sample's moment.
    void version(const QString& mask, int plant, int unit, int ver, double active) {
        Insert_Row(
            "XQ_SPEC_VERS",
            {"SVR_TEST_ID", "SVR_SPEC_CODE", "SVR_PLANT", "SVR_BU", "SVR_ITEM", "SVR_VER", "SVR_ACTIVE_DATE"},
            {10, 0, plant, unit, mask, ver, active});
    }
    // Writes the limits for result 1 of one version; mask, plant, unit and version must equal
    // those of a version row for the two to belong together. The ranges are three pairs of minimum
    // and maximum, from the narrowest to the widest, and exactly six values are needed to fill the
    // columns. A pair of zeros means that the range is not set.
    void limits(const QString& mask, int plant, int unit, int ver, QVariantList ranges, double optimum = 30) {
        QVariantList v{10, 0, plant, unit, mask, ver, 1, optimum};
        v += ranges;
        Insert_Row("XQ_SPEC_DEF",
                   {"SDF_TEST_ID", "SDF_SPEC_CODE", "SDF_PLANT", "SDF_BATCH_UNIT", "SDF_ITEM_CODE", "SDF_VER",
                    "SDF_RESULT_ID", "SDF_OPTIMUM", "SDF_RANGE_MIN_1", "SDF_RANGE_MAX_1", "SDF_RANGE_MIN_2",
                    "SDF_RANGE_MAX_2", "SDF_RANGE_MIN_3", "SDF_RANGE_MAX_3"},
                   v);
    }
    // The letter in multiple decides where the field appears: F fields load with 0 as the second
    // argument of Load_Msr_Fields, T fields with 1, and R fields with neither. The default value
    // is 25 for each field, which the layout test finds again in the controls.
    void field(int test, int id, const char* multiple, int type, int order, int left = 10, int width = 80,
               const char* rtl = "F", int font = 0) {
        Insert_Row("XQ_MSR_DEF",
                   {"MDF_TEST_ID", "MDF_FLD_ID", "MDF_MULTIPLE", "MDF_FLD_TYPE", "MDF_FLD_ORDER",
                    "MDF_FLD_LABEL", "MDF_FLD_POS_TOP", "MDF_FLD_POS_LEFT", "MDF_FLD_HEIGHT",
                    "MDF_FLD_LENGTH", "MDF_RIGHT_TO_LEFT", "MDF_FLD_FONT", "MDF_INPUT", "MDF_DEF_VAL"},
                   {test, id, multiple, type, order, QStringLiteral("F%1").arg(id), 20, left, 21, width, rtl,
                    font, "T", 25});
    }
    // Defines a test together with its first item mask. The tidDef value places it: 1 and 2 put it
    // in the compulsory list, 0 in the available list and -1 in neither. The delay is in days and
    // is added to the sample's moment to give the required date; the default status 5 is copied to
    // the sample's tests.
    void test(int id, int tidDef, double delay, const QString& mask, int subs = 0) {
        Insert_Row("XQ_TESTS_DEF",
                   {"TDF_ID", "TDF_DESC", "TDF_TYPE", "TDF_NO_OF_SUB_SMPL", "TDF_DEF_STATUS", "TDF_DELAY",
                    "TDF_PREV_TEST"},
                   {id, QStringLiteral("Test %1").arg(id), 3, subs, 5, delay, 0});
        Insert_Row("XQ_TEST_ITEM_DEF", {"TID_TEST_ID", "TID_ITEM_CODE", "TID_DEF"}, {id, mask, tidDef});
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(LabDb);

TEST_P(LabDb, TheBestFittingMaskValidBeforeTheSampleJudgesTheResult) {
    sample(1, "B30-12");
    version("B3????", 0, 0, 0, 45000);
    version("B30-??", 2, 0, 0, 45000);
    version("B30-12", 0, 0, 0, 46001); // active after the sample: not a candidate
    version("B30-??", 2, 0, 1, 45500);
    version("B30-??", 2, 0, 2, 46100); // a later version than the sample
    limits("B3????", 0, 0, 0, {10, 20, 0, 0, 0, 0});
    limits("B30-??", 2, 0, 1, {28, 32, 25, 35, 20, 40}, 30);
    limits("B30-??", 2, 0, 2, {0, 100, 0, 0, 0, 0});

    struct Case {
        double value;
        int zone;
    };
    // The zone is the first range that holds the value, with both bounds included: 32 and 28 lie
    // in 28 to 32, 27.9 and 35 only in 25 to 35, 39 only in 20 to 40. A value outside all three,
    // such as 41, gets zone 4.
    for (const Case& c : {Case{32, 1}, Case{28, 1}, Case{27.9, 2}, Case{35, 2}, Case{39, 3}, Case{41, 4}}) {
        const SpecRanges r = Get_Spec_Ranges(10, 1, true, 1, c.value);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.mask, "B30-??");
        EXPECT_EQ(r.version, 1);
        EXPECT_EQ(r.optimum, 30);
        EXPECT_EQ(r.zone, c.zone) << c.value;
    }
    EXPECT_EQ(Get_Sample_Data(1), 77);
    // A sample number that does not exist gives 0 and no error.
    EXPECT_EQ(Get_Sample_Data(99), 0);
}

TEST_P(LabDb, NoSpecificationIsFoundWithoutAFittingMaskOrWithoutLimits) {
    sample(1, "B30-12");
    sample(2, "K50-01");
    version("B30-??", 0, 0, 0, 45000);
    limits("B30-??", 0, 0, 0, {0, 0, 0, 0, 0, 0});
    version("??????", 0, 0, 0, 45000);
    limits("??????", 0, 0, 0, {1, 100, 0, 0, 0, 0});
    for (int s : {1, 2, 3}) {
        const SpecRanges r = Get_Spec_Ranges(10, 1, true, s, 30);
        EXPECT_FALSE(r.found) << s;
        EXPECT_EQ(r.version, -1);
        EXPECT_TRUE(r.mask.isEmpty());
    }
}

TEST_P(LabDb, FieldsAreLaidOutByTheirDefinitions) {
    // The rows are inserted out of their display order on purpose: the orders 9, 5, 7 and 8 must
    // give the field ids 2, 3, 4, 1.
    field(5, 1, "F", 2, 9, 300, 80);
    field(5, 2, "F", 7, 5, 300, 80, "T");
    field(5, 3, "F", 7, 7, 300, 80, "F", 99);
    field(5, 4, "F", 5, 8);
    field(5, 5, "R", 2, 1);
    field(5, 6, "T", 1, 1);
    field(6, 1, "R", 2, 1);

    TMsrFieldList fields;
    Load_Msr_Fields(5, 0, fields);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].FLD_Id, 2) << "by MDF_FLD_ORDER";
    // FLD_ORDER is renumbered from 0 without gaps, so it is the place in the list and no longer
    // the stored order, which was 5 for this field.
    EXPECT_EQ(fields[0].FLD_ORDER, 0);
    EXPECT_EQ(fields[3].FLD_Id, 1);
    EXPECT_EQ(fields[3].FLD_ORDER, 3);

    QWidget box;
    QStringList entered;
    Build_Msr_Fields(
        5, fields, [&](QObject* s) { entered << s->objectName(); }, {}, &box);
    TMDF_FLD_OBJ* rtl = Find_Msr_Field(fields, 2);
    ASSERT_TRUE(rtl && rtl->The_Select_lb);
    // The label beside a select control changes sides with the reading direction. Right to left it
    // starts at 300 - 80 - 10 = 210, left to right at 300 + 80 + 10 = 390, from the field's left
    // edge 300 and width 80.
    EXPECT_EQ(rtl->The_Select_lb->geometry().left(), 210);
    EXPECT_EQ(Find_Msr_Field(fields, 3)->The_Select_lb->geometry().left(), 390);
    EXPECT_EQ(rtl->The_Select->objectName(), "Test5_SELECT_ID0_2");
    EXPECT_EQ(rtl->The_Select->text(), "25");
    TMDF_FLD_OBJ* labelOnly = Find_Msr_Field(fields, 4);
    EXPECT_TRUE(labelOnly->The_Label);
    EXPECT_EQ(Msr_Field_Control(*labelOnly), nullptr) << "kind 5 is a label only";
    // The name pattern ends in the field id, so one hit means that the label is the only widget
    // built for field 4.
    EXPECT_EQ(box.findChildren<QWidget*>(QRegularExpression("_4$")).size(), 1);
    EXPECT_EQ(Find_Msr_Field(fields, 1)->The_Edit->objectName(), "Test5_EDT_FLD_ID0_1");
    EXPECT_EQ(Find_Msr_Field(fields, 1)->The_Edit->text(), "25");
    // The tag equals the field's id 1 and not its place in the list, which is 3.
    EXPECT_EQ(Find_Msr_Field(fields, 1)->The_Edit->property("tag").toInt(), 1);

    // Loading replaces the contents of the list: the four earlier fields are gone and only the T
    // field is left. An empty result clears it as well.
    Load_Msr_Fields(5, 1, fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].FLD_Id, 6);
    Load_Msr_Fields(6, 0, fields);
    EXPECT_TRUE(fields.empty());
    Load_Msr_Fields(6, 1, fields);
    EXPECT_TRUE(fields.empty()) << "R fields are never shown";
    // Test 6 has a field row, but it is an R field, so having rows is not enough to count as
    // having shown fields.
    EXPECT_FALSE(Test_Has_Shown_Fields(6));
    EXPECT_TRUE(Test_Has_Shown_Fields(5));
}

TEST_P(LabDb, TheSubSampleDialogRefusesEmptyOrNegativeValuesBeforeWritingAny) {
    TMDF_FLD_OBJ f;
    f.FLD_TYPE = kMsrReal;
    TFrm_Msr_SubSample_Entry dlg;
    dlg.Fld_Type = kMsrReal;
    dlg.No_Of_Sub_Smpl = 2;
    // The dialog keeps a pointer to a field owned by the caller. The field is declared before the
    // dialog, so it is still alive when the dialog is destroyed.
    dlg.Fld_Obj = &f;
    for (const char* bad : {"", "-2"}) {
        sink->messages.clear();
        // The first value is good in both rounds, so the refusal can only come from the second
        // one. The two unused places hold 0 because an empty text there would be refused too.
        dlg.Edt_Msr[0]->setText("30.2");
        dlg.Edt_Msr[1]->setText(QString::fromLatin1(bad));
        dlg.Edt_Msr[2]->setText("0");
        dlg.Edt_Msr[3]->setText("0");
        dlg.Bt_SaveClick();
        EXPECT_EQ(sink->messages, QStringList{"Mistake in Data!"});
        EXPECT_FALSE(dlg.Ok_Flag);
    }
    // The dialog stays usable after a refusal: correcting the one bad value is enough, as the
    // other three texts are still in place.
    dlg.Edt_Msr[1]->setText("31");
    dlg.Bt_SaveClick();
    EXPECT_TRUE(dlg.Ok_Flag);
}

TEST_P(LabDb, ASaveMakesOneSamplePerIntervalEachWithItsRemarksAndTests) {
    test(20, 1, 7, "B3????");
    test(21, 0, 28, "B30-??");
    SampleSaveInput in;
    in.plant = 2;
    in.batchUnit = 1;
    in.type = 3;
    in.itemCode = "B30-12";
    // The day comes from the date and the clock time from the time field. The fraction .9 here and
    // the day 45000 on the next line must both be dropped, which leaves 46000 at 08:00 for the
    // first sample.
    in.date = DateTime(46000.9);
    in.time = DateTime(45000 + 8.0 / 24);
    in.freq = 10;
    in.countText = "3";
    // A manual number that is not a whole number is stored as 0 and does not stop the save.
    in.manId = "12a";
    in.remarks = {{1, DateTime(46000.25), "cloudy"}, {2, DateTime(46000.3), "hot"}};
    // The lists come from the item's masks: test 20 is compulsory and test 21 only available.
    // Passing the available list as chosen stands for a user who ticks it.
    const SampleTestLists lists = Refresh_Clb_Tests(in.itemCode);
    ASSERT_EQ(lists.compulsory.size(), 1u);
    ASSERT_EQ(lists.available.size(), 1u);
    in.compulsory = lists.compulsory;
    in.chosen = lists.available;

    const SampleSaveResult r = Save_Samples(in);
    ASSERT_TRUE(r.refusal.isEmpty());
    ASSERT_EQ(r.numbers, (QList<int>{1, 2, 3}));
    // No test is opened, as both tests are due only after some days and more than one sample was
    // made.
    EXPECT_EQ(r.testToOpen, 0);
    EXPECT_EQ(Samples_Created_Text(r.numbers), "Created Successfully Sample No 1, 2, 3");
    for (int i = 0; i < 3; ++i) {
        const int n = r.numbers[i];
        const double at =
            scalar(QStringLiteral("select SMP_DATETIME from XQ_SAMPLES where SMP_NUMBER = %1").arg(n))
                .toDouble();
        // The interval is in minutes and a day has 1440 of them, so the samples lie at 08:00,
        // 08:10 and 08:20. The small tolerance allows for the rounding of day fractions.
        EXPECT_NEAR(at, 46000 + (8 * 60 + 10 * i) / 1440.0, 1e-7) << n;
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SAMPLES_REM where SMPR_NUMBER = %1").arg(n)),
                  2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SAMPLE_TESTS where SMT_NUMBER = %1").arg(n)),
                  2);
        // The delay counts from each sample's own moment and not from the first one, so the
        // required times are ten minutes apart as well.
        EXPECT_NEAR(
            scalar(QStringLiteral("select SMT_REQ_DATETIME from XQ_SAMPLE_TESTS where SMT_NUMBER = %1 and "
                                  "SMT_TEST_ID = 21")
                       .arg(n))
                .toDouble(),
            at + 28, 1e-7);
    }
    EXPECT_EQ(
        count("select count(*) from XQ_SAMPLES where SMP_MAN_ID = 0 and SMP_STATUS = 0 and SMP_EMPLOYEE = 7"),
        3);
    // Three samples with two tests each give six rows. They start with SMT_FAIL at -1 and with the
    // status of the test's definition.
    EXPECT_EQ(count("select count(*) from XQ_SAMPLE_TESTS where SMT_FAIL = -1 and SMT_STATUS = 5"), 6);
}

TEST_P(LabDb, ATestDueAtOnceIsOpenedForASingleSampleOnly) {
    test(30, 2, 0, "B30-12", 3);
    // Half a day of delay keeps this test from being opened, so only test 30 qualifies, and its
    // count of three sub-samples is handed on with it.
    test(31, 2, 0.5, "B30-1?");
    SampleSaveInput in;
    in.plant = 2;
    in.type = 1;
    in.itemCode = "B30-12";
    in.date = in.time = DateTime(46000.5);
    in.compulsory = Refresh_Clb_Tests(in.itemCode).compulsory;
    ASSERT_EQ(in.compulsory.size(), 2u);
    SampleSaveResult r = Save_Samples(in);
    EXPECT_EQ(r.testToOpen, 30);
    EXPECT_EQ(r.testSubCount, 3);
    // The same input with two samples opens nothing, because the test entry would have no single
    // sample to work on.
    in.freq = 10;
    in.countText = "2";
    r = Save_Samples(in);
    EXPECT_EQ(r.numbers.size(), 2);
    EXPECT_EQ(r.testToOpen, 0);
    // A count of 0 is no refusal: the save makes no samples and the message ends without a number.
    in.countText = "0";
    r = Save_Samples(in);
    EXPECT_TRUE(r.numbers.isEmpty());
    EXPECT_EQ(Samples_Created_Text(r.numbers), "Created Successfully Sample No ");
}

TEST_P(LabDb, ASiteWithoutACustomerIsRefusedAndTheExportSettingMarksSamples) {
    SampleSaveInput in;
    in.plant = 2;
    in.type = 1;
    in.itemCode = "B30-12";
    // The site is given without a customer code, and the refusal must come before the first
    // insert, so the sample table stays empty.
    in.siteName = "North gate";
    SampleSaveResult r = Save_Samples(in);
    EXPECT_EQ(r.refusal, "Customer Detailes are Wrong!");
    EXPECT_TRUE(r.numbers.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_SAMPLES"), 0);
    in.siteName.clear();
    in.exportSetting = 5;
    r = Save_Samples(in);
    ASSERT_EQ(r.numbers.size(), 1);
    // The query has no condition on the number; it relies on the refused save above having left no
    // row, so that this sample is the only one.
    EXPECT_EQ(count("select SMP_STATUS from XQ_SAMPLES"), kSampleExportMark);
}

TEST_P(LabDb, FieldChecksOfThePlantAndTheRequiredFields) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {2, "North", "F"});
    struct Case {
        const char* plant;
        const char* message;
    };
    // The form of the number is checked before the branch table is asked: 9999, 0, empty and
    // letters are invalid values, while 5 is a well-formed number without a branch row and gets
    // the other message.
    for (const Case& c :
         {Case{"9999", "Invalid Value!"}, Case{"0", "Invalid Value!"}, Case{"", "Invalid Value!"},
          Case{"x", "Invalid Value!"}, Case{"5", "Value is not in Select List!"}, Case{"2", ""}})
        EXPECT_EQ(Sample_Plant_Refusal(QString::fromLatin1(c.plant)), QString::fromLatin1(c.message))
            << c.plant;
    EXPECT_EQ(Sample_Required_Refusal("", "1", "1", "B30"), "Plant Is Missing");
    EXPECT_EQ(Sample_Required_Refusal("2", "", "1", "B30"), "Production Unit Is Missing");
    // Zero is judged differently by field: as batch unit it is a real value and passes, as sample
    // type it counts as missing. The checks run in the order plant, unit, type, item and the first
    // failure gives the message.
    EXPECT_EQ(Sample_Required_Refusal("2", "0", "0", "B30"), "Sample type Is Missing");
    EXPECT_EQ(Sample_Required_Refusal("2", "0", "1", ""), "Item Is Missing");
    EXPECT_EQ(Sample_Required_Refusal("2", "0", "1", "B30"), "") << "batch unit 0 passes";
    const SampleTypeRules cubes = Sample_Type_Rules(3);
    EXPECT_TRUE(cubes.known);
    EXPECT_EQ(cubes.freq, 10);
    EXPECT_TRUE(cubes.batchNumber);
    EXPECT_FALSE(cubes.customer);
    EXPECT_TRUE(Sample_Type_Rules(1).intRef);
}

TEST_P(LabDb, TheMasksOfTheTestListsFollowTheItem) {
    test(40, 1, 0, "12??");
    test(41, 0, 0, "12??");
    Insert_Row("XQ_TEST_ITEM_DEF", {"TID_TEST_ID", "TID_ITEM_CODE", "TID_DEF"}, {41, "1234", 1});
    test(42, -1, 0, "12??");
    struct Case {
        const char* item;
        QStringList compulsory, available;
    };
    // The code 123 is shorter than the masks and gets no tests at all. This is stricter than
    // Item_Mask_Score, which gives points to a shorter item.
    const Case cases[] = {
        {"1234", {"40-Test 40", "41-Test 41"}, {}},
        {"12345", {"40-Test 40", "41-Test 41"}, {}}, // a mask matches a longer code by its prefix
        {"1299", {"40-Test 40"}, {"41-Test 41"}},
        {"123", {}, {}},
    };
    for (const Case& c : cases) {
        const SampleTestLists l = Refresh_Clb_Tests(QString::fromLatin1(c.item));
        QStringList comp, avail;
        for (const auto& t : l.compulsory)
            comp << t.text;
        for (const auto& t : l.available)
            avail << t.text;
        EXPECT_EQ(comp, c.compulsory) << c.item;
        EXPECT_EQ(avail, c.available) << c.item;
    }
}

TEST_P(LabDb, FromADocketTheCustomerAndSiteAreTheDocketsAndLocked) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {2, "North", "F"});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"B30-12", "Concrete B30", 1});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {501, "Builders Ltd"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {0, 501, 3, "Tower"});
    Insert_Row("XQ_SHIP_DOCK",
               {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_ITEM", "SHD_CUST_CODE", "SHD_SITE",
                "SHD_WALKIN_CUST_BR", "SHD_TRUCK_NO"},
               {2, 880, 46000.4, "B30-12", 501, 3, 0, ""});
    test(50, 0, 1, "B30-??");
    Tfrm_Sample_entry f;
    // The form lives on the stack, so Qt must not delete it when it closes.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    // These values are set before the form is shown, as a caller coming from a docket would do.
    // The customer and site are left out on purpose: they must be read from docket 880 of plant 2.
    f.No_Data_Entry = true;
    f.Select_Plant->setText("2");
    f.Select_Batch_Unit->setText("1");
    f.Dtp_Date->setDate(DateTime(46000).toQDateTime().date());
    f.Select_Int_Ref->setText("880");
    f.SMO_ITEM_CODE = "B30-12";
    f.Edt_Item->setText("B30-12");
    f.Select_Sample_Type->setText("1");
    f.ItemExit();
    f.show();
    EXPECT_EQ(f.Edt_Cust_Code->text(), "501");
    EXPECT_EQ(f.Edt_Cust_Name->text(), "Builders Ltd");
    EXPECT_EQ(f.Select_Site->text(), "3");
    // Either way of locking a field is accepted, read-only or disabled; what matters is that the
    // docket's values cannot be changed while the manual number stays open for entry.
    EXPECT_TRUE(f.Edt_Cust_Code->isReadOnly() || !f.Edt_Cust_Code->isEnabled());
    EXPECT_TRUE(f.Select_Plant->isReadOnly() || !f.Select_Plant->isEnabled());
    EXPECT_FALSE(f.Edt_Man_Id->isReadOnly());
    EXPECT_EQ(f.Clb_Available->count(), 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();

    f.Clb_Available->item(0)->setCheckState(Qt::Checked);
    // The answer must be queued before the click, because SaveClick shows its message before it
    // returns.
    sink->willAnswer(MessageSink::Ok);
    f.SaveClick();
    EXPECT_EQ(sink->messages.value(0), "Created Successfully Sample No 1");
    EXPECT_EQ(count("select count(*) from XQ_SAMPLES where SMP_CUSTOMER = 501 and SMP_SITE = 3 and "
                    "SMP_INT_REF_NUMBER = 880 and SMP_MFG_PLANT = 2"),
              1);
    EXPECT_EQ(count("select count(*) from XQ_SAMPLE_TESTS where SMT_NUMBER = 1 and SMT_TEST_ID = 50"), 1);
    EXPECT_EQ(f.SMP_NUMBER, 1);
}

// The order number loads the sample order's item and customer, presets the order's last sample, keeps
// a docket of another customer order out, and is stored with the samples; a number that is no order
// is refused and the old one comes back.
TEST_P(LabDb, TheOrderNumberLoadsTheSampleOrderAndIsStored) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {2, "North", "F"});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"B30-12", "Concrete B30", 1});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {501, "Builders Ltd"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {0, 501, 3, "Tower"});
    // Two numbers must be kept apart here: 12 is the sample order itself, and 900 at branch 2 is
    // the customer order it refers to, by which dockets are matched.
    Insert_Row("XQ_SMPL_ORDERS",
               {"SMO_NUMBER", "SMO_SOURCE", "SMO_INT_REF_BRANCH", "SMO_INT_REF_NUMBER", "SMO_WALKIN_CUST",
                "SMO_CUSTOMER", "SMO_SITE", "SMO_ITEM_CODE"},
               {12, 4, 2, 900, 0, 501, 3, "B30-12"});
    // The order's last sample, and dockets of its customer order and of another one.
    Insert_Row("XQ_SAMPLES",
               {"SMP_NUMBER", "SMP_ORDER_SOURCE", "SMP_ORDER_NUMBER", "SMP_ITEM_CODE", "SMP_MFG_PLANT",
                "SMP_MFG_PROD_UNIT", "SMP_DATETIME", "SMP_EXT_REF", "SMP_TYPE"},
               {40, 4, 12, "B30-12", 2, 1, 46000.25, "Lab 7", 1});
    // The two dockets differ only in their own number and the customer order, so a refusal of 881
    // can only come from order 901.
    for (auto [number, orderNo] : {std::pair{880, 900}, {881, 901}})
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_ITEM", "SHD_CUST_CODE", "SHD_SITE",
                    "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_TRUCK_NO"},
                   {2, number, 46000.4, "B30-12", 501, 3, 2, orderNo, ""});
    // The type's ENTER_ORDER setting is what makes the order number field appear once
    // SampleTypeExit has run.
    Put_Value_Line(kSampleTypes, 1, "Fresh", {{"ENTER_ORDER", true}, {"ENTER_INT_REF", true}});
    Tfrm_Sample_entry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.Select_Sample_Type->setText("1");
    f.SampleTypeExit();
    ASSERT_FALSE(f.Edt_Order_Number->isHidden());

    // Refusals: no number, and a number that is no order (the old number comes back).
    const struct {
        const char* typed;
        const char* message;
        const char* after;
    } refusals[] = {{"x", "Invalid Number!", "x"}, {"13", "Order Number 13 does not Exist!", "0"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.typed);
        sink->messages.clear();
        f.Edt_Order_Number->setText("0");
        // The enter handler remembers the number that stands in the field, so it must run before
        // the new text is set. For an unknown order that old number, 0, comes back; text that is
        // not a number stays as typed.
        f.OrderNumberEnter();
        f.Edt_Order_Number->setText(r.typed);
        f.OrderNumberExit();
        EXPECT_EQ(sink->messages, QStringList{r.message});
        EXPECT_FALSE(f.Ok_Flag);
        EXPECT_EQ(f.Edt_Order_Number->text(), r.after);
        EXPECT_EQ(f.SMO_NUMBER, 0);
    }

    sink->messages.clear();
    f.Edt_Order_Number->setText("0");
    f.OrderNumberEnter();
    f.Edt_Order_Number->setText("12");
    f.OrderNumberExit();
    EXPECT_TRUE(f.Ok_Flag);
    EXPECT_EQ(f.SMO_NUMBER, 12);
    EXPECT_EQ(f.Edt_Item->text(), "B30-12");
    EXPECT_TRUE(f.Edt_Item->isReadOnly());
    EXPECT_EQ(f.Edt_Cust_Code->text(), "501");
    EXPECT_EQ(f.Select_Site->text(), "3");
    EXPECT_EQ(f.Edt_Ext_Ref->text(), "Lab 7") << "the order's last sample";
    EXPECT_EQ(f.Select_Plant->text(), "2");
    // The time is preset from the order's last sample, whose moment 46000.25 is 06:00.
    EXPECT_EQ(f.Dtp_Time->time(), QTime(6, 0));
    EXPECT_TRUE(f.Select_Int_Ref->Sel_Sql.join(" ").contains("SHD_ORDER_NO = 900"));

    // A docket of another customer order is refused; one of the order's is taken.
    f.Select_Int_Ref->setText("881");
    f.IntRefExit();
    EXPECT_EQ(sink->messages, QStringList{"Wrong order Values!"});
    // The refused docket number is cleared from the field, so a later save cannot store it.
    EXPECT_EQ(f.Select_Int_Ref->text(), "");
    f.Select_Int_Ref->setText("880");
    f.IntRefExit();
    EXPECT_TRUE(f.Ok_Flag);

    sink->messages.clear();
    f.Select_Batch_Unit->setText("1");
    sink->willAnswer(MessageSink::Ok);
    f.SaveClick();
    // The new sample gets number 1 although sample 40 exists, so numbers are not taken as the
    // highest stored one plus one.
    EXPECT_EQ(sink->messages, QStringList{"Created Successfully Sample No 1"});
    EXPECT_EQ(count("select count(*) from XQ_SAMPLES where SMP_NUMBER = 1 and SMP_ORDER_SOURCE = 4 and "
                    "SMP_ORDER_NUMBER = 12 and SMP_INT_REF_NUMBER = 880 and SMP_CUSTOMER = 501"),
              1);
    EXPECT_EQ(f.SMO_NUMBER, 0) << "the next sample starts without the order";
}

TEST_P(LabDb, ATestDueAtOnceOpensTheTestEntryFormAfterTheMessage) {
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"B30-12", "Concrete B30", 1});
    test(60, 2, 0, "B30-12", 0);
    field(60, 1, "F", 2, 1);
    standIn("TFrm_Test_Entry");
    Tfrm_Sample_entry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.Edt_Item->setText("B30-12");
    f.ItemExit();
    f.SMP_NUMBER = 0;
    SampleSaveInput in;
    in.plant = 2;
    in.type = 1;
    in.itemCode = "B30-12";
    in.date = in.time = DateTime(46000.5);
    in.compulsory = Refresh_Clb_Tests(in.itemCode).compulsory;
    const SampleSaveResult r = Save_Samples(in);
    ASSERT_EQ(r.testToOpen, 60);
    // Do_Execute_Test hands the form's own SMP_NUMBER to the test entry, so it must be set to the
    // saved sample first.
    f.SMP_NUMBER = r.numbers.value(0);
    f.Do_Execute_Test(r.testToOpen, r.testSubCount);
    ASSERT_EQ(opened, QStringList{"TFrm_Test_Entry"});
    EXPECT_EQ(openedWith[0].value("Chosen_Test").toInt(), 60);
    EXPECT_EQ(openedWith[0].value("Sample").toInt(), f.SMP_NUMBER);

    // A test without shown fields leaves nothing to enter: the user gets a message and the test
    // entry form is not opened.
    test(61, 2, 0, "B30-1?", 0); // no fields at all
    opened.clear();
    f.Do_Execute_Test(61, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(sink->messages.value(0), "Measurements for Test No 61 are not Exist!");
}

} // namespace lab_samples_test
