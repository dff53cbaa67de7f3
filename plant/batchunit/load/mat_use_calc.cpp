/*
 * Turns a plant's open orders into a mailed report of the raw materials they will need.
 * RunCalculation stores a row with the period and passes its number to RunCalculationForOrder,
 * which reads the period back and lets calculate put the orders one after another through the
 * unit's card. calculateOrder saves each computed card as detail rows, and the totals are then
 * queried from those rows, so saving has to come before totalling. A single problem text travels
 * by reference through the steps; a later problem replaces an earlier one, and the last is written
 * when the row is closed.
 */
#include "plant/batchunit/load/mat_use_calc.h"

#include "core/books/batch_books.h"
#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "plant/alarms.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/request_preparation.h"
#include "plant/zolt_log.h"

#include <cmath>

namespace {

constexpr int kNotFound = 2011;
constexpr int kLogCode = 1050;
// The one Calc_qnt result that is explained in words in the problem text and logged under
// kLogCode; other nonzero results show just their number.
constexpr int kNotActiveItem = 99;
constexpr int kGroupsTable = 3401;
// TMU_ERROR holds this much.
constexpr int kErrorText = 250;

const QString kCalcError = QStringLiteral("RunCalculationForOrder ERROR : ");
const QString kFooter = QStringLiteral("זו התראה ממערכת Tavrin");

QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Leaves the span open: the text passed in has to bring its own closing tag, as the callers here
// do, or the bold runs on into the rest of the mail.
QString bold(const QString& text) {
    return QStringLiteral("<span style='font-weight: bold'>") + text;
}
QString tonnes(double kg) {
    return Fixed_Number_Text(kg / 1000, 2) + QStringLiteral(" T");
}
// "0.#": one decimal at most.
QString oneDecimalAtMost(double value) {
    QString s = Fixed_Number_Text(value, 1);
    // With one decimal the text ends in separator and digit, so a final 0 takes both away: 12.0
    // becomes 12, while 12.5 stays. The 0 of 10 is kept because the text tested is 10.0.
    if (s.endsWith(QLatin1Char('0')))
        s.chop(2);
    return s;
}
QString dateTimeText(DateTime value) {
    return formatDateTime(formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat, value);
}

// The calculation's request row, which gives its period.
struct Period {
    DateTime from, to;
};

// Sets up the unit's card for what is still to supply of the order; its period start comes back in
// bookDate.
void prepareCard(BatchUnit& unit, const OrderRow& order, DateTime& bookDate) {
    unit.Shd_Temp_Disp = order.dispatcher;
    unit.Shd_Temp_No = 0;
    unit.bu_shd_plant = order.reqPlant;
    // The card is made once and then reused by the following orders, hence the clearing of lines
    // and the explicit zeros below.
    if (!unit.Ticket)
        unit.Ticket = std::make_unique<BatchCard>();
    BatchCard& card = *unit.Ticket;
    card.clearLines();
    Start_Production_Card(card, order.item, order.trimWater, order.prodTrimWaterRatio);
    // What is left to supply: an order of 50 with 20 supplied is calculated for 30. It has to be
    // set before calculateOrder calls Calc_qnt.
    card.Prod_qnt = order.qnt - order.qntSupp;
    card.Date_time = 0;
    card.Plant_no = order.dispatcher;
    card.Order_plant = order.plant;
    card.Order_num = order.number;
    // The current time goes in to find the batch book; the period start that comes back is later
    // needed by Apply_Card_Additions.
    bookDate = Now();
    card.Batch_book = Get_Plant_Batch_Book(unit.Bu_Plant, bookDate);
    card.Returned_Shd_Qnt = 0;
    card.Returned_From_shd_No = 0;
    card.Returned_From_shd_Plant = 0;
}

// One order's card into the calculation's details; the problem met, empty when none.
QString calculateOrder(BatchUnit& unit, const OrderRow& order, int mat_use_id) {
    Log_Zolt(QStringLiteral("Run calculation on order : ") + QString::number(order.number), 0);
    DateTime bookDate;
    prepareCard(unit, order, bookDate);
    BatchCard& card = *unit.Ticket;
    const int result = card.Calc_qnt();
    // A refused card returns before the save, so the order adds no detail rows and counts neither
    // in the materials nor in the orders and cubic metres.
    if (result != 0) {
        QString problem = QStringLiteral("TMU_ID = %1, order = %2,%3 : Calc_qnt returned %4")
                              .arg(mat_use_id)
                              .arg(card.Order_plant)
                              .arg(card.Order_num)
                              .arg(result);
        if (result == kNotActiveItem)
            problem += QStringLiteral(" : NOT AN ACTIVE BATCH BOOK ITEM");
        Log_Zolt(kCalcError + problem, result == kNotActiveItem ? kLogCode : kNotFound);
        return problem;
    }
    // Additions and adjustments come after Calc_qnt and before the totals, so that the totals are
    // taken from the card as these two leave it.
    Apply_Card_Additions(unit, bookDate, order.customer, order.site);
    Apply_Silo_Adjustments(unit);
    card.calc_total_qnt(false, true);
    card.calc_total_qnt(true, false);
    unit.Clear_silos();
    unit.Load_silos();
    card.Save_batch_card_for_mat_use(mat_use_id);
    return {};
}

// The orders and cubic metres whose use was stored; a failure is the problem met.
void orderTotals(int mat_use_id, int& orders, double& cubes, QString& problem) {
    std::unique_ptr<TQZRZQQuery> q;
    try {
        // The detail rows of an order repeat its cubic metres, so the inner query first reduces
        // them to one row per order number. An order of 30 with five rows thus adds 30, not 150.
        q = Open_Sql(
            QStringLiteral("select count(*) as ORDERS_COUNT, sum(Q_CUBES.REQ_CUBES) as SUM_REQ_CUBES from "
                           "(select TMD_ORDER_NUMBER, max(TMD_REQ_CUBES) as REQ_CUBES from "
                           "XQ_TEMP_MAT_USE_DETAIL where TMD_ID = :I group by TMD_ORDER_NUMBER) as Q_CUBES"),
            {{"I", mat_use_id}});
    } catch (const std::exception& e) {
        problem = QStringLiteral("Qry_Orders_Total.Open : ") + what(e);
        Log_Zolt(kCalcError + problem, kLogCode);
        return;
    }
    // An aggregate without an outer group returns one row even when nothing matches, so another
    // count is treated as a failure. The caller's orders and cubes then stay as they were.
    if (q->RecordCount() != 1) {
        problem = QStringLiteral("Qry_Orders_Total empty !");
        Log_Zolt(kCalcError + problem, kLogCode);
        return;
    }
    orders = int(q->FieldByName(QStringLiteral("ORDERS_COUNT")).AsInteger());
    cubes = q->FieldByName(QStringLiteral("SUM_REQ_CUBES")).AsFloat();
}

// The rows of the material table, one group line before each new group.
QString materialRows(TQZRZQQuery& totals) {
    QString html;
    // The headings rely on the rows arriving sorted by group, which the totals query provides;
    // unsorted rows would repeat a heading. Starting from 0 gives the first row a heading when its
    // group is not 0.
    int previousGroup = 0;
    for (totals.First(); !totals.Eof(); totals.Next()) {
        const int group = int(totals.FieldByName(QStringLiteral("RAW_GROUP")).AsInteger());
        if (group != previousGroup) {
            QString name;
            Get_Val_Desc(kGroupsTable, group, name);
            html += QStringLiteral("<tr><th>") + name + QStringLiteral("</th></tr>");
        }
        previousGroup = group;
        const double total = totals.FieldByName(QStringLiteral("TOTAL_REAL_QNT")).AsFloat();
        const double inSilos =
            totals.FieldByName(QStringLiteral("SIL_WEIGHT")).AsFloat(); // 0 when no silo holds it
        html += QStringLiteral("<tr><td>") + totals.FieldByName(QStringLiteral("MAT_DESC")).AsString() +
                QLatin1Char('(') + totals.FieldByName(QStringLiteral("TMD_RAW_MAT")).AsString() +
                QStringLiteral(") </td>");
        html += QStringLiteral("<td>") + tonnes(total) + QStringLiteral("</td>");
        html += inSilos > 0 ? QStringLiteral("<td>") + tonnes(inSilos) + QStringLiteral("</td>")
                            : QStringLiteral("<td></td>");
        // A shortage shows only when silos hold some of the material but too little: 30000 kg
        // planned against 12000 kg gives 18.00 T in red. With nothing in silos both this cell and
        // the one before stay empty.
        html += inSilos > 0 && inSilos < total ? QStringLiteral("<td><span style='color:red'>") +
                                                     tonnes(total - inSilos) + QStringLiteral("</span></td>")
                                               : QStringLiteral("<td></td>");
    }
    return html;
}

// The silo table; empty when the plant has no silo weights. A failure is the problem met.
QString siloTable(int plant, QString& problem) {
    std::unique_ptr<TQZRZQQuery> q;
    try {
        q = Open_Sql(
            QStringLiteral(
                "SELECT S.BUSW_PLANT, S.BUSW_BU_NUMBER, S.BUSW_NUM as BUS_NUM, PL.B_P_NAME as Plant, "
                "S.BUSW_BTU_DESCRIPTION as Unit, S.BUSW_RM_CODE as Homer, S.BUSW_RM_DESCRIPTION AS "
                "MaterialName, "
                "S.BUSW_SILO_DESCRIPTION as SiloDescription, S.BUSW_PHS_SILO_NUM as PHS_NUM, "
                "S.BUSW_PHS_SILO_DESCRIPTION as PhsSiloDescription, S.BUSW_MAX_SILO_WEIGHT as MaxCapacity, "
                "S.BUSW_SILO_WEIGHT as SiloWeight, S.BUSW_WEIGHT_DATE as SiloWeightDate "
                "FROM XQ_BU_SILO_WEIGHT AS S LEFT OUTER JOIN %1 AS PL ON PL.B_P_NUM = S.BUSW_PLANT "
                "WHERE S.BUSW_PLANT = :P ORDER BY PHS_NUM, S.BUSW_BU_NUMBER, S.BUSW_NUM")
                .arg(Plant_Row_Shape().table()),
            {{"P", plant}});
    } catch (const std::exception& e) {
        // The empty text returned lets the mail go out without the silo section, with the problem
        // kept for the calculation row.
        problem = QStringLiteral("SiloQry Query failed, Message :") + what(e);
        Log_Zolt(kCalcError + problem, kLogCode);
        return {};
    }
    if (q->Eof())
        return {};
    QString html = bold(QStringLiteral("מצב סילוסים :</span>")) + QStringLiteral("<br><br>") +
                   QStringLiteral("<table><tr><th>סילו</th><th>חומר</th><th>משקל</th><th>משקל מקסימלי</th>"
                                  "<th>מילוי</th></tr>");
    for (q->First(); !q->Eof(); q->Next()) {
        const double weight = q->FieldByName(QStringLiteral("SiloWeight")).AsFloat();
        const double capacity = q->FieldByName(QStringLiteral("MaxCapacity")).AsFloat();
        html += QStringLiteral("<tr><td>") +
                q->FieldByName(QStringLiteral("PhsSiloDescription")).AsString().trimmed() + QLatin1Char('(') +
                q->FieldByName(QStringLiteral("PHS_NUM")).AsString().trimmed() + QStringLiteral(") </td>");
        html += QStringLiteral("<td>") + q->FieldByName(QStringLiteral("MaterialName")).AsString().trimmed() +
                QLatin1Char('(') + q->FieldByName(QStringLiteral("Homer")).AsString().trimmed() +
                QStringLiteral(") </td>");
        html += QStringLiteral("<td>") + tonnes(weight) + QStringLiteral("</td>");
        html += QStringLiteral("<td>") + tonnes(capacity) + QStringLiteral("</td>");
        // A silo without a capacity has no fill to show.
        html += capacity != 0 ? QStringLiteral("<td>") + Fixed_Number_Text(weight * 100 / capacity, 1) +
                                    QStringLiteral(" %</td>")
                              : QStringLiteral("<td></td>");
    }
    return html + QStringLiteral("</tr></table><br><br>");
}

// Joins the parts in reading order: subject with period, planned cubic metres, material table,
// silo section. The silo text comes as ready HTML and may be empty, in which case nothing marks
// its place.
QString mailBody(const QString& subject, const Period& period, double cubes, TQZRZQQuery& totals,
                 const QString& silos) {
    QString html = QStringLiteral(
        "<head><style>table {font-family: arial, sans-serif;border-collapse: collapse;width: 100%;}td, th {  "
        "border: 1px solid #dddddd;text-align: right;  padding: 8px;}</style></head><body>");
    html += bold(subject + QStringLiteral(" מ ") + dateTimeText(period.from) + QStringLiteral(" עד ") +
                 dateTimeText(period.to) + QStringLiteral("</span>")) +
            QStringLiteral("<br><br>");
    html +=
        bold(QStringLiteral("כמות מתוכננת :") + oneDecimalAtMost(cubes) + QStringLiteral(" קובים </span>")) +
        QStringLiteral("<br><br>");
    html += QStringLiteral(
        "<table><tr><th>חומר</th><th>שימוש מתוכנן</th><th>נמצא בסילוסים</th><th>חסר</th></tr>");
    html += materialRows(totals);
    html += QStringLiteral("</tr></table><br><br>");
    html += silos;
    return html + kFooter + QStringLiteral("</body>");
}

// The orders of the period, the details, the totals and the mail; the last problem met.
void calculate(BatchUnit& unit, int mat_use_id, const Period& period, int& orders, double& cubes,
               QString& problem) {
    const std::vector<OrderRow> found =
        Read_Plant_Orders_Required_Between(unit.Bu_Plant, period.from, period.to);
    Log_Zolt(QStringLiteral("RunCalculationForOrder: ") + QString::number(found.size()) +
                 QStringLiteral(" orders found"),
             0);
    // A card that Calc_qnt refuses costs only its own order. An exception leaves the loop and the
    // whole calculation, so no mail goes out, and RunCalculationForOrder records it.
    for (const OrderRow& order : found) {
        const QString orderProblem = calculateOrder(unit, order, mat_use_id);
        if (!orderProblem.isEmpty())
            problem = orderProblem;
    }

    // Silo weights are summed per material before the join; joined silo by silo, a material kept
    // in two silos would have its detail rows repeated. The left join keeps materials no silo
    // holds. The group condition also drops materials without a row in XQ_RAW_MAT, since a null
    // group fails the comparison.
    auto totals = Open_Sql(
        QStringLiteral(
            "select min(RM_GROUP) as RAW_GROUP, TMD_RAW_MAT, max(RM_DESCRIPTION) as MAT_DESC, "
            "sum(TMD_REQ_REAL_QNT) as TOTAL_REAL_QNT, SIL_WEIGHT from XQ_TEMP_MAT_USE_DETAIL "
            "left join (select BUSW_RM_CODE, sum(BUSW_SILO_WEIGHT) as SIL_WEIGHT from XQ_BU_SILO_WEIGHT "
            "where BUSW_PLANT = :P group by BUSW_RM_CODE) as SIL "
            "on XQ_TEMP_MAT_USE_DETAIL.TMD_RAW_MAT = SIL.BUSW_RM_CODE "
            "left join XQ_RAW_MAT on RM_CODE = TMD_RAW_MAT "
            "where TMD_ID = :I and RM_GROUP < 9 group by TMD_RAW_MAT, SIL_WEIGHT "
            "order by RAW_GROUP, TMD_RAW_MAT"),
        {{"P", unit.Bu_Plant}, {"I", mat_use_id}});
    const int totalRows = totals->RecordCount();
    // Happens when there were no orders, when no card could be saved, or when the group condition
    // dropped all the saved materials. The text replaces an order's own problem, which is then
    // found only in the log.
    if (totalRows == 0) {
        problem = QStringLiteral("Qry_totals empty !");
        Log_Zolt(kCalcError + problem, kLogCode);
        orders = 0;
        cubes = 0;
        return;
    }
    Log_Zolt(QStringLiteral("RunCalculationForOrder : Qry_totals rows = ") + QString::number(totalRows), 0);
    // A failure in either of these two steps does not stop the report: without the order totals
    // the mail shows 0 cubic metres, without the silo query it lacks that table.
    orderTotals(mat_use_id, orders, cubes, problem);
    const QString silos = siloTable(unit.Bu_Plant, problem);

    const AlarmContext& a = Alarms();
    const QString subject = QStringLiteral("דוח צריכת צמנט למפעל ") + a.Alarm_Plant_Label;
    TriggerAlarm(a.mail.get(), AlarmType::MaterialUsage, subject,
                 mailBody(subject, period, cubes, *totals, silos), a.Alarm_Mail_Recipients, 0, 0, 0, 0, 0);
    Log_Zolt(QStringLiteral("Mail : Mat Usage sent to ") + a.Alarm_Mail_Recipients, 0);
}

} // namespace

