#include "orders/supply/order_loads.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

bool Read_Order_Supply(int plant, int number, int& loadNum, double& qntSupp) {
    auto q = Open_Sql(
        QStringLiteral(
            "select COR_LOAD_NUM, COR_QNT_SUPP from XQ_ORDERS where COR_PLANT = :P and COR_NUMBER = :N"),
        {{"P", plant}, {"N", number}});
    loadNum = 0;
    qntSupp = 0;
    if (q->IsEmpty())
        return false;
    loadNum = int(q->FieldByName("COR_LOAD_NUM").AsInteger());
    qntSupp = q->FieldByName("COR_QNT_SUPP").AsFloat();
    return true;
}

void Add_Load_To_Order(int plant, int number, double docketQnt, double suppliedQnt) {
    Exec_Sql(QStringLiteral(
                 "update XQ_ORDERS set COR_QNT_SUPP = COR_QNT_SUPP + :Q, COR_LOAD_NUM = COR_LOAD_NUM + 1, "
                 "COR_PROD_QTY_SUPP = COR_PROD_QTY_SUPP + :S, COR_CURR_QNT = COR_CURR_QNT - :S "
                 "where COR_PLANT = :P and COR_NUMBER = :N"),
             {{"Q", docketQnt}, {"S", suppliedQnt}, {"P", plant}, {"N", number}});
    Exec_Sql(QStringLiteral("update XQ_ORDERS set COR_CURR_QNT = 0 where COR_PLANT = :P and COR_NUMBER = :N "
                            "and COR_CURR_QNT < 0"),
             {{"P", plant}, {"N", number}});
}

void Post_Quantities_To_Order(int plant, int number, double qnt, double prodQnt, int loads) {
    Exec_Sql(QStringLiteral("update XQ_ORDERS set COR_QNT_SUPP = COR_QNT_SUPP + :Q, "
                            "COR_PROD_QTY_SUPP = COR_PROD_QTY_SUPP + :S, COR_LOAD_NUM = COR_LOAD_NUM + :L "
                            "where COR_PLANT = :P and COR_NUMBER = :N"),
             {{"Q", qnt}, {"S", prodQnt}, {"L", loads}, {"P", plant}, {"N", number}});
    Exec_Sql(QStringLiteral("update XQ_ORDERS set COR_CURR_QNT = COR_CURR_QNT - :Q "
                            "where COR_PLANT = :P and COR_NUMBER = :N and COR_CURR_QNT > 0"),
             {{"Q", qnt}, {"P", plant}, {"N", number}});
}

void Mark_Order_Supplied(int plant, int number) {
    Exec_Sql(
        QStringLiteral("update XQ_ORDERS set COR_STATUS = 100, COR_ACTIVE = 'F', COR_UPDATE_CENTER = 'G' "
                       "where COR_PLANT = :P and COR_NUMBER = :N"),
        {{"P", plant}, {"N", number}});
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
