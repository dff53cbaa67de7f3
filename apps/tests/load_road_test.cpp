// The road of one load through both programs on one database: the dispatcher's order and load request
// written by the office's own save routines, the plant server started as a program of its own on the
// same database, the database-linked unit's controller played by this test (it writes the request
// and the unit's silo lines as the controller does), then the docket built once and priced, the
// stock posted and the order's supplied quantity moved.
//
// The figures of the road, worked by hand:
//  - the order: 30 of B30 at 95.50 a unit; one load of 8;
//  - the docket's price: 8 x 95.50 = 764.00, stored in hundredths as 76400;
//  - the mix of book 1 per unit: 300, 800, 1000, 150 of raw materials 1 to 4; the controller reports
//    what it weighed on the unit's four silos: 2400, 6400, 8000, 1200 (8 x the mix);
//  - the stock: one issue line per weighed material, 4 lines, their quantities those weighed;
//  - the order: 1 load, 8 supplied; the account's uninvoiced dockets 764.00 with VAT at 17%:
//    764.00 + 129.88 = 893.88;
//  - the periodic invoice: 764.00 and VAT at 17% (129.88) = 893.88; the docket marked with it;
//  - the receipt: 893.88 in cash, allocated whole to the invoice, which is then paid; the account
//    owes nothing for the load any more: its uninvoiced dockets 0, its invoices less receipts 0.

#include "billing/invoices/periodic_invoicing.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/tests/receipt_fixture.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "links/tests/udp_peer.h"
#include "links/udp_frames.h"
#include "orders/entry/order_save.h"
#include "orders/forms/cus_order_form.h"
#include "orders/forms/orders_forms.h"
#include "orders/forms/shd_temp_form.h"
#include "orders/requests/load_request_entry.h"
#include "orders/requests/load_request_save.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/plant_context.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/event_pump.h"
#include "testsupport/pellux_process.h"
#include "testsupport/pg_server.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <cmath>
#include <functional>

