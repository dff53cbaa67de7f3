/*
 * Writes delivery dockets and their additions: whole new rows, single updates by key, and the
 * statements a price run repeats for docket after docket. A new docket's columns are derived from
 * Docket_Row_Shape() for its kind, so a column added to that shape is written for every kind
 * unless it is listed as left out. The updates that return a bool turn the affected row count into
 * the answer, and some also name the expected status in the where clause, so a docket that has
 * moved on is left alone. DocketPriceWrites keeps its statements between calls. Its writePriced
 * and takePriced walk the same column groups, which keeps the stored docket and the copy in memory
 * alike.
 */
#include "core/dockets/docket_writes.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"

#include "core/db/typed_row_writes.h"
#include "core/dockets/docket_rows.h"

#include <algorithm>
#include <array>

namespace {

using R = DocketRow;

// What a new docket never writes: the price run's bases and the truck's actual distance come later,
// and the transport flag is written as the text it was copied from.
const std::vector<RowMember<R>>& neverOnNewDocket() {
    static const std::vector<RowMember<R>> members{&R::itemPriceBase,  &R::transPriceBase, &R::waitPriceBase,
                                                   &R::extraPriceBase, &R::actualDist,     &R::transport};
    return members;
}

// The columns one kind of new docket writes, and for each whether an unset time is stored as NULL
// rather than 0.
struct NewDocketShape {
    RowShape<R> shape;
    // Runs parallel to shape.columns(), index by index. An entry can be true only where the
    // column's member is a DateTime, and Insert_Docket relies on that.
    std::vector<bool> nullWhenUnset;
};

// What only the plant's docket step copies from its load request.
const std::vector<RowMember<R>> kFromRequest{
    &R::physicalNum,  &R::trimWater,     &R::prodTrimWater, &R::waterAddedOnSite, &R::schdLeavePlant,
    &R::schdOnSite,   &R::schdStartPour, &R::schdEndPour,   &R::schdLeaveSite,    &R::schdReturn,
    &R::expctdReturn, &R::paid,          &R::amountPaid,    &R::fictive,          &R::trailerNo};
// What a load of an order's supply carries for the next load to count from.
const std::vector<RowMember<R>> kOrderLoad{&R::itemProd, &R::orderSuppQnt, &R::loadNum, &R::totalQtySupp,
                                           &R::element};

// Duplicates in the result do no harm, because it is only searched for membership. A braced single
// member such as {&R::leavePlant} counts as a list of one.
std::vector<RowMember<R>> joined(std::initializer_list<std::vector<RowMember<R>>> lists) {
    std::vector<RowMember<R>> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Filters the full docket shape down to the columns one kind writes and builds the NULL flags in
// the same pass, so both lists keep the same length and order. For a counter docket, arrive gets
// true and date gets false.
NewDocketShape newDocketShape(const std::vector<RowMember<R>>& unset,
                              std::initializer_list<DateTime R::*> nullWhenUnset) {
    std::vector<RowColumn<R>> columns;
    std::vector<bool> nulls;
    // Members are compared as variants: two are equal only when they hold the same member type and
    // the same pointer, so an int member never matches a double one.
    const auto listed = [](const auto& list, const RowMember<R>& m) {
        return std::find(list.begin(), list.end(), m) != list.end();
    };
    for (const RowColumn<R>& c : Docket_Row_Shape().columns()) {
        // A column skipped here does not appear in the insert at all, so the database gives it its
        // default. That differs from a listed time that is unset, which is inserted as an explicit
        // NULL.
        if (listed(neverOnNewDocket(), c.member) || listed(unset, c.member))
            continue;
        columns.push_back(c);
        // get_if yields null for a member that is not a DateTime, which makes the flag false
        // whatever the caller's list holds.
        const auto* time = std::get_if<DateTime R::*>(&c.member);
        nulls.push_back(time &&
                        std::find(nullWhenUnset.begin(), nullWhenUnset.end(), *time) != nullWhenUnset.end());
    }
    return {RowShape<R>(Docket_Row_Shape().table(), Docket_Row_Shape().keyColumns(), std::move(columns)),
            std::move(nulls)};
}

// The first call builds all four shapes, whichever kind it asks for, and later calls share them.
// They are fixed from what kFromRequest and kOrderLoad hold at that moment, so no docket may be
// inserted before this file's globals are initialised.
const NewDocketShape& newDocketShapeOf(NewDocket kind) {
    // Only leavePlant is left out beyond the common list, so the request's and the order load's
    // columns are all written. The times not listed here, such as expctdReturn, go through
    // Typed_Column_Value even when unset.
    static const NewDocketShape built = newDocketShape(
        {&R::leavePlant}, {&R::reqTime, &R::startProd, &R::endProd, &R::schdLeavePlant, &R::schdOnSite,
                           &R::schdStartPour, &R::schdEndPour, &R::schdLeaveSite, &R::schdReturn});
    static const NewDocketShape counter = newDocketShape(joined({kFromRequest, kOrderLoad, {&R::leavePlant}}),
                                                         {&R::reqTime, &R::startProd, &R::endProd, &R::arrive,
                                                          &R::startPlacing, &R::leaveSite, &R::retToPlant});
    // Unlike the counter and manual kinds this one keeps the order load columns and leavePlant, so
    // a replacement takes over the load number and supplied quantities of the row it is given. The
    // extra factor, and the tax code within it, is not written.
    static const NewDocketShape replacement = newDocketShape(
        joined({kFromRequest, {&R::extraFactor}}), {&R::reqTime, &R::startProd, &R::endProd, &R::leavePlant});
    // The empty list makes every flag false: no time of a manual docket is turned into NULL here.
    static const NewDocketShape manual =
        newDocketShape(joined({kFromRequest, kOrderLoad, {&R::leavePlant, &R::retPlantNum}}), {});
    switch (kind) {
    case NewDocket::Counter:
        return counter;
    case NewDocket::Replacement:
        return replacement;
    case NewDocket::Manual:
        return manual;
    // Leaves the switch for the return below it, which also covers a value outside the
    // enumerators.
    case NewDocket::Built:
        break;
    }
    return built;
}

} // namespace

// Values are collected in the order of the shape's columns and handed over beside columnNames() of
// the same shape. The two are matched by position, so neither may be filtered or sorted alone.
void Insert_Docket(NewDocket kind, const DocketRow& row) {
    const NewDocketShape& s = newDocketShapeOf(kind);
    const std::vector<RowColumn<R>>& columns = s.shape.columns();
    QVariantList values;
    values.reserve(qsizetype(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        const RowColumn<R>& c = columns[i];
        // The flag has to be tested first: std::get throws for a member that is not a DateTime,
        // and the flag is true only for those that are.
        const bool unset = s.nullWhenUnset[i] && (row.*std::get<DateTime R::*>(c.member)).isNull();
        values << (unset ? QVariant() : Typed_Column_Value(c, row));
    }
    // Kept prepared on the server too: the plant writes a docket of the same columns every load.
    Sql_Row_Inserter(s.shape.table(), s.shape.columnNames(), true).insert(values);
}

// The sign multiplies each quantity, so -1 turns an addition of 2.5 into -2.5 for a docket that
// credits another. Lines are inserted one by one and no transaction is opened here; a caller that
// needs all or none has to provide it.
void Insert_Customer_Additions(int plant, int number, const QList<DocketAdditionLine>& lines, double sign) {
    for (const DocketAdditionLine& l : lines) {
        DocketAdditionRow row;
        row.plant = plant;
        row.number = number;
        row.type = QStringLiteral("C");
        row.code = l.code;
        row.item = l.item;
        row.qnt = sign * l.qnt;
        row.explain = l.explain.left(50);
        // With None the amount, its base and the calculated quantity stay out of the insert,
        // whatever the row holds.
        Insert_Docket_Addition(row, NewAdditionMoney::None);
    }
}

// Adds a row without looking for an earlier one, so it does not replace a driver already recorded
// for the docket.
void Insert_Docket_Driver(int plant, int number, const QString& driverName) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_DRIVERS"), {{QStringLiteral("SDD_PLANT"), plant},
                                                      {QStringLiteral("SDD_NUMBER"), number},
                                                      {QStringLiteral("SDD_DRIVER_NAME"), driverName}});
}

