/*
 * Holds the statements that create, change and remove load requests, each found by dispatcher and
 * number, by docket or by physical ticket number. Whole rows go from a LoadRequestRow through a
 * member list to column values, and from there to an insert or update. The short updates move a
 * request along: returned, taken by a plant, started, numbered, produced, docket claimed. Many of
 * them name the state they expect in their condition, so a result of 0 rows tells the caller that
 * the request is gone or has moved on. Such a result must not be taken for success.
 */
#include "core/orders/load_request_writes.h"

#include "core/db/column_check.h"
#include "core/db/db_query.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/db/schema_def.h"
#include "core/db/typed_row_writes.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Taken from the row shape, so these statements and the typed rows cannot name different tables.
const QString& table() {
    return Load_Request_Row_Shape().table();
}

// The insert of a request row of given columns: its statement, kept on the server, and the catalogue's
// entry of each column, for the check of every value before it is written.
class RequestInsert {
public:
    // Parameters are named by position, V0, V1 and so on, and insert binds them by the same
    // position. A column the catalogue does not know gets a null entry, which keeps the lists in
    // step.
    explicit RequestInsert(const SqlRow& row) {
        const TableDef* def = Find_Table_Def(table());
        QStringList marks;
        for (qsizetype i = 0; i < row.size(); ++i) {
            m_columns << row[i].first;
            m_params << QStringLiteral("V%1").arg(i);
            marks << QLatin1Char(':') + m_params.last();
            m_defs.push_back(def ? def->column(row[i].first) : nullptr);
        }
        m_sql = QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table(), m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    // Whether the row has this insert's columns, in its order.
    bool fits(const SqlRow& row) const {
        if (row.size() != m_columns.size())
            return false;
        for (qsizetype i = 0; i < row.size(); ++i)
            if (row[i].first != m_columns[i])
                return false;
        return true;
    }
    // The row must have passed fits: values are bound by position, so a row in another order would
    // put them under the wrong columns.
    void insert(const SqlRow& row) const {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        Keep_On_Server(q);
        q.setSqlText(m_sql);
        for (qsizetype i = 0; i < row.size(); ++i)
            q.ParamByName(m_params[i])
                .setValue(Checked_Column_Value(m_defs[size_t(i)], m_columns[i], row[i].second));
        q.ExecSQL();
    }

private:
    // Entry i of the columns, parameters and definitions belongs to the same column; m_sql is
    // built from them once and not changed.
    QStringList m_columns;
    QStringList m_params;
    // Borrowed from the catalogue, not owned. The static insert in Insert_Load_Request_Kept holds
    // them until the program ends, so the definitions must stay in place that long.
    std::vector<const ColumnDef*> m_defs;
    QString m_sql;
};

} // namespace