namespace load_road_test {

constexpr int kDbUnit = 5;  // the database-linked unit of the test plant
constexpr int kUdpUnit = 3; // the unit linked to its controller over UDP
constexpr double kPrice = 95.50;
constexpr int kContract = 40;
constexpr int kCompanyRow = 1;

class LoadRoad : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        if (HasFatalFailure())
            return;
        putItemMix();
        // The plant server keeps the real time, and clears requests a day old: the office works on the
        // same clock.
        clock->set(QDateTime::currentDateTime());
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
        // The plant server serves the units of the database-linked type.
        Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
        Put_INI("CONCRETE", "KELVANE_BU_TYPE", "11");
        // The office enters its own load: none of the fixture's stands waiting.
        exec("delete from XQ_SHD_TEMP");
        putOfficeRows();
        restartProcessState();
    }
    void TearDown() override {
        stopPellux();
        PlantTest::TearDown();
    }

    // What the office's checks read: the customer active with credit, the contract, the item in book
    // 1 of the unit, the order statuses that supply.
    void putOfficeRows() {
        // Invoiced by the month, VAT type 1, paid in 30 days, no break of its invoices.
        Insert_Row(
            "XQ_SUP_CUS",
            {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CUSTOMERS_STATUS", "MAXIMUM_CREDIT",
             "ADDITIONAL_CREDIT", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT", "DEBIT_DELAYED_CHEQUE",
             "INTERNAL_EXTERNAL", "CST_PAYMENT_MODE", "CST_PAYMENT_TERM", "VAT_TYPE_CODE", "CST_BREAK_ITEM",
             "OPENING_BALANCE_DATE"},
            {kCustomer, "Harbour Works", "T", 1, 100000.0, 0.0, 0.0, 0.0, 0.0, "F", 3, 30, 1, "0", 0.0});
        Insert_Row("XQ_SITES",
                   {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME",
                    "SITE_STATUS", "SITE_CONTRACT"},
                   {0, kCustomer, kSite, 30, 1, kContract});
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE", "CTR_PRICE_INCLUDE_VAT"},
                   {kContract, 1, "T", "F"});
        // The company of the plant and its rounding; the plant issues invoices whose balance the
        // account counts.
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ROUND_RULE",
                    "B_P_ROUND_FACTOR"},
                   {kCompanyRow, "Company", "T", kCompanyRow, "R", 0.01});
        exec(QStringLiteral("update XQ_BR_PL set B_P_AUTHORIZED_DEALED = 1 where B_P_NUM = %1").arg(kPlant));
        // A produced item (production code 1: the request waits for a unit), weighed on no scale.
        exec(QStringLiteral(
                 "update XQ_ITEMS set ITM_PRODUCTION_CODE = 1, ITM_WEIGH_ON_ENTRY = 'F', "
                 "ITM_WEIGH_ON_EXIT = 'F', ITM_TAX_CODE = 0, UN_TAXED = 'F', ITM_TRNS_GRP_C = 0 where "
                 "ITEM_CODE = '%1'")
                 .arg(QLatin1String(kItem)));
        Put_Tax_Code_Line(1, 170000);
        Put_Value_Line(106, 30, "30 days", {{"Days", 30}});
        Put_Receipt_Payment_Types(0);
        Put_Value_Line(102, 1, "Active", {{"OK", true}, {"EXCEED_MAX_CREDIT", false}});
        Put_Value_Line(3210, 1, "Active", {{"ACTIVE", true}});
        Put_Value_Line(104, 1, "Active", {{"OK", true}});
        Put_Value_Line(3005, 1, "Active", {{"ACTIVE", true}});
        Put_Value_Line(3220, 10, "Active", {{"SUPPLY", true}});
        Put_Value_Line(3214, 0, "Default", {{"SETUP_TIME", 0}, {"UNIT_POURING_TIME", 0}});
        Insert_Row("XQ_BATCH_BOOK_ITEMS",
                   {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
                    "BBI_BATCH_UNIT", "BBI_STATUS"},
                   {1, kItem, 0, 0, 0, 0, 1});
    }

    // The order as the order form's save writes it, in place of the fixture's: the same order, with its
    // price, under a number the save draws.
    int enterOrder() {
        auto order = Read_Order(kPlant, kOrder);
        EXPECT_TRUE(order.has_value());
        if (!order)
            return 0;
        exec("delete from XQ_ACTIVE_ORDER");
        exec("delete from XQ_ORDERS");
        CustomerOrderSave save;
        save.order = *order;
        save.order.number = Draw_Order_Number(kPlant);
        save.order.createDate = Now();
        save.order.reqDate = Now().addDays(1.0 / 24);
        save.order.itemPrice = kPrice;
        save.order.contract = kContract;
        save.order.loadNum = 0;
        save.order.qntSupp = 0;
        Write_Customer_Order(save);
        return save.order.number;
    }

    // The load request as the load request form's "Ok" saves it: the proposal for the order with a
    // truck (by default the first), sent to the unit given.
    LoadRequestSaveResult enterLoad(int orderNumber, int unit, const Truck& truck = trucks().first()) {
        const auto o = Propose_Load_Request(kPlant, orderNumber, truck.id, Now().addDays(10.0 / 1440),
                                            Now().addDays(20.0 / 1440), Now().addDays(50.0 / 1440));
        EXPECT_TRUE(o.has_value());
        if (!o)
            return {};
        LoadRequestSave s;
        s.v = o->values;
        s.v.SDT_DISPATCHER = kDispatcher;
        s.v.SDT_REQ_PLANT = kPlant;
        s.v.SDT_REQ_Batch_TERMINAL = unit;
        s.v.SDT_RETURN_TO_PLANT = kPlant;
        s.v.SDT_QNT = kLoadQnt;
        s.v.SDT_PROD_QNT = kLoadQnt;
        s.v.SDT_BATCH_BOOK = 1;
        s.pickedStart = s.v.SDT_REQ_DATETIME;
        s.truckQnt = 10;
        s.includeTransport = o->bCOR_INCLUDE_TRANS;
        s.prodItemText = kItem;
        s.siteText = QString::number(kSite);
        s.customerText = QString::number(kCustomer);
        s.localPlant = kPlant;
        s.localDispatcher = kDispatcher;
        s.regionalDispatcher = kMasterDispatcher;
        return Save_Load_Request(s);
    }

    // A plant server, built beside this test, on this test's database; root is its installation (its
    // lock and run files), by default this test's.
    QProcess* startPellux(const QString& root = {}) {
        bool started = false;
        servers.push_back(Start_Pellux(QStringLiteral(SOVRANE_PELLUX_PROGRAM),
                                       root.isEmpty() ? path(QString()) : root, iniPath(), true, &started));
        EXPECT_TRUE(started) << servers.back()->errorString().toStdString();
        return servers.back().get();
    }
    // The plant's operator station as the README starts it: Pellux with an ini file of its own whose
    // CONCRETE/OPERATOR_STATION is "T", here beside the server on the same installation, at the
    // terminal the office addressed the UDP unit's load to.
    QProcess* startStation() {
        // The station's own keys go into a copy of the server's ini: the server's file is never written
        // meanwhile, since a server just started may be reading it (and would take itself for a station).
        const QString stationIni = writeFile("station.ini", readBytes(iniPath()));
        Reset_INI({QStringLiteral("prog"), stationIni});
        Put_INI("CONCRETE", "OPERATOR_STATION", "T");
        Put_INI("CONCRETE", "BATCH_TERMINAL", QString::number(kUdpUnit));
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt-station.log"));
        Put_INI("GENERAL", "LOG_QZR_ERR", path("err-station.log"));
        Put_INI("GENERAL", "LOG_QZR_ZQ", path("main-station.log"));
        Reset_INI({QStringLiteral("prog"), iniPath()});
        bool started = false;
        servers.push_back(Start_Pellux(QStringLiteral(SOVRANE_PELLUX_PROGRAM), path(QString()), stationIni,
                                       false, &started));
        EXPECT_TRUE(started) << servers.back()->errorString().toStdString();
        return servers.back().get();
    }
    // The operator presses a button of the station, through its input: refused while the button is
    // disabled, so the press is repeated until the station offers it or the time is up.
    bool press(QProcess& station, const QString& button, int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms && station.state() == QProcess::Running) {
            station.write(("press " + button + "\n").toUtf8());
            // Its answer among whatever else it prints.
            QString answer;
            while (answer.isEmpty() && station.waitForReadyRead(5000))
                while (station.canReadLine()) {
                    const QString line = QString::fromUtf8(station.readLine()).trimmed();
                    if (line.endsWith(QLatin1Char(' ') + button))
                        answer = line;
                }
            if (answer == QLatin1String("pressed ") + button)
                return true;
            QTest::qWait(300);
        }
        return false;
    }
    void stopPellux() {
        for (auto& p : servers)
            Stop_Pellux(*p);
        servers.clear();
        // And those the programs started again by themselves.
        Stop_Pellux_Processes(iniPath());
        Stop_Pellux_Processes(path(QStringLiteral("station.ini")));
    }
    // Whether a program runs on this test's installation, one restarted by itself included.
    bool anyProgramRuns() {
        return std::any_of(servers.begin(), servers.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; }) ||
               !Pellux_Processes(iniPath()).isEmpty() ||
               !Pellux_Processes(path(QStringLiteral("station.ini"))).isEmpty();
    }
    // An installation whose plant server serves the UDP-linked units, the test's unit linked to the
    // controller peer: its settings name the peer's port and a local port of its own.
    void serveUdpUnit(UdpPeer& controller) {
        Put_INI("CONCRETE", "KELVANE_BU_TYPE", "3");
        QUdpSocket free;
        ASSERT_TRUE(free.bind(QHostAddress::LocalHost, 0));
        const quint16 linkPort = free.localPort();
        free.close();
        Put_Trailer_Record({kUdpUnit, 0, 1, 0, kPlant}, {{"IP_PORT", int(controller.port())},
                                                         {"LOCAL_IP_PORT", int(linkPort)},
                                                         {"TIME_OUT", 3000},
                                                         {"ENABLE_BATCHS", true},
                                                         {"IP_ADDR", "127.0.0.1"},
                                                         {"MANUAL_ADDITIONS", false}});
        controller.setLinkPort(linkPort);
    }
    // Every unit of a station takes the loads of its terminal: here the UDP unit is the station's only
    // one, the plant's other units being database-linked, which the server serves.
    void stationDrivesTheUdpUnit() {
        exec(QStringLiteral("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 11 where BTU_PLANT = %1 and "
                            "BTU_NUMBER <> %2 and BTU_NUMBER <> %3")
                 .arg(kPlant)
                 .arg(kUdpUnit)
                 .arg(kDbUnit));
        Put_INI("CONCRETE", "KELVANE_BU_TYPE", "11");
    }
    // The frames the peer gets until one of them is the one wanted; the frames before it stay in got.
    bool receive(UdpPeer& controller, QStringList& got, const std::function<bool(const QString&)>& wanted,
                 int ms = 15000) {
        return pumpUntil(
            [&] {
                got << controller.take();
                return std::any_of(got.begin(), got.end(), wanted);
            },
            ms);
    }

    // The controller sends its report numbered so; the unit acknowledges it once it has kept it. The
    // frames the controller got until then, the acknowledgement last.
    QStringList reportAndWaitForAck(UdpPeer& controller, int number, const QString& report) {
        controller.sendFrame(QStringLiteral("M"), QStringLiteral("MSGID=%1,").arg(number) + report);
        const QString ack = QStringLiteral("A:") + With_Crc(QStringLiteral("MSGID=%1").arg(number));
        QStringList got;
        EXPECT_TRUE(receive(controller, got, [&](const QString& f) { return f == ack; }))
            << got.join(QLatin1Char('|')).toStdString() << pelluxReport();
        EXPECT_EQ(got.count(ack), 1) << got.join(QLatin1Char('|')).toStdString();
        return got;
    }

    // The controller's reports of the office's load weighed in one batch as asked (2400, 6400, 8000 and
    // 1200 on silos 1 to 4), discharged, the batch weighed and the load's end.
    static QStringList loadReports() {
        return {QStringLiteral("CMD=62,BATCHID=1"),
                QStringLiteral("CMD=51,SILO=1,BATCHID=1,TARGET=2400,QTY=2400"),
                QStringLiteral("CMD=51,SILO=2,BATCHID=1,TARGET=6400,QTY=6400"),
                QStringLiteral("CMD=51,SILO=3,BATCHID=1,TARGET=8000,QTY=8000"),
                QStringLiteral("CMD=51,SILO=4,BATCHID=1,TARGET=1200,QTY=1200"),
                QStringLiteral("CMD=53"),
                QStringLiteral("CMD=68"),
                QStringLiteral("CMD=69")};
    }
    // The controller sends the reports numbered on from `number`, each acknowledged once by the station,
    // and acknowledges what the station sends it meanwhile (the discharge command) past `acked`.
    void reportToStation(UdpPeer& controller, const QStringList& reports, int& number, int& acked) {
        for (const QString& report : reports) {
            SCOPED_TRACE(report.toStdString());
            ++number;
            const QStringList answer = reportAndWaitForAck(controller, number, report);
            for (const QString& f : answer)
                if (f.startsWith(QLatin1String("M:"))) {
                    const int id = Field_Value(Comma_Text_Split(f.mid(2)), QStringLiteral("MSGID")).toInt();
                    if (id > acked) {
                        controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=%1").arg(id));
                        acked = id;
                    }
                }
        }
    }

    // What the plant servers said and logged, for a failure's message.
    std::string pelluxReport() {
        QString text;
        for (auto& p : servers)
            text += Pellux_Report(*p);
        for (const char* log :
             {"zolt.log", "err.log", "zolt-station.log", "err-station.log", "main-station.log"})
            text += QStringLiteral("\n--- %1\n").arg(QLatin1String(log)) +
                    readLines(path(QLatin1String(log))).mid(-40).join(QLatin1Char('\n'));
        return text.toStdString();
    }

    // Waits, the events running, until the query's first value is at least the one wanted; false at
    // once when no server runs any more.
    bool waitFor(const QString& sql, double atLeast, int ms = 30000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            if (scalar(sql).toDouble() >= atLeast)
                return true;
            if (!anyProgramRuns())
                return false;
            QTest::qWait(100);
        }
        return false;
    }

    // The office's order and its load for a unit of the plant, by default the database-linked one, as
    // the office leaves it for the plant: no docket number, flagged as the form flags it.
    struct OfficeLoad {
        int order = 0, request = 0;
    };
    OfficeLoad enterOfficeLoad(int unit = kDbUnit) {
        OfficeLoad load;
        load.order = enterOrder();
        EXPECT_GT(load.order, 0);
        EXPECT_EQ(
            count(
                QStringLiteral("select count(*) from XQ_ACTIVE_ORDER where ACO_NUMBER = %1").arg(load.order)),
            1);
        const LoadRequestSaveResult saved = enterLoad(load.order, unit);
        EXPECT_TRUE(saved.saved) << sink->messages.join("\n").toStdString();
        load.request = saved.number;
        EXPECT_EQ(request(load.request, "SDT_SHD_NUM").toInt(), 0);
        EXPECT_EQ(request(load.request, "SDT_SHD_CREATED").toString(), "T");
        EXPECT_EQ(request(load.request, "SDT_STATUS").toInt(), 1);
        return load;
    }
    QString requestWhere(int req) const {
        return QStringLiteral(" from XQ_SHD_TEMP where SDT_DISPATCHER = %1 and SDT_DATE = %2")
            .arg(kDispatcher)
            .arg(req);
    }
    // The plant has prepared the unit's load: the request at 99, the mix of book 1 for the load's
    // quantity on the unit's silos.
    bool waitPrepared(int req, int unit) {
        if (!waitFor("select SDT_STATUS" + requestWhere(req), 99))
            return false;
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select BUS_REQ_QNT from XQ_BU_SILOS where BUS_PLANT = %1 and "
                                               "BUS_BU_NUMBER = %2 and BUS_NUM = 1")
                                    .arg(kPlant)
                                    .arg(unit))
                             .toDouble(),
                         300 * kLoadQnt);
        return true;
    }
    int docketsNumbered(int number) {
        return count(
            QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_PLANT = %1 and SHD_NUMBER = %2")
                .arg(kPlant)
                .arg(number));
    }
    // The controller: the load is done, with what it weighed on each silo (what was asked for).
    void reportProductionEnd(int req) {
        exec(QStringLiteral(
                 "update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = BUS_REQ_QNT, BUS_REQ_QNT_TOTAL = BUS_REQ_QNT "
                 "where BUS_PLANT = %1 and BUS_BU_NUMBER = %2")
                 .arg(kPlant)
                 .arg(kDbUnit));
        setRequest(req, "SDT_STATUS = 10000");
    }
    // What the controller weighs of each raw material for a load: what was asked for.
    struct Weighing {
        int rawMat;
        double qnt;
    };
    static constexpr Weighing kWeighed[] = {{1, 2400}, {2, 6400}, {3, 8000}, {4, 1200}};
    // The weighed quantity of a raw material on a docket.
    double weighed(int docketNumber, int rawMat) {
        return scalar(QStringLiteral("select sum(SDQ_REAL_QNT) from XQ_SHD_PQNT where SDQ_PLANT = %1 and "
                                     "SDQ_NUMBER = %2 and SDQ_RAW_MAT = %3")
                          .arg(kPlant)
                          .arg(docketNumber)
                          .arg(rawMat))
            .toDouble();
    }
    // One docket for the load, its weighed quantities and their stock once each, the order one load on.
    void expectBuiltOnce(int number, int orderNumber) {
        EXPECT_EQ(count("select count(*) from XQ_SHIP_DOCK"), 1) << "one docket for one load";
        EXPECT_EQ(docket(number, "SHD_ORDER_NO").toInt(), orderNumber);
        EXPECT_DOUBLE_EQ(docket(number, "SHD_QNT").toDouble(), kLoadQnt);
        EXPECT_EQ(docket(number, "SHD_ITEM_PRICE").toLongLong(), 76400) << "8 x 95.50";
        for (const auto& w : kWeighed) {
            SCOPED_TRACE(w.rawMat);
            EXPECT_DOUBLE_EQ(weighed(number, w.rawMat), w.qnt);
        }
        EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT"), 4);
        EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 0"), 4);
        const QString order = QStringLiteral(" from XQ_ORDERS where COR_PLANT = %1 and COR_NUMBER = %2")
                                  .arg(kPlant)
                                  .arg(orderNumber);
        EXPECT_EQ(count("select COR_LOAD_NUM" + order), 1);
        EXPECT_DOUBLE_EQ(scalar("select COR_QNT_SUPP" + order).toDouble(), kLoadQnt);
        EXPECT_NEAR(customer("DEBIT_SHIPING_DOCUMENTS"), 893.88, 0.005) << "the docket's value with its VAT";
    }

    // The plant with the test as the database-linked unit's controller: Pellux prepares the request,
    // the controller reports the discharge, the plant numbers and builds the docket, the load ends and
    // the request goes. Returns the docket's number (0 after a failure).
    int produceOnDatabaseUnit(int req) {
        startPellux();
        if (HasFailure())
            return 0;
        // The controller picks the released request: its unit's number on the row.
        setRequest(req, QStringLiteral("SDT_PROD_UNIT = %1").arg(kDbUnit));
        const QString where = requestWhere(req);
        // The request waits for the controller at 99, with the mix of book 1 on the unit's silos.
        EXPECT_TRUE(waitPrepared(req, kDbUnit)) << pelluxReport();
        if (HasFailure())
            return 0;
        // The truck is being loaded: the plant numbers the docket, and its docket step builds it once.
        setRequest(req, "SDT_STATUS = 100");
        EXPECT_TRUE(waitFor("select SDT_SHD_NUM" + where, 1)) << pelluxReport();
        const int number = request(req, "SDT_SHD_NUM").toInt();
        EXPECT_TRUE(waitFor(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_PLANT = %1 and "
                                           "SHD_NUMBER = %2")
                                .arg(kPlant)
                                .arg(number),
                            1))
            << pelluxReport();
        // The plant ends the load: the request goes once its quantities are stored.
        reportProductionEnd(req);
        EXPECT_TRUE(waitFor("select 1 - count(*)" + where, 1)) << pelluxReport();
        stopPellux();
        return HasFailure() ? 0 : number;
    }

    // The office, the day the plant made the load: the periodic invoice of the docket's day,
    // 764.00 + 129.88 (17 %) = 893.88, the docket marked with it; then 893.88 in cash allocated whole to
    // the invoice: paid, and the account owes nothing for the load.
    void invoiceAndSettle(int number) {
        // The head office holds the plant's data (the plant server, offline, had marked it not collected).
        exec("update XQ_BR_PL set B_P_LAST_DAILY_PROC = 999999");
        const double day = std::floor(docket(number, "SHD_DATE").toDouble());
        PeriodicRunRequest run;
        run.company = QString::number(kCompanyRow);
        run.plantFrom = run.plantTo = QString::number(kPlant);
        run.start = DateTime(day);
        run.end = DateTime(day + 0.99999);
        run.invoiceDate = DateTime(day + 0.5);
        const PeriodicRunResult invoiced = Run_Periodic_Invoicing(run);
        ASSERT_EQ(invoiced.end, PeriodicRunEnd::Finished) << sink->messages.join("\n").toStdString();
        ASSERT_EQ(invoiced.invoices.Count(), 1);
        const TMyInvoice invoice = invoiced.invoices.record(0);
        EXPECT_EQ(invoice.Cust_No, kCustomer);
        EXPECT_NEAR(invoice.INVOICE_TOTAL, 893.88, 0.005) << "764.00 + 17%";
        const QString invoiceWhere =
            QStringLiteral(" from XQ_INVOICES where INV_TYPE = %1 and INV_BRANCH_NO = %2 and "
                           "INVOICE_NO = %3")
                .arg(invoiced.invoiceType)
                .arg(invoice.Invoice_BRANCH)
                .arg(invoice.INVOICE_NO);
        EXPECT_NEAR(scalar("select INVOICE_TOTAL" + invoiceWhere).toDouble(), 893.88, 0.005);
        EXPECT_EQ(docket(number, "SHD_INVOICE_NO").toInt(), invoice.INVOICE_NO);
        EXPECT_EQ(docket(number, "SHD_INVOICE_BRANCH").toInt(), invoice.Invoice_BRANCH);
        EXPECT_NEAR(customer("DEBIT_SHIPING_DOCUMENTS"), 0, 0.005) << "the docket is on the invoice now";
        EXPECT_NEAR(customer("DEBIT_INVOICE_RECEIPT"), 893.88, 0.005);

        ReceiptGridRow cash;
        cash.lineNo = 1;
        cash.payType = QStringLiteral("1");
        cash.amount = 893.88;
        cash.currency = QStringLiteral("0");
        cash.dueDate = DateTime(day);
        ReceiptEntry entry;
        entry.branch = kPlant;
        entry.account = kCustomer;
        entry.dateOf = DateTime::fromDate(QDate::currentDate());
        entry.rows = {cash};
        Trecordlist allocation;
        allocation.AddRecord(QString(), invoiced.invoiceType, invoice.Invoice_BRANCH, invoice.INVOICE_NO, 0,
                             893.88, 0, 10);
        int receipt = 0;
        Create_Receipt(entry, allocation, receipt);
        ASSERT_GT(receipt, 0);
        EXPECT_NEAR(scalar("select INV_TOTAL_PAID" + invoiceWhere).toDouble(), 893.88, 0.005);
        EXPECT_EQ(count("select INV_STATUS" + invoiceWhere) / 10, 2) << "paid";
        EXPECT_NEAR(
            scalar(QStringLiteral("select sum(LNK_AMOUNT) from XQ_INV_RCT_LINK where LNK_INVOICE_NO = %1")
                       .arg(invoice.INVOICE_NO))
                .toDouble(),
            893.88, 0.005);
        EXPECT_NEAR(customer("DEBIT_INVOICE_RECEIPT"), 0, 0.005);
    }

    QVariant request(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                          .arg(QLatin1String(column))
                          .arg(kDispatcher)
                          .arg(number));
    }
    void setRequest(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(kDispatcher)
                 .arg(number));
    }
    QVariant docket(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHIP_DOCK where SHD_PLANT = %2 and SHD_NUMBER = %3")
                          .arg(QLatin1String(column))
                          .arg(kPlant)
                          .arg(number));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    double customer(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(QLatin1String(column))
                          .arg(kCustomer))
            .toDouble();
    }

    std::vector<std::unique_ptr<QProcess>> servers;
};

