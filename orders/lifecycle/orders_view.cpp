/*
 * Turns the state of the orders grid into condition text and a table view number, and runs the
 * writes behind its buttons. The condition grows in a fixed sequence: board filter, then customer,
 * then item, then client, so a later step may replace or wrap what an earlier one left. The writes
 * that touch both an order and its supply-queue row share one DbTransaction and commit as their
 * last step, so an exception on the way leaves neither half committed. The current time is passed
 * in by the caller, which keeps one "today" for the bounds derived from it.
 */
#include "orders/lifecycle/orders_view.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/orders/order_writes.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"
#include "orders/supply/active_orders.h"

#include <cmath>
#include <stdexcept>

namespace {

// The range is half open: for day number 45000.6 it runs from 45000 up to but not including 45001,
// so an order requested at the next midnight belongs to tomorrow.
QString todayBounds(DateTime now) {
    const DateTime today(std::floor(now.days()));
    return QStringLiteral("COR_REQ_DATE>=") + Sql_Date(0, today) + QStringLiteral(" AND COR_REQ_DATE<") +
           Sql_Date(0, DateTime(today.days() + 1));
}

// An empty setting fails the conversion as well and throws, with the setting's key in the message.
int iniViewNumber(const IniInt& setting) {
    const QString text = setting.text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value (%2)")
                                     .arg(text, QLatin1String(setting.key))
                                     .toStdString());
    return n;
}

} // namespace

QString Orders_View_Condition(const OrdersViewFilter& f) {
    QString text;
    if (f.newViewKey) {
        switch (f.boardFilter) {
        case BoardOrdersFilter::None:
            text = QStringLiteral(" COR_STATUS < 10000");
            break;
        case BoardOrdersFilter::Waiting:
            text = QStringLiteral(" (COR_STATUS = 2 or COR_STATUS = 3)");
            break;
        case BoardOrdersFilter::Actives:
            text = QStringLiteral(" COR_STATUS = 10 and ") + todayBounds(f.now);
            break;
        case BoardOrdersFilter::Plant:
            text = QStringLiteral(" ") + todayBounds(f.now);
            break;
        // Another filter number adds no condition, so without further filters the text ends up as
        // 1 = 1.
        default:
            break;
        }
    }
    if (f.customer > 0) {
        // This assigns and does not append: one customer's orders are listed whatever their status
        // or day, even when a board filter was set.
        text = QStringLiteral(" COR_CUST_CODE = ") + QString::number(f.customer) +
               QStringLiteral(" and COR_WALKIN_BRANCH=") + QString::number(f.walkin);
        if (f.site > 0)
            text += QStringLiteral(" and COR_SITE = ") + QString::number(f.site);
    }
    if (!f.item.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(" and ");
        // The query is never opened. It only tells which kind of database number 0 is, so that the
        // item is quoted in that database's way.
        TQZRZQQuery main;
        main.setDatabaseNumber(0);
        text +=
            QStringLiteral(" COR_ITEM = ") + Dialect::literal(main.dbKind(), f.item) + QStringLiteral(" ");
    }
    // The view's statement needs a condition even when nothing filters.
    if (text.isEmpty())
        text = QStringLiteral(" 1 = 1");
    // The brackets make the client condition apply to the whole text before it. Client 7 with no
    // other filter gives ( 1 = 1) and COR_CUST_CODE = 7.
    if (f.client > 0)
        text = QStringLiteral(" (") + text + QStringLiteral(") and COR_CUST_CODE = ") +
               QString::number(f.client);
    return text;
}

bool Orders_View_New_Key() {
    return ini::concrete::dispCorderViewTblNew.isSet();
}

int Orders_View_Table(bool calledFromMenu, int customer) {
    if (calledFromMenu) {
        if (customer > 0) {
            bool ok = false;
            const int previous = ini::concrete::prevOrderViewTbl.text().trimmed().toInt(&ok);

            // Unlike the settings read through iniViewNumber, an unreadable previous view does not
            // throw; the menu's view is used instead.
            if (ok)
                return previous;
        }
        return iniViewNumber(ini::concrete::cOrderViewTbl);
    }
    if (Orders_View_New_Key())
        return iniViewNumber(ini::concrete::dispCorderViewTblNew);
    return iniViewNumber(ini::concrete::dispCorderViewTbl);
}

bool Orders_View_Row_Handled(bool viewerIsLocal, int viewerDispatcher, int rowDispatcher, int rowStatus,
                             bool newViewKey) {
    if (viewerIsLocal && rowDispatcher != viewerDispatcher)
        return false;
    // Waiting orders are refused under the new key even to the dispatcher who owns them.
    return !(newViewKey && (rowStatus == 2 || rowStatus == 3));
}

bool Order_Status_Is_Active(int status) {
    bool active = false;
    if (!Get_Val_Fld_Bool(3220, status, QStringLiteral("ACTIVE"), active))
        return false;
    return active;
}

void Reopen_Order(int plant, int number, DateTime now) {
    DbTransaction tx;
    Write_Order_Reopened(plant, number, now);
    Build_Active_Order(plant, number);
    tx.commit();
}

void Transfer_Order(int plant, int number, int dispatcher) {
    DbTransaction tx;
    Write_Order_Transferred(plant, number, dispatcher);
    Exec_Sql(QStringLiteral(
                 "update XQ_ACTIVE_ORDER set ACO_DISPATCHER = :D where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"D", dispatcher}, {"P", plant}, {"N", number}});
    tx.commit();
}

// None and Waiting both fall through to the write without dates. Plant passes today's midnight and
// the next one as its bounds.
int Mark_New_Orders_Waiting(int boardFilter, int plant, DateTime now) {
    if (boardFilter == BoardOrdersFilter::Actives)
        return 0;
    if (boardFilter != BoardOrdersFilter::Plant)
        return Write_New_Orders_Waiting(plant, false, {}, {});
    const double today = std::floor(now.days());
    return Write_New_Orders_Waiting(plant, true, DateTime(today), DateTime(today + 1));
}

bool Take_Over_Order(int plant, int number, int dispatcher, DateTime now) {
    DbTransaction tx;
    const std::optional<OrderRow> order = Read_Order(plant, number);
    if (!order)
        return false;
    // An order whose time has passed is asked for now.
    DateTime next = order->reqDate;
    // An order requested for 08:00 and taken over at 09:30 moves to 09:30, while one requested for
    // 14:00 keeps its time.
    if (next < now)
        next = now;
    Write_Order_Taken_Over(plant, number, dispatcher, next);
    Build_Active_Order(plant, number);
    tx.commit();
    return true;
}

// The whole trimmed text must be a number: " 12 " gives 12, but "12 North" and an empty pick give
// none.
std::optional<int> Transfer_Dispatcher(const QString& picked) {
    bool ok = false;
    const int n = picked.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}
