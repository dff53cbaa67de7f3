#include "orders/lifecycle/order_close.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/site_rows.h"
#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/records/item_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/form_service.h"
#include "core/types/datetime.h"
#include "core/types/record_list.h"
#include "core/values/value_readers.h"
#include "engines/runs/inv_items.h"
#include "orders/supply/active_orders.h"

namespace {

constexpr int kOrderStatuses = 3220;
constexpr int kBreakItems = 119;

std::unique_ptr<TQZRZQQuery> readOrder(int plant, int number) {
    return Open_Sql(QStringLiteral("select * from XQ_ORDERS where COR_PLANT = :P and COR_NUMBER = :N"),
                    {{"P", plant}, {"N", number}});
}

// The order's contract, else its site's.
int orderContract(TQZRZQQuery& order) {
    const int contract = intOf(order, QStringLiteral("COR_CONTRACT"));
    if (contract != 0)
        return contract;
    const auto site =
        Read_Site({intOf(order, QStringLiteral("COR_WALKIN_BRANCH")),
                   intOf(order, QStringLiteral("COR_CUST_CODE")), intOf(order, QStringLiteral("COR_SITE"))});
    return site ? site->contract : 0;
}

// False (after saying so) when dockets of the order stay open after the dockets-to-close form.
bool docketsClosed(int plant, int number) {
    auto statuses =
        Open_Sql(QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_ORDER_PLANT = :P and "
                                "SHD_ORDER_NO = :N and SHD_INVOICE_BRANCH <= 0"),
                 {{"P", plant}, {"N", number}});
    bool open = false;
    for (; !statuses->Eof() && !open; statuses->Next())
        open = statuses->Fields(0).AsInteger() % 10 != 9;
    if (!open)
        return true;
    const FormAnswer form = Open_Form_By_Name(kDocketsToCloseForm,
                                              {{"Order_plant", plant},
                                               {"Order_number", number},
                                               {"Local_Dispatcher", ini::concrete::dispatcher()},
                                               {"Is_Local", true}},
                                              true);
    if (form.fields.value(QStringLiteral("All_Closed")).toBool())
        return true;
    Show_Msg(
        Translate_Word(QStringLiteral("Not All Shiping Dockets Are Closed - Can Not Close the Order !")));
    return false;
}

} // namespace

bool Breaks_By_Docket(int customer) {
    // Its own select list: the rule is a text column read as a line number of the break-items table.
    auto q = Open_Sql(QStringLiteral("select CST_BREAK_ITEM from ") + Account_Row_Shape().table() +
                          QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :C"),
                      {{"C", customer}});
    bool perDocket = false;
    // A rule of 0 or less breaks by nothing.
    const int rule = q->Eof() ? 0 : int(q->Fields(0).AsInteger());
    if (rule > 0)
        Get_Val_Fld_Bool(kBreakItems, rule, QStringLiteral("DOC_BREAK"), perDocket);
    return perDocket;
}