TEST_P(LoadRoad, OfficeLoadBecomesOnePricedDocketWithItsStock) {
    const OfficeLoad load = enterOfficeLoad();
    ASSERT_FALSE(HasFailure());
    const int number = produceOnDatabaseUnit(load.request);
    ASSERT_GT(number, 0);
    expectBuiltOnce(number, load.order);
    invoiceAndSettle(number);
}

// The same load with the faults a plant lives with: the controller silent for a while, the plant
// server killed outright once the docket is numbered and started again, and a second server of
// another installation on the same database beside it. The load is still built once.
TEST_P(LoadRoad, KilledServerAndASecondServerStillBuildTheLoadOnce) {
    const OfficeLoad load = enterOfficeLoad();
    ASSERT_FALSE(HasFailure());
    const int req = load.request;
    const QString where = requestWhere(req);
    QProcess* first = startPellux();
    ASSERT_FALSE(HasFailure());
    setRequest(req, QStringLiteral("SDT_PROD_UNIT = %1").arg(kDbUnit));
    ASSERT_TRUE(waitFor("select SDT_STATUS" + where, 99)) << pelluxReport();

    // The controller says nothing for a few of the server's cycles: the request waits as it is.
    QTest::qWait(2000);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 0);

    setRequest(req, "SDT_STATUS = 100");
    ASSERT_TRUE(waitFor("select SDT_SHD_NUM" + where, 1)) << pelluxReport();
    const int number = request(req, "SDT_SHD_NUM").toInt();
    first->kill(); // SIGKILL: whatever the server was doing is left as it was
    ASSERT_TRUE(first->waitForFinished(10000));

    // Started again on its installation, and a second server beside it.
    startPellux();
    startPellux(path(QStringLiteral("second")));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitFor(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_PLANT = %1 and "
                                       "SHD_NUMBER = %2")
                            .arg(kPlant)
                            .arg(number),
                        1))
        << pelluxReport();
    reportProductionEnd(req);
    ASSERT_TRUE(waitFor("select 1 - count(*)" + where, 1)) << pelluxReport();
    // A few more cycles of both: nothing more comes of the ended load.
    QTest::qWait(1200);
    for (size_t i = 1; i < servers.size(); ++i)
        EXPECT_EQ(servers[i]->state(), QProcess::Running) << "server " << i << " ran beside the other";
    stopPellux();
    expectBuiltOnce(number, load.order);
}