namespace {

using L = LoadRequestRow;
using RequestMembers = std::vector<RowMember<L>>;

// What the office form writes on a new request and on a change alike.
const RequestMembers kOfficeEntered{
    &L::truckNo,         &L::driverCode,     &L::driverName,     &L::transportFlag,
    &L::reqDate,         &L::schdLeavePlant, &L::batchBook,      &L::externalSupp,
    &L::element,         &L::trimWater,      &L::addWaterOnSite, &L::retDocketPlant,
    &L::retDocketNumber, &L::retQnt,         &L::reqPlant,       &L::qnt,
    &L::returnPlant,     &L::remark,         &L::schdOnSite,     &L::schdStartPour,
    &L::schdEndPour,     &L::schdLeaveSite,  &L::schdReturn};
// Where the request waits and the docket it carries.
const RequestMembers kPlacement{&L::reqBatchTerminal, &L::docketPlant, &L::docketNumber, &L::docketCreated};

// What no new request writes: the unit that produces it, its error and the docket's extras come later,
// and the transport flag is written as the text the caller gives (transportFlag), not as yes or no.
const RequestMembers kNeverOnNew{&L::transport, &L::prodUnit,   &L::errCode,        &L::fictive,
                                 &L::trailerNo, &L::fixedPrice, &L::fixedTransPrice};
// What a staging row of a docket entered by hand leaves unset: no destination, order supply, production
// item or water, and no schedule.
const RequestMembers kNotStaged{
    &L::destination, &L::orderSuppQnt,  &L::itemProd,       &L::trimWater,  &L::prodTrimWaterRatio,
    &L::returnPlant, &L::element,       &L::schdLeavePlant, &L::schdOnSite, &L::schdStartPour,
    &L::schdEndPour, &L::schdLeaveSite, &L::schdReturn};

// The row's members in the shape's order, but those of the lists.
RequestMembers shapeWithout(std::initializer_list<const RequestMembers*> unset) {
    RequestMembers members;
    // Walking the shape rather than the lists gives the columns the same order on each call,
    // whatever order the lists are in.
    for (const RowColumn<L>& c : Load_Request_Row_Shape().columns())
        if (std::none_of(unset.begin(), unset.end(), [&c](const RequestMembers* list) {
                // Compares pointers to members, so a list leaves a field out whatever its column
                // is called.
                return std::find(list->begin(), list->end(), c.member) != list->end();
            }))
            members.push_back(c.member);
    return members;
}

// Both lists are built on the first call and shared from then on. Office and automatic requests
// write the same columns; only manual staging writes fewer.
const RequestMembers& newRequestMembers(LoadRequestKind kind) {
    static const RequestMembers whole = shapeWithout({&kNeverOnNew});
    static const RequestMembers staged = shapeWithout({&kNeverOnNew, &kNotStaged});
    return kind == LoadRequestKind::ManualStaging ? staged : whole;
}

// The members' values; a time as the day number the caller worked out, not rounded to the
// millisecond, as requests have always been stored.
SqlRow requestValues(const LoadRequestRow& row, const RequestMembers& members) {
    SqlRow values = Typed_Member_Values(Load_Request_Row_Shape(), row, members);
    // Counts on one value per member in the same order; the index ties the time member to the
    // value it replaces.
    for (size_t i = 0; i < members.size() && i < size_t(values.size()); ++i)
        if (const auto* time = std::get_if<DateTime L::*>(&members[i]))
            values[qsizetype(i)].second = (row.**time).days();
    return values;
}

} // namespace

// Chooses the columns by kind, then the way of writing. Office requests go through the kept
// insert, the other two through the general one.
void Insert_Load_Request(LoadRequestKind kind, const LoadRequestRow& row) {
    SqlRow values = requestValues(row, newRequestMembers(kind));
    switch (kind) {
    case LoadRequestKind::Office:
        return Insert_Load_Request_Kept(values);
    case LoadRequestKind::ManualStaging:
        // The "*" is neither 'T' nor 'F': Claim_Request_Docket, which looks for 'F', passes over a
        // staging row, and Update_Load_Request_Unless_Docketed does not count it as docketed.
        for (auto& [column, value] : values)
            if (column == QLatin1String("SDT_SHD_CREATED"))
                value = QStringLiteral("*");
        break;
    case LoadRequestKind::Automatic:
        break;
    }
    Insert_Load_Request(values);
}

// Both changes write the office fields, the carrier and the placement; a change other than
// External also writes the production item, quantity and batcher. The lists are joined once and
// reused. The request to change is found by the dispatcher and number in the row itself.
int Update_Load_Request_Unless_Docketed(LoadRequestChange change, const LoadRequestRow& row) {
    static const RequestMembers carrier{&L::transporter, &L::truckId};
    static const RequestMembers production{&L::itemProd, &L::qntProd, &L::batcher};
    static const RequestMembers external =
        Joined_Members<LoadRequestRow>({&kOfficeEntered, &carrier, &kPlacement});
    static const RequestMembers produced =
        Joined_Members<LoadRequestRow>({&kOfficeEntered, &carrier, &production, &kPlacement});
    return Update_Load_Request_Unless_Docketed(
        row.dispatcher, row.number,
        requestValues(row, change == LoadRequestChange::External ? external : produced));
}

// Presumes no fixed set of columns, unlike Insert_Load_Request_Kept.
void Insert_Load_Request(const SqlRow& columns) {
    Insert_Sql_Row(table(), columns);
}