// For loose values of any type, where the caller passes 'C', 'P' or 'T' itself. Neither money nor
// a calculated quantity is written.
void Insert_Docket_Addition(int plant, int number, const QString& type, int code, const QString& item,
                            double qnt) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_ADDITION"), {{QStringLiteral("SDA_PLANT"), plant},
                                                       {QStringLiteral("SDA_NUMBER"), number},
                                                       {QStringLiteral("SDA_TYPE"), type},
                                                       {QStringLiteral("SDA_CODE"), code},
                                                       {QStringLiteral("SDA_ITEM"), item},
                                                       {QStringLiteral("SDA_QNT"), qnt},
                                                       {QStringLiteral("SDA_EXPLAIN"), QString()}});
}

// Picks one of three column lists by how much of the row's money is to be stored. No list contains
// amountBase; on an existing addition it is set by setCarrierAddition and setCustomerAddition.
void Insert_Docket_Addition(const DocketAdditionRow& row, NewAdditionMoney money) {
    using A = DocketAdditionRow;
    // Builds a copy of the addition shape lacking the given members, with the same table and key.
    // It runs once for each of the three statics below.
    const auto without = [](std::initializer_list<RowMember<A>> unset) {
        std::vector<RowColumn<A>> columns;
        for (const RowColumn<A>& c : Docket_Addition_Row_Shape().columns())
            if (std::find(unset.begin(), unset.end(), c.member) == unset.end())
                columns.push_back(c);
        const RowShape<A>& full = Docket_Addition_Row_Shape();
        return RowShape<A>(full.table(), full.keyColumns(), std::move(columns));
    };
    static const RowShape<A> entered = without({&A::amount, &A::calcQnt, &A::amountBase});
    static const RowShape<A> withAmount = without({&A::calcQnt, &A::amountBase});
    static const RowShape<A> copied = without({&A::amountBase});
    switch (money) {
    case NewAdditionMoney::None:
        return Insert_Typed_Row(entered, row);
    case NewAdditionMoney::Amount:
        return Insert_Typed_Row(withAmount, row);
    case NewAdditionMoney::AmountAndCalcQnt:
        return Insert_Typed_Row(copied, row);
    }
}

