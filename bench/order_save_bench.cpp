// Saving a customer order from its form (the order row, its supply-queue row, ten operations and ten
// additions, in one transaction) beside the bare SQL of the same rows: one insert of the order, one of
// its queue row, ten of operations and ten of additions, in a transaction. The two are timed in turns,
// round by round, on a fresh database of each kind, and compared by their medians.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/entry/order_save.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPlant = 3;
constexpr int kDispatcher = 7;
constexpr int kLines = 10;
// Medians of rounds, the bare rows and the save timed in turns.
constexpr int kRounds = 11;
constexpr int kPerRound = 20;
constexpr double kDay = 46086; // 5 March 2026

class OrderSaveBench {
public:
    explicit OrderSaveBench(DbKind kind) : db(kind) {}
    void activate() { db.activate(); }
    BenchDatabase db;
};

Kind_Fixtures<OrderSaveBench> g_installations;

OrderRow order(int number) {
    OrderRow o;
    o.plant = kPlant;
    o.number = number;
    o.createDate = DateTime(kDay + 0.4);
    o.dispatcher = kDispatcher;
    o.reqDate = DateTime(kDay + 0.5);
    o.freq = 20;
    o.priority = 4;
    o.customer = 41;
    o.contract = 9;
    o.site = 2;
    o.item = o.prodItem = QStringLiteral("B30");
    o.qnt = o.prodQty = o.scheduledQty = 60;
    o.status = 10;
    o.active = QStringLiteral("T");
    o.reqPlant = o.recommendedPlant = kPlant;
    o.updateCenter = QStringLiteral("G");
    o.shipPlan = QStringLiteral("F");
    o.autoDispatchMode = QStringLiteral("N");
    o.terminateDateTime = DateTime(kDay + 0.99);
    return o;
}

// Baseline: the same rows of one order written by bare statements, the varying values bound.
void bareOrder(int number) {
    DbTransaction tx;
    Exec_Sql(QStringLiteral(
                 "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_CREATE_DATE, COR_DISPATCHER, "
                 "COR_REQ_DATE, "
                 "COR_FREQ, COR_PRIORITY, COR_CUST_CODE, COR_CONTRACT, COR_SITE, COR_ITEM, COR_PROD_ITEM, "
                 "COR_QNT, COR_PROD_QTY, COR_SCHEDULED_QTY, COR_STATUS, COR_ACTIVE, COR_REQ_PLANT, "
                 "COR_RECOMMENDED_PLANT, COR_UPDATE_CENTER, COR_SHIP_PLAN, COR_AUTO_DISPATCH_MODE, "
                 "COR_TERMINATE_DATETIME) values (:P, :N, :C, :D, :R, 20, 4, 41, 9, 2, 'B30', 'B30', 60, "
                 "60, 60, 10, 'T', :P, :P, 'G', 'F', 'N', :T)"),
             {{"P", kPlant},
              {"N", number},
              {"C", kDay + 0.4},
              {"D", kDispatcher},
              {"R", kDay + 0.5},
              {"T", kDay + 0.99}});
    Exec_Sql(
        QStringLiteral("insert into XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_REQ_DATE, "
                       "ACO_REQ_PLANT, ACO_LAST_SUPP, ACO_NEXT_SUPP_REQ, ACO_CALC_PRIORITY, ACO_ACTIVE) "
                       "values (:P, :N, :D, :R, :P, 0, :S, 1, 'F')"),
        {{"P", kPlant}, {"N", number}, {"D", kDispatcher}, {"R", kDay + 0.5}, {"S", kDay + 0.48}});
    TQZRZQQuery oper;
    oper.setSqlText(
        QStringLiteral("insert into XQ_ORDER_OPER (ORP_PLANT, ORP_NUMBER, ORP_DATE_TO_DO, "
                       "ORP_OPER_TYPE, ORP_EXPLAIN, ORP_DONE) values (:P, :N, :T, :Y, 'Call', 'F')"));
    TQZRZQQuery add;
    add.setSqlText(
        QStringLiteral("insert into XQ_ORD_ADDITION (CORA_PLANT, CORA_NUMBER, CORA_CODE, CORA_ITEM, "
                       "CORA_QNT, CORA_EXPLAIN, CORA_ADDITION_TYPE) values (:P, :N, :C, 'ADD', 1, "
                       "'', 'D')"));
    for (int i = 1; i <= kLines; ++i) {
        oper.ParamByName(QStringLiteral("P")).setValue(kPlant);
        oper.ParamByName(QStringLiteral("N")).setValue(number);
        oper.ParamByName(QStringLiteral("T")).setValue(kDay + 0.45);
        oper.ParamByName(QStringLiteral("Y")).setValue(i);
        oper.ExecSQL();
        add.ParamByName(QStringLiteral("P")).setValue(kPlant);
        add.ParamByName(QStringLiteral("N")).setValue(number);
        add.ParamByName(QStringLiteral("C")).setValue(i);
        add.ExecSQL();
    }
    tx.commit();
}

// The form's save of orders with ten operations and ten additions, in turns with the bare rows of as
// many orders.
void WriteCustomerOrder(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    OrderOperationList operations;
    OrderAdditionList additions(OrderAdditionKind::Item);
    QList<OrderOperationLine> ops;
    QList<OrderAdditionLine> adds;
    for (int i = 1; i <= kLines; ++i) {
        ops.append({i, DateTime(kDay + 0.45), QStringLiteral("Call"), false});
        adds.append({i, QStringLiteral("ADD"), 1, QString(), true});
    }
    operations.setRows(ops);
    additions.setRows(adds);
    static int number = 0, bareNumber = 1000000;
    Report_Median_Beside_Bare(
        state, "save", kRounds,
        [](int, qint64*) {
            for (int i = 0; i < kPerRound; ++i)
                bareOrder(++bareNumber);
            return kPerRound;
        },
        [&](int) {
            for (int i = 0; i < kPerRound; ++i) {
                CustomerOrderSave s;
                s.order = order(++number);
                s.satellites.operations = &operations;
                s.satellites.additions = {&additions};
                Write_Customer_Order(s);
            }
            return kPerRound;
        });
}

BENCHMARK(WriteCustomerOrder)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}
