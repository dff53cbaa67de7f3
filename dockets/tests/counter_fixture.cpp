/*
 * Builds the rows that the counter docket tests start from and gives them short ways to change and
 * read the database. SetUp lays customers, orders, a docket and its truck over the base fixture
 * and seeds the debit last, after the rows it overwrites. The readers query the tables directly,
 * so a test checks what was stored and not what an operation reports. Prints go to a recorder that
 * writes into the test's own list, and TearDown removes it while that list still exists.
 */
#include "dockets/tests/counter_fixture.h"

#include "core/records/counters.h"
#include "core/services/report_service.h"

namespace {

// Holds a reference to the test's list, not a copy, so it must not outlive the fixture. Calls
// other than the two overridden here are left to the base class.
class PrintRecorder final : public UnavailableReportService {
public:
    explicit PrintRecorder(QStringList& out) : m_out(out) {}
    // Records plant, number, mode and reprint: docket 3/1 printed in mode 0 gives "3/1 mode 0",
    // and a reprint adds " again". The unnamed arguments are dropped, so a test does not notice a
    // change in them.
    void Print_Ship_Dock(int plant, int number, int printMode, int, const QString&, const QString&,
                         bool reprint, int) override {
        m_out << QStringLiteral("%1/%2 mode %3%4")
                     .arg(plant)
                     .arg(number)
                     .arg(printMode)
                     .arg(reprint ? " again" : "");
    }
    void Start_Exec_Batch_Operation(int operation) override {
        m_out << QStringLiteral("batch operation %1").arg(operation);
    }

private:
    QStringList& m_out;
};

} // namespace

void CounterTest::SetUp() {
    DocketFormTest::SetUp();
    Set_Report_Service(std::make_unique<PrintRecorder>(prints));
    exec("update XQ_BR_PL set B_P_IS_COMPANY = 'T', B_P_COMPANY_CODE = 3 where B_P_NUM = 3");
    for (int c : {kCustomer, kNewCustomer})
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "INTERNAL_EXTERNAL", "CUSTOMERS_STATUS",
                   "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT", "DEBIT_DELAYED_CHEQUE",
                   "MAXIMUM_CREDIT", "ADDITIONAL_CREDIT"},
                  {c, QStringLiteral("Customer %1").arg(c), "T", "T", 1, 0.0, 0.0, 0.0, 1000000.0, 0.0});
    putValueLine(102, 1, "Active", {{"OK", true}, {"EXCEED_MAX_CREDIT", true}});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B30", "Concrete B30"});
    // Both orders have 30 of 100 units supplied in 3 loads, which leaves 70. Keep the three
    // figures consistent, as the posting tests count from them.
    for (auto [order, customer] : {std::pair{kOrder, kCustomer}, std::pair{kNewOrder, kNewCustomer}})
        insertRow(
            "XQ_ORDERS",
            {"COR_PLANT", "COR_NUMBER", "COR_CUST_CODE", "COR_WALKIN_BRANCH", "COR_CONTRACT", "COR_SITE",
             "COR_DESTINATION", "COR_ITEM", "COR_PROD_ITEM", "COR_ELEMENT", "COR_QNT", "COR_QNT_SUPP",
             "COR_PROD_QTY_SUPP", "COR_LOAD_NUM", "COR_CURR_QNT", "COR_ITEM_PRICE", "COR_DISPATCHER"},
            {kPlant, order, customer, 0, 0, 1, 1, "B30", "B30", 0, 100.0, 30.0, 30.0, 3, 70.0, 600.0, 7});
    docket(kDocket, 1005, 10);
    // The customer number is used twice, as customer code and negated as invoice number: -3 with
    // -500 is the mark of a priced, not invoiced docket. The price parts are set to 0 rather than
    // left unset because uninvoicedValue adds them up in SQL, where one null makes the whole sum
    // of a row null.
    setDocket(kDocket,
              QStringLiteral("SHD_ORDER_PLANT = 3, SHD_ORDER_NO = %1, SHD_CUST_CODE = %2, "
                             "SHD_WALKIN_CUST_BR = 0, SHD_ITEM_PROD = 'B30', SHD_ITEM_PRICE = 6000, "
                             "SHD_RAW_MAT_COST = 2550, SHD_EXTRA_PRICE = 0, SHD_TRANS_PRICE = 0, "
                             "SHD_WAIT_PRICE = 0, SHD_ADDITIONALS_PRICE = 0, SHD_FIXED_PRICE = 'T', "
                             "SHD_INVOICE_BRANCH = -3, SHD_INVOICE_NO = -%2, SHD_TRANSPORTER = 55, "
                             "SHD_ADD_WATER_ON_SITE = 20, SHD_CUST_WAIT_TIME = 30, "
                             "SHD_PARTIAL_TRAN_CUST = 2, SHD_EXTERNAL_SUPP = 0, SHD_EXTRA_FACTOR = 0")
                  .arg(kOrder)
                  .arg(kCustomer));
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {70, "T-7"});
    insertRow("XQ_TRC_WORK_PLAN",
              {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_SD_PLANT", "TWP_SD_NUMBER"},
              {70, 0, 4, kPlant, kDocket});
    // A debit that the docket does not add up to, since its 6000 is worth 60. A test can so tell a
    // debit worked out anew from one left as it was.
    exec("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = 777");
}

