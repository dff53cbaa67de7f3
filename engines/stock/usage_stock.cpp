#include "engines/stock/usage_stock.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/db/sql_db_texts.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/log.h"
#include "engines/card/raw_mat_cost.h"

#include <optional>

namespace {

const QString kUseText = QStringLiteral("STOCK_FUNCTIONSU_SDQ_TO_STOCK_TRAN");
const QString kGroupBySilo = QStringLiteral(" group by SDQ_SILO_CODE , SDQ_RAW_MAT ");
// Line numbers follow the rows, so the rows come in a fixed order on every database kind.
const QString kInResultOrder = QStringLiteral(" order by SDQ_SILO_CODE , SDQ_RAW_MAT");
constexpr int kAllSilosTop = 999999;
constexpr int kLastIncrementalLine = 10000000;
// How far after the last posting a new period starts, so that posting's end is not counted again.
constexpr double kAfterLastPosting = 0.0001;

// A date compared with a date column: bound as the day number the column holds, so the statement's
// text stays the same from one posting to the next and is found again prepared.
double dateValue(DateTime date) {
    return date.roundedToMSec().days();
}

// The use query of a plant's silo range, open at its condition part, with the plant and the silo range
// as the parameters :UP, :UF and :UT (bound by openUse). Throws when the installation's translation file
// lacks the text, before anything is written.
QString useText() {
    // Element 0 is unused: the text numbers the plant 1.
    const QString text =
        Sql_Trn(kUseText, {0, QStringLiteral(":UP"), QStringLiteral(":UF"), QStringLiteral(":UT")});
    if (text.trimmed().isEmpty())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("The SQL translation file has no text ") + kUseText);
    return text;
}

// The use of a plant's silos siloFrom..siloTo between two dates: from `from` (after it with
// `fromAfter`) up to `to` (including it with `toIncluded`), of one material or of all.
struct UseQuery {
    int plant = 0, siloFrom = 0, siloTo = 0;
    std::optional<int> rawMat;
    DateTime from, to;
    bool fromAfter = false, toIncluded = false;
    QString tail; // grouping and order
};

void openUse(TQZRZQQuery& q, const UseQuery& u) {
    const QString dates = QStringLiteral("SHD_DATE ") +
                          (u.fromAfter ? QStringLiteral("> :DF") : QStringLiteral(">= :DF")) +
                          QStringLiteral(" and SHD_DATE ") +
                          (u.toIncluded ? QStringLiteral("<= :DT") : QStringLiteral("< :DT"));
    // The numbers of the period's dockets repeat what the join already asks, so the rows are the same;
    // they let the planner find the use by docket instead of reading every use row of the plant.
    QString sql = useText() + QStringLiteral(" and ") + dates +
                  QStringLiteral(" and SDQ_NUMBER in (select SHD_NUMBER from ") + Docket_Row_Shape().table() +
                  QStringLiteral(" where ") + dates + QLatin1Char(')');
    if (u.rawMat)
        sql += QStringLiteral(" and SDQ_RAW_MAT = :RM ");
    q.setSqlText(sql + u.tail);
    Keep_On_Server(q); // each value is compared with a column
    q.ParamByName(QStringLiteral("UP")).setValue(u.plant);
    q.ParamByName(QStringLiteral("UF")).setValue(u.siloFrom);
    q.ParamByName(QStringLiteral("UT")).setValue(u.siloTo);
    q.ParamByName(QStringLiteral("DF")).setValue(dateValue(u.from));
    q.ParamByName(QStringLiteral("DT")).setValue(dateValue(u.to));
    if (u.rawMat)
        q.ParamByName(QStringLiteral("RM")).setValue(*u.rawMat);
}

double useOf(const UseQuery& u) {
    TQZRZQQuery q;
    openUse(q, u);
    q.Open();
    return q.Eof() ? 0 : q.FieldByName(QStringLiteral("Qnt")).AsFloat();
}

int nextLineNo(int plant, int tranNo) {
    auto q = Open_Kept_Sql(
        QStringLiteral("select max(STTR_LINE_NO) as counter From XQ_STOCK_TRAN where STTR_TYPE = 0"
                       " and STTR_LINE_NO > 0 and STTR_LINE_NO < :TOP and STTR_PLANT_NO = :P"
                       " and STTR_TRANSACTION_NO = :T"),
        {{"TOP", kLastIncrementalLine}, {"P", plant}, {"T", tranNo}});
    return q->Eof() ? 1 : int(q->Fields(0).AsInteger()) + 1;
}

struct Posting {
    int plant = 0;
    int tranNo = 0;
    int lineNo = 0;
    int silo = 0;
    int rawMat = 0;
    DateTime to;
    DateTime from;
    double use = 0; // in the usage unit, positive
};