QString Fixed_Number_Text(double value, int decimals) {
    QString s = QString::number(value, 'f', decimals);
    // The minus is dropped when all the digits are 0. With two decimals -0.00 has 5 characters and
    // 3 zeros, and 5 - 2 is 3, so the sign goes; -0.05 has 2 zeros and keeps it. Without decimals
    // there is no point to leave out, so only 1 is taken off.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) == s.size() - (decimals > 0 ? 2 : 1))
        s.remove(0, 1); // no "-0.00"
    // Comes last because QString::number writes a point whatever the locale, and the process may
    // use another separator.
    return s.replace(QLatin1Char('.'), formats().decimalSeparator);
}

void RunCalculation(BatchUnit& unit) {
    try {
        const int id = int(Next_Counter(unit.Bu_Plant, CounterType::MaterialUsageRuns));
        Log_Zolt(QStringLiteral("RunCalculation : creating TMU_ID = ") + QString::number(id), 0);
        const DateTime now = Now();
        // Counted in days: the whole day number of today plus 1 is the start of tomorrow, and
        // Calc_Until_Time moves on from there, so 0.5 would mean noon tomorrow.
        const DateTime to(now.dayNumber() + 1 + Alarms().Calc_Until_Time);
        Insert_Sql_Row(QStringLiteral("XQ_TEMP_MAT_USE"), {{"TMU_ID", id},
                                                           {"TMU_PLANT", unit.Bu_Plant},
                                                           {"TMU_REQUESTED_BY", 1},
                                                           {"TMU_FROM_DATETIME", now.days()},
                                                           {"TMU_TO_DATETIME", to.days()},
                                                           {"TMU_START_CALC_DATETIME", now.days()}});
        // The row is looked up again before the run because RunCalculationForOrder takes its
        // period from the table, not from arguments.
        auto q = Open_Sql(QStringLiteral("select * from XQ_TEMP_MAT_USE where TMU_ID = :I"), {{"I", id}});
        if (q->RecordCount() == 1) {
            Log_Zolt(QStringLiteral("RunCalculation on TMU_ID = ") + QString::number(id), 0);
            RunCalculationForOrder(unit, id);
        } else {
            Log_Zolt(QStringLiteral("ERROR on RunCalculation : not found TMU_ID = ") + QString::number(id),
                     kNotFound);
        }
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Error on ZOLT RunCalculation : ") + what(e), kNotFound);
    }
}

