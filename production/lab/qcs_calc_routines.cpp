/*
 * Finds the limits that apply to a laboratory result and grades the value against them, and
 * fetches single values from configurable queries. Get_Spec_Ranges works in stages: the sample or
 * order gives item, site and date, these pick the best mask, the mask picks the version, and the
 * version gives the limits. If a stage finds nothing, the result goes back with found still false.
 * Get_Param_Value stands apart and falls back to the value it was handed.
 */
#include "production/lab/qcs_calc_routines.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"
#include "core/runtime/small_calcs.h"
#include "screens/query/table_sql.h"

namespace {

// What the limits search needs to know of a sample or order; known stays false when the number has
// no row.
struct SampleKey {
    bool known = false;
    QString item;
    int plant = 0, unit = 0;
    double date = 0;
};

SampleKey sampleKey(bool isSample, int number) {
    SampleKey k;
    if (isSample) {
        auto q =
            Open_Sql(QStringLiteral("SELECT SMP_ITEM_CODE, SMP_MFG_PLANT, SMP_MFG_PROD_UNIT, SMP_DATETIME "
                                    "FROM XQ_SAMPLES WHERE SMP_NUMBER = :n"),
                     {{"n", number}});
        if (q->Eof())
            return k;
        k = {true, q->FieldByName(QStringLiteral("SMP_ITEM_CODE")).AsString(),
             int(q->FieldByName(QStringLiteral("SMP_MFG_PLANT")).AsInteger()),
             int(q->FieldByName(QStringLiteral("SMP_MFG_PROD_UNIT")).AsInteger()),
             q->FieldByName(QStringLiteral("SMP_DATETIME")).AsFloat()};
    } else {
        auto q = Open_Sql(
            QStringLiteral("SELECT SMO_ITEM_CODE, SMO_DATETIME FROM XQ_SMPL_ORDERS WHERE SMO_NUMBER = :n"),
            {{"n", number}});
        if (q->Eof())
            return k;
        // An order row is read without plant or unit. Zeros make the search below match only
        // limits sets written for plant 0 and unit 0.
        k = {true, q->FieldByName(QStringLiteral("SMO_ITEM_CODE")).AsString(), 0, 0,
             q->FieldByName(QStringLiteral("SMO_DATETIME")).AsFloat()};
    }
    return k;
}

} // namespace

// The empty case is settled here, so Match_Item_Mask is called only with two non-empty texts.
int Item_Mask_Score(const QString& item, const QString& mask) {
    if (item.isEmpty() || mask.isEmpty())
        return 0;
    return Match_Item_Mask(item, mask);
}