void Insert_Load_Request_Kept(const SqlRow& columns) {
    // Every request of the form has the same columns: their statement and catalogue entries are worked
    // out once, for the first row written.
    static const RequestInsert shape(columns);
    // The first row fits by construction. A later row with other columns, or with the same ones in
    // another order, cannot use the kept statement and goes through the general inserter below.
    if (shape.fits(columns)) {
        shape.insert(columns);
        return;
    }
    QStringList names;
    QVariantList values;
    for (const auto& [column, value] : columns) {
        names << column;
        values << value;
    }
    Sql_Row_Inserter(table(), names, true).insert(values);
}

// Returns the number of rows changed: 0 when there is nothing to set, no such request, or the
// request has its docket.
int Update_Load_Request_Unless_Docketed(int dispatcher, int number, const SqlRow& values) {
    // An empty list would leave the statement with nothing between "set" and "where".
    if (values.isEmpty())
        return 0;
    QStringList sets;
    // Column names go into the statement text as they are, while their values are bound as V0, V1
    // and so on.
    for (qsizetype i = 0; i < values.size(); ++i)
        sets << QStringLiteral("%1 = :V%2").arg(values[i].first).arg(i);
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    Keep_On_Server(q);
    // Docketed means both marked 'T' and numbered above 0. The coalesce calls matter for nulls:
    // with a null mark and number 12 the bare comparison would be null, its negation too, and the
    // row would be passed over although it has no docket.
    q.setSqlText(QStringLiteral("update %1 set %2 where SDT_DISPATCHER = :D and SDT_DATE = :N and "
                                "not (coalesce(SDT_SHD_CREATED, 'F') = 'T' and coalesce(SDT_SHD_NUM, 0) > 0)")
                     .arg(table(), sets.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < values.size(); ++i)
        q.ParamByName(QStringLiteral("V%1").arg(i))
            .setValue(Checked_Column_Value(table(), values[i].first, values[i].second));
    q.ParamByName(QStringLiteral("D")).setValue(dispatcher);
    q.ParamByName(QStringLiteral("N")).setValue(number);
    return q.ExecSQL();
}

// SDT_DATE holds the request's number, not a day, here and in the statements below. The row is
// deleted in whatever state it is.
int Delete_Load_Request(int dispatcher, int number) {
    return Exec_Sql(QStringLiteral("delete from %1 where SDT_DISPATCHER = :D and SDT_DATE = :N").arg(table()),
                    {{"D", dispatcher}, {"N", number}});
}

// The order is part of the condition, so a request with the same key that belongs to another order
// stays and 0 is returned.
int Delete_Load_Request_Of_Order(int dispatcher, int number, int orderPlant, int orderNumber) {
    return Exec_Sql(QStringLiteral("delete from %1 where SDT_DISPATCHER = :D and SDT_DATE = :K and "
                                   "SDT_ORDER_PLANT = :OP and SDT_ORDER_NO = :ON")
                        .arg(table()),
                    {{"D", dispatcher}, {"K", number}, {"OP", orderPlant}, {"ON", orderNumber}});
}

// A negative plant is a request addressed to a dispatcher; one already assigned to a plant is left
// alone. The two removal marks of RequestPlant are negative as well and pass the test.
int Delete_Load_Request_For_Dispatcher(int dispatcher, int number) {
    return Exec_Sql(QStringLiteral("delete from %1 where SDT_DISPATCHER = :D and SDT_DATE = :N and "
                                   "SDT_REQ_PLANT < 0")
                        .arg(table()),
                    {{"D", dispatcher}, {"N", number}});
}

// Can remove several rows at once. The docket number has to be a real one, since requests without
// a docket may hold 0 there and would match a 0.
int Delete_Load_Requests_Of_Docket(int docketPlant, int docketNumber) {
    return Exec_Sql(
        QStringLiteral("delete from %1 where SDT_SHD_PLANT = :P and SDT_SHD_NUM = :N").arg(table()),
        {{"P", docketPlant}, {"N", docketNumber}});
}

// Changes the plant in whatever state the request is and reports no count; a caller that must not
// disturb a request in work needs one of the conditional moves below.
void Set_Load_Request_Plant(int dispatcher, int number, int plant) {
    Exec_Sql(QStringLiteral("update %1 set SDT_REQ_PLANT = :P where SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(table()),
             {{"P", plant}, {"D", dispatcher}, {"N", number}});
}

// Plant and terminal change in one statement, so no reader finds the new plant with the old
// terminal.
void Set_Load_Request_Place(int dispatcher, int number, int plant, int terminal) {
    Exec_Sql(QStringLiteral("update %1 set SDT_REQ_PLANT = :P, SDT_REQ_BATCH_TERMINAL = :T where "
                            "SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(table()),
             {{"P", plant}, {"T", terminal}, {"D", dispatcher}, {"N", number}});
}

// Write_Request_Result_Values finds its request by this number, so it decides which row receives a
// ticket's results.
void Set_Load_Request_Physical_Num(int dispatcher, int number, int physicalNum) {
    Exec_Sql(QStringLiteral("update %1 set SDT_PHYSICAL_NUM = :X where SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(table()),
             {{"X", physicalNum}, {"D", dispatcher}, {"N", number}});
}

// The move holds only while the status is still the one the caller read; 0 means it has changed
// since and has to be read again. Clearing the physical number in the same statement cuts the
// request off from results of its former ticket.
int Move_Load_Request_To_Terminal(int dispatcher, int number, int plant, int terminal, int statusRead) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_PHYSICAL_NUM = 0, SDT_REQ_PLANT = :P, "
                                   "SDT_REQ_BATCH_TERMINAL = :T where SDT_DISPATCHER = :D and SDT_DATE = :N "
                                   "and SDT_STATUS = :S")
                        .arg(table()),
                    {{"P", plant}, {"T", terminal}, {"D", dispatcher}, {"N", number}, {"S", statusRead}});
}

// Takes a limit instead of an exact status, and also asks that production has not begun; a null
// start counts as not begun.
int Move_Load_Request_To_Waiting_List(int dispatcher, int number, int plant, int lastStatus) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_REQ_PLANT = :P, SDT_REQ_BATCH_TERMINAL = :T where "
                                   "SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS <= :S and "
                                   "coalesce(SDT_START_PROD, 0) <= 0")
                        .arg(table()),
                    {{"P", plant},
                     {"T", RequestTerminal::WaitingList},
                     {"D", dispatcher},
                     {"N", number},
                     {"S", lastStatus}});
}

