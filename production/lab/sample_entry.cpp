/*
 * Carries the rules and database work behind entering laboratory samples. The type rules, the test
 * lists and the refusal checks serve the entry before saving; a refusal is a text for the user,
 * and an empty one means accepted. Save_Samples then settles customer and site, creating them if
 * only names were typed, and writes one or more samples at a fixed time distance, each with its
 * remarks and tests in its own transaction. Sample orders and their latest sample can be read back
 * to prefill or check an entry.
 */
#include "production/lab/sample_entry.h"

#include "core/accounts/auto_accounts.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/sites/auto_sites.h"
#include "core/values/value_readers.h"

#include <cmath>

namespace {

// v starts as false, so a flag the reader leaves alone counts as not set.
bool readFlag(int type, const char* field) {
    bool v = false;
    Get_Val_Fld_Bool(kSampleTypes, type, QLatin1String(field), v);
    return v;
}

int wholeNumber(const QString& text, bool* ok) {
    return text.trimmed().toInt(ok);
}

// Rows of one sample, written together.
void insertSample(const SampleSaveInput& in, int number, DateTime when, int customer, int walkin, int site,
                  DateTime now, int user) {
    // The identity is typed as text; when it is not a whole number the sample is stored with 0
    // instead of being refused.
    bool ok = false;
    const int manId = wholeNumber(in.manId, &ok);
    Insert_Sql_Row(QStringLiteral("XQ_SAMPLES"),
                   {{"SMP_ORDER_SOURCE", in.smoSource},
                    {"SMP_ORDER_NUMBER", in.smoNumber},
                    {"SMP_NUMBER", number},
                    {"SMP_VER", 0},
                    {"SMP_CREATED_ON", now.days()},
                    {"SMP_ENTRY_DATETIME", now.days()},
                    {"SMP_EMPLOYEE", user},
                    {"SMP_DATETIME", when.roundedToMSec().days()},
                    {"SMP_INT_REF_BRANCH", in.plant},
                    {"SMP_INT_REF_NUMBER", in.intRef},
                    {"SMP_EXT_REF", in.extRef},
                    {"SMP_TYPE", in.type},
                    {"SMP_STATUS", in.exportSetting >= 1 ? kSampleExportMark : 0},
                    {"SMP_TRUCK_NO", in.truckId},
                    {"SMP_TRUCK_CODE", in.truckCode},
                    {"SMP_MFG_PLANT", in.plant},
                    {"SMP_MFG_PROD_UNIT", in.batchUnit},
                    {"SMP_ITEM_CODE", in.itemCode},
                    {"SMP_MAN_ID", ok ? manId : 0},
                    {"SMP_CUSTOMER", customer},
                    {"SMP_WALKIN_CUST", walkin},
                    {"SMP_SITE", site},
                    {"SMP_BATCH_NUMBER", in.batchNumber},
                    {"SMP_LOT_NUMBER", in.lotNumber}});
    // Each remark is put 0.0001 day, or 8.64 seconds, after the one before: the first at now +
    // 8.64 s, the second at now + 17.28 s. With a shared time their order could not be recovered
    // from the entry time.
    for (size_t i = 0; i < in.remarks.size(); ++i) {
        const SampleRemark& r = in.remarks[i];
        // Lines of one save keep their order by their entry time.
        Insert_Sql_Row(
            QStringLiteral("XQ_SAMPLES_REM"),
            {{"SMPR_NUMBER", number},
             {"SMPR_TYPE", r.type},
             {"SMPR_ENTRY_DATETIME", DateTime(now.days() + double(i + 1) * 0.0001).roundedToMSec().days()},
             {"SMPR_DATETIME", r.when.roundedToMSec().days()},
             {"SMPR_EMPLOYEE", user},
             {"SMPR_REMARK", r.text}});
    }
}

// The part of a test's definition that is copied into a sample's test row; delay is counted in
// days.
struct TestDef {
    int type = 0, subCount = 0, defStatus = 0;
    double delay = 0;
};

TestDef testDef(int testId) {
    auto q = Open_Sql(QStringLiteral("SELECT TDF_TYPE, TDF_NO_OF_SUB_SMPL, TDF_DEF_STATUS, TDF_DELAY FROM "
                                     "XQ_TESTS_DEF WHERE TDF_ID = :t"),
                      {{"t", testId}});
    // An unknown test id gives zeros throughout, so its row is still written, with no delay and no
    // sub-samples.
    TestDef d;
    if (!q->Eof())
        d = {int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()), int(q->Fields(2).AsInteger()),
             q->Fields(3).AsFloat()};
    return d;
}

