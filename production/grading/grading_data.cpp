/*
 * Reads and saves grade curves, reads raw-material tests, and converts grid cells to and from
 * percent passing, the form the tests are stored in. A grading type leads to its screens table,
 * whose rows are the sieves; their number decides which cells a save takes and is the sieveCount
 * of the conversions. Arrays hold kMaxSieves places, and place i matches the database column whose
 * name ends in i.
 */
#include "production/grading/grading_data.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <stdexcept>
#include <string>

namespace {

QString col(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QString::number(i);
}

} // namespace

// 0 stands for a type without a screens table; Read_Sieves answers it with an empty list, which
// Save_Grade_Curve reports as NoSieves.
int Grading_Screens_Tbl(int gradeType) {
    int table = 0;
    if (!Get_Val_Fld_Int(kGradingTypes, gradeType, QStringLiteral("SCREENS_TBL"), table))
        return 0;
    return table;
}

std::vector<Sieve> Read_Sieves(int screensTbl) {
    std::vector<Sieve> sieves;
    if (screensTbl <= 0)
        return sieves;
    auto q = Open_Sql(QStringLiteral("SELECT LINEID FROM XQVALUES WHERE TABLEID = :t ORDER BY LINEID"),
                      {{"t", screensTbl}});
    // Rows beyond kMaxSieves are ignored, because the curve and test arrays have no place for
    // them.
    for (; !q->Eof() && int(sieves.size()) < kMaxSieves; q->Next()) {
        Sieve s;
        s.line = int(q->Fields(0).AsInteger());
        Get_Val_Fld_Real(screensTbl, s.line, QStringLiteral("SIZE"), s.size);
        sieves.push_back(s);
    }
    return sieves;
}

// Text that is still no number after cleaning counts as 0 and raises no error.
double Grade_Cell_Value(const QString& text) {
    QString cleaned;
    Clean_Float_Str(text, cleaned);
    return Str_To_Float_Def(cleaned, 0);
}

// An unknown code returns false and leaves the caller's curve untouched.
bool Read_Grade_Curve(int code, GradeCurve& curve) {
    auto q = Open_Sql(QStringLiteral("SELECT * FROM XQ_GRD_SPEC WHERE GRS_CODE = :c"), {{"c", code}});
    if (q->Eof())
        return false;
    curve.code = code;
    curve.description = q->FieldByName(QStringLiteral("GRS_DESCRIPTION")).AsString();
    curve.gradeType = int(q->FieldByName(QStringLiteral("GRS_GRADE_TYPE")).AsInteger());
    for (int i = 0; i < kMaxSieves; ++i) {
        curve.max[size_t(i)] = q->FieldByName(col("GRS_MAX_G", i)).AsFloat();
        curve.min[size_t(i)] = q->FieldByName(col("GRS_MIN_G", i)).AsFloat();
        curve.opt[size_t(i)] = q->FieldByName(col("GRS_OPT_G", i)).AsFloat();
        curve.wgt[size_t(i)] = q->FieldByName(col("GRS_WGT_", i)).AsFloat();
    }
    return true;
}

// Nothing is written until the code, its uniqueness for a new curve and the type's sieves have
// been checked, in that order.
CurveSave Save_Grade_Curve(bool newCurve, const QString& codeText, int existingCode,
                           const QString& description, int gradeType, const CurveCells& cells) {
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    if (!ok)
        return CurveSave::InvalidCode;
    if (newCurve &&
        !Open_Sql(QStringLiteral("SELECT GRS_CODE FROM XQ_GRD_SPEC WHERE GRS_CODE = :c"), {{"c", code}})
             ->Eof())
        return CurveSave::CodeExists;
    const int n = std::min(int(Read_Sieves(Grading_Screens_Tbl(gradeType)).size()), kMaxSieves);
    if (n == 0)
        return CurveSave::NoSieves;
    GradeCurve curve;
    curve.code = code;
    curve.description = description.left(80);
    curve.gradeType = gradeType;
    // QStringList::value gives an empty string past the end, so a row with fewer cells than sieves
    // is accepted.
    const auto cell = [](const QStringList& row, int i) { return Grade_Cell_Value(row.value(i)); };
    for (int i = 0; i < n; ++i) {
        const auto at = size_t(i);
        curve.max[at] = cell(cells.max, i);
        curve.min[at] = cell(cells.min, i);
        curve.opt[at] = cell(cells.opt, i);
        curve.wgt[at] = cell(cells.wgt, i);
    }
    // A new curve holds 0 beyond the type's sieves; an existing one keeps what it has there.
    if (newCurve)
        Insert_Grade_Curve_Row(curve);
    else
        Update_Grade_Curve_Row(existingCode, curve, n);
    return CurveSave::Saved;
}

void Delete_Grade_Curve(int code) {
    Delete_Grade_Curve_Row(code);
}