// The counter docket's key is split over two columns: voiding 3/1200 by counter docket 3/1250
// stores 3 as the invoice number and 1250 as the cancel reference. The branch 999999999 marks the
// docket as voided and, being above 0, also takes it out of the reads of dockets not yet invoiced.
// The where clause holds the key alone, so whether the docket may be voided is for the caller to
// decide.
bool Write_Docket_Voided(int plant, int number, int counterPlant, int counterNumber) {
    return Exec_Sql(QStringLiteral(
                        "update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = 999999999, SHD_INVOICE_NO = :CP, "
                        "SHD_CANCEL_REF = :CN, SHD_STATUS = 999 where SHD_PLANT = :P and SHD_NUMBER = :N"),
                    {{"CP", counterPlant}, {"CN", counterNumber}, {"P", plant}, {"N", number}}) > 0;
}

bool Write_Docket_Transporter(int plant, int number, int transporter) {
    return Update_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), {{QStringLiteral("SHD_TRANSPORTER"), transporter}},
                          {{QStringLiteral("SHD_PLANT"), plant}, {QStringLiteral("SHD_NUMBER"), number}}) > 0;
}

bool Write_Docket_Qnt_Prod(int plant, int number, double qntProd) {
    return Update_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), {{QStringLiteral("SHD_QNT_PROD"), qntProd}},
                          {{QStringLiteral("SHD_PLANT"), plant}, {QStringLiteral("SHD_NUMBER"), number}}) > 0;
}