bool Close_Order(int plant, int number) {
    if (!ini::concrete::walkinInvoiceActive())
        return true;
    auto order = readOrder(plant, number);
    if (order->Eof() || intOf(*order, QStringLiteral("COR_WALKIN_BRANCH")) <= 0)
        return false;
    const int walkin = intOf(*order, QStringLiteral("COR_WALKIN_BRANCH"));
    const int contract = orderContract(*order);
    const bool perDocket = Breaks_By_Docket(intOf(*order, QStringLiteral("COR_CUST_CODE")));
    if (!docketsClosed(plant, number))
        return false;

    TMyItemLines lines;
    TMyTranList trans;
    Trecordlist dockets;
    double total = 0;
    bool zeroAccepted = false;
    auto priced = Open_Sql(
        QStringLiteral("select * from XQ_SHIP_DOCK, ") + Item_Row_Shape().table() +
            QStringLiteral(" where SHD_ITEM = ITEM_CODE and SHD_ORDER_PLANT = :P and SHD_ORDER_NO = :N and "
                           "SHD_INVOICE_BRANCH < 0 order by SHD_PLANT, SHD_NUMBER"),
        {{"P", plant}, {"N", number}});
    for (int index = 0; !priced->Eof(); priced->Next(), ++index) {
        const int docketPlant = intOf(*priced, QStringLiteral("SHD_PLANT"));
        const int docket = intOf(*priced, QStringLiteral("SHD_NUMBER"));
        const int status = intOf(*priced, QStringLiteral("SHD_STATUS"));
        double amount = Shd_To_Inv_Items(trans, lines, *priced, false, perDocket);
        if (amount == 0) {
            const QString question = Translate_Word(QStringLiteral("Zero price on")) + QLatin1Char(' ') +
                                     QStringLiteral("%1/%2").arg(docketPlant).arg(docket) + QLatin1Char(' ') +
                                     Translate_Word(QStringLiteral("Accept?"));
            if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No) !=
                MessageSink::Yes)
                continue;
            Shd_To_Inv_Items(trans, lines, *priced, true, perDocket);
            zeroAccepted = true;
        }
        total += amount;
        dockets.AddRecord(QString::number(index), 0, docketPlant, docket, 0, amount, 0, status);
    }
    if (total <= 0 && !zeroAccepted)
        return true;

    auto walkinRow = Open_Sql(
        QStringLiteral("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :W"), {{"W", walkin}});
    const DateTime now = DateTime::fromQDateTime(appContext().clock().now());
    Open_Form_By_Name(kInvoiceLinesForm,
                      {{"Walkin", true},
                       {"Curr_Code", 0},
                       {"CUSTOMER_NO", intOf(*order, QStringLiteral("COR_CUST_CODE"))},
                       {"Cust_BRANCH", walkin},
                       {"CUSTOMER_NAME", walkinRow->Eof() ? QString() : walkinRow->Fields(0).AsString()},
                       {"Site_number", intOf(*order, QStringLiteral("COR_SITE"))},
                       {"PERIOD_START", QVariant::fromValue(dateOf(*order, QStringLiteral("COR_REQ_DATE")))},
                       {"PERIOD_END", QVariant::fromValue(now)},
                       {"INVOICE_DATE", QVariant::fromValue(now)},
                       {"BRANCH_prm", ini::general::branch()},
                       {"Price_List_No", contract},
                       {"inv_type_prm", 2},
                       {"Ref_Type", 0},
                       {"Ref_Branch", plant},
                       {"Ref_Number", number},
                       {"Agent_Code", intOf(*order, QStringLiteral("COR_AGENT"))},
                       {"Item_List", QVariant::fromValue(&lines)},
                       {"ship_record", QVariant::fromValue(&dockets)}},
                      true);
    return true;
}

void Change_Order_Status(int plant, int number, int newStatus, bool becomesActive, bool updateCenter) {
    auto order = readOrder(plant, number);
    if (order->Eof())
        return;
    const bool wasActive = flagOf(*order, QStringLiteral("COR_ACTIVE"));
    bool statusActive = false;
    Get_Val_Fld_Bool(kOrderStatuses, intOf(*order, QStringLiteral("COR_STATUS")), QStringLiteral("ACTIVE"),
                     statusActive);
    if (intOf(*order, QStringLiteral("COR_WALKIN_BRANCH")) > 0 && !becomesActive && statusActive &&
        !Close_Order(plant, number))
        return;
    Exec_Sql(QStringLiteral("update XQ_ORDERS set COR_STATUS = :S, COR_ACTIVE = :A, COR_UPDATE_CENTER = :U "
                            "where COR_PLANT = :P and COR_NUMBER = :N"),
             {{"S", newStatus},
              {"A", QString::fromLatin1(becomesActive ? "T" : "F")},
              {"U", QString::fromLatin1(updateCenter ? "G" : "F")},
              {"P", plant},
              {"N", number}});
    if (becomesActive && !wasActive)
        Build_Active_Order(plant, number);
    else if (!becomesActive && wasActive)
        Close_Active_Order(plant, number);
}