// Turns stored percent passing into what the grid shows. With three sieves passing 20, 50 and 90,
// percent remaining is 80, 50 and 10; the absolute share is 30, 40 and 10, the last taken from 100
// because no larger sieve follows.
double Trn_From_Db(int gradingBy, int position, const GradeValues& passing, int sieveCount) {
    const auto p = [&](int i) { return i >= 0 && i < kMaxSieves ? passing[size_t(i)] : 0.0; };
    switch (gradingBy) {
    case kPercentRemain:
        return 100 - p(position);
    case kPercentAbs:
        return position >= sieveCount - 1 ? 100 - p(position) : p(position + 1) - p(position);
    default:
        return p(position);
    }
}

// The inverse of Trn_From_Db. An absolute share needs all cells from its position up: 30, 40 and
// 10 give 100 - 80 = 20, 100 - 50 = 50 and 100 - 10 = 90. Positions beyond the type's sieves count
// as fully passing.
double Trn_to_Db(int gradingBy, int position, const QStringList& cells, int sieveCount) {
    if (position >= sieveCount)
        return 100;
    const double v = Grade_Cell_Value(cells.value(position));
    switch (gradingBy) {
    case kPercentRemain:
        return 100 - v;
    case kPercentAbs: {
        double retained = 0;
        for (int i = position; i < sieveCount; ++i)
            retained += Grade_Cell_Value(cells.value(i));
        return 100 - retained;
    }
    default:
        return v;
    }
}

// Fills all kMaxSieves places, so those beyond sieveCount hold 100, unlike a new grade curve,
// which holds 0 there.
GradeValues Passing_From_Cells(int gradingBy, const QStringList& cells, int sieveCount) {
    GradeValues v{};
    for (int i = 0; i < kMaxSieves; ++i)
        v[size_t(i)] = Trn_to_Db(gradingBy, i, cells, sieveCount);
    return v;
}

// Puts the negated plant where a supplier code goes and the batch unit where the site goes, which
// keeps these tests apart from those of positive supplier codes. Plant 4, unit 2 becomes supplier
// -4, site 2.
RawTestKey Warm_Bin_Key(int type, int plant, int batchUnit, int rawMat) {
    return {type, -plant, batchUnit, rawMat};
}

// The newest test comes first; a key without tests gives an empty list.
std::vector<RawTest> Read_Raw_Tests(const RawTestKey& key) {
    std::vector<RawTest> tests;
    auto q = Open_Sql(
        QStringLiteral("SELECT * FROM XQ_RAW_TEST_RES WHERE RTR_TYPE = :t AND RTR_SUPP_CODE = :s AND "
                       "RTR_SUPP_PLANT_CODE = :p AND RTR_RAW_MAT_CODE = :m ORDER BY RTR_DATE DESC"),
        {{"t", key.type}, {"s", key.supplier}, {"p", key.site}, {"m", key.rawMat}});
    for (; !q->Eof(); q->Next()) {
        RawTest t;
        t.date = q->FieldByName(QStringLiteral("RTR_DATE")).AsDateTime();
        for (int i = 0; i < kMaxSieves; ++i)
            t.passing[size_t(i)] = q->FieldByName(col("RTR_PASS_", i)).AsFloat();
        t.density = q->FieldByName(QStringLiteral("RTR_DENSITY")).AsFloat();
        t.description = q->FieldByName(QStringLiteral("RTR_DESCRIPTION")).AsString();
        tests.push_back(std::move(t));
    }
    return tests;
}

// The 'g' format drops trailing zeros, so 2.5 is shown as 2.5 and not as 2.50.
QString Density_Text(double density) {
    return QString::number(Round_By(QStringLiteral("R"), density, 0.01), 'g', 15);
}

// Goes from the raw material to its item code and then to that item's newest specification in the
// batch book; 0 when either is not found.
int Raw_Mat_Grade_Spec(int batchBook, int rawMat) {
    auto item =
        Open_Sql(QStringLiteral("SELECT RM_ITEM_CODE FROM XQ_RAW_MAT WHERE RM_CODE = :m"), {{"m", rawMat}});
    if (item->Eof())
        return 0;
    auto spec = Open_Sql(QStringLiteral("SELECT ITS_SPEC_CODE FROM XQ_ITEM_SPECS WHERE ITS_BBK_NO = :b AND "
                                        "ITS_ITEM_CODE = :i ORDER BY ITS_DATE DESC"),
                         {{"b", batchBook}, {"i", item->Fields(0).AsString()}});
    return spec->Eof() ? 0 : int(spec->Fields(0).AsInteger());
}

// Reads the setting as text so that an empty or mistyped value stops here with the setting's name
// in the message, and is not taken for a table number.
int Grading_View_Table(const IniInt& setting, const char* name) {
    bool ok = false;
    const int table = setting.text().trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(std::string(name) + " is not a whole number");
    return table;
}