// Moves a docket to a new status and sets the step's columns in one update, so the two cannot come
// apart. Returns the number of rows changed: 0 when the docket is missing or no longer at the
// guarded step. Column names go into the text as they are and only values are bound, so callers
// pass fixed names.
int Write_Docket_Truck_Step(int plant, int number, int guard, int status, const SqlRow& columns) {
    QString sql = QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = :S");
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += QStringLiteral(", %1 = :V%2").arg(columns[i].first).arg(i);
    // The remainder ignores the 1000 that Mark_Docket_Sent adds: guard 5 matches status 5 and 1005
    // alike. A guard of 1000 or more matches nothing. The new status is stored as given, so the
    // caller adds the 1000 itself if it is to stay.
    sql += QStringLiteral(" where SHD_PLANT = :P and SHD_NUMBER = :N and SHD_STATUS%1000 = :GUARD");
    TQZRZQQuery u;
    u.setDatabaseNumber(0);
    u.setSqlText(sql);
    Keep_On_Server(u);
    u.ParamByName(QStringLiteral("S")).setAsInteger(status);
    // V0, V1 and so on follow the position in columns, the same numbering the loop above wrote
    // into the text.
    for (qsizetype i = 0; i < columns.size(); ++i)
        u.ParamByName(QStringLiteral("V%1").arg(i)).setValue(columns[i].second);
    u.ParamByName(QStringLiteral("P")).setAsInteger(plant);
    u.ParamByName(QStringLiteral("N")).setAsInteger(number);
    u.ParamByName(QStringLiteral("GUARD")).setAsInteger(guard);
    return u.ExecSQL();
}

// Link 50 marks the dockets selected for export and 0 those open to selection; other values are
// left as they are. Without a date limit, from and to are ignored.
void Select_Dockets_For_Accounting_Export(bool dated, DateTime from, DateTime to) {
    DbTransaction tx;
    // Has to come first: it drops the previous selection, so a docket marked earlier but outside
    // the new dates does not stay selected, and one inside them is at 0 for the next update to
    // find.
    Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_ERP_LINK = 0 where SHD_ERP_LINK = 50"));
    if (dated)
        Exec_Sql(QStringLiteral(
                     "update XQ_SHIP_DOCK set SHD_ERP_LINK = 50 where SHD_ERP_LINK = 0 and SHD_DATE >= :F "
                     "and SHD_DATE <= :T"),
                 {{"F", from.days()}, {"T", to.days()}});
    else
        Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_ERP_LINK = 50 where SHD_ERP_LINK = 0"));
    // Both updates take effect together, so a cleared selection is not left behind without its
    // replacement.
    tx.commit();
}

// Sets the link to 0 whatever it was, which makes the docket eligible for the next
// Select_Dockets_For_Accounting_Export.
bool Mark_Docket_For_Erp_Resend(int plant, int number) {
    return Exec_Sql(QStringLiteral(
                        "update XQ_SHIP_DOCK set SHD_ERP_LINK = 0 where SHD_PLANT = :P and SHD_NUMBER = :N"),
                    {{"P", plant}, {"N", number}}) > 0;
}

// Only the step from 0 to 1 is made. A second call, or one for a docket already further on,
// changes nothing and returns false.
bool Release_Open_Docket(int plant, int number) {
    return Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = 1 where SHD_PLANT = :P and "
                                   "SHD_NUMBER = :N and SHD_STATUS = 0"),
                    {{"P", plant}, {"N", number}}) > 0;
}

// Adds 1000 to the status the caller read, 5 becoming 1005, and only while the docket still has
// that status. When two callers read the same 5, the second finds 1005 and gets false. The status
// passed should be below 1000, since 1005 would become 2005.
bool Mark_Docket_Sent(int plant, int number, int statusRead) {
    return Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = :NEW where SHD_PLANT = :P and "
                                   "SHD_NUMBER = :N and SHD_STATUS = :OLD"),
                    {{"NEW", statusRead + 1000}, {"P", plant}, {"N", number}, {"OLD", statusRead}}) > 0;
}