// Received files that crashed the plant server at every start (tables nested 3000 deep in a customer
// file, also under a root whose attribute names an undeclared namespace prefix) or kept it importing for
// minutes (a row of 120,000 fields under such a root): the running server sets each aside with its
// reason, imports the file after them and runs on.
TEST_P(LoadRoad, TheServerSetsAsideADeepReceivedFileAndRunsOn) {
    Put_INI("CONCRETE", "Comm_Type", "ONLINE");
    Put_INI("XJT_FTP", "LCLDIR", path("ex"));
    Put_INI("CONCRETE", "Cust_XML_I", "41");
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9400, "XQ_CONTRACTS"});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, 9400});
    const auto deep = [](const QByteArray& root) {
        QByteArray text = root;
        for (int i = 0; i < 3000; ++i)
            text += "<T TblName='XQ_CONTRACTS'>";
        text += "<NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>60</CTR_NUMBER></NEW_ROW>";
        for (int i = 0; i < 3000; ++i)
            text += "</T>";
        return text + "</QZRDb>";
    };
    QByteArray wide = "<QZRDb x:y='1'><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' "
                      "IsKey='T'>62</CTR_NUMBER>";
    for (int i = 0; i < 120000; ++i)
        wide += QStringLiteral("<F%1 TypeId='4'>1</F%1>").arg(i).toUtf8();
    wide += "</NEW_ROW></T></QZRDb>";
    const struct {
        const char* file;
        QByteArray content;
        const char* reason;
    } refused[] = {
        {"C_1.XML", deep("<QZRDb>"), "its elements nest deeper than 64 levels"},
        {"C_2.XML", deep("<QZRDb x:y='1'>"), "its elements nest deeper than 64 levels"},
        {"C_3.XML", wide, "a row has more than"},
    };
    for (const auto& r : refused)
        writeFile(QStringLiteral("ex/RCV/") + r.file, r.content);
    writeFile("ex/RCV/C_9.XML", "<QZRDb><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' "
                                "IsKey='T'>61</CTR_NUMBER></NEW_ROW></T></QZRDb>");

    QProcess* server = startPellux();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitFor("select count(*) from XQ_CONTRACTS where CTR_NUMBER = 61", 1)) << pelluxReport();
    EXPECT_EQ(scalar("select count(*) from XQ_CONTRACTS where CTR_NUMBER in (60, 62)").toInt(), 0);
    for (const auto& r : refused)
        EXPECT_TRUE(QString::fromUtf8(readBytes(path(QStringLiteral("ex/RCV_FAILURE/") + r.file + ".REASON")))
                        .startsWith(r.reason))
            << r.file;
    QTest::qWait(1200); // a few more cycles
    EXPECT_EQ(server->state(), QProcess::Running) << pelluxReport();
    EXPECT_TRUE(readLines(path("zolt.log")).filter("Main Cycle Exception").isEmpty()) << pelluxReport();
}

SOVRANE_DB_TEST(LoadRoad);

