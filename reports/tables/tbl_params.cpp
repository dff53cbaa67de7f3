/*
 * Finds the [&n] placeholders of a table's SQL, pairs them with the definitions read from
 * XQ_TBL_PARAM to make entry lines, and checks and converts what is entered for each line by its
 * type. The numeric check and the conversion must agree on which types go into the SQL unquoted.
 * The summary periods stand apart from this and are plain date arithmetic.
 */
#include "reports/tables/tbl_params.h"

#include "core/db/db_query.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>

QList<int> Sql_Var_Numbers(const QString& sql) {
    QList<int> out;
    // The search resumes just after the [& rather than after the closing bracket, so [&x[&2] still
    // yields 2 although its outer part is no number.
    for (qsizetype at = sql.indexOf(QLatin1String("[&")); at >= 0;
         at = sql.indexOf(QLatin1String("[&"), at + 2)) {
        const qsizetype end = sql.indexOf(u']', at + 2);
        if (end < 0)
            break;
        bool ok = false;
        const int n = sql.mid(at + 2, end - at - 2).trimmed().toInt(&ok);
        if (ok && n >= 0)
            out << n;
    }
    return out;
}

QList<TblParamDef> Read_Tbl_Param_Defs(int tableId) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT * FROM XQ_TBL_PARAM WHERE TBP_TBL_NO = :T ORDER BY TBP_PARAM_NO"));
    q.ParamByName(QStringLiteral("T")).setAsInteger(tableId);
    q.Open();
    QList<TblParamDef> out;
    for (q.First(); !q.Eof(); q.Next()) {
        TblParamDef d;
        d.paramNo = int(q.FieldByName(QStringLiteral("TBP_PARAM_NO")).AsInteger());
        d.label = q.FieldByName(QStringLiteral("TBP_LABEL")).AsString();
        d.defaultText = q.FieldByName(QStringLiteral("TBP_DEFAULT")).AsString();
        d.paramType = int(q.FieldByName(QStringLiteral("TBP_PARAM_TYPE")).AsInteger());
        d.selectTblNum = int(q.FieldByName(QStringLiteral("TBP_SELECT_TBL_NUM")).AsInteger());
        d.selSql = q.FieldByName(QStringLiteral("TBP_SEL_SQL")).AsString();
        d.locSql = q.FieldByName(QStringLiteral("TBP_LOC_SQL")).AsString();
        d.codeField = q.FieldByName(QStringLiteral("TBP_SEL_CODE_FNAME")).AsString().trimmed();
        d.descField = q.FieldByName(QStringLiteral("TBP_SEL_DESC_FNAME")).AsString().trimmed();
        d.strCode =
            q.FieldByName(QStringLiteral("TBP_SEL_STR_CODE")).AsString().trimmed() == QLatin1String("T");
        out << d;
    }
    return out;
}

// For placeholders 0, 2 and 5 with one start value, 0 counts as supplied, lines are made for 2 and
// 5, received becomes 1 and the highest number 5. Without placeholders the results are no lines, 0
// and -1.
QList<TblParamDef> Tbl_Param_Lines(const QString& sql, const QVariantList& startVars,
                                   const QList<TblParamDef>& defs, int* receivedParams, int* maxVarNo) {
    const QList<int> numbers = Sql_Var_Numbers(sql);
    const QSet<int> present(numbers.begin(), numbers.end());
    const int maxNo = numbers.isEmpty() ? -1 : *std::max_element(numbers.begin(), numbers.end());
    int received = 0;
    QList<TblParamDef> lines;
    for (int n = 0; n <= maxNo; ++n) {
        if (!present.contains(n))
            continue;
        // Position alone decides, so an element holding a null value still supplies its number.
        // Numbers rise, so the last assignment leaves the highest supplied one.
        if (n < startVars.size()) {
            received = n + 1;
            continue;
        }
        auto def =
            std::find_if(defs.begin(), defs.end(), [n](const TblParamDef& d) { return d.paramNo == n; });
        if (def != defs.end()) {
            lines << *def;
        } else {
            TblParamDef d;
            d.paramNo = n;
            d.label = QStringLiteral("Param ") + QString::number(n);
            d.paramType = 4;
            lines << d;
        }
    }
    if (receivedParams)
        *receivedParams = received;
    if (maxVarNo)
        *maxVarNo = maxNo;
    return lines;
}

// The text types get one leading double quote and no closing one, so abc becomes "abc, while the
// flag types return a complete SQL literal. A paramType of 20004 has entry type 4 and is handled
// as text.
QString Param_Text_Value(const TblParamDef& def, const QString& entered) {
    switch (def.entryType()) {
    case 4:
    case 5:
        return u'"' + entered;
    case 25:
        return def.strCode ? u'"' + entered : entered;
    case 8:
    case 9:
    case 13:
        return entered == QLatin1String("T") ? QStringLiteral("'T'") : QStringLiteral("'F'");
    default:
        return entered;
    }
}

bool Param_Is_Numeric(const TblParamDef& def) {
    switch (def.entryType()) {
    case 1:
    case 2:
    case 7:
    case 24:
        return true;
    case 25:
        return !def.strCode;
    default:
        return false;
    }
}

bool Param_Value_Ok(const TblParamDef& def, const QString& entered) {
    const QString t = entered.trimmed();
    if (!Param_Is_Numeric(def))
        return true;
    // Left empty it would leave the statement without its number.
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

namespace {

// A period's last moment: the start moved on by the months, then the weeks, cut to its day, less a
// hundred-thousandth of a day.
DateTime periodEnd(const QDate& start, int months, int weeks) {
    QDate end = months > 0 ? start.addMonths(months) : start;
    end = end.addDays(7 * qint64(weeks));
    // From 1 January 2024, one month reaches 1 February, and taking off 0.00001 day, under a
    // second, ends the period late on 31 January.
    return DateTime(DateTime::fromDate(end).days() - 0.00001);
}

} // namespace

QList<TotalPeriod> Summary_Periods(DateTime start, int steps, int stepMonths, int stepWeeks, int periodMonths,
                                   int periodWeeks) {
    QList<TotalPeriod> out;
    QDate from = start.toQDateTime().date();
    for (int i = 0; i < steps; ++i) {
        out.append({DateTime::fromDate(from), periodEnd(from, periodMonths, periodWeeks)});
        // Steps build on the previous start, and addMonths shortens to the month's last day:
        // monthly steps from 31 January 2024 give 29 February, then 29 March.
        if (stepMonths > 0)
            from = from.addMonths(stepMonths);
        from = from.addDays(7 * qint64(stepWeeks));
    }
    return out;
}