// Meant for a status read as zero or below: -5 becomes 1000 - (-5) = 1005, the value
// Mark_Docket_Sent gives for 5. As there, false means the status changed since it was read or the
// docket is missing.
bool Mark_Docket_Resent(int plant, int number, int statusRead) {
    return Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = :NEW where SHD_PLANT = :P and "
                                   "SHD_NUMBER = :N and SHD_STATUS = :OLD"),
                    {{"NEW", 1000 - statusRead}, {"P", plant}, {"N", number}, {"OLD", statusRead}}) > 0;
}

// The queries that outlive a single call: one slot for each Kind, and two for writeDocket, whose
// text varies. docketColumns remembers the column names each docket slot was built with. kKinds is
// the array size, not a statement.
struct DocketPriceWrites::Statements {
    enum Kind { kDeleteGenerated, kInsertGenerated, kCarrierAddition, kCustomerAddition, kKinds };
    std::array<std::unique_ptr<TQZRZQQuery>, kKinds> fixed;
    std::array<std::unique_ptr<TQZRZQQuery>, 2> docket;
    std::array<QStringList, 2> docketColumns;

    // Each Kind belongs to one text, used by one method below. A new statement needs its own Kind,
    // because the slot holds the query from call to call.
    TQZRZQQuery& statement(Kind k, const char* text, SqlParams params) {
        return Kept_Run_Statement(fixed[size_t(k)], text, params);
    }
};

DocketPriceWrites::DocketPriceWrites() : m(std::make_unique<Statements>()) {}
// Defaulted here rather than in the header because destroying the member needs the complete
// Statements type.
DocketPriceWrites::~DocketPriceWrites() = default;

// Removes only customer lines with a code below 0, the ones a price run generated; entered lines
// and the carrier's stay. When a docket is priced again this goes before insertGeneratedAddition,
// or the old generated lines would remain beside the new ones.
void DocketPriceWrites::deleteGeneratedAdditions(int plant, int number) {
    m->statement(Statements::kDeleteGenerated,
                 "delete from XQ_SHD_ADDITION where SDA_CODE < 0 and SDA_PLANT = :P and SDA_NUMBER = :N "
                 "and SDA_TYPE = 'C'",
                 {{"P", plant}, {"N", number}})
        .ExecSQL();
}

// The code must be below 0, or deleteGeneratedAdditions will not find the line next time. The
// amount starts at 0, and setCustomerAddition can fill it in under the same code.
void DocketPriceWrites::insertGeneratedAddition(int plant, int number, int code, const QString& item,
                                                double qnt, const QString& explain) {
    m->statement(Statements::kInsertGenerated,
                 " Insert Into  XQ_SHD_ADDITION(SDA_PLANT,SDA_NUMBEr,SDA_TYPE,SDA_CODE,SDA_ITEM,SDA_QNT,"
                 "SDA_AMMOUNT,SDA_EXPLAIN)VALUES(:SDA_PLANT,:SDA_NUMBER,:SDA_TYPE,:SDA_CODE,:SDA_ITEM,"
                 ":SDA_QNT,:SDA_AMMOUNT,:SDA_EXPLAIN)",
                 {{"SDA_PLANT", plant},
                  {"SDA_NUMBER", number},
                  {"SDA_TYPE", QStringLiteral("C")},
                  {"SDA_CODE", code},
                  {"SDA_ITEM", item},
                  {"SDA_QNT", qnt},
                  {"SDA_AMMOUNT", 0},
                  {"SDA_EXPLAIN", explain.left(50)}})
        .ExecSQL();
}

