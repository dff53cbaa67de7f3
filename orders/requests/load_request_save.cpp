#include "orders/requests/load_request_save.h"

#include "core/accounts/account_rows.h"
#include "core/app/app_load.h"
#include "core/books/batch_books.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/dispatch/dispatchers.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/dockets/docket_rows.h"
#include "core/money/customer_debt.h"
#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/settlement_service.h"
#include "core/sites/site_rows.h"
#include "core/trucks/trucks.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "engines/batch/batch_card.h"
#include "engines/pricing/item_price.h"
#include "orders/requests/load_request.h"
#include "orders/supply/active_orders.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

constexpr int kCustomerStatuses = 102;
constexpr int kContractStatuses = 104;
constexpr int kSiteStatuses = 3210;
constexpr int kExplainLength = 50;
constexpr int kWashingLogCode = 2204;
constexpr double kStartGraceDays = 0.005;        // 7.2 minutes
constexpr double kLeaveAfterStartDays = 0.0625;  // 1.5 hours
constexpr double kSameMoment = 0.5 / 86400000.0; // times are kept to the millisecond
constexpr int kHighestPricedResult = 10;
constexpr int kQuietValueReads = 3; // a missing value line or field reads as missing, without a message

QString word(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// A number typed into a box; 0 when it is none.
int typedNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

LoadRequestTimes Load_Request_Times(const LoadRequestValues& v) {
    LoadRequestTimes t;
    t.startPour = v.SDT_REQ_ARRIVE_ON_JOB;
    const int pouring = Get_Pouring_Time(v.SDT_TRUCK_ID, v.SDT_ORDER_PLANT, v.SDT_ORDER_NO, v.SDT_PROD_QNT);
    t.endPour = t.startPour.addDays(std::max(0, pouring) / 86400.0);
    const int washout = Get_Washout_Time(v.SDT_TRUCK_ID, v.SDT_ORDER_PLANT, v.SDT_ORDER_NO, v.tripKey());
    t.leaveSite = t.endPour.addDays(washout / 86400.0);
    const int trip = Get_Truck_Trip_Time(v.SDT_TRUCK_ID, v.SDT_REQ_PLANT, 0, v.SDT_ORDER_PLANT,
                                         v.SDT_ORDER_NO, v.tripKey(), t.leaveSite, false);
    t.back = t.leaveSite.addDays(trip / 1440.0);
    return t;
}

namespace {

// One save asks the time frames several times (its times, the next load's); the database is checked
// for them once, at the first.
class AdditionsPass {
public:
    AdditionsPass() : m_own(Begin_Additions_Pass()) {}
    ~AdditionsPass() {
        if (m_own)
            End_Additions_Pass();
    }
    AdditionsPass(const AdditionsPass&) = delete;
    AdditionsPass& operator=(const AdditionsPass&) = delete;

private:
    bool m_own;
};

// What a refusal leaves: its message (shown by the caller), and where the focus goes.
struct Refusal {
    QString message;
    SaveFocus focus = SaveFocus::None;
    bool firstTab = false;
};

std::optional<Refusal> bookCheck(const LoadRequestSave& s) {
    const LoadRequestValues& v = s.v;
    if (s.external || !Item_Prod(v.SDT_ITEM))
        return std::nullopt;
    bool active = true;
    if (v.SDT_BATCH_BOOK > 0)
        active = Is_Batch_Book_Item_Active(v.SDT_BATCH_BOOK, s.prodItemText.trimmed());
    else if (v.SDT_REQ_PLANT != -s.regionalDispatcher)
        active = BBKI_Exist(Effective_Request_Plant(v.SDT_REQ_PLANT), v.SDT_PROD_ITEM);
    if (active)
        return std::nullopt;
    return Refusal{word("Not An Active Batch Book Item")};
}

std::optional<Refusal> timeCheck(const LoadRequestSave& s) {
    if (!s.timeChanged)
        return std::nullopt;
    const double now = Now().days();
    const LoadRequestValues& v = s.v;
    if (s.pickedStart.days() < now - kStartGraceDays - kSameMoment)
        return Refusal{word("Request Time Must Be Later Than Now !")};
    if (v.SDT_REQ_DATETIME.days() > now + 1 + kSameMoment)
        return Refusal{word("Request Time Must Be Earlier Than 24 hours from Now !")};
    if (v.SDT_REQ_LEAVE_DATETIME.days() > v.SDT_REQ_DATETIME.days() + kLeaveAfterStartDays + kSameMoment)
        return Refusal{word("Request Time to leave plant must be earlier Than 1.5 hours After production !")};
    return std::nullopt;
}

// Nothing when the truck is free or the dispatcher takes it anyway; an empty refusal when he did not.
std::optional<Refusal> truckCheck(const LoadRequestSave& s, const LoadRequestTimes& t) {
    const LoadRequestValues& v = s.v;
    const DateTime end = v.SDT_REQ_DATETIME.addDays(t.back.days() - v.SDT_REQ_LEAVE_DATETIME.days());
    if (Is_Truck_Free(v.SDT_TRUCK_NO, v.SDT_DISPATCHER, v.SDT_Date, v.SDT_REQ_DATETIME, end))
        return std::nullopt;
    if (ini::general::rejectTruckInUse())
        return Refusal{word("Truck Is in Use, Cannot Create Load Request")};
    if (appContext().sink().ask(word("Truck Is in Use, Create Load Request?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes)
        return std::nullopt;
    return Refusal{};
}

std::optional<Refusal> quantityCheck(const LoadRequestSave& s) {
    const LoadRequestValues& v = s.v;
    if (v.SDT_QNT == 0)
        return Refusal{word("Please Enter Quantity"), SaveFocus::Quantity, true};
    if (s.truckQnt > 0 && v.SDT_PROD_QNT > s.truckQnt)
        return Refusal{word("Qnt Must Be Less Than Or Equel To TRUCK MAX WEIGHT"),
                       v.SDT_PROD_RATIO == 1 ? SaveFocus::Quantity : SaveFocus::ProducedQuantity, true};
    return std::nullopt;
}

// A load addressed to a dispatcher waits in the waiting list of the dispatcher's plant. Where that plant
// is this program's, the load goes there at once: left addressed, it waits for the plant's head-office
// exchange to take it over, which a plant without that link never does (it drops such loads). The
// program's own dispatcher works for the program's plant when its line names none (as on a fresh
// installation); without any plant the load would reach none.
std::optional<Refusal> placeForDispatcher(LoadRequestSave& s) {
    LoadRequestValues& v = s.v;
    if (v.SDT_REQ_PLANT >= 0 || v.SDT_REQ_PLANT == RequestPlant::RemovedFromWaitingList ||
        v.SDT_REQ_PLANT == RequestPlant::DeletedByOwner)
        return std::nullopt;
    const int dispatcher = -v.SDT_REQ_PLANT;
    const bool own = dispatcher == s.localDispatcher;
    int plant = Effective_Request_Plant(v.SDT_REQ_PLANT);
    if (plant < 1 && own)
        plant = s.localPlant;
    if (plant > 0 && plant == s.localPlant) {
        v.SDT_REQ_PLANT = plant;
        return std::nullopt;
    }
    if (plant < 1 && own)
        return Refusal{word("Dispatcher %1 has no plant, the load would reach no plant: set the dispatcher's "
                            "Plant in the table of dispatchers")
                           .arg(dispatcher)};
    return std::nullopt;
}

std::optional<Refusal> immediateChecks(const LoadRequestSave& s, const LoadRequestTimes& t) {
    if (auto r = bookCheck(s))
        return r;
    if (auto r = timeCheck(s))
        return r;
    if (auto r = truckCheck(s, t))
        return r;
    return quantityCheck(s);
}

// What the checks learn and the writes use.
struct SaveContext {
    OrderRow order;
    int pricePlant = 0;
    QString customerName;
};

QString truckForOrder(const LoadRequestValues& v) {
    if (v.SDT_TRUCK_ID <= 0)
        return {};
    const double carries = Get_Truck_Load_Qnt(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO, v.SDT_TRUCK_ID);
    if (carries <= 0)
        return word("This truck can not serve this order");
    if (v.SDT_PROD_QNT > carries)
        return word("The Qty requested is too high for this Order/Truck");
    return {};
}

QString confirmedAdditions(const LoadRequestSave& s) {
    for (const AdditionLine& line : s.additions)
        if (line.grid == AdditionGrid::Customer && line.toConfirm)
            return word("Unconfirmed Additions, confirm the customer additions");
    return {};
}

QString siteCheck(LoadRequestSave& s, SaveContext& c) {
    LoadRequestValues& v = s.v;
    const auto site = Read_Site({v.SDT_WALKIN_CUST_BR, v.SDT_CUST_CODE, typedNumber(s.siteText)});
    if (!site)
        return word("Site not found");
    if (v.SDT_CONTRACT == 0)
        v.SDT_CONTRACT = site->contract;
    bool active = false;
    Get_Val_Fld_Bool(kSiteStatuses, site->status, QStringLiteral("ACTIVE"), active);
    if (!active)
        return word("Site not active");
    c.pricePlant = c.order.calcPlant != 0 ? c.order.calcPlant : v.SDT_REQ_PLANT;
    return {};
}

// The value of the load at the order's price, else at the contract's.
double loadValue(const LoadRequestValues& v, const SaveContext& c) {
    double price = c.order.itemPrice;
    if (price == 0) {
        int result = 0;
        price = Get_item_price(v.SDT_CONTRACT, c.pricePlant, v.SDT_ITEM, true, true, Now(), result);
    }
    return price * v.SDT_QNT;
}

// The account exists as a customer in a status that takes orders, and its exposure with this load
// stays below its credit (unless its status may exceed it). debt gives what the account owes.
QString accountCheck(int code, const LoadRequestValues& v, SaveContext& c,
                     const std::function<double(const AccountRow&)>& debt) {
    const auto account = Read_Account(code);
    if (!account || !account->isCustomer)
        return word("Customer not found in database");
    c.customerName = account->name;
    bool ok = false;
    Get_Val_Fld_Bool(kCustomerStatuses, account->customerStatus, QStringLiteral("OK"), ok);
    if (!ok)
        return word("Customer status not active");
    bool mayExceed = false;
    if (!Get_Val_Fld_Bool(kCustomerStatuses, account->customerStatus, QStringLiteral("EXCEED_MAX_CREDIT"),
                          mayExceed) ||
        mayExceed)
        return {};
    const double exposure = debt(*account) + loadValue(v, c);
    if (exposure < account->maximumCredit + account->additionalCredit)
        return {};
    return word("Customer exceeded max. credit");
}

QString customerCheck(LoadRequestSave& s, SaveContext& c) {
    LoadRequestValues& v = s.v;
    if (!s.walkIn)
        return accountCheck(typedNumber(s.customerText), v, c, [](const AccountRow& a) {
            return a.debitShippingDocuments + a.debitInvoiceReceipt + a.debitDelayedCheque;
        });
    if (!s.updateMode) {
        if (v.SDT_CUST_CODE == 0) {
            const auto branch = Read_Plant(typedNumber(s.walkinBranchText));
            v.SDT_CUST_CODE = branch ? branch->walkinCustomer : 0;
        }
        v.SDT_WALKIN_CUST_BR = typedNumber(s.customerText);
    }
    if (v.SDT_WALKIN_CUST_BR < 1 || v.SDT_CUST_CODE < 1)
        return word("Walkin Customer not found in database");
    return accountCheck(v.SDT_CUST_CODE, v, c, [&v](const AccountRow&) {
        return Get_Cust_Uninvoiced_Amount(v.SDT_CUST_CODE, v.SDT_WALKIN_CUST_BR) +
               Settlement_Service().ReCalc_Walkin_Debit(v.SDT_WALKIN_CUST_BR);
    });
}

QString externalCheck(const LoadRequestSave& s) {
    if (!s.external)
        return {};
    const LoadRequestValues& v = s.v;
    const bool truckRequired = ini::general::truckMandatoryForExternalBeton();
    const bool truckMissing = truckRequired && v.SDT_TRUCK_ID < 1;
    if (v.SDT_EXTERNAL_SUPP > 0 && v.SDT_RET_SHD_PLANT > 0 && v.SDT_RET_SHD_NO > 0 && !truckMissing)
        return {};
    return truckMissing ? word("External supplier, plant, ticket number and truck must be defined !")
                        : word("External supplier, plant and ticket number must be defined !");
}

QString contractCheck(const LoadRequestSave& s) {
    const LoadRequestValues& v = s.v;
    const auto contract = Read_Contract_Row(v.SDT_CONTRACT);
    if (!contract)
        return word("Contract Not found in DataBase");
    bool ok = false;
    Get_Val_Fld_Bool(kContractStatuses, contract->status, QStringLiteral("OK"), ok);
    if (!ok)
        return word("Selected Contract Is Not In An Active Status");
    if (contract->allowSupplyWithoutPrice.trimmed() != QLatin1String("F"))
        return {};
    for (const AdditionLine& line : s.additions) {
        if (line.grid != AdditionGrid::Customer)
            continue;
        int result = 0;
        Get_item_price(v.SDT_CONTRACT, v.SDT_REQ_PLANT, line.item, false, false, Now(), result);
        if (result > kHighestPricedResult)
            return word("Pricing is Not Defined for addition");
    }
    return {};
}

// The order and the checks whose first failure is shown after all of them ran.
std::optional<Refusal> collectedChecks(LoadRequestSave& s, SaveContext& c) {
    const LoadRequestValues& v = s.v;
    const auto order = v.SDT_ORDER_NO > 0 ? Read_Order(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO) : std::nullopt;
    if (!order)
        return Refusal{word("Order not found")};
    c.order = *order;
    if (c.order.termination.trimmed() == QLatin1String("=") &&
        c.order.qnt < c.order.qntSupp + v.SDT_QNT +
                          Order_Load_Requests_Qnt(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO) - s.qntBegin - 1e-9)
        return Refusal{word("Quantity for order is Exceeded!"), SaveFocus::Quantity};
    const std::function<QString()> steps[] = {
        [&] { return truckForOrder(s.v); }, [&] { return confirmedAdditions(s); },
        [&] { return siteCheck(s, c); },    [&] { return customerCheck(s, c); },
        [&] { return externalCheck(s); },   [&] { return contractCheck(s); },
    };
    for (const auto& step : steps)
        if (QString message = step(); !message.isEmpty())
            return Refusal{message};
    return std::nullopt;
}

// A load that takes an order past its quantity is asked about (an order closed by "=" refuses it
// above); an order without a quantity takes any load. Nothing when the dispatcher goes on.
std::optional<Refusal> orderSizeCheck(const LoadRequestSave& s, const SaveContext& c) {
    const LoadRequestValues& v = s.v;
    if (c.order.qnt <= 0 || c.order.termination.trimmed() == QLatin1String("="))
        return std::nullopt;
    const double left = c.order.qnt - c.order.qntSupp -
                        (Order_Load_Requests_Qnt(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO) - s.qntBegin);
    if (v.SDT_QNT <= left + 1e-9)
        return std::nullopt;
    const QString question = word("The load is larger than what is left of the order") +
                             QStringLiteral(" (%1 / %2). ").arg(v.SDT_QNT).arg(std::max(left, 0.0)) +
                             word("Create Load Request?");
    if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No) ==
        MessageSink::Yes)
        return std::nullopt;
    return Refusal{QString(), SaveFocus::Quantity};
}

// The raw materials of silos with a weigh channel, at every plant.
QSet<int> weighedRawMaterials() {
    auto q =
        Open_Sql(QStringLiteral("select distinct P.PHS_RAW_MAT_CODE from XQ_BU_SILOS B, XQ_PHIS_SILOS P "
                                "where B.BUS_PLANT = P.PHS_PLANT and B.BUS_PHISICAL_SILO_NUM = P.PHS_NUM "
                                "and B.BUS_WGH_CHN_NUM > 0"));
    QSet<int> codes;
    for (; !q->Eof(); q->Next())
        codes.insert(int(q->Fields(0).AsInteger()));
    return codes;
}

// A probe card of one unit of the produced item with the additions' modification books: how many of
// its raw materials no weighed silo holds. Nothing of the card is stored.
int rawMaterialsWithoutWeighedSilo(const LoadRequestSave& s, int number) {
    const LoadRequestValues& v = s.v;
    const DateTime now = Now();
    const ValueErrMsgModeScope quiet(
        kQuietValueReads); // the probe is silent: a gap in its data counts nothing
    BatchCard card;
    card.SilentMode = true;
    DateTime bookDate = now;
    card.Batch_book =
        v.SDT_BATCH_BOOK != 0 ? v.SDT_BATCH_BOOK : Get_Plant_Batch_Book(v.SDT_REQ_PLANT, bookDate);
    card.Item_Code = v.SDT_PROD_ITEM;
    card.Cust_code = 0;
    card.Job_site_code = 0;
    card.Mix_Plant = 0;
    card.Mix_Batch_Unit = 0;
    card.Date_time = -number;
    card.Prod_qnt = 1;
    card.Calc_datetime = now;
    card.Plant_no = v.SDT_REQ_PLANT;
    card.Calc_qnt();
    for (const AdditionLine& line : s.additions) {
        if (line.grid == AdditionGrid::Transporter)
            continue;
        int book = 0;
        Get_Val_Fld_Int(Addition_Value_Table(line.grid), line.code, QStringLiteral("OPERATION_BOOK_NUMBER"),
                        book);
        if (book > 0)
            card.Modify_book(book, line.qnt != 0 ? line.qnt : 1, line.grid == AdditionGrid::Customer, false);
    }
    const QSet<int> weighed = weighedRawMaterials();
    int missing = 0;
    for (int i = 0; i < card.lineCount(); ++i) {
        const int code = card.line(i).Raw_mat_code;
        if (code > 0 && !weighed.contains(code))
            ++missing;
    }
    card.close(false);
    return missing;
}

// What both modes write from the form's values.
LoadRequestRow enteredRow(const LoadRequestValues& v, const LoadRequestTimes& t) {
    LoadRequestRow row;
    row.dispatcher = v.SDT_DISPATCHER;
    row.number = v.SDT_Date;
    row.truckNo = v.SDT_TRUCK_NO;
    row.driverCode = v.SDT_DRIVER_CODE;
    row.driverName = v.SDT_DRIVER_NAME;
    row.transportFlag = v.SDT_TRANSPORT;
    row.reqDate = v.SDT_REQ_DATETIME;
    row.schdLeavePlant = v.SDT_REQ_LEAVE_DATETIME;
    row.batchBook = v.SDT_BATCH_BOOK;
    row.externalSupp = v.SDT_EXTERNAL_SUPP;
    row.element = v.SDT_ELEMENT;
    row.trimWater = v.SDT_TRIM_WATER;
    row.addWaterOnSite = v.SDT_ADD_WATER_ON_SITE;
    row.retDocketPlant = v.SDT_RET_SHD_PLANT;
    row.retDocketNumber = v.SDT_RET_SHD_NO;
    row.retQnt = v.SDT_RET_QNT;
    row.reqPlant = v.SDT_REQ_PLANT;
    row.qnt = v.SDT_QNT;
    row.returnPlant = v.SDT_RETURN_TO_PLANT;
    row.remark = v.SDT_REMARK;
    row.schdOnSite = t.startPour;
    row.schdStartPour = t.startPour;
    row.schdEndPour = t.endPour;
    row.schdLeaveSite = t.leaveSite;
    row.schdReturn = t.back;
    return row;
}

// Where the request waits and the docket it carries: a docket to build without production, or the
// chosen place with none.
void placement(bool docketWithoutProduction, const LoadRequestValues& v, int localPlant, LoadRequestRow& row,
               LoadRequestSaveResult& r) {
    if (docketWithoutProduction) {
        r.docketNumber = int(Next_Counter(localPlant, CounterType::Dockets));
        row.reqBatchTerminal = RequestTerminal::NoProductionDocket;
        row.docketPlant = v.SDT_REQ_PLANT;
        row.docketNumber = r.docketNumber;
        row.docketCreated = false;
        return;
    }
    row.reqBatchTerminal = v.SDT_REQ_Batch_TERMINAL;
    row.docketPlant = 0;
    row.docketNumber = 0;
    row.docketCreated = true;
}

// The update of an existing request; the rows changed. A request whose docket the plant already built
// is left alone, since a second docket would be built for the same load.
int updateRequest(const LoadRequestSave& s, const LoadRequestTimes& t, LoadRequestSaveResult& r) {
    const LoadRequestValues& v = s.v;
    LoadRequestRow row = enteredRow(v, t);
    row.transporter = v.SDT_TRANSPORTER;
    row.truckId = s.external ? 0 : v.SDT_TRUCK_ID;
    row.itemProd = v.SDT_PROD_ITEM;
    row.qntProd = v.SDT_PROD_QNT;
    row.batcher = r.batcher;
    placement(s.external, v, s.localPlant, row, r);
    const int changed = Update_Load_Request_Unless_Docketed(
        s.external ? LoadRequestChange::External : LoadRequestChange::Produced, row);
    if (changed > 0)
        Exec_Kept_Sql(
            QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N "
                           "and SDAT_MANUAL = :M"),
            {{"D", v.SDT_DISPATCHER}, {"N", v.SDT_Date}, {"M", kSdatFormLine}});
    return changed;
}

void insertRequest(LoadRequestSave& s, const LoadRequestTimes& t, LoadRequestSaveResult& r) {
    LoadRequestValues& v = s.v;
    const bool withoutProduction = v.SDT_STATUS == RequestStatus::NoProduction || s.external;
    if (!withoutProduction && !(s.checkIn && !v.SDT_TRUCK_NO.trimmed().isEmpty()))
        v.SDT_STATUS = RequestStatus::New;
    LoadRequestRow row = enteredRow(v, t);
    row.physicalNum = 0;
    row.walkinBranch = v.SDT_WALKIN_CUST_BR;
    row.customer = v.SDT_CUST_CODE;
    row.contract = v.SDT_CONTRACT;
    row.site = v.SDT_SITE;
    row.destination = v.SDT_DESTINATION;
    row.orderPlant = v.SDT_ORDER_PLANT;
    row.orderNumber = v.SDT_ORDER_NO;
    row.orderSuppQnt = v.SDT_SUPP_ORDER_QNT;
    row.item = v.SDT_ITEM;
    row.itemProd = v.SDT_PROD_ITEM;
    row.qntProd = v.SDT_PROD_QNT;
    row.extraFactor = v.SDT_EXTRA_FACTOR;
    row.startProd = row.endProd = DateTime(); // production not started: written as 0
    row.truckId = v.SDT_TRUCK_ID;
    row.transporter = s.includeTransport && v.SDT_TRANSPORTER <= 0 ? -1 : v.SDT_TRANSPORTER;
    row.tareWeight = row.totalWeight = 0;
    row.dispEmpCode = v.SDT_DISP_EMP_CODE;
    row.batcher = r.batcher;
    row.status = v.SDT_STATUS;
    row.prodTrimWaterRatio = v.SDT_PROD_Water_RATIO;
    placement(withoutProduction, v, s.localPlant, row, r);
    Insert_Load_Request(LoadRequestKind::Office, row);
}

// The lines together in one statement, its columns checked once.
void insertAdditions(const LoadRequestValues& v, const QList<AdditionLine>& additions) {
    if (additions.isEmpty())
        return;
    Sql_Row_Inserter insert(
        QStringLiteral("XQ_SHDT_ADDITION"),
        {QStringLiteral("SDAT_DISPATCHER"), QStringLiteral("SDAT_DATETIME"), QStringLiteral("SDAT_TYPE"),
         QStringLiteral("SDAT_CODE"), QStringLiteral("SDAT_ITEM"), QStringLiteral("SDAT_QNT"),
         QStringLiteral("SDAT_AMMOUNT"), QStringLiteral("SDAT_EXPLAIN"), QStringLiteral("SDAT_MANUAL")},
        true);
    QList<QVariantList> rows;
    rows.reserve(additions.size());
    for (const AdditionLine& line : additions)
        rows << QVariantList{v.SDT_DISPATCHER,
                             v.SDT_Date,
                             QString(QLatin1Char(Addition_Type_Letter(line.grid))),
                             line.code,
                             line.grid == AdditionGrid::Technical ? QString() : line.item,
                             line.qnt,
                             0,
                             line.explain.left(kExplainLength),
                             kSdatFormLine};
    insert.insertRows(rows);
}

// The order's next load after this one, in its supply queue.
void moveSupplyQueue(const LoadRequestSave& s, const OrderRow& order) {
    const LoadRequestValues& v = s.v;
    int mode = FromRequest;
    DateTime reference = v.SDT_REQ_DATETIME;
    if (s.external) {
        mode = FromArrival;
        reference = v.SDT_REQ_ARRIVE_ON_JOB;
    } else if (s.batchNowEnabled) {
        mode = FromLeave;
        reference = v.SDT_REQ_LEAVE_DATETIME;
    }
    NextLoad next;
    Take_Next_Scheduled_Load_In_Transaction(v.SDT_ORDER_PLANT, v.SDT_ORDER_NO, order.reqPlant,
                                            v.SDT_REQ_PLANT, v.tripKey(), v.SDT_TRUCK_ID, v.SDT_PROD_QNT,
                                            order.freq, mode, reference, next);
    const int plant = next.plant != 0 ? next.plant : order.reqPlant;
    Exec_Kept_Sql(
        QStringLiteral("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = :S, ACO_REQ_DATE = :A, "
                       "ACO_LAST_SUPP = :NOW, ACO_CALC_PRIORITY = :PR, ACO_REQ_PLANT = :PL where ACO_PLANT = "
                       ":P and ACO_NUMBER = :N"),
        {{"S", next.start.days()},
         {"A", next.arrival.days()},
         {"NOW", Now().days()},
         {"PR", Calc_Order_Priority(order.priority, next.start)},
         {"PL", plant},
         {"P", v.SDT_ORDER_PLANT},
         {"N", v.SDT_ORDER_NO}});
}

// Why an update wrote nothing: the row is gone, or its docket was built.
QString updateRefusal(int dispatcher, int number) {
    if (!Load_Request_Row_Shape().read({dispatcher, number}))
        return word("Load Request not found, it was not saved");
    return word("The docket of this Load Request was already created, it was not saved");
}

// The truck's last produced docket carried a material weighed on exit: the mixer must be washed.
void washingReminder(const QString& truckNo) {
    if (truckNo.trimmed().isEmpty())
        return;
    // The truck's dockets from the highest number down, through the truck number's index: the first
    // with material rows ends the read, however many dockets the truck has.
    auto q = Open_Sql(QStringLiteral("select SHD_PLANT, SHD_NUMBER from %1 where SHD_TRUCK_NO = :T and "
                                     "(SHD_FICTIVE is null or SHD_FICTIVE < 1) and exists (select 1 from "
                                     "XQ_SHD_PQNT where SDQ_PLANT = SHD_PLANT and SDQ_NUMBER = SHD_NUMBER) "
                                     "order by SHD_NUMBER desc, SHD_PLANT desc limit 1")
                          .arg(Docket_Row_Shape().table()),
                      {{"T", truckNo}});
    if (q->Eof())
        return;
    const int plant = int(q->Fields(0).AsInteger());
    const int docket = int(q->Fields(1).AsInteger());
    auto materials = Open_Sql(QStringLiteral("select SDQ_RAW_MAT from XQ_SHD_PQNT where SDQ_PLANT = :P and "
                                             "SDQ_NUMBER = :N order by SDQ_RAW_MAT"),
                              {{"P", plant}, {"N", docket}});
    for (; !materials->Eof(); materials->Next()) {
        const int code = int(materials->Fields(0).AsInteger());
        const auto rm = Read_Raw_Mat(code);
        if (!rm || !rm->exitWeigh)
            continue;
        const QString desc = rm->description.trimmed();
        Show_Msg(word("You carried material") + QStringLiteral(":\n") + desc + QLatin1Char('\n') +
                 word("Confirm the mixer was washed"));
        Log_Err(QStringLiteral("Washing notification for Truck = %1, SHIP DOCK = %2, Homer = %3, %4")
                    .arg(truckNo)
                    .arg(docket)
                    .arg(code)
                    .arg(desc),
                kWashingLogCode);
        return;
    }
}

// The request, its additions and the order's queue row in one transaction; false (nothing written)
// when an update found no row it may change.
bool writeRequest(LoadRequestSave& s, const OrderRow& order, const LoadRequestTimes& t,
                  LoadRequestSaveResult& r) {
    DbTransaction transaction;
    if (s.updateMode) {
        if (updateRequest(s, t, r) == 0) {
            r.docketNumber = 0; // given back by the rollback
            return false;
        }
    } else {
        insertRequest(s, t, r);
    }
    insertAdditions(s.v, s.additions);
    // The queue moved on when the request was made; saving it again must not move it once more.
    if (order.freq > 0 && !s.updateMode)
        moveSupplyQueue(s, order);
    transaction.commit();
    return true;
}

// A new request's number is reserved, but a request written without a reservation (an older program,
// a hand-entered docket) may take it between the reservation and the insert: the save then takes the
// next number rather than fail on the key.
bool writeNewOrUpdate(LoadRequestSave& s, const OrderRow& order, const LoadRequestTimes& t,
                      LoadRequestSaveResult& r) {
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            return writeRequest(s, order, t, r);
        } catch (const DbError& e) {
            LoadRequestValues& v = s.v;
            if (s.updateMode || attempt == kTries || e.kind() != DbError::Kind::DuplicateKey ||
                !Load_Request_Row_Shape().read({v.SDT_DISPATCHER, v.SDT_Date}))
                throw;
            r.docketNumber = 0;
            v.SDT_Date = Next_Load_Request_Number(v.SDT_DISPATCHER);
        }
    }
}

} // namespace

