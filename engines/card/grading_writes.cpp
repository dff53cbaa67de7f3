/*
 * Builds and runs the insert, update and delete statements for grading limits curves and sieve
 * tests. A curve becomes one list of column and value pairs, shared by its insert and its update
 * so that both name the same columns; a test is inserted as such a list but updated through SQL
 * text put together here. Curves are found by their code alone, tests by four key codes and a
 * narrow date range. An update or delete that matches nothing returns 0 and is not an error here.
 */
#include "engines/card/grading_writes.h"

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"

namespace {

QString col(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QString::number(i);
}

// The curve's description, type and the values of its first `sieves` sieves.
SqlRow curveColumns(const GradeCurve& c, int sieves) {
    SqlRow values{{QStringLiteral("GRS_DESCRIPTION"), c.description},
                  {QStringLiteral("GRS_GRADE_TYPE"), c.gradeType}};
    // The cap keeps the index inside the 13-value arrays: sieves = 5 writes columns 0 to 4, 20
    // writes 0 to 12, and 0 or less leaves just the description and type.
    for (int i = 0; i < std::min(sieves, kMaxSieves); ++i) {
        const auto at = size_t(i);
        values << qMakePair(col("GRS_MAX_G", i), QVariant(c.max[at]))
               << qMakePair(col("GRS_MIN_G", i), QVariant(c.min[at]))
               << qMakePair(col("GRS_OPT_G", i), QVariant(c.opt[at]))
               << qMakePair(col("GRS_WGT_", i), QVariant(c.wgt[at]));
    }
    return values;
}

// Shared by the update and the delete so that both pick the same rows. Both ends are included;
// 0.0001 day either side reaches 8.64 seconds before and after the row's date.
const QString kTestWhere = QStringLiteral(
    " WHERE RTR_TYPE = :t AND RTR_SUPP_CODE = :s AND RTR_SUPP_PLANT_CODE = :p AND RTR_RAW_MAT_CODE = :m "
    "AND RTR_DATE >= :d0 AND RTR_DATE <= :d1");

} // namespace

void Insert_Grade_Curve_Row(const GradeCurve& curve) {
    SqlRow values = curveColumns(curve, kMaxSieves);
    // The code is added only for the insert: curveColumns leaves it out because the update uses it
    // in its condition and does not set it.
    values.prepend(qMakePair(QStringLiteral("GRS_CODE"), QVariant(curve.code)));
    Insert_Sql_Row(QStringLiteral("XQ_GRD_SPEC"), values);
}

int Update_Grade_Curve_Row(int code, const GradeCurve& curve, int sieves) {
    return Update_Sql_Row(QStringLiteral("XQ_GRD_SPEC"), curveColumns(curve, sieves),
                          {{QStringLiteral("GRS_CODE"), code}});
}

int Delete_Grade_Curve_Row(int code) {
    return Exec_Sql(QStringLiteral("DELETE FROM XQ_GRD_SPEC WHERE GRS_CODE = :c"), {{"c", code}});
}

void Add_Raw_Test(const RawTestKey& key, const RawTest& test) {
    SqlRow row{{QStringLiteral("RTR_TYPE"), key.type},
               {QStringLiteral("RTR_SUPP_CODE"), key.supplier},
               {QStringLiteral("RTR_SUPP_PLANT_CODE"), key.site},
               {QStringLiteral("RTR_RAW_MAT_CODE"), key.rawMat}};
    row << qMakePair(QStringLiteral("RTR_DATE"), QVariant(test.date.days()))
        << qMakePair(QStringLiteral("RTR_REGISTRATION_DATE"), QVariant(Now().days()));
    for (int i = 0; i < kMaxSieves; ++i)
        row << qMakePair(col("RTR_PASS_", i), QVariant(test.passing[size_t(i)]));
    row << qMakePair(QStringLiteral("RTR_DENSITY"), QVariant(test.density))
        << qMakePair(QStringLiteral("RTR_DESCRIPTION"), QVariant(test.description.left(80)));
    Insert_Sql_Row(QStringLiteral("XQ_RAW_TEST_RES"), row);
}

int Update_Raw_Test(const RawTestKey& key, DateTime rowDate, const RawTest& test) {
    QString sql =
        QStringLiteral("UPDATE XQ_RAW_TEST_RES SET RTR_DESCRIPTION = :x, RTR_REGISTRATION_DATE = :r, "
                       "RTR_DENSITY = :y");
    // The passing values go into the text with 17 significant digits, enough for a double to come
    // back unchanged; the other values are bound.
    for (int i = 0; i < kMaxSieves; ++i)
        sql += QStringLiteral(", RTR_PASS_%1 = %2")
                   .arg(i)
                   .arg(QString::number(test.passing[size_t(i)], 'g', 17));
    return Exec_Sql(sql + kTestWhere, {{"x", test.description.left(80)},
                                       {"r", Now().days()},
                                       {"y", test.density},
                                       {"t", key.type},
                                       {"s", key.supplier},
                                       {"p", key.site},
                                       {"m", key.rawMat},
                                       {"d0", rowDate.days() - kTestDateWindow},
                                       {"d1", rowDate.days() + kTestDateWindow}});
}

int Delete_Raw_Test(const RawTestKey& key, DateTime rowDate) {
    return Exec_Sql(QStringLiteral("DELETE FROM XQ_RAW_TEST_RES") + kTestWhere,
                    {{"t", key.type},
                     {"s", key.supplier},
                     {"p", key.site},
                     {"m", key.rawMat},
                     {"d0", rowDate.days() - kTestDateWindow},
                     {"d1", rowDate.days() + kTestDateWindow}});
}