// Marks the row instead of deleting it; Deleted_Load_Request_Keys lists it and
// Finish_Deleted_Load_Requests settles it later. A status of 99 or more is refused with 0 rows: a
// request with status 1 can be marked, one with 99 or 199 cannot.
int Mark_Load_Request_Deleted(int dispatcher, int number, bool isLocal) {
    // A local request also gets the owner's mark as its plant.
    if (isLocal)
        return Exec_Sql(
            QStringLiteral("update %1 set SDT_REQ_PLANT = :PLANT, SDT_REQ_BATCH_TERMINAL = :TERMINAL "
                           "where SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS < :TAKEN")
                .arg(table()),
            {{"PLANT", RequestPlant::DeletedByOwner},
             {"TERMINAL", RequestTerminal::Deleted},
             {"D", dispatcher},
             {"N", number},
             {"TAKEN", RequestStatus::TakenByPlant}});
    // Otherwise the requested plant is kept and the docket plant is set to 0; the terminal carries
    // the deletion in both cases.
    return Exec_Sql(QStringLiteral("update %1 set SDT_SHD_PLANT = 0, SDT_REQ_BATCH_TERMINAL = :TERMINAL "
                                   "where SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS < :TAKEN")
                        .arg(table()),
                    {{"TERMINAL", RequestTerminal::Deleted},
                     {"D", dispatcher},
                     {"N", number},
                     {"TAKEN", RequestStatus::TakenByPlant}});
}