// The load of a unit linked to its controller over UDP, the controller a peer on the wire: the plant
// server of an installation serving that link type connects the unit to the port its settings name,
// announces the unit once the controller answers, prepares the office's load for it and takes the
// controller's reports of the load in their order, each acknowledged once.
TEST_P(LoadRoad, UdpLinkedUnitMeetsItsControllerOnTheWire) {
    UdpPeer controller;
    serveUdpUnit(controller);
    ASSERT_FALSE(HasFatalFailure());
    const OfficeLoad load = enterOfficeLoad(kUdpUnit);
    ASSERT_FALSE(HasFailure());
    const int req = load.request;
    startPellux();
    ASSERT_FALSE(HasFailure());

    // The link asks to connect, as a client with the system id 01 that has had nothing acknowledged.
    const QString connect = QStringLiteral("C:") + With_Crc(QStringLiteral("MSGID=0,SYS=01,CMD=11"));
    QStringList got;
    ASSERT_TRUE(receive(controller, got, [&](const QString& f) { return f == connect; })) << pelluxReport();

    // The controller answers; the unit announces its plant and itself in the first data message.
    controller.sendFrame(QStringLiteral("C"), QStringLiteral("MSGID=0,CMD=12"));
    got.clear();
    ASSERT_TRUE(receive(controller, got, [](const QString& f) { return f.startsWith(QLatin1String("M:")); }))
        << pelluxReport();
    const QString announcement = *std::find_if(
        got.begin(), got.end(), [](const QString& f) { return f.startsWith(QLatin1String("M:")); });
    const QStringList fields = Comma_Text_Split(announcement.mid(2));
    EXPECT_EQ(Field_Value(fields, "MSGID"), "1");
    EXPECT_EQ(Field_Value(fields, "CMD"), "20");
    EXPECT_EQ(Field_Value(fields, "PLANT"), QString::number(kPlant));
    EXPECT_EQ(Field_Value(fields, "PLANT_DESC"), "North plant");
    EXPECT_EQ(Field_Value(fields, "BU"), QString::number(kUdpUnit));
    EXPECT_EQ(Field_Value(fields, "BU_DESC"), "UDP unit");
    // Acknowledged, the announcement is not sent again.
    controller.exchangeFrame(QStringLiteral("A"), QStringLiteral("MSGID=1"));

    // The controller's reports, numbered from 1: each is acknowledged by its number.
    int number = 0;
    for (const QString& report : loadReports()) {
        SCOPED_TRACE(report.toStdString());
        ++number;
        const QStringList answer = reportAndWaitForAck(controller, number, report);
        EXPECT_TRUE(answer.filter(QStringLiteral("MSGID=1,CMD=20")).isEmpty()) << "announced once";
    }
    for (const auto& p : servers)
        EXPECT_EQ(p->state(), QProcess::Running) << pelluxReport();
    // The server's unit, without an operator, takes no load of its own: the office's load still waits
    // at its terminal, held by no unit.
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 1);
    EXPECT_EQ(request(req, "SDT_PROD_UNIT").toInt(), 0);

    // The server only follows the unit: its tab has no buttons, and a load over this link starts from
    // the operator. The plant runs the unit from its operator station instead, a Pellux started as the
    // README says on the same installation, and its server serves the database-linked units and builds
    // every docket.
    stopPellux();
    controller.take();
    stationDrivesTheUdpUnit();
    startPellux();
    QProcess* station = startStation();
    ASSERT_FALSE(HasFailure());

    // The station's link connects and announces the unit, as the server's did.
    got.clear();
    ASSERT_TRUE(receive(controller, got, [&](const QString& f) { return f == connect; })) << pelluxReport();
    controller.sendFrame(QStringLiteral("C"), QStringLiteral("MSGID=0,CMD=12"));
    const auto announces = [](const QString& f) { return f.contains(QLatin1String(",CMD=20,")); };
    got.clear();
    ASSERT_TRUE(receive(controller, got, announces)) << pelluxReport();
    EXPECT_TRUE(got.filter(QStringLiteral("M:MSGID=1,CMD=20,")).size() == 1) << got.join('|').toStdString();
    controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=1"));
    // The controller restarts and connects again: the unit is announced again on the new connection.
    controller.sendFrame(QStringLiteral("C"), QStringLiteral("MSGID=0,CMD=11"));
    got.clear();
    ASSERT_TRUE(receive(controller, got, announces)) << pelluxReport();
    EXPECT_TRUE(got.filter(QStringLiteral("M:MSGID=2,CMD=20,")).size() == 1) << got.join('|').toStdString();
    controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=2"));

    // The station's unit takes the load waiting at its terminal, its cycle prepares it (99) and offers
    // its start; the operator presses "Start".
    ASSERT_TRUE(waitPrepared(req, kUdpUnit)) << pelluxReport();
    EXPECT_EQ(request(req, "SDT_PROD_UNIT").toInt(), kUdpUnit);
    ASSERT_TRUE(press(*station, QStringLiteral("Btn_Start_XQ11_%1").arg(kUdpUnit))) << pelluxReport();
    ASSERT_TRUE(waitFor("select SDT_STATUS" + requestWhere(req), 199)) << pelluxReport();
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199) << "started in operator mode";
    EXPECT_EQ(request(req, "SDT_PROD_UNIT").toInt(), kUdpUnit);
    const int ticket = request(req, "SDT_PHYSICAL_NUM").toInt();
    EXPECT_GT(ticket, 0);

    // The load on the wire: the load's fields, then per silo asked for, in the order of the unit's silo
    // lines, its quantity per unit (the mix of book 1: 300, 800, 1000, 150, asked for 8 units: 2400 / 8 =
    // 300 and so on), its weighing order and discharge method.
    const auto isLoad = [](const QString& f) { return f.contains(QLatin1String(",CMD=21,")); };
    got.clear();
    ASSERT_TRUE(receive(controller, got, isLoad)) << got.join(QLatin1Char('|')).toStdString();
    const QStringList load21 = Comma_Text_Split(std::find_if(got.begin(), got.end(), isLoad)->mid(2));
    const QStringList expected{QStringLiteral("CMD=21"),
                               QStringLiteral("LOADID=%1").arg(ticket),
                               QStringLiteral("QTY=8"),
                               QStringLiteral("MIX=") + QLatin1String(kItem),
                               QStringLiteral("MIX_DESC=Concrete B30"),
                               QStringLiteral("TRUCK=%1").arg(trucks().first().id)};
    EXPECT_EQ(load21.mid(1, expected.size()), expected);
    const int perUnit[] = {300, 800, 1000, 150}; // of silos 1 to 4, one raw material each
    const QStringList silos = load21.mid(1 + expected.size(), 12);
    ASSERT_EQ(silos.size(), 12) << load21.join(',').toStdString();
    // In the order of the unit's silo lines (by weighing channel): each silo once, with its quantity.
    QStringList asked;
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        const QString qty = silos[line * 3];
        const int silo = qty.mid(3, qty.indexOf(QLatin1Char('=')) - 3).toInt();
        ASSERT_TRUE(silo >= 1 && silo <= 4) << qty.toStdString();
        EXPECT_EQ(qty, QStringLiteral("QTY%1=%2").arg(silo).arg(perUnit[silo - 1]));
        EXPECT_TRUE(silos[line * 3 + 1].startsWith(QLatin1String("WORDER=")));
        EXPECT_TRUE(silos[line * 3 + 2].startsWith(QLatin1String("DISCHARGE=")));
        asked << qty;
    }
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"QTY1=300", "QTY2=800", "QTY3=1000", "QTY4=150"}));
    const int msgId = Field_Value(load21, QStringLiteral("MSGID")).toInt();
    EXPECT_EQ(msgId, 3);
    EXPECT_EQ(load21.size(), 1 + expected.size() + 12 + 1)
        << "the message number, the fields and the check sum";
    controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=%1").arg(msgId));

    // The controller weighs the load in one batch and reports it as before; the station acknowledges
    // each report once and is acknowledged what it sends back (the discharge command).
    int acked = msgId;
    number = 0;
    reportToStation(controller, loadReports(), number, acked);

    // The end of production stored the weighed quantities under the request and numbered it; the
    // server's docket step builds the docket, and once the request has gone the station ends it.
    const QString where = requestWhere(req);
    ASSERT_TRUE(waitFor("select 1 - count(*)" + where, 1)) << pelluxReport();
    for (const auto& p : servers)
        EXPECT_EQ(p->state(), QProcess::Running) << pelluxReport();
    stopPellux();
    ASSERT_EQ(count("select count(*) from XQ_SHIP_DOCK"), 1) << pelluxReport();
    const int docketNumber = count("select SHD_NUMBER from XQ_SHIP_DOCK");
    EXPECT_EQ(docket(docketNumber, "SHD_PROD_UNIT").toInt(), kUdpUnit) << "ended by the station";
    EXPECT_GT(docket(docketNumber, "SHD_END_PROD").toDouble(), 0);
    EXPECT_EQ(count("select count(*) from XQ_BU_DRIVER"), 0) << "both programs gave their units up";
    // One docket of 8 at 95.50: 764.00, stored as 76400; the weighed 2400, 6400, 8000 and 1200 on it and
    // in stock once; the order one load and 8 on; 764.00 + 17% VAT = 893.88 owed for it.
    expectBuiltOnce(docketNumber, load.order);
}