// Copies type, sub-sample count and starting status from the definition as they are now, so the
// row carries its own values. The required time is the sample's time plus the delay: a delay of
// 0.5 asks for the test twelve hours later.
void insertSampleTest(int number, int testId, const TestDef& d, DateTime when, DateTime now, int user) {
    Insert_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"),
                   {{"SMT_NUMBER", number},
                    {"SMT_TEST_ID", testId},
                    {"SMT_MAIN_TEST_ID", testId},
                    {"SMT_TEST_TYPE", d.type},
                    {"SMT_TEST_REMARK", QString()},
                    {"SMT_DATETIME", when.roundedToMSec().days()},
                    {"SMT_ENTRY_DATETIME", now.days()},
                    {"SMT_EMPLOYEE", user},
                    {"SMT_SUB_COUNT", d.subCount},
                    {"SMT_STATUS", d.defStatus},
                    {"SMT_REQ_DATETIME", DateTime(when.days() + d.delay).roundedToMSec().days()},
                    {"SMT_FAIL", -1}});
}

} // namespace

// Reads the item masks of tests that have no previous test, keeps those that fit the item, and
// sorts them into compulsory and available. A test appears once even if several of its masks fit.
SampleTestLists Refresh_Clb_Tests(const QString& itemCode) {
    SampleTestLists lists;
    auto q =
        Open_Sql(QStringLiteral("SELECT TID_TEST_ID, TID_ITEM_CODE, TID_DEF, TDF_DESC FROM XQ_TEST_ITEM_DEF "
                                "JOIN XQ_TESTS_DEF ON TID_TEST_ID = TDF_ID WHERE TDF_PREV_TEST = 0 "
                                "ORDER BY TID_TEST_ID, TID_ITEM_CODE"));
    // Matches are collected first because the available list can be built only when the compulsory
    // one is complete: a test may be optional under one mask and compulsory under a later one.
    std::vector<TXQTest_Item_Obj> rows;
    for (; !q->Eof(); q->Next()) {
        TXQTest_Item_Obj t;
        t.TID_TEST_ID = int(q->Fields(0).AsInteger());
        t.TID_ITEM_CODE = q->Fields(1).AsString();
        t.TID_DEF = int(q->Fields(2).AsInteger());
        t.text = QString::number(t.TID_TEST_ID) + u'-' + q->Fields(3).AsString();
        if (Mask_Match(t.TID_ITEM_CODE, itemCode))
            rows.push_back(t);
    }
    // Comparing texts amounts to comparing tests, as the text begins with the test id: test 12
    // described as "Slump" reads "12-Slump".
    auto listed = [](const std::vector<TXQTest_Item_Obj>& l, const QString& text) {
        return std::any_of(l.begin(), l.end(), [&](const TXQTest_Item_Obj& t) { return t.text == text; });
    };
    // The first fitting row in mask order is kept along with its TID_DEF. If a test fits with 1
    // and then with 2, the 1 stays, and Save_Samples will not pick that test as the one to open.
    for (const TXQTest_Item_Obj& t : rows)
        if (t.TID_DEF > 0 && !listed(lists.compulsory, t.text))
            lists.compulsory.push_back(t);
    // Only TID_DEF 0 is offered for choice; a negative value lands in neither list.
    for (const TXQTest_Item_Obj& t : rows)
        if (t.TID_DEF == 0 && !listed(lists.compulsory, t.text) && !listed(lists.available, t.text))
            lists.available.push_back(t);
    return lists;
}

SampleTypeRules Sample_Type_Rules(int type) {
    SampleTypeRules r;
    QString desc, data;
    // Looked up first so that the caller can tell an unknown type from a known one whose flags are
    // all off.
    if (!Get_Val_Row(kSampleTypes, type, desc, data))
        return r;
    r.known = true;
    r.order = readFlag(type, "ENTER_ORDER");
    r.customer = readFlag(type, "ENTER_CUST");
    r.intRef = readFlag(type, "ENTER_INT_REF");
    r.extRef = readFlag(type, "ENTER_EXT_REF");
    r.batchNumber = readFlag(type, "ENTER_BATCH_NUM");
    r.lotNumber = readFlag(type, "ENTER_LOT_NUM");
    r.truck = readFlag(type, "ENTER_TRUCK");
    {
        const ValueErrMsgModeScope logOnly(1); // a bad frequency goes to the log, not to a box
        // An unreadable frequency counts as 0, which Sample_Count turns into a single sample.
        if (!Get_Val_Fld_Int(kSampleTypes, type, QStringLiteral("FREQ"), r.freq))
            r.freq = 0;
    }
    return r;
}