void insertPosting(const Posting& p) {
    static const QStringList columns = {
        QStringLiteral("STTR_TYPE"),           QStringLiteral("STTR_PLANT_NO"),
        QStringLiteral("STTR_TRANSACTION_NO"), QStringLiteral("STTR_LINE_NO"),
        QStringLiteral("STTR_RCV_PLANT"),      QStringLiteral("STTR_SILO_NO"),
        QStringLiteral("STTR_DATETIME"),       QStringLiteral("STTR_DATETIME_FROM"),
        QStringLiteral("STTR_RAW_MAT_CODE"),   QStringLiteral("STTR_QNT")};
    Sql_Row_Inserter(QStringLiteral("XQ_STOCK_TRAN"), columns, true)
        .insert({0, p.plant, p.tranNo, p.lineNo, p.plant, p.silo, p.to.days(), p.from.days(), p.rawMat,
                 -(p.use * Raw_Mat_Stock_Factor(p.rawMat))});
}

// Earlier incremental postings of the same period and every daily row of the transaction, silo and
// material, so the new row does not count their use a second time. A posting that ends after this
// one's period is a later posting, not an earlier one of the period: it stays.
void deleteOverlapping(const Posting& p) {
    Exec_Kept_Sql(
        QStringLiteral("delete from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_PLANT_NO = :P"
                       " and STTR_TRANSACTION_NO = :T and STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R"
                       " and ((STTR_DATETIME_FROM >= :F and STTR_DATETIME <= :E) or STTR_LINE_NO < 0)"),
        {{"P", p.plant},
         {"T", p.tranNo},
         {"S", p.silo},
         {"R", p.rawMat},
         {"F", p.from.days()},
         {"E", p.to.days()}});
}

// The use of one silo and material in the period, queried on its own.
double siloUse(int plant, int silo, int rawMat, DateTime to, DateTime from) {
    return useOf({plant, silo, silo, rawMat, from, to, false, false, kGroupBySilo});
}

// The use after the from-date up to the to-date, both moved by the margin, in the usage unit.
double useAfter(DateTime to, DateTime from, int rawMat, int silo, int rcvPlant) {
    return useOf({rcvPlant, silo, silo, rawMat, from.addDays(kAfterLastPosting),
                  to.addDays(kAfterLastPosting), true, true, kGroupBySilo});
}

} // namespace

int Usage_Tran_No(DateTime date, int plant) {
    return date.dayNumber() + (plant % 10000) * 100000;
}

bool Get_Last_Usage_Tran_Date(DateTime& from, int plant, int silo, int rawMat, DateTime to) {
    if (to < from)
        return false;
    QString sql = QStringLiteral("Select max(STTR_DATETIME) as LAST_TRN_DATETIME from XQ_STOCK_TRAN"
                                 " where STTR_TYPE = 0  and STTR_RCV_PLANT = :P and STTR_silo_NO = :S"
                                 " and STTR_RAW_MAT_CODE = :R and STTR_DATETIME < :T");
    const bool bounded = from.days() > 1;
    if (bounded)
        sql += QStringLiteral(" and STTR_DATETIME >= :F");
    auto q = std::make_unique<TQZRZQQuery>();
    q->setSqlText(sql);
    Keep_On_Server(*q);
    q->ParamByName(QStringLiteral("P")).setValue(plant);
    q->ParamByName(QStringLiteral("S")).setValue(silo);
    q->ParamByName(QStringLiteral("R")).setValue(rawMat);
    q->ParamByName(QStringLiteral("T")).setValue(dateValue(to));
    if (bounded)
        q->ParamByName(QStringLiteral("F")).setValue(dateValue(from.addDays(-0.000001)));
    q->Open();
    if (q->Eof())
        return true;
    const DateTime last(q->Fields(0).AsFloat()); // no posting at all reads as 0
    if (to < last)
        return false;
    if (last.days() > 1)
        from = last.addDays(kAfterLastPosting).roundedToMSec();
    return true;
}