// Updates the 'P' lines that have the code and inserts none; when there is no such line nothing is
// stored and the caller is not told. Amounts are in hundredths, so 12.50 is passed as 1250.
void DocketPriceWrites::setCarrierAddition(int plant, int number, int code, qint64 amount, qint64 amountBase,
                                           double calcQnt) {
    m->statement(Statements::kCarrierAddition,
                 " update XQ_SHD_ADDITION set SDA_AMMOUNT = :SDA_AMMOUNT , SDA_AMMOUNT_BASE = "
                 ":SDA_AMMOUNT_BASE , SDA_CALC_QNT = :SDA_CALC_QNT  where SDA_PLANT = :P and "
                 "SDA_NUMBER = :N and SDA_TYPE = 'P' and SDA_CODE = :C",
                 {{"SDA_AMMOUNT", amount},
                  {"SDA_AMMOUNT_BASE", amountBase},
                  {"SDA_CALC_QNT", calcQnt},
                  {"P", plant},
                  {"N", number},
                  {"C", code}})
        .ExecSQL();
}

// Besides the money this overwrites the line's item, so the caller passes the current item even
// when pricing did not change it.
void DocketPriceWrites::setCustomerAddition(int plant, int number, int code, qint64 amount, qint64 amountBase,
                                            double calcQnt, const QString& item) {
    m->statement(Statements::kCustomerAddition,
                 " update XQ_SHD_ADDITION set SDA_AMMOUNT = :SDA_AMMOUNT ,  SDA_AMMOUNT_BASE = "
                 ":SDA_AMMOUNT_BASE , SDA_CALC_QNT = :SDA_CALC_QNT , SDA_ITEM = :SDA_ITEM_CODE where "
                 "SDA_PLANT = :P and SDA_NUMBER = :N and SDA_TYPE = 'C' and SDA_CODE = :C",
                 {{"SDA_AMMOUNT", amount},
                  {"SDA_AMMOUNT_BASE", amountBase},
                  {"SDA_CALC_QNT", calcQnt},
                  {"SDA_ITEM_CODE", item},
                  {"P", plant},
                  {"N", number},
                  {"C", code}})
        .ExecSQL();
}

// Updates one docket with whatever columns are given, reusing the slot's statement while the
// column names stay the same. At least one column is needed, as the set list would otherwise be
// empty. A slot other than 0 or 1 makes at() throw.
QString DocketPriceWrites::writeDocket(int slot, int plant, int number, const SqlRow& columns) {
    std::unique_ptr<TQZRZQQuery>& update = m->docket.at(size_t(slot));
    QStringList& built = m->docketColumns.at(size_t(slot));
    bool same = update && built.size() == columns.size();
    // Order counts as well as content, because values are bound by position: after a statement
    // built for A, B, a call with B, A would put each value into the other's column.
    for (qsizetype i = 0; same && i < columns.size(); ++i)
        same = built[i] == columns[i].first;
    if (!same) {
        QStringList set;
        // The names are renewed together with the text. If they fell out of step, a later call
        // could bind its values to a statement made for other columns.
        built.clear();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            built << columns[i].first;
            set << columns[i].first + QStringLiteral(" = :V%1").arg(i);
        }
        update = std::make_unique<TQZRZQQuery>();
        update->setDatabaseNumber(0);
        update->setSqlText(QStringLiteral(" update XQ_SHIP_DOCK set ") + set.join(QStringLiteral(" , ")) +
                           QStringLiteral(" where SHD_PLANT = :P and SHD_NUMBER = :N"));
        Keep_On_Server(*update);
    }
    TQZRZQQuery& q = *update;
    // Values and key are bound on every call, since a reused statement still carries those of the
    // docket before.
    for (qsizetype i = 0; i < columns.size(); ++i)
        q.ParamByName(QStringLiteral("V%1").arg(i)).setValue(columns[i].second);
    q.ParamByName(QStringLiteral("P")).setValue(plant);
    q.ParamByName(QStringLiteral("N")).setValue(number);
    q.ExecSQL();
    return q.sqlText();
}