// The plant's operator station killed outright (SIGKILL) in the middle of a load on the UDP unit, after
// the controller's first two weighings were acknowledged, and started again on its installation: it
// takes the load back with those weighings, the controller's further reports end it, and the server
// builds its one docket with all four weighings on it and in stock, each once.
TEST_P(LoadRoad, StationKilledInTheMiddleOfALoadEndsItWithEveryWeighing) {
    UdpPeer controller;
    serveUdpUnit(controller);
    ASSERT_FALSE(HasFatalFailure());
    stationDrivesTheUdpUnit();
    const OfficeLoad load = enterOfficeLoad(kUdpUnit);
    ASSERT_FALSE(HasFailure());
    const int req = load.request;
    startPellux();
    QProcess* station = startStation();
    ASSERT_FALSE(HasFailure());

    // The station connects and announces its unit; the controller answers as one that restarted with
    // nothing of its own acknowledged.
    const QString connect = QStringLiteral("C:") + With_Crc(QStringLiteral("MSGID=0,SYS=01,CMD=11"));
    const auto announces = [](const QString& f) { return f.contains(QLatin1String(",CMD=20,")); };
    const auto meet = [&](int controllerAcked) {
        QStringList got;
        EXPECT_TRUE(receive(controller, got, [&](const QString& f) { return f == connect; }))
            << pelluxReport();
        controller.sendFrame(QStringLiteral("C"), QStringLiteral("MSGID=%1,CMD=12").arg(controllerAcked));
        got.clear();
        EXPECT_TRUE(receive(controller, got, announces)) << pelluxReport();
        controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=1"));
    };
    meet(0);
    ASSERT_TRUE(waitPrepared(req, kUdpUnit)) << pelluxReport();
    ASSERT_TRUE(press(*station, QStringLiteral("Btn_Start_XQ11_%1").arg(kUdpUnit))) << pelluxReport();
    ASSERT_TRUE(waitFor("select SDT_STATUS" + requestWhere(req), 199)) << pelluxReport();
    QStringList got;
    ASSERT_TRUE(receive(controller, got, [](const QString& f) {
        return f.contains(QLatin1String(",CMD=21,"));
    })) << pelluxReport();
    controller.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=2"));

    // The batch starts and two silos are weighed; then the station is killed.
    const QStringList reports = loadReports();
    int number = 0, acked = 2;
    reportToStation(controller, reports.mid(0, 3), number, acked);
    QProcess* killed = station;
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(10000));
    controller.take();

    // Started again: a new connection, on which the controller goes on after the three reports the
    // station acknowledged, and the station numbers its own messages from 1 again.
    station = startStation();
    ASSERT_FALSE(HasFailure());
    meet(number);
    acked = 1;
    reportToStation(controller, reports.mid(3), number, acked);

    // The end stored every weighing; the server builds the docket, and the station lets the request go.
    ASSERT_TRUE(waitFor("select 1 - count(*)" + requestWhere(req), 1)) << pelluxReport();
    for (const auto& p : servers)
        if (p.get() != killed)
            EXPECT_EQ(p->state(), QProcess::Running) << pelluxReport();
    stopPellux();
    ASSERT_EQ(count("select count(*) from XQ_SHIP_DOCK"), 1) << pelluxReport();
    const int docketNumber = count("select SHD_NUMBER from XQ_SHIP_DOCK");
    expectBuiltOnce(docketNumber, load.order);
}

// The same load entered on the office's screens, as a dispatcher enters it: the order form opened as
// the board's "New Order" opens it, the customer, site, item, quantity, price and batch book typed key
// by key and left with Tab, "Ok" clicked; the load request form opened for the saved order as the
// board opens it, the database-linked unit's terminal chosen, the truck and the quantity typed, "Ok"
// clicked. From there the road is the office load's: the same docket, stock, order, invoice and
// receipt, with the figures worked in this file's header.

class LoadRoadOnForms : public LoadRoad {
protected:
    void SetUp() override {
        LoadRoad::SetUp();
        if (HasFatalFailure())
            return;
        // The order is the dispatcher's: none of the fixture's stands in the queue.
        exec("delete from XQ_ACTIVE_ORDER");
        exec("delete from XQ_ORDERS");
        // A new order of an active customer takes status 10, which supplies and queues the order.
        Put_Value_Line(3220, 10, "Active", {{"SUPPLY", true}, {"ACTIVE", true}});
        // The item is ordered by its unit; the installation asks no exposure level of an order.
        exec(QStringLiteral("update XQ_ITEMS set ITM_UNIT_CODE = 1 where ITEM_CODE = '%1'")
                 .arg(QLatin1String(kItem)));
        Put_INI("CONCRETE", "MUST_ENTER_EXPOSURE_LEVEL", "F");
        restartProcessState();
        Register_Orders_Forms();
        appContext().login.userId = 5;
    }
    void TearDown() override {
        appContext().modalHandler = nullptr;
        LoadRoad::TearDown();
    }