SpecRanges Get_Spec_Ranges(int testId, int resultId, bool isSample, int number, double value) {
    SpecRanges r;
    const SampleKey k = sampleKey(isSample, number);
    if (!k.known)
        return r;

    // The best-fitting mask among the limits sets valid at the sample's date.
    auto cand =
        Open_Sql(QStringLiteral("SELECT SVR_PLANT, SVR_BU, SVR_ITEM FROM XQ_SPEC_VERS "
                                "WHERE SVR_TEST_ID = :t AND SVR_SPEC_CODE = 0 AND SVR_PLANT IN (:p, 0) "
                                "AND SVR_BU IN (:u, 0) AND SVR_VER = 0 AND SVR_ACTIVE_DATE < :d "
                                "ORDER BY SVR_TEST_ID, SVR_SPEC_CODE, SVR_PLANT, SVR_BU, SVR_ITEM, SVR_VER"),
                 {{"t", testId}, {"p", k.plant}, {"u", k.unit}, {"d", k.date}});
    int best = 0, plant = 0, unit = 0;
    QString mask;
    for (; !cand->Eof(); cand->Next()) {
        const QString m = cand->FieldByName(QStringLiteral("SVR_ITEM")).AsString();
        const int score = Item_Mask_Score(k.item, m);
        // Strictly greater, so the first of equal scores stays: scores 3, 5, 5 choose the second
        // row. Starting from 0 also shuts out masks that score 0 or -1.
        if (score > best) {
            best = score;
            mask = m;
            plant = int(cand->FieldByName(QStringLiteral("SVR_PLANT")).AsInteger());
            unit = int(cand->FieldByName(QStringLiteral("SVR_BU")).AsInteger());
        }
    }
    if (best <= 0)
        return r;

    // Takes the highest version already active at the sample's date: with versions 0, 1 and 2,
    // where 2 starts later, it gives 1. Version 0 passed the same date test above, so the maximum
    // covers at least that row.
    auto ver =
        Open_Sql(QStringLiteral("SELECT MAX(SVR_VER) FROM XQ_SPEC_VERS WHERE SVR_TEST_ID = :t "
                                "AND SVR_SPEC_CODE = 0 AND SVR_PLANT = :p AND SVR_BU = :u AND SVR_ITEM = :m "
                                "AND SVR_ACTIVE_DATE < :d"),
                 {{"t", testId}, {"p", plant}, {"u", unit}, {"m", mask}, {"d", k.date}});
    const int version = ver->Eof() ? 0 : int(ver->Fields(0).AsInteger());

    auto def =
        Open_Sql(QStringLiteral("SELECT SDF_OPTIMUM, SDF_RANGE_MIN_1, SDF_RANGE_MAX_1, SDF_RANGE_MIN_2, "
                                "SDF_RANGE_MAX_2, SDF_RANGE_MIN_3, SDF_RANGE_MAX_3 FROM XQ_SPEC_DEF "
                                "WHERE SDF_TEST_ID = :t AND SDF_PLANT = :p AND SDF_BATCH_UNIT = :u "
                                "AND SDF_RESULT_ID = :r AND SDF_ITEM_CODE = :m AND SDF_SPEC_CODE = 0 "
                                "AND SDF_VER = :v"),
                 {{"t", testId}, {"p", plant}, {"u", unit}, {"r", resultId}, {"m", mask}, {"v", version}});
    if (def->Eof())
        return r;
    double lim[6];
    bool allZero = true;
    for (int i = 0; i < 6; ++i) {
        // Field 0 is the optimum, so the limits start at field 1. They land in pairs: lim[0] and
        // lim[1] are the minimum and maximum of range 1, lim[2] and lim[3] those of range 2.
        lim[i] = def->Fields(i + 1).AsFloat();
        allZero = allZero && lim[i] == 0;
    }
    if (allZero)
        return r; // a limits set without limits judges nothing

    r.found = true;
    r.optimum = def->Fields(0).AsFloat();
    r.mask = mask;
    r.version = version;
    // Zone 4 stands unless a range holds the value. Bounds are inclusive and the first match wins:
    // with ranges 20 to 30, 15 to 35 and 10 to 40, a value of 33 gives zone 2 although range 3
    // holds it too.
    r.zone = 4;
    for (int z = 0; z < 3; ++z) {
        if (lim[2 * z] <= value && value <= lim[2 * z + 1]) {
            r.zone = z + 1;
            break;
        }
    }
    return r;
}

QVariant Get_Param_Value(int sampleNumber, int testId, const QString& fieldName, int userTable,
                         const QVariant& value) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    // Both numbers are handed over as text, in the order the configured query expects them: sample
    // first, then test.
    QVariantList params{QString::number(sampleNumber), QString::number(testId)};
    if (!BuildSqlTable(q, userTable, false, QString(), params))
        return value;
    // Opened only if building the query has not already left it active.
    if (!q.Active())
        q.Open();
    QVariant result = value;
    const TField f = q.FindField(fieldName);
    // Three cases keep the caller's value: no row, no field of that name, and a null in the field.
    if (!q.Eof() && f.index() >= 0 && !f.IsNull()) {
        // The column's declared type decides how it is read, so the caller gets a text, an integer
        // or a double to match; Boolean comes back as an integer.
        switch (q.fieldDefs().at(size_t(f.index())).type) {
        case FieldType::String:
            result = f.AsString();
            break;
        case FieldType::Integer:
        case FieldType::Boolean:
            result = f.AsInteger();
            break;
        case FieldType::Float:
            result = f.AsFloat();
            break;
        case FieldType::DateTime:
            result = f.AsDateTime().days();
            break;
        default:
            break;
        }
    }
    // The log shows the result as a number, so a text that is not numeric appears as 0 there while
    // the returned value is unaffected.
    Show_Debug_Msg_Level(3000, QStringLiteral("result=") + QString::number(result.toDouble()));
    q.Close();
    return result;
}

int Get_Sample_Data(int sampleNumber) {
    auto q = Open_Sql(QStringLiteral("SELECT SMP_ORDER_NUMBER FROM XQ_SAMPLES WHERE SMP_NUMBER = :n"),
                      {{"n", sampleNumber}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}
