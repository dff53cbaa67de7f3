/*
 * Reads an order's load count and supplied quantity, and writes the next load's times, priority
 * and supplying plant into its supply-queue row.
 */
#include "orders/supply/order_loads.h"

#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"

bool Read_Order_Supply(int plant, int number, int& loadNum, double& qntSupp) {
    const std::optional<OrderRow> order = Read_Order(plant, number);
    // Both outputs are overwritten with 0 when the order is missing, so the result alone tells
    // that case from an order with nothing supplied yet.
    loadNum = order ? order->loadNum : 0;
    qntSupp = order ? order->qntSupp : 0;
    return order.has_value();
}

void Set_Active_Order_Next_Load(int plant, int number, const NextLoadTimes& t) {
    Exec_Sql(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_REQ_DATE = :RD, ACO_NEXT_SUPP_REQ = :NS, "
                            "ACO_LAST_SUPP = :LS, ACO_CALC_PRIORITY = :PR, ACO_REQ_PLANT = :RP "
                            "where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"RD", t.requestDate.days()},
              {"NS", t.nextSupply.days()},
              {"LS", t.lastSupply.days()},
              {"PR", t.priority},
              {"RP", t.reqPlant},
              {"P", plant},
              {"N", number}});
}