// The status becomes Returned, the one Take_Request_For_Unit asks for, so the request can be taken
// anew. One that a plant has taken or started is not touched.
int Return_Load_Request(int dispatcher, int number, int plant, int terminal) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_STATUS = :S, SDT_REQ_PLANT = :P, "
                                   "SDT_REQ_BATCH_TERMINAL = :T where SDT_DISPATCHER = :D and SDT_DATE "
                                   "= :N and SDT_STATUS < :TAKEN")
                        .arg(table()),
                    {{"S", RequestStatus::Returned},
                     {"P", plant},
                     {"T", terminal},
                     {"D", dispatcher},
                     {"N", number},
                     {"TAKEN", RequestStatus::TakenByPlant}});
}

// Moves a status below 99 up to 99. The test and the change are one statement, so of two callers
// just one gets 1; the other finds 99 and gets 0.
int Mark_Request_Taken(int dispatcher, int number) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_STATUS = :S where SDT_DISPATCHER = :D and "
                                   "SDT_DATE = :N and SDT_STATUS < :B")
                        .arg(table()),
                    {{"S", RequestStatus::TakenByPlant},
                     {"D", dispatcher},
                     {"N", number},
                     {"B", RequestStatus::TakenByPlant}});
}

// Writes the outcome of a preparation as a whole, or nothing when the status is no longer the one
// read before it. The start written here is what Give_Prepared_Request_Back later compares with
// its time limit.
int Write_Preparation_Result(int dispatcher, int number, int statusRead, int batchBook, DateTime startProd,
                             int status, int errorCode, int dischargeType, const QString& message) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_BATCH_BOOK = :B, SDT_START_PROD = :T, SDT_STATUS = :S, "
                                   "SDT_ERR_CODE = :E, SDT_DISCHARGE_TYPE = :C, SDT_MSG_TEXT = :M "
                                   "where SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS = :R")
                        .arg(table()),
                    {{"R", statusRead},
                     {"B", batchBook},
                     {"T", startProd.days()},
                     {"S", status},
                     {"E", errorCode},
                     {"C", dischargeType},
                     {"M", message},
                     {"D", dispatcher},
                     {"N", number}});
}

// Gives a number only to a request that has none, null or 0, so a repeated call returns 0 and the
// first number stands. The 'F' set with it is what Claim_Request_Docket waits for.
int Set_Request_Docket(int dispatcher, int number, int docketPlant, int docketNumber) {
    return Exec_Sql(
        QStringLiteral("update %1 set SDT_SHD_PLANT = :P, SDT_SHD_NUM = :S, SDT_SHD_CREATED = 'F' "
                       "where SDT_DISPATCHER = :D and SDT_DATE = :N and coalesce(SDT_SHD_NUM, 0) = 0")
            .arg(table()),
        {{"P", docketPlant}, {"S", docketNumber}, {"D", dispatcher}, {"N", number}});
}

// Puts the producing unit into the terminal column, so the row shows where the load was made. No
// state is tested. With docketNotBuilt the mark goes back to 'F', which lets Claim_Request_Docket
// take the request; otherwise the added clause is empty and the mark stays as it is.
void Mark_Request_Produced(int dispatcher, int number, int status, DateTime endProd, int prodUnit,
                           int batcher, bool docketNotBuilt) {
    Exec_Sql(QStringLiteral("update %1 set SDT_STATUS = :S, SDT_END_PROD = :E, "
                            "SDT_REQ_BATCH_TERMINAL = :U, SDT_BATCHER = :B%2 "
                            "where SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(table(), docketNotBuilt ? QStringLiteral(", SDT_SHD_CREATED = 'F'") : QString()),
             {{"S", status},
              {"E", endProd.days()},
              {"U", prodUnit},
              {"B", batcher},
              {"D", dispatcher},
              {"N", number}});
}

// Tests no state, so the caller must know that the request may go back. Without leaveUnit the unit
// stays on the row, and as Take_Request_For_Unit wants a request with no unit, it cannot be taken
// that way until the unit is cleared.
void Give_Request_Back(int dispatcher, int number, bool leaveUnit) {
    Exec_Sql(QStringLiteral("update %1 set SDT_PHYSICAL_NUM = 0, SDT_STATUS = :S%2 "
                            "where SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(table(), leaveUnit ? QStringLiteral(", SDT_PROD_UNIT = 0") : QString()),
             {{"S", RequestStatus::Returned}, {"D", dispatcher}, {"N", number}});
}

// Place, status, free unit and missing docket are tested in the same statement that sets the unit.
// When two units try for one request, the first gets 1, and the second finds the unit filled and
// gets 0.
int Take_Request_For_Unit(int dispatcher, int number, int plant, int terminal, int unit) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_PROD_UNIT = :U where SDT_DISPATCHER = :D and "
                                   "SDT_DATE = :N and SDT_REQ_PLANT = :P and SDT_REQ_BATCH_TERMINAL = :T and "
                                   "SDT_STATUS = :S and coalesce(SDT_PROD_UNIT, 0) = 0 and "
                                   "coalesce(SDT_SHD_NUM, 0) = 0")
                        .arg(table()),
                    {{"U", unit},
                     {"D", dispatcher},
                     {"N", number},
                     {"P", plant},
                     {"T", terminal},
                     {"S", RequestStatus::Returned}});
}

