/*
 * Changes an order's status and, when a walk-in order leaves an active status, first takes it
 * through closing and invoicing. Change_Order_Status reads the order, lets Close_Order veto the
 * change, then writes the new status and builds or closes the active order. Close_Order has open
 * dockets closed first, then prices the uninvoiced ones into local lists and hands these to the
 * invoice form. Breaks_By_Docket supplies the customer's rule for that pricing.
 */
#include "orders/lifecycle/order_close.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/orders/order_writes.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/form_service.h"
#include "core/sites/site_rows.h"
#include "core/types/datetime.h"
#include "core/types/record_list.h"
#include "core/values/value_readers.h"
#include "engines/runs/inv_items.h"
#include "orders/supply/active_orders.h"

namespace {

constexpr int kOrderStatuses = 3220;
constexpr int kBreakItems = 119;

// The order's contract, else its site's.
int orderContract(const OrderRow& order) {
    // A contract of 0 means the order has none of its own. If the site can't be read either, the
    // result is 0, and that goes to the invoice form as Price_List_No.
    if (order.contract != 0)
        return order.contract;
    const auto site = Read_Site({order.walkinBranch, order.customer, order.site});
    return site ? site->contract : 0;
}

// COR_ACTIVE as a flag: "T" in any case, or a number other than 0.
bool activeFlag(const QString& value) {
    const QString t = value.trimmed();
    bool number = false;
    // Blank text fails the conversion and so counts as inactive: " t " and "2" give true, while
    // "0", "F" and "" give false.
    const double n = t.toDouble(&number);
    return t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || (number && n != 0);
}

// False (after saying so) when dockets of the order stay open after the dockets-to-close form.
bool docketsClosed(int plant, int number) {
    bool open = false;
    // Only the last digit of the status matters: 9 and 19 count as closed, 10 as open. An order
    // without uninvoiced dockets passes without the form being shown.
    for (const DocketRow& docket : Read_Order_Dockets_Not_Invoiced(plant, number))
        open = open || docket.status % 10 != 9;
    if (!open)
        return true;
    const FormAnswer form = Open_Form_By_Name(kDocketsToCloseForm,
                                              {{"Order_plant", plant},
                                               {"Order_number", number},
                                               {"Local_Dispatcher", ini::concrete::dispatcher()},
                                               {"Is_Local", true}},
                                              true);
    // The form's own answer decides here; the dockets are not read again.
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
    // Stays false for a customer without an account row, because the rule is then 0 and the table
    // is not consulted.
    bool perDocket = false;
    // A rule of 0 or less breaks by nothing.
    const int rule = q->Eof() ? 0 : int(q->Fields(0).AsInteger());
    if (rule > 0)
        Get_Val_Fld_Bool(kBreakItems, rule, QStringLiteral("DOC_BREAK"), perDocket);
    return perDocket;
}

// True means that the status change may go on, not that an invoice was made: it is also the answer
// when walk-in invoicing is off or nothing is left to bill. False means the order is missing, is
// not a walk-in order or still has open dockets.
bool Close_Order(int plant, int number) {
    if (!ini::concrete::walkinInvoiceActive())
        return true;
    const std::optional<OrderRow> order = Read_Order(plant, number);
    if (!order || order->walkinBranch <= 0)
        return false;
    const int walkin = order->walkinBranch;
    const int contract = orderContract(*order);
    const bool perDocket = Breaks_By_Docket(order->customer);
    // Must come before the pricing query, so that the rows read there carry the docket statuses as
    // the form left them.
    if (!docketsClosed(plant, number))
        return false;

    TMyItemLines lines;
    TMyTranList trans;
    Trecordlist dockets;
    double total = 0;
    bool zeroAccepted = false;
    auto priced = Open_Sql(
        QStringLiteral("select %1, %2 from %3, %4 where SHD_ITEM = ITEM_CODE and SHD_ORDER_PLANT = :P and "
                       "SHD_ORDER_NO = :N and SHD_INVOICE_BRANCH < 0 order by SHD_PLANT, SHD_NUMBER")
            .arg(Docket_Row_Shape().columnList(), Item_Row_Shape().columnList(), Docket_Row_Shape().table(),
                 Item_Row_Shape().table()),
        {{"P", plant}, {"N", number}});
    const RowBuilder<DocketRow> pricedDocket(Docket_Row_Shape(), *priced);
    const RowBuilder<ItemRow> pricedItem(Item_Row_Shape(), *priced);
    // The index also advances past a declined docket, so record keys can have gaps: with the
    // second of three declined, the keys are "0" and "2".
    for (int index = 0; !priced->Eof(); priced->Next(), ++index) {
        const DocketRow row = pricedDocket.build();
        const ItemRow item = pricedItem.build();
        const int docketPlant = row.plant;
        const int docket = row.number;
        const int status = row.status;
        // The first attempt passes false for accepting a zero price; only a Yes repeats the call
        // with true. The second result is not used, so an accepted docket is recorded with amount
        // 0.
        double amount = Shd_To_Inv_Items(trans, lines, row, item, false, perDocket);
        if (amount == 0) {
            const QString question = Translate_Word(QStringLiteral("Zero price on")) + QLatin1Char(' ') +
                                     QStringLiteral("%1/%2").arg(docketPlant).arg(docket) + QLatin1Char(' ') +
                                     Translate_Word(QStringLiteral("Accept?"));
            if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No) !=
                MessageSink::Yes)
                continue;
            Shd_To_Inv_Items(trans, lines, row, item, true, perDocket);
            zeroAccepted = true;
        }
        total += amount;
        dockets.AddRecord(QString::number(index), 0, docketPlant, docket, 0, amount, 0, status);
    }
    // An accepted zero still needs an invoice: a single docket priced 0 opens the form if
    // accepted, but ends here if declined. With dockets of 120 and a declined 0, the total of 120
    // goes on.
    if (total <= 0 && !zeroAccepted)
        return true;

    // A walk-in invoice bills the collecting account of the walk-in customer's branch; the order's own
    // customer only where that branch has none.
    auto walkinRow =
        Open_Sql(QStringLiteral("select W.CUSTOMER_NAME, P.B_P_WALK_IN_CUST_NO from XQ_WALKIN_CUST W "
                                "left join %1 P on P.B_P_NUM = W.BRANCH_NO where W.CUSTOMER_NO = :W")
                     .arg(Plant_Row_Shape().table()),
                 {{"W", walkin}});
    const int collecting = walkinRow->Eof() ? 0 : int(walkinRow->Fields(1).AsInteger());
    const DateTime now = DateTime::fromQDateTime(appContext().clock().now());
    // The form gets pointers to the local lists, so they must not be used after this function
    // returns. Its answer is not read, and the result is true whatever it was.
    Open_Form_By_Name(kInvoiceLinesForm,
                      {{"Walkin", true},
                       {"Curr_Code", 0},
                       {"CUSTOMER_NO", collecting > 0 ? collecting : order->customer},
                       {"Cust_BRANCH", walkin},
                       {"CUSTOMER_NAME", walkinRow->Eof() ? QString() : walkinRow->Fields(0).AsString()},
                       {"Site_number", order->site},
                       {"PERIOD_START", QVariant::fromValue(order->reqDate)},
                       {"PERIOD_END", QVariant::fromValue(now)},
                       {"INVOICE_DATE", QVariant::fromValue(now)},
                       {"BRANCH_prm", ini::general::branch()},
                       {"Price_List_No", contract},
                       {"inv_type_prm", 2},
                       {"Ref_Type", 0},
                       {"Ref_Branch", plant},
                       {"Ref_Number", number},
                       {"Agent_Code", order->agent},
                       {"Item_List", QVariant::fromValue(&lines)},
                       {"ship_record", QVariant::fromValue(&dockets)}},
                      true);
    return true;
}

void Change_Order_Status(int plant, int number, int newStatus, bool becomesActive, bool updateCenter) {
    const std::optional<OrderRow> order = Read_Order(plant, number);
    if (!order)
        return;
    // Taken from the row as it stood before the write, so that the comparison below sees the old
    // state.
    const bool wasActive = activeFlag(order->active);
    bool statusActive = false;
    Get_Val_Fld_Bool(kOrderStatuses, order->status, QStringLiteral("ACTIVE"), statusActive);
    // Close_Order stands last because it can open forms: it runs only for a walk-in order whose
    // old status is active and whose new one is not. If it refuses, nothing has been written yet.
    if (order->walkinBranch > 0 && !becomesActive && statusActive && !Close_Order(plant, number))
        return;
    Write_Order_Status_Change(plant, number, newStatus, becomesActive, updateCenter);
    // Only a real change of the flag acts here: an active order moving to another active status is
    // neither built again nor closed.
    if (becomesActive && !wasActive)
        Build_Active_Order(plant, number);
    else if (!becomesActive && wasActive)
        Close_Active_Order(plant, number);
}