    template <class W> static W* field(QWidget* form, const char* name) {
        W* w = form->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shown and in front, so that its boxes take the focus as on the dispatcher's screen.
    static void bringUp(QDialog* d) {
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d)) << d->objectName().toStdString();
    }
    // Types into a box as a dispatcher does: into the box, its text typed over key by key, then Tab
    // out of it (which runs the box's exit).
    static void typeInto(QDialog* d, const char* name, const QString& text) {
        auto* box = field<QLineEdit>(d, name);
        if (!box)
            return;
        box->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(box->hasFocus()) << name << " is not where the dispatcher can type";
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus()) << name;
    }
    static void click(QDialog* d, const char* name) {
        auto* b = field<QAbstractButton>(d, name);
        if (!b)
            return;
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The order form for a new order, opened with the board's presets; the dispatcher fills it and
    // presses "Ok". The saved order's number, 0 when it was not saved.
    int typeOrder() {
        QStringList refused;
        appContext().modalHandler = [&](QDialog* d) {
            EXPECT_EQ(d->objectName(), kCusOrderForm);
            bringUp(d);
            typeInto(d, "Edt_Cus_Code", QString::number(kCustomer));
            typeInto(d, "Select_Site", QString::number(kSite));
            typeInto(d, "Edt_Item_Id", QLatin1String(kItem));
            typeInto(d, "Edt_Quantity", QStringLiteral("30"));
            typeInto(d, "Edt_price", QStringLiteral("95.50"));
            typeInto(d, "slct_batch_book", QStringLiteral("1"));
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
            sink->messages.clear();
            click(d, "Btn_Ok");
            refused = sink->messages;
            return d->result();
        };
        const OpenedForm order = Open_Form(kCusOrderForm,
                                           {{"COR_PLANT", 0},
                                            {"COR_NUMBER", 0},
                                            {"is_local", true},
                                            {"Update_Permission", true},
                                            {"Local_Plant", kPlant},
                                            {"Local_Dispatcher", kDispatcher},
                                            {"Regional_Dispatcher", kMasterDispatcher}},
                                           true);
        appContext().modalHandler = nullptr;
        EXPECT_TRUE(order.available);
        EXPECT_EQ(order.result, int(QDialog::Accepted)) << refused.join("|").toStdString();
        EXPECT_EQ(order.fields.value("COR_PLANT").toInt(), kPlant);
        return order.result == QDialog::Accepted ? order.fields.value("COR_NUMBER").toInt() : 0;
    }

    // The load request form for the order, opened as the board opens it for the order chosen; the
    // dispatcher sends it to the database-linked unit's terminal with the first truck and 8 of it.
    int typeLoad(int orderNumber) {
        DestinationList plants, terminals, dispatchers;
        TDestination_obj plant;
        plant.Btt_Plant = kPlant;
        plant.Dest_description = QStringLiteral("North plant");
        plants.append({QString::number(kPlant), plant});
        for (const BatchUnit& u : batchUnits()) {
            TDestination_obj t;
            t.Btt_Plant = kPlant;
            t.Btt_terminal = u.number;
            t.Dest_description = QStringLiteral("Terminal %1").arg(u.number);
            terminals.append({t.Dest_description, t});
        }
        QStringList refused;
        int opened = 0;
        appContext().modalHandler = [&](QDialog* d) {
            ++opened;
            EXPECT_EQ(d->objectName(), "Frm_SHD_TEMP");
            bringUp(d);
            click(d, "rdg_select_option_2"); // "Select Batch Terminal"
            const QString terminal = QStringLiteral("Terminal %1").arg(kDbUnit);
            for (QAbstractButton* b : field<QWidget>(d, "rdg_destination")->findChildren<QAbstractButton*>())
                if (b->text() == terminal)
                    QTest::mouseClick(b, Qt::LeftButton);
            typeInto(d, "Select_Truck", QString::number(trucks().first().id));
            typeInto(d, "Edt_Qnt", QStringLiteral("8"));
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
            sink->messages.clear();
            click(d, "btn_ok");
            refused = sink->messages;
            return d->result();
        };
        const int before = count("select count(*) from XQ_SHD_TEMP");
        Open_Shd_Temp(kPlant, orderNumber, 0, kPlant, kDispatcher, 0, 0, true, {}, {}, {}, &dispatchers,
                      &plants, &terminals);
        appContext().modalHandler = nullptr;
        EXPECT_EQ(opened, 1) << sink->messages.join("|").toStdString();
        EXPECT_TRUE(refused.isEmpty()) << refused.join("|").toStdString();
        EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), before + 1);
        return count(QStringLiteral("select max(SDT_DATE) from XQ_SHD_TEMP where SDT_DISPATCHER = %1")
                         .arg(kDispatcher));
    }
};

SOVRANE_DB_TEST(LoadRoadOnForms);

TEST_P(LoadRoadOnForms, DispatcherTypesTheOrderAndTheLoadAndThePlantPricesOneDocket) {
    const int orderNumber = typeOrder();
    ASSERT_GT(orderNumber, 0);
    const QString order = QStringLiteral(" from XQ_ORDERS where COR_PLANT = %1 and COR_NUMBER = %2")
                              .arg(kPlant)
                              .arg(orderNumber);
    EXPECT_EQ(count("select COR_CUST_CODE" + order), kCustomer);
    EXPECT_EQ(count("select COR_SITE" + order), kSite);
    // The site's contract prices the order; the order names a contract of its own only when one is
    // chosen on it.
    EXPECT_EQ(count("select COR_CONTRACT" + order), 0);
    EXPECT_DOUBLE_EQ(scalar("select COR_QNT" + order).toDouble(), kOrderQnt);
    EXPECT_DOUBLE_EQ(scalar("select COR_ITEM_PRICE" + order).toDouble(), kPrice);
    EXPECT_EQ(count("select COR_EXTRA_FACTOR" + order), 1) << "the batch book typed";
    EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_ACTIVE_ORDER where ACO_PLANT = %1 and "
                                   "ACO_NUMBER = %2")
                        .arg(kPlant)
                        .arg(orderNumber)),
              1);

    const int req = typeLoad(orderNumber);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(request(req, "SDT_ORDER_NO").toInt(), orderNumber);
    EXPECT_EQ(request(req, "SDT_REQ_PLANT").toInt(), kPlant);
    EXPECT_EQ(request(req, "SDT_REQ_BATCH_TERMINAL").toInt(), kDbUnit);
    EXPECT_EQ(request(req, "SDT_TRUCK_ID").toInt(), trucks().first().id);
    EXPECT_EQ(request(req, "SDT_TRUCK_NO").toString(), trucks().first().number);
    EXPECT_DOUBLE_EQ(request(req, "SDT_QNT").toDouble(), kLoadQnt);
    EXPECT_DOUBLE_EQ(request(req, "SDT_QNT_PROD").toDouble(), kLoadQnt);
    EXPECT_EQ(request(req, "SDT_BATCH_BOOK").toInt(), 1);
    EXPECT_EQ(request(req, "SDT_CONTRACT").toInt(), kContract);
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 0);
    EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 1) << "the item's production code";
    ASSERT_FALSE(HasFailure());

    // The plant: Pellux on the same database, the test as the unit's controller. One docket priced
    // 76400 (8 x 95.50), 4 stock lines of the weighed 2400, 6400, 8000 and 1200, the order at 1 load and
    // 8 supplied, the account's uninvoiced 893.88 (764.00 + 17%).
    const int number = produceOnDatabaseUnit(req);
    ASSERT_GT(number, 0);
    expectBuiltOnce(number, orderNumber);
    EXPECT_EQ(docket(number, "SHD_CONTRACT").toInt(), kContract) << "the site's contract, from the request";
    invoiceAndSettle(number);
}

// The UDP unit's controller on the wire through a fault of the plant's programs: it answers the link's
// connect request with the number of its own last acknowledged report, takes the link's messages in
// their order (a repeat of the last is acknowledged again), and sends its reports one at a time, each
// again every second until the link acknowledges it, as a controller that keeps to the link does.
class ReportingController {
public:
    explicit ReportingController(UdpPeer& peer) : m_peer(peer) {}

    void queue(const QString& report) { m_reports << report; }
    // Every queued report acknowledged.
    bool done() const { return m_reports.isEmpty(); }
    // The fields of the link's messages taken, in order.
    QStringList taken;

    // Handles what the link sent since the last step and sends the report in flight when it is due.
    void step() {
        for (const QString& frame : m_peer.take())
            handle(frame);
        if (m_reports.isEmpty() || (m_sent.isValid() && m_sent.elapsed() < 1000))
            return;
        m_peer.sendFrame(QStringLiteral("M"),
                         QStringLiteral("MSGID=%1,").arg(m_lastAcked + 1) + m_reports.first());
        m_sent.start();
    }

private:
    void handle(const QString& frame) {
        const QString body = frame.mid(2);
        QStringList fields;
        int number = 0;
        if (frame.startsWith(QLatin1String("C:"))) {
            if (Check_Connect_Frame(body, fields) != kFrameGood)
                return;
            // A program started again counts the link's messages from its connect request on.
            m_lastRcvd = Field_Value(fields, QStringLiteral("MSGID")).toInt();
            if (Field_Value(fields, QStringLiteral("CMD")) == QLatin1String("11"))
                m_peer.sendFrame(QStringLiteral("C"), QStringLiteral("MSGID=%1,CMD=12").arg(m_lastAcked));
            m_sent.invalidate(); // the report in flight goes again at once
        } else if (frame.startsWith(QLatin1String("M:"))) {
            if (Check_Rcvd_Frame(body, fields, number) != kFrameGood)
                return;
            if (number == m_lastRcvd + 1) {
                ++m_lastRcvd;
                taken << fields.mid(1).join(QLatin1Char(','));
            }
            if (number == m_lastRcvd)
                m_peer.sendFrame(QStringLiteral("A"), QStringLiteral("MSGID=%1").arg(number));
            else
                m_peer.sendFrame(QStringLiteral("N"), QStringLiteral("MSGID=%1,ERROR_CODE=0").arg(number));
        } else if (frame.startsWith(QLatin1String("A:"))) {
            if (Check_Rcvd_Frame(body, fields, number) != kFrameGood || m_reports.isEmpty() ||
                number != m_lastAcked + 1)
                return;
            m_lastAcked = number;
            m_reports.removeFirst();
            m_sent.invalidate();
        }
    }