// Refuses in two steps: text that is no number, 0 or 9999 fails before the database is asked, then
// the plant must exist and must not be a company row.
QString Sample_Plant_Refusal(const QString& plantText) {
    bool ok = false;
    const int plant = plantText.trimmed().toInt(&ok);
    if (!ok || plant == 0 || plant == 9999)
        return Translate_Word(QStringLiteral("Invalid Value!"));
    const auto row = Read_Plant(plant);
    return !row || row->isCompany ? Translate_Word(QStringLiteral("Value is not in Select List!"))
                                  : QString();
}

// Checks in the order plant, production unit, type, item and reports only the first one missing,
// so the user gets one message at a time.
QString Sample_Required_Refusal(const QString& plantText, const QString& batchUnitText,
                                const QString& typeText, const QString& itemCode) {
    bool ok = false;
    const int plant = plantText.trimmed().toInt(&ok);
    if (!ok || plant == 0)
        return Translate_Word(QStringLiteral("Plant Is Missing"));
    // Only readability counts here: production unit 0 is accepted, whereas plant 0 and type 0 are
    // treated as missing.
    batchUnitText.trimmed().toInt(&ok);
    if (!ok)
        return Translate_Word(QStringLiteral("Production Unit Is Missing"));
    // toInt returns 0 on failure too, so the first comparison already covers text that is not a
    // number.
    if (typeText.trimmed().toInt(&ok) == 0 || !ok)
        return Translate_Word(QStringLiteral("Sample type Is Missing"));
    if (itemCode.trimmed().isEmpty())
        return Translate_Word(QStringLiteral("Item Is Missing"));
    return {};
}