void CounterTest::TearDown() {
    // Removes the recorder before the base fixture is taken down and before the list it writes to
    // is destroyed.
    Set_Report_Service(nullptr);
    DocketFormTest::TearDown();
}

// The assignments go into the statement as they are, so the caller quotes text values himself.
// They must hold no % followed by a digit, which the next arg() would replace. An unknown number
// changes no row and is not reported.
void CounterTest::setDocket(int number, const QString& assignments) {
    exec(QStringLiteral("update XQ_SHIP_DOCK set %1 where SHD_PLANT = %2 and SHD_NUMBER = %3")
             .arg(assignments)
             .arg(kPlant)
             .arg(number));
}

QVariant CounterTest::orderValue(const char* column, int order) {
    return scalar(QStringLiteral("select %1 from XQ_ORDERS where COR_PLANT = 3 and COR_NUMBER = %2")
                      .arg(QLatin1String(column))
                      .arg(order));
}

double CounterTest::debit(int customer) {
    return scalar(QStringLiteral(
                      "select DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1")
                      .arg(customer))
        .toDouble();
}

// Docket prices are in hundredths and the debit in whole units, so a sum of 6000 becomes 60. A
// customer without such dockets gives 0 through coalesce instead of null.
double CounterTest::uninvoicedValue(int customer) {
    return scalar(QStringLiteral("select coalesce(sum(SHD_ITEM_PRICE + SHD_EXTRA_PRICE + SHD_TRANS_PRICE + "
                                 "SHD_WAIT_PRICE + SHD_ADDITIONALS_PRICE), 0) from XQ_SHIP_DOCK where "
                                 "SHD_INVOICE_BRANCH = -3 and SHD_INVOICE_NO = -%1")
                      .arg(customer))
               .toDouble() /
           100;
}

// Gives -1 as long as no docket number was drawn, which tests use to show that a refused operation
// took none.
int CounterTest::counter11() {
    return int(Get_Counter(kPlant, CounterType::Dockets));
}

// Writes one text line per row with a bar after each field. The fixed sort order matters: without
// it equal contents could come back in another order and look like a change. A table missing from
// the list is not compared, so one that an operation starts to write has to be added here.
QString CounterTest::snapshot() {
    QString out;
    for (const char* sql :
         {"select * from XQ_SHIP_DOCK order by SHD_PLANT, SHD_NUMBER",
          "select * from XQ_SHD_ADDITION order by SDA_PLANT, SDA_NUMBER, SDA_TYPE, SDA_CODE",
          "select * from XQ_ORDERS order by COR_PLANT, COR_NUMBER",
          "select * from XQ_TRC_WORK_PLAN order by TWP_TRUCK_ID, TWP_SERIAL",
          "select * from XQ_SHD_PQNT order by SDQ_PLANT, SDQ_NUMBER, SDQ_RAW_MAT",
          "select * from XQ_SHD_EXPLAIN order by SDE_PLANT, SDE_NUMBER",
          "select * from XQ_SHD_REMARKS order by SDR_PLANT, SDR_NUMBER",
          "select * from XQ_SHD_DRIVERS order by SDD_PLANT, SDD_NUMBER",
          "select SUPPLIER_CUSTOMER_CODE, DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS order by 1",
          "select * from XQ_COUNTERS order by BRANCH, COUNTER_TYPE"}) {
        TQZRZQQuery q;
        q.setSqlText(QString::fromLatin1(sql));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i)
                out += q.Fields(i).AsString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}