    UdpPeer& m_peer;
    QStringList m_reports; // not yet acknowledged; the first is in flight
    int m_lastAcked = 0;   // of the reports
    int m_lastRcvd = 0;    // of the link's messages
    QElapsedTimer m_sent;
};

// The plant's database server stopped for 40 seconds in the middle of two loads, as a plant's server
// or its network goes down for a while: the plant server's load on its database-linked unit is
// discharged and numbered, the station's load on its UDP unit is started and weighed. The programs are
// back by themselves once the database answers again and end each load once, with one docket each.
class DatabaseOutage : public LoadRoad {
protected:
    void SetUp() override {
        // A database server of the test's own, which it stops and starts again.
        pgServer = std::make_unique<PrivatePgServer>();
        ASSERT_FALSE(pgServer->connection().isEmpty()) << pgServer->error().toStdString();
        pgEnv = std::make_unique<ScopedEnv>("SOVRANE_TEST_PG", pgServer->connection().toUtf8());
        LoadRoad::SetUp();
    }
    void TearDown() override {
        LoadRoad::TearDown();
        pgEnv.reset();
        pgServer.reset();
    }

    // Stops the database server for the time given, the events and the controller running meanwhile.
    void outage(int ms, ReportingController& controller) {
        closeDatabase();
        ASSERT_TRUE(pgServer->stop()) << pgServer->error().toStdString();
        QElapsedTimer down;
        down.start();
        pumpUntil(
            [&] {
                controller.step();
                return down.elapsed() >= ms;
            },
            ms + 1000);
        ASSERT_TRUE(pgServer->start()) << pgServer->error().toStdString();
        openDatabase(false);
    }

    std::unique_ptr<PrivatePgServer> pgServer;
    std::unique_ptr<ScopedEnv> pgEnv;
};

std::vector<DbKind> serverKinds() {
    std::vector<DbKind> kinds = Db_Test_Kinds();
    std::erase(kinds, DbKind::SQLite);
    return kinds;
}
// Only a database server goes away: the suite runs where the PostgreSQL tests run, on its own server.
INSTANTIATE_TEST_SUITE_P(Db, DatabaseOutage, ::testing::ValuesIn(serverKinds()), Db_Kind_Name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatabaseOutage);

TEST_P(DatabaseOutage, ThePlantComesBackAndEndsEachLoadOnce) {
    UdpPeer peer;
    serveUdpUnit(peer);
    ASSERT_FALSE(HasFatalFailure());
    // The server serves the database-linked units, the station the UDP unit (its plant's only one).
    Put_INI("CONCRETE", "KELVANE_BU_TYPE", "11");
    exec(QStringLiteral("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 11 where BTU_PLANT = %1 and "
                        "BTU_NUMBER <> %2")
             .arg(kPlant)
             .arg(kUdpUnit));
    const int order = enterOrder();
    ASSERT_GT(order, 0);
    const LoadRequestSaveResult serverLoad = enterLoad(order, kDbUnit);
    const LoadRequestSaveResult stationLoad = enterLoad(order, kUdpUnit, trucks().last());
    ASSERT_TRUE(serverLoad.saved && stationLoad.saved) << sink->messages.join("\n").toStdString();
    const int dbReq = serverLoad.number;
    const int udpReq = stationLoad.number;
    startPellux();
    QProcess* station = startStation();
    ASSERT_FALSE(HasFailure());
    ReportingController controller(peer);
    const auto stepUntil = [&](const std::function<bool()>& done, int ms) {
        return pumpUntil(
            [&] {
                controller.step();
                return done();
            },
            ms);
    };

    // The server's load: prepared, then discharged by its controller, which the server numbers.
    setRequest(dbReq, QStringLiteral("SDT_PROD_UNIT = %1").arg(kDbUnit));
    ASSERT_TRUE(waitPrepared(dbReq, kDbUnit)) << pelluxReport();
    setRequest(dbReq, "SDT_STATUS = 100");
    ASSERT_TRUE(waitFor("select SDT_SHD_NUM" + requestWhere(dbReq), 1)) << pelluxReport();
    const int serverDocket = request(dbReq, "SDT_SHD_NUM").toInt();

    // The station's load: started by the operator, sent to the controller, which starts the batch and
    // weighs it.
    ASSERT_TRUE(waitPrepared(udpReq, kUdpUnit)) << pelluxReport();
    ASSERT_TRUE(press(*station, QStringLiteral("Btn_Start_XQ11_%1").arg(kUdpUnit))) << pelluxReport();
    ASSERT_TRUE(
        stepUntil([&] { return !controller.taken.filter(QStringLiteral("CMD=21,")).isEmpty(); }, 20000))
        << pelluxReport();
    EXPECT_EQ(request(udpReq, "SDT_STATUS").toInt(), 199);
    for (const char* report :
         {"CMD=62,BATCHID=1", "CMD=51,SILO=1,BATCHID=1,TARGET=2400,QTY=2400",
          "CMD=51,SILO=2,BATCHID=1,TARGET=6400,QTY=6400", "CMD=51,SILO=3,BATCHID=1,TARGET=8000,QTY=8000",
          "CMD=51,SILO=4,BATCHID=1,TARGET=1200,QTY=1200"})
        controller.queue(QLatin1String(report));
    ASSERT_TRUE(stepUntil([&] { return controller.done(); }, 20000)) << pelluxReport();

    // The database goes for 40 seconds while the batch is discharged and ends: the controller keeps
    // reporting.
    for (const char* report : {"CMD=53", "CMD=68", "CMD=69"})
        controller.queue(QLatin1String(report));
    outage(40000, controller);
    ASSERT_FALSE(HasFatalFailure());

    // Back: the database-linked controller ends its load, the UDP controller's reports get through, and
    // both loads end.
    reportProductionEnd(dbReq);
    const auto ended = [&] {
        return count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE in (%1, %2)")
                         .arg(dbReq)
                         .arg(udpReq)) == 0;
    };
    // The station acknowledges the production end once it has ended the load.
    ASSERT_TRUE(stepUntil([&] { return ended() && controller.done(); }, 40000)) << pelluxReport();
    // Still running, both of them.
    EXPECT_FALSE(Pellux_Processes(iniPath()).isEmpty()) << "the server";
    EXPECT_FALSE(Pellux_Processes(path("station.ini")).isEmpty()) << "the station";
    stopPellux();

    // One docket each, with what was weighed on it.
    EXPECT_EQ(count("select count(*) from XQ_SHIP_DOCK"), 2) << pelluxReport();
    EXPECT_EQ(docketsNumbered(serverDocket), 1);
    EXPECT_EQ(docket(serverDocket, "SHD_PROD_UNIT").toInt(), kDbUnit);
    const int stationDocket =
        count(QStringLiteral("select SHD_NUMBER from XQ_SHIP_DOCK where SHD_PROD_UNIT = %1").arg(kUdpUnit));
    ASSERT_GT(stationDocket, 0) << pelluxReport();
    for (const auto& w : kWeighed) {
        SCOPED_TRACE(w.rawMat);
        EXPECT_DOUBLE_EQ(weighed(serverDocket, w.rawMat), w.qnt);
        EXPECT_DOUBLE_EQ(weighed(stationDocket, w.rawMat), w.qnt);
        // Both loads drawn from stock once each.
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(STTR_QNT) from XQ_STOCK_TRAN where STTR_TYPE = 0 "
                                               "and STTR_RAW_MAT_CODE = %1")
                                    .arg(w.rawMat))
                             .toDouble(),
                         -2 * w.qnt);
    }
}

} // namespace load_road_test