// The typed count matters only for a type with a frequency of at least one minute. Frequency 30
// and "3" give 3 samples; frequency 0 and "3" give 1, as does frequency 30 with an unreadable
// count.
int Sample_Count(int freq, const QString& countText) {
    if (freq < 1)
        return 1;
    bool ok = false;
    const int n = countText.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// The order matters: the customer code must exist before the site is created under it, and both
// before the first sample row. Customer and site are written ahead of the sample transactions, so
// they are not undone if a sample fails. Codes created here go back in the result.
SampleSaveResult Save_Samples(const SampleSaveInput& in) {
    SampleSaveResult res;
    res.customerCode = in.customerCode.trimmed();
    res.siteCode = in.siteCode.trimmed();

    // A customer typed by name only: a new account (regular) or walk-in customer of the branch.
    if (res.customerCode.isEmpty() && !in.customerName.trimmed().isEmpty())
        res.customerCode = QString::number(
            Insert_Walkin_Cust(in.walkin ? in.walkinBranch : 0, in.customerName.trimmed(), false));
    int customer = 0, walkin = 0;
    if (!in.walkin) {
        // An empty or non-numeric code becomes 0, meaning no customer.
        customer = res.customerCode.toInt();
    } else {
        walkin = res.customerCode.toInt();
        // For a walk-in the typed code is the walk-in number, while the customer account comes
        // from the branch; an unknown branch gives account 0.
        const auto branch = Read_Plant(in.walkinBranch);
        customer = branch ? branch->walkinCustomer : 0;
    }
    if (res.siteCode.isEmpty() && !in.siteName.trimmed().isEmpty()) {
        // A new site needs a customer name. A refusal here leaves the database untouched, because
        // without a name no customer was created above either.
        if (in.customerName.trimmed().isEmpty()) {
            res.refusal = Translate_Word(QStringLiteral("Customer Detailes are Wrong!"));
            res.focusCustomerName = true;
            return res;
        }
        // Uses the codes settled above, so a customer created a moment ago gets the new site.
        res.siteCode = QString::number(Insert_Site(walkin, customer, in.siteName.trimmed()));
    }
    const int site = res.siteCode.toInt();

    const int n = Sample_Count(in.freq, in.countText);
    const int user = appContext().login.userId;
    // Takes the day from one field and the time of day from the other: 45000.75 and 12.25 give
    // 45000.25, which is 06:00 on day 45000. Without the floors, a stray time in the date or a
    // stray day in the time would shift the result.
    DateTime when(std::floor(in.date.days()) + (in.time.days() - std::floor(in.time.days())));
    bool remembered = false;
    for (int s = 0; s < n; ++s) {
        const int number = int(Next_Counter(0, kSampleCounter));
        const DateTime now = Now().roundedToMSec();
        {
            // One transaction per sample: if a later one fails, the samples already committed
            // stay, and the failing one leaves no partial rows.
            DbTransaction tx;
            insertSample(in, number, when, customer, walkin, site, now, user);
            for (const TXQTest_Item_Obj& t : in.compulsory) {
                const TestDef d = testDef(t.TID_TEST_ID);
                insertSampleTest(number, t.TID_TEST_ID, d, when, now, user);
                // The first compulsory test with TID_DEF 2 and no delay is the one to enter right
                // away. A test with a delay is not due yet, so it is passed over.
                if (!remembered && t.TID_DEF == 2 && d.delay == 0) {
                    remembered = true;
                    res.testToOpen = t.TID_TEST_ID;
                    res.testSubCount = d.subCount;
                }
            }
            for (const TXQTest_Item_Obj& t : in.chosen)
                insertSampleTest(number, t.TID_TEST_ID, testDef(t.TID_TEST_ID), when, now, user);
            tx.commit();
        }
        res.numbers << number;
        // The frequency is in minutes and a day has 1440: with 30, a series starting at 08:00
        // continues at 08:30 and 09:00. Only the sample time moves on; the entry time is read anew
        // for each sample.
        when = DateTime(when.days() + double(in.freq) / 1440.0);
    }
    if (n != 1)
        res.testToOpen = res.testSubCount = 0; // entered at once only for a single sample
    return res;
}

// An order that does not exist gives an empty optional, so the caller must test the result before
// using it. The item is trimmed here because the docket check compares it as it stands.
std::optional<SampleOrder> Find_Order_Number(int number) {
    auto q = Open_Sql(QStringLiteral("select * from XQ_SMPL_ORDERS where SMO_NUMBER = :n"), {{"n", number}});
    if (q->Eof())
        return std::nullopt;
    const auto i = [&q](const char* f) { return int(q->FieldByName(QLatin1String(f)).AsInteger()); };
    SampleOrder o;
    o.number = number;
    o.source = i("SMO_SOURCE");
    o.orderPlant = i("SMO_INT_REF_BRANCH");
    o.orderNumber = i("SMO_INT_REF_NUMBER");
    o.walkin = i("SMO_WALKIN_CUST");
    o.customer = i("SMO_CUSTOMER");
    o.site = i("SMO_SITE");
    o.item = q->FieldByName(QStringLiteral("SMO_ITEM_CODE")).AsString().trimmed();
    return o;
}

// Samples are sorted by number downwards and only the first row is read, so the highest number
// counts as the latest, whatever the sample times say.
std::optional<OrderSample> Last_Order_Sample(int source, int number) {
    auto q = Open_Sql(QStringLiteral("select * from XQ_SAMPLES where SMP_ORDER_SOURCE = :s and "
                                     "SMP_ORDER_NUMBER = :n order by SMP_NUMBER desc"),
                      {{"s", source}, {"n", number}});
    if (q->Eof())
        return std::nullopt;
    const auto i = [&q](const char* f) { return int(q->FieldByName(QLatin1String(f)).AsInteger()); };
    const auto t = [&q](const char* f) { return q->FieldByName(QLatin1String(f)).AsString(); };
    OrderSample s;
    s.manId = i("SMP_MAN_ID");
    s.intRef = i("SMP_INT_REF_NUMBER");
    s.type = i("SMP_TYPE");
    s.truckId = i("SMP_TRUCK_NO");
    s.plant = i("SMP_MFG_PLANT");
    s.batchUnit = i("SMP_MFG_PROD_UNIT");
    s.extRef = t("SMP_EXT_REF");
    s.batchNumber = t("SMP_BATCH_NUMBER");
    s.lotNumber = t("SMP_LOT_NUMBER");
    s.when = q->FieldByName(QStringLiteral("SMP_DATETIME")).AsDateTime();
    return s;
}

// An order tied to a customer order is checked by plant and order number alone; item, customer and
// site are then not looked at. Without one, item, walk-in, customer and site must all agree.
QString Sample_Order_Docket_Refusal(const SampleOrder& order, int docketOrderPlant, int docketOrderNumber,
                                    const QString& docketItem, int docketWalkin, int docketCustomer,
                                    int docketSite) {
    if (order.hasCustomerOrder())
        return docketOrderPlant == order.orderPlant && docketOrderNumber == order.orderNumber
                   ? QString()
                   : QStringLiteral("Wrong order Values!");
    // Case and the docket's outer spaces do not matter for the item: " b30 " agrees with "B30".
    const bool same = docketItem.trimmed().compare(order.item, Qt::CaseInsensitive) == 0 &&
                      docketWalkin == order.walkin && docketCustomer == order.customer &&
                      docketSite == order.site;
    return same ? QString() : QStringLiteral("Wrong Values!");
}

// Numbers are joined in the order given: 51 and 52 end the message as "51, 52". The translated
// text has to keep its closing space, as nothing else separates it from the first number.
QString Samples_Created_Text(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return Translate_Word(QStringLiteral("Created Successfully Sample No ")) +
           parts.join(QStringLiteral(", "));
}