// Frees a request only from the unit that holds it and only at status New, so a unit cannot
// release what another has taken meanwhile.
int Leave_Failed_Request(int dispatcher, int number, int unit) {
    return Exec_Sql(
        QStringLiteral("update %1 set SDT_PROD_UNIT = 0 where SDT_DISPATCHER = :D and SDT_DATE = :N "
                       "and SDT_PROD_UNIT = :U and SDT_STATUS = :S")
            .arg(table()),
        {{"D", dispatcher}, {"N", number}, {"U", unit}, {"S", RequestStatus::New}});
}

// Returns a request that was prepared before the given time but never got a docket number. A null
// start counts as 0, earlier than any present-day time, so such a request is returned too. At
// status 199, after a start, nothing is changed.
int Give_Prepared_Request_Back(int dispatcher, int number, DateTime preparedBefore) {
    return Exec_Sql(QStringLiteral("update %1 set SDT_PHYSICAL_NUM = 0, SDT_STATUS = :S, SDT_PROD_UNIT = 0 "
                                   "where SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS = :P and "
                                   "coalesce(SDT_SHD_NUM, 0) = 0 and coalesce(SDT_START_PROD, 0) < :T")
                        .arg(table()),
                    {{"S", RequestStatus::Returned},
                     {"D", dispatcher},
                     {"N", number},
                     {"P", RequestStatus::TakenByPlant},
                     {"T", preparedBefore.days()}});
}

namespace {

// A start's mark on the request: the status as given, the quantity to produce, the unit (:U), the start
// of production and the physical ticket number (:F), where the condition holds.
int markStart(const QString& status, const QString& condition, int dispatcher, int number, double prodQnt,
              int unit, DateTime startProd, int physicalNum) {
    // The status and condition are pieces of SQL from the two callers below. A condition may use
    // :U and :F again, as those are bound here, but no parameter name beyond the ones in this
    // list.
    return Exec_Sql(QStringLiteral("update %1 set SDT_STATUS = %2, SDT_QNT_PROD = :Q, SDT_PROD_UNIT = :U, "
                                   "SDT_START_PROD = :T, SDT_PHYSICAL_NUM = :F where SDT_DISPATCHER = :D and "
                                   "SDT_DATE = :N and %3")
                        .arg(table(), status, condition),
                    {{"Q", prodQnt},
                     {"U", unit},
                     {"T", startProd.days()},
                     {"F", physicalNum},
                     {"D", dispatcher},
                     {"N", number}});
}

} // namespace

// A first start: status 99 becomes 199, so a second call no longer matches and cannot add 100
// twice. The unit must be free or already the one that starts.
int Mark_Request_Started(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
                         int physicalNum) {
    return markStart(QStringLiteral("SDT_STATUS + %1").arg(RequestStatus::BatchingStarted),
                     QStringLiteral("SDT_STATUS = %1 and coalesce(SDT_PROD_UNIT, 0) in (0, :U)")
                         .arg(RequestStatus::TakenByPlant),
                     dispatcher, number, prodQnt, unit, startProd, physicalNum);
}