int Effective_Request_Plant(int requestedPlant) {
    if (requestedPlant >= 0)
        return requestedPlant;
    int plant = 0;
    // A dispatcher without a plant gives 0, which the save refuses with its own word.
    const ValueErrMsgModeScope quiet(kQuietValueReads);
    Get_Val_Fld_Int(kDispatcherTable, -requestedPlant, QStringLiteral("Plant"), plant);
    return plant;
}

int Next_Load_Request_Number(int dispatcher) {
    return Reserve_Load_Request_Number(dispatcher, int(Date_Time_Stamp_Number(1000000, Now().days())));
}

LoadRequestSaveResult Save_Load_Request(LoadRequestSave& s) {
    const AdditionsPass pass;
    LoadRequestSaveResult r;
    LoadRequestValues& v = s.v;
    std::optional<Refusal> refusal = placeForDispatcher(s);
    const LoadRequestTimes times = Load_Request_Times(v);
    SaveContext c;
    if (!refusal)
        refusal = immediateChecks(s, times);
    if (!refusal)
        refusal = collectedChecks(s, c);
    if (!refusal)
        refusal = orderSizeCheck(s, c);
    r.customerName = c.customerName;
    if (refusal) {
        if (!refusal->message.isEmpty())
            Show_Msg(refusal->message);
        r.focus = refusal->focus;
        r.firstTab = refusal->firstTab;
        return r;
    }
    const int number = s.updateMode ? v.SDT_Date : Next_Load_Request_Number(v.SDT_DISPATCHER);
    v.SDT_Date = number;
    r.batcher = s.external ? 0 : rawMaterialsWithoutWeighedSilo(s, number);
    if (!writeNewOrUpdate(s, c.order, times, r)) {
        Show_Msg(updateRefusal(v.SDT_DISPATCHER, v.SDT_Date));
        return r;
    }
    r.saved = true;
    r.number = v.SDT_Date;
    if (!s.updateMode)
        washingReminder(v.SDT_TRUCK_NO);
    return r;
}

bool Write_Load_Request(LoadRequestSave& s, const OrderRow& order, const LoadRequestTimes& times,
                        LoadRequestSaveResult& r) {
    const AdditionsPass pass;
    return writeRequest(s, order, times, r);
}