namespace {

// Columns of the docket's shape picked by their members, their names made once.
class PickedColumns {
public:
    // Keeps the order of the members given, not that of the docket shape, so the order written in
    // forPricedColumns is the one that reaches the statement. A member without a column in the
    // shape is passed over.
    PickedColumns(std::initializer_list<RowMember<R>> members) {
        for (const RowMember<R>& m : members)
            for (const RowColumn<R>& c : Docket_Row_Shape().columns())
                if (c.member == m) {
                    m_columns.push_back({QString::fromLatin1(c.name), c});
                    break;
                }
    }
    // The columns with the row's values.
    void addTo(SqlRow& values, const DocketRow& row) const {
        for (const auto& [name, column] : m_columns)
            values.append({name, Typed_Column_Value(column, row)});
    }
    // The columns' members from one row to another.
    void copy(DocketRow& to, const DocketRow& from) const {
        // The visit recovers the member's real type, so the assignment is made directly between
        // two fields of the same type without passing through a QVariant.
        for (const auto& [name, column] : m_columns)
            std::visit([&](auto member) { to.*member = from.*member; }, column.member);
    }

private:
    std::vector<std::pair<QString, RowColumn<R>>> m_columns;
};

// The columns a priced write of the sides sets, in the statement's order; `customer` tells the
// customer side's.
template <class F> void forPricedColumns(const DocketPriceWrites::Sides& sides, F&& each) {
    // Written whatever the sides say, so writeDocket receives at least one column even for an
    // invoiced docket without costs.
    static const PickedColumns always{&R::actualDist};
    static const PickedColumns invoiceKey{&R::invoiceBranch, &R::invoiceNumber};
    static const PickedColumns customer{
        &R::status,          &R::contract,       &R::extraFactor,      &R::custWaitTime,   &R::waitPrice,
        &R::partialTranCust, &R::itemPrice,      &R::additionalsPrice, &R::transPrice,     &R::extraPrice,
        &R::itemPriceBase,   &R::transPriceBase, &R::waitPriceBase,    &R::extraPriceBase, &R::custDist};
    static const PickedColumns cost{&R::tranWaitTime, &R::waitCost,  &R::partialTranTrns, &R::additionalsCost,
                                    &R::rawMatCost,   &R::transCost, &R::tranDist};
    each(always, false);
    // An invoiced docket keeps its invoice key and its customer prices even when sides.price is
    // set. For one not invoiced, the key is written with or without the prices.
    if (!sides.invoiced) {
        each(invoiceKey, false);
        if (sides.price)
            each(customer, true);
    }
    // Costs do not depend on the invoice: an invoiced docket can still have them rewritten.
    if (sides.cost)
        each(cost, false);
}

} // namespace

// Invoiced and uninvoiced dockets use separate slots, so a run that alternates between them does
// not rebuild the statement each time. A change of price, cost or erpLink within a slot can change
// the columns, and writeDocket then rebuilds it.
QString DocketPriceWrites::writePriced(const DocketRow& row, const Sides& sides) {
    SqlRow values;
    forPricedColumns(sides, [&](const PickedColumns& columns, bool customer) {
        columns.addTo(values, row);
        // The link is reset only along with the customer's prices, never for a write of costs
        // alone. At 0 the docket can be selected for the accounting export again.
        if (customer && sides.erpLink)
            values.append({QStringLiteral("SHD_ERP_LINK"), 0});
    });
    // The columns depend on the sides, so each of the two statements is built once per run.
    return writeDocket(sides.invoiced ? 1 : 0, row.plant, row.number, values);
}

// Brings a row in memory up to what writePriced stored, without reading it back, and writes
// nothing itself. It must get the same row and sides as that call. The link to accounting has no
// member in DocketRow, so it is not mirrored.
void DocketPriceWrites::takePriced(DocketRow& stored, const DocketRow& row, const Sides& sides) {
    forPricedColumns(sides, [&](const PickedColumns& columns, bool) { columns.copy(stored, row); });
}