// Repeats a start already marked, with new quantity and time. The status stays, 199 and not 299,
// and must lie from 100 up to but not including 9999. Unit and physical ticket number must be
// those of the first start, so another unit cannot take over the load.
int Mark_Request_Started_Again(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
                               int physicalNum) {
    return markStart(QStringLiteral("SDT_STATUS"),
                     QStringLiteral("SDT_STATUS >= %1 and SDT_STATUS < %2 and SDT_PROD_UNIT = :U and "
                                    "coalesce(SDT_PHYSICAL_NUM, 0) = :F")
                         .arg(RequestStatus::BatchingStarted)
                         .arg(RequestStatus::WeighedOnExitOnly),
                     dispatcher, number, prodQnt, unit, startProd, physicalNum);
}

// Writes the docket number with the truck, driver and batcher of the load. Unlike
// Set_Request_Docket it replaces a number already there, and it neither tests the state nor
// reports a count.
void Take_Request_Docket_Number(int dispatcher, int number, const RequestDocketNumber& v) {
    QString sql =
        QStringLiteral("update %1 set SDT_SHD_PLANT = :P, SDT_SHD_NUM = :S, SDT_SHD_CREATED = 'F', ")
            .arg(table());
    // A status of 0 means none was given, and the stored one rises by 100, from 99 to 199. Because
    // it adds, a second such call would raise it again.
    sql += v.status != 0 ? QStringLiteral("SDT_STATUS = :T, ")
                         : QStringLiteral("SDT_STATUS = SDT_STATUS + 100, ");
    sql += QStringLiteral("SDT_TRUCK_NO = :TN, SDT_TRUCK_ID = :TI, SDT_DRIVER_CODE = :DC, SDT_BATCHER = :B, "
                          "SDT_DRIVER_NAME = :DN, SDT_TRANSPORTER = :TR");
    // Without a physical number the stored one is kept, not overwritten with 0.
    if (v.physicalNum != 0)
        sql += QStringLiteral(", SDT_PHYSICAL_NUM = :PH");
    sql += QStringLiteral(" where SDT_DISPATCHER = :D and SDT_DATE = :N");
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("P")).setValue(v.docketPlant);
    q.ParamByName(QStringLiteral("S")).setValue(v.docketNumber);
    // Bound under the same test that put :T into the text; the two tests have to stay alike, as do
    // those for :PH.
    if (v.status != 0)
        q.ParamByName(QStringLiteral("T")).setValue(v.status);
    q.ParamByName(QStringLiteral("TN")).setValue(v.truckNo);
    q.ParamByName(QStringLiteral("TI")).setValue(v.truckId);
    q.ParamByName(QStringLiteral("DC")).setValue(v.driverCode);
    q.ParamByName(QStringLiteral("B")).setValue(v.batcher);
    q.ParamByName(QStringLiteral("DN")).setValue(v.driverName);
    q.ParamByName(QStringLiteral("TR")).setValue(v.transporter);
    if (v.physicalNum != 0)
        q.ParamByName(QStringLiteral("PH")).setValue(v.physicalNum);
    q.ParamByName(QStringLiteral("D")).setValue(dispatcher);
    q.ParamByName(QStringLiteral("N")).setValue(number);
    q.ExecSQL();
}

// The same condition as Delete_Load_Request, run as a kept statement. Call it after
// Claim_Request_Docket, which copies the docket's numbers from this row.
int Delete_Produced_Request(int dispatcher, int number) {
    return Exec_Kept_Sql(
        QStringLiteral("delete from %1 where SDT_DISPATCHER = :D and SDT_DATE = :N").arg(table()),
        {{"D", dispatcher}, {"N", number}});
}