int Post_Usage_To_Stock_Tran(int plant, int silo, int rawMat, int lineNo, DateTime to, DateTime from) {
    to = to.roundedToMSec();
    from = from.roundedToMSec();
    const bool allSilos = silo < 0;
    if (!allSilos && !Get_Last_Usage_Tran_Date(from, plant, silo, rawMat, to))
        return 0;
    UseQuery u{plant, 0, kAllSilosTop, std::nullopt, from, to, false, false, kGroupBySilo + kInResultOrder};
    if (!allSilos) {
        u.siloFrom = u.siloTo = silo;
        u.rawMat = rawMat;
    }
    TQZRZQQuery use;
    openUse(use, u);
    // The debug view may open a window: it comes before the transaction, never inside it.
    Show_Debug_Qry(&use);
    use.Open();
    if (use.Eof())
        return 0;
    DbTransaction tx;
    Posting p;
    p.plant = plant;
    p.to = to;
    p.tranNo = Usage_Tran_No(to, plant);
    p.lineNo = lineNo < 0 ? lineNo : nextLineNo(plant, p.tranNo);
    int lastLine = 0;
    for (; !use.Eof(); use.Next()) {
        p.silo = int(use.FieldByName(QStringLiteral("SDQ_SILO_CODE")).AsInteger());
        p.rawMat = int(use.FieldByName(QStringLiteral("SDQ_RAW_MAT")).AsInteger());
        p.from = from;
        p.use = use.FieldByName(QStringLiteral("Qnt")).AsFloat();
        if (allSilos) {
            // Each row's own lookup starts again from the caller's date, so one silo's last posting
            // never shortens another's period.
            DateTime rowFrom = from;
            Get_Last_Usage_Tran_Date(rowFrom, plant, p.silo, p.rawMat, to);
            if (rowFrom.days() > from.days() + kAfterLastPosting) {
                p.from = rowFrom;
                p.use = siloUse(plant, p.silo, p.rawMat, to, rowFrom);
            }
        }
        deleteOverlapping(p);
        insertPosting(p);
        lastLine = p.lineNo++;
    }
    tx.commit();
    return lastLine;
}

void Post_Day_Usage_To_Stock(int plant, int silo, DateTime end, DateTime start, int rawMat) {
    TQZRZQQuery use;
    openUse(use, {plant, silo, silo, rawMat > 0 ? std::optional<int>(rawMat) : std::nullopt, start, end,
                  false, false, QStringLiteral(" group by SDQ_RAW_MAT,SDQ_SILO_CODE ")});
    Show_Debug_Msg(use.sqlText());
    DbTransaction tx;
    use.Open();
    Posting p;
    p.plant = plant;
    p.tranNo = Usage_Tran_No(start, plant);
    p.to = end.roundedToMSec();
    p.from = start.roundedToMSec();
    for (; !use.Eof(); use.Next()) {
        p.rawMat = int(use.FieldByName(QStringLiteral("SDQ_RAW_MAT")).AsInteger());
        p.silo = int(use.FieldByName(QStringLiteral("SDQ_SILO_CODE")).AsInteger());
        p.lineNo = -(silo * 1000000) - p.rawMat;
        p.use = use.FieldByName(QStringLiteral("Qnt")).AsFloat();
        insertPosting(p);
    }
    tx.commit();
}

void Rebuild_Stock_Usage_By_Days(int plant, int silo, int rawMat, DateTime to, DateTime from) {
    DbTransaction tx;
    for (QDate day = from.toDate(); DateTime::fromDate(day) <= to; day = day.addDays(1)) {
        const DateTime start = DateTime::fromDate(day);
        Post_Day_Usage_To_Stock(plant, silo, DateTime::fromDate(day.addDays(1)).addDays(-0.00001), start,
                                rawMat);
    }
    tx.commit();
}

double Get_Usage_Qnt(int, int, int, DateTime to, DateTime from, int rawMat, int silo, int rcvPlant) {
    return useAfter(to, from, rawMat, silo, rcvPlant) * Raw_Mat_Stock_Factor(rawMat);
}

void Update_Usage_Stock_Tran(int plant, int transaction, int line, DateTime to, int rawMat, int silo,
                             int rcvPlant) {
    DateTime from;
    // Only the moved date matters here: a posting is corrected whatever the answer.
    Get_Last_Usage_Tran_Date(from, rcvPlant, silo, rawMat, to);
    const double use = useAfter(to, from, rawMat, silo, rcvPlant) * Raw_Mat_Stock_Factor(rawMat);
    Exec_Sql(QStringLiteral("Update XQ_STOCK_TRAN set STTR_QNT = :Q, STTR_DATETIME_FROM = :F"
                            " where STTR_TYPE = 0 and STTR_PLANT_NO = :P and STTR_TRANSACTION_NO = :T"
                            " and STTR_LINE_NO = :L"),
             {{"Q", -use}, {"F", from.days()}, {"P", plant}, {"T", transaction}, {"L", line}});
}

int Delete_Usage_Stock_Rows(int plant, int silo, int rawMat, int fromTranNo, int toTranNo) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_PLANT_NO = :P and "
                       "STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R and STTR_TRANSACTION_NO >= :F and "
                       "STTR_TRANSACTION_NO <= :T"),
        {{"P", plant}, {"S", silo}, {"R", rawMat}, {"F", fromTranNo}, {"T", toTranNo}});
}