void RunCalculationForOrder(BatchUnit& unit, int mat_use_id) {
    Period period;
    try {
        auto q =
            Open_Sql(QStringLiteral("select * from XQ_TEMP_MAT_USE where TMU_ID = :I"), {{"I", mat_use_id}});
        if (q->RecordCount() != 1) {
            Log_Zolt(QStringLiteral("ERROR on RunCalculationForOrder : not found TMU_ID = ") +
                         QString::number(mat_use_id),
                     kNotFound);
            return;
        }
        period.from = DateTime(q->FieldByName(QStringLiteral("TMU_FROM_DATETIME")).AsFloat());
        period.to = DateTime(q->FieldByName(QStringLiteral("TMU_TO_DATETIME")).AsFloat());
    } catch (const std::exception& e) {
        Log_Zolt(kCalcError + QStringLiteral("Global error, Message :") + what(e), kLogCode);
        return;
    }
    // Declared outside the try so that whatever was reached before an exception is still written
    // when the row is closed. The exception's text replaces an earlier problem.
    int orders = 0;
    double cubes = 0;
    QString problem;
    try {
        calculate(unit, mat_use_id, period, orders, cubes, problem);
    } catch (const std::exception& e) {
        problem = QStringLiteral("Global error, Message :") + what(e);
        Log_Zolt(kCalcError + problem, kLogCode);
    }
    Update_Mat_Use_After_Calculation(mat_use_id, orders, cubes, problem);
}

void Update_Mat_Use_After_Calculation(int mat_use_id, int orders_count, double Req_qnt,
                                      const QString& sError) {
    try {
        Exec_Sql(
            QStringLiteral("update XQ_TEMP_MAT_USE set TMU_STOP_CALC_DATETIME = :S, TMU_ORDERS_COUNT = :C, "
                           "TMU_REQ_QNT = :Q, TMU_ERROR = :E where TMU_ID = :I"),
            {{"S", Now().days()},
             {"C", orders_count},
             {"Q", Req_qnt},
             {"E", sError.left(kErrorText)},
             {"I", mat_use_id}});
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Update_Mat_Use_After_Calculation: ") + what(e), kLogCode);
    }
}