// Turns 'F' into 'T' in one statement, so of several callers one gets true and may build the
// docket. A row that is missing, already 'T', null or "*" gives false. The winner also leaves a
// record of the ended request; the "not exists" keeps that to one per request when a claim is made
// again after the mark was reset.
bool Claim_Request_Docket(int dispatcher, int number) {
    if (Exec_Kept_Sql(QStringLiteral("update %1 set SDT_SHD_CREATED = 'T' where SDT_DISPATCHER = :D and "
                                     "SDT_DATE = :N and SDT_SHD_CREATED = 'F'")
                          .arg(table()),
                      {{"D", dispatcher}, {"N", number}}) == 0)
        return false;
    // The request has its docket: no received file brings it back once its row is gone.
    Exec_Kept_Sql(
        QStringLiteral("insert into XQ_SHD_TEMP_ENDED (SDTE_DISPATCHER, SDTE_DATE, SDTE_SHD_PLANT, "
                       "SDTE_SHD_NUM, SDTE_BUILT) select SDT_DISPATCHER, SDT_DATE, SDT_SHD_PLANT, "
                       "SDT_SHD_NUM, :T from %1 where SDT_DISPATCHER = :D and SDT_DATE = :N and not "
                       "exists (select 1 from XQ_SHD_TEMP_ENDED where SDTE_DISPATCHER = :D2 and "
                       "SDTE_DATE = :N2)")
            .arg(table()),
        {{"T", Now().days()}, {"D", dispatcher}, {"N", number}, {"D2", dispatcher}, {"N2", number}});
    return true;
}

// False for an empty name, and for every name when the catalogue has no entry for the table.
bool Is_Request_Column(const QString& column) {
    const TableDef* def = Find_Table_Def(table());
    return def && !column.isEmpty() && def->column(column);
}

// Finds the request by its physical ticket number and returns the rows changed. A number of 0 or
// less is refused, because requests without a ticket hold 0 and finished deletions hold the
// negated number.
int Write_Request_Result_Values(int physicalNum, const SqlRow& values) {
    if (physicalNum <= 0)
        throw std::invalid_argument("a result needs its physical ticket number");
    // All names are checked before anything is written, so one unknown column rejects the whole
    // result instead of storing part of it.
    for (const auto& v : values)
        if (!Is_Request_Column(v.first))
            throw std::invalid_argument(("not a load request column: " + v.first).toStdString());
    if (values.isEmpty())
        return 0;
    return Update_Sql_Row(table(), values, {{QStringLiteral("SDT_PHYSICAL_NUM"), physicalNum}});
}

// Works on the whole table, not on one request.
void Clear_Received_Docket_Plant_Marks() {
    Exec_Sql(QStringLiteral("update %1 set SDT_SHD_PLANT = 0 where SDT_SHD_PLANT = -1").arg(table()));
}

QList<std::pair<int, int>> Deleted_Load_Request_Keys() {
    QList<std::pair<int, int>> keys;
    // A negative physical number marks a deletion that Finish_Deleted_Load_Requests has settled,
    // so it is not listed again. The pairs hold dispatcher, then number.
    const auto q =
        Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from %1 where SDT_REQ_BATCH_TERMINAL "
                                "= :T and SDT_PHYSICAL_NUM >= 0")
                     .arg(table()),
                 {{"T", RequestTerminal::Deleted}});
    for (; !q->Eof(); q->Next())
        keys.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())});
    return keys;
}

// Call it after the keys from Deleted_Load_Request_Keys have been used, since the requests are no
// longer listed afterwards.
void Finish_Deleted_Load_Requests() {
    // A request with a ticket keeps its row and has the number negated, 812 becoming -812, which
    // takes it out of the list and out of reach of results. The test for above 0 keeps a second
    // run from turning it back.
    Exec_Sql(QStringLiteral("update %1 set SDT_PHYSICAL_NUM = -SDT_PHYSICAL_NUM where SDT_REQ_BATCH_TERMINAL "
                            "= :T and SDT_PHYSICAL_NUM > 0")
                 .arg(table()),
             {{"T", RequestTerminal::Deleted}});
    // Without a ticket there is nothing to keep, so the row goes. The two statements touch
    // different rows: a negated number is never 0.
    Exec_Sql(QStringLiteral("delete from %1 where SDT_REQ_BATCH_TERMINAL = :T and SDT_PHYSICAL_NUM = 0")
                 .arg(table()),
             {{"T", RequestTerminal::Deleted}});
}
