/*
 * Tells a truck server over UDP about a dispatcher's trucks, trips, plants and job sites, and
 * applies the truck states, geo-fences and emergency calls that come back. Outgoing messages are
 * lists of NAME=value fields handed to queue; the Xmted_ lists remember what was announced, so a
 * trip can name a place by key without sending it again. Incoming messages wait in RCV_Buffer
 * until exec_server_commands passes the new ones to Process_server_msg. Install_Truck_Link_Steps
 * hooks this into the plant cycle: the link must be started there first, and Truck_Server_Step
 * does nothing until the client is registered.
 */
#include "plant/truck_client.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/truck_status.h"
#include "core/dispatch/work_plan_events.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_messages.h"
#include "core/trucks/trucks.h"
#include "core/types/format_settings.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "customers/sites/geo_fence.h"
#include "plant/plant_context.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kDefaultServerPort = 2061;
// This and kStates are list numbers for Get_Val_Desc, which turns a code into its text.
constexpr int kMessageTypes = 35;
constexpr int kStates = 3;
// Server states: the truck begins and ends its day.
constexpr int kStateDayStart = 98;
constexpr int kStateDayEnd = 99;
// Bounds the loop in Update_Truck_Work_Status, which could otherwise run forever if the requested
// status is never reached.
constexpr int kMaxAdvanceSteps = 10;

// Server commands.
constexpr int kCmdRefresh = 12;
constexpr int kCmdTruck = 21;
constexpr int kCmdText = 22;
constexpr int kCmdTrip = 23;
constexpr int kCmdWithdraw = 26;
constexpr int kCmdGeoFence = 31;
// Sent instead of kCmdTrip when start_trip repeats a trip during a link refresh.
constexpr int kCmdTripAgain = 33;
constexpr int kCmdTruckState = 51;
constexpr int kCmdTruckState2 = 52;
constexpr int kCmdEmergency = 53;

QString f(const char* name, const QString& value) {
    return QString::fromLatin1(name) + QLatin1Char('=') + value;
}
QString f(const char* name, qint64 value) {
    return f(name, QString::number(value));
}
QString cmd(int command) {
    return f("CMD", command);
}

// Geo-fence positions are whole numbers on the wire.
QString whole(double value) {
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A
    // plain cast would cut the fraction off.
    return QString::number(qint64(std::llround(value)));
}

// Text that is not a whole int, such as "12.5" or an empty value, gives 0, so callers cannot tell
// a bad field from a real zero.
int readWhole(const QStringList& fields, const char* name) {
    bool ok = false;
    const int v = Field_Value(fields, QString::fromLatin1(name)).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Account 12, walk-in 0, site 3, destination 1 give "A12aW0wS3sD1d". The server's geo-fence
// messages carry this key back and keyPart takes it apart, so both must change together.
QString destinationKey(int account, int walkin, int site, int destination) {
    return QStringLiteral("A%1aW%2wS%3sD%4d").arg(account).arg(walkin).arg(site).arg(destination);
}

// The number between the two letters of a destination key (0 when missing).
int keyPart(const QString& key, QChar open, QChar close) {
    // With "A12aW0wS3sD1d" and the letters S and s, a is 7 and b is 9, so the one character
    // between them gives 3. The search is case-sensitive, which is what keeps the opening and
    // closing letters apart.
    const int a = int(key.indexOf(open));
    const int b = a < 0 ? -1 : int(key.indexOf(close, a + 1));
    return a < 0 || b < 0 ? 0 : key.mid(a + 1, b - a - 1).toInt();
}

// TIME: yyyymmddhhnn; invalid gives none.
std::optional<DateTime> readEventTime(const QString& text) {
    // Twelve digits can still be no real date: month 13 passes the pattern and is caught by the
    // isValid test below. "202403051407" gives 5 March 2024, 14:07.
    static const QRegularExpression twelve(QStringLiteral("^\\d{12}$"));
    if (!twelve.match(text).hasMatch())
        return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    const QTime t(text.mid(8, 2).toInt(), text.mid(10, 2).toInt());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return DateTime::fromDateAndTime(d, t);
}

// A walk-in number takes precedence over the account. An unknown walk-in still yields the
// translated prefix and a colon, while an unknown account yields an empty name.
QString customerName(int account, int walkin) {
    if (walkin != 0) {
        auto q = Open_Sql(QStringLiteral("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :W"),
                          {{"W", walkin}});
        return Translate_Word(QStringLiteral("WalkIn")) + QLatin1Char(':') +
               (q->Eof() ? QString() : q->FieldByName(QStringLiteral("CUSTOMER_NAME")).AsString());
    }
    const std::optional<AccountRow> a = Read_Account(account);
    return a ? a->name : QString();
}

// Reads the current row, so the query must not be at its end. Positions and offsets alike go
// through whole and lose their fractions.
QStringList fenceFields(TQZRZQQuery& q) {
    auto v = [&q](const char* column) { return whole(q.FieldByName(QString::fromLatin1(column)).AsFloat()); };
    return {f("LAT", v("GOF_LOCATION_NS")), f("LON", v("GOF_LOCATION_EW")), f("HSTYP", v("GOF_STATUS_CODE")),
            f("LATO", v("GOF_FENCE_NS")),   f("LONGO", v("GOF_FENCE_EW")),  f("GOFID", v("GOF_CODE"))};
}

// Common start of the work-plan queries; each caller appends its own where clause. truckFields and
// perform_Refresh_link read these columns by name, so dropping one here breaks them.
const QString kWorkPlanColumns = QStringLiteral(
    "select TWP_TRUCK_ID, TWP_SERIAL, TWP_STATUS, TWP_GPS_CODE, TWP_DRIVER_CODE, TWP_GSM_CODE, TWP_SD_PLANT,"
    " TWP_SD_NUMBER from XQ_TRC_WORK_PLAN");

// The CMD=21 fields of a work-plan row.
QStringList truckFields(TQZRZQQuery& q) {
    const int serial = int(q.FieldByName(QStringLiteral("TWP_SERIAL")).AsInteger());
    const int status = int(q.FieldByName(QStringLiteral("TWP_STATUS")).AsInteger());
    // A non-zero serial is reported as day end whatever its status. With serial 0, status 0
    // becomes day start and any other status goes out unchanged: serial 0 with status 5 sends
    // ST=5, serial 2 with status 5 sends ST=99.
    const int state = serial != 0 ? kStateDayEnd : status == 0 ? kStateDayStart : status;
    QString provider = q.FieldByName(QStringLiteral("TWP_GSM_CODE")).AsString().trimmed();
    if (provider.isEmpty() || provider == QLatin1String("0"))
        provider = QStringLiteral("1");
    return {cmd(kCmdTruck),
            f("TR", q.FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger()),
            f("GPSID", q.FieldByName(QStringLiteral("TWP_GPS_CODE")).AsInteger()),
            f("DRIVER", q.FieldByName(QStringLiteral("TWP_DRIVER_CODE")).AsInteger()),
            f("ST", state),
            f("TR_PROVIDER", provider)};
}

} // namespace

// Empty settings fall back to client id "1" and the local host. Client_code is the number in the
// id, or 0 if the id is not numeric. Install_Truck_Link_Steps replaces both with the dispatcher
// before the client starts.
TTrck_Client::TTrck_Client(QObject* owner) : TZQ_UDP_Comm_obj(owner) {
    last_destinations_activity = Now();
    comm_log_name = QStringLiteral("TR_CLI");
    QString id = ini::truckServer::clientId();
    if (id.isEmpty())
        id = QStringLiteral("1");
    Client_id = id;
    Client_code = id.toInt();
    host_ip = ini::truckServer::serverIp();
    if (host_ip.isEmpty())
        host_ip = QStringLiteral("127.0.0.1");

    host_port = ini::truckServer::serverPort();
    client_registered = false;
    Do_refresh_link = false;
}

// A truckId above 0 selects that one truck and ignores the dispatcher; otherwise the dispatcher's
// trucks are taken. The result counts matching work-plan rows, not queued messages, so a truck
// announced earlier still counts and start_trip can use the number to see whether the truck has a
// usable row.
int TTrck_Client::send_truck_2_truck_server(int truckId, int dispatcher) {
    const DateTime today = Today();
    const QString who =
        truckId > 0 ? QStringLiteral(" and TWP_TRUCK_ID = :W") : QStringLiteral(" and TWP_DISPATCHER = :W");
    // Rows with serial 0 qualify whatever their date, the others only from today's start up to,
    // but not including, tomorrow's.
    auto q =
        Open_Sql(kWorkPlanColumns +
                     QStringLiteral(" where TWP_GPS_CODE > 0 and TWP_STATUS < 100 and (TWP_SERIAL = 0 or"
                                    " (TWP_DATE >= :D0 and TWP_DATE < :D1))") +
                     who + QStringLiteral(" order by TWP_TRUCK_ID, TWP_SERIAL"),
                 {{"D0", today.days()}, {"D1", today.days() + 1}, {"W", truckId > 0 ? truckId : dispatcher}});
    int rows = 0;
    for (; !q->Eof(); q->Next()) {
        ++rows;
        const QString truck = QString::number(q->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger());
        // A truck may have several rows. They come in serial order, and once the first has been
        // queued the later ones are skipped here, though they were counted above.
        if (Xmted_trucks.contains(truck))
            continue;
        queue(truckFields(*q));
        Xmted_trucks << truck;
    }
    return rows;
}

void TTrck_Client::remove_truck_2_truck_server(int truckId) {
    // removeAll, because perform_Refresh_link adds an entry per work-plan row and may list a truck
    // twice. Once forgotten here, the truck is announced afresh by the next
    // send_truck_2_truck_server that finds it.
    Xmted_trucks.removeAll(QString::number(truckId));
    queue({cmd(kCmdWithdraw), truckId == 0 ? f("TR", QStringLiteral("*")) : f("TR", truckId)});
}

// Queues the due messages. A truck not yet announced is announced just for its message and
// withdrawn right after it, so the order of the three queue steps matters.
void TTrck_Client::xmt_truck_msgs() {
    const DateTime now = Now();
    qint64 highest = 0;
    for (const TruckMessage& m : Read_Due_Truck_Messages(now)) {
        const bool announced = Xmted_trucks.contains(QString::number(m.truckId));
        if (!announced)
            send_truck_2_truck_server(m.truckId, 0);
        QString text = m.description;
        // A typed message takes its text from the value list; type 0 keeps the description as
        // entered.
        if (m.type != 0)
            Get_Val_Desc(kMessageTypes, m.type, text);
        queue({cmd(kCmdText), f("TR", m.truckId), f("TR_MSG", text)});
        if (!announced)
            remove_truck_2_truck_server(m.truckId);
        highest = std::max(highest, m.number);
    }
    // Uses the same moment as the read, and the highest number handled, so that a message arriving
    // or falling due during the loop is not deleted unsent.
    Delete_Due_Truck_Messages(highest, now);
}

// Queues a trip for a docket. Without a docket row or a truck id for its truck number, nothing is
// sent.
void TTrck_Client::start_trip(int plant, int number, bool firstTime) {
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        return;
    int truckId = 0;
    if (!Get_Truck_ID(d->truckNo, truckId))
        return;
    const QString dispatcher = QString::number(d->dispatcher);
    if (dispatchers_list.contains(dispatcher) && send_truck_2_truck_server(truckId, 0) < 1)
        return;
    // The trip names its places only by key, so the calls for destination, plant and return plant
    // come first and their geo-fence messages are queued ahead of it.
    const QString destKey =
        send_job_destination_2_truck_server(d->customer, d->walkinBranch, d->site, d->destination);
    const QString plantKey = send_plant_location_2_truck_server(plant);
    const QString returnKey = send_plant_location_2_truck_server(d->retPlantNum);
    queue({cmd(firstTime ? kCmdTrip : kCmdTripAgain), f("TR", truckId), f("REF_S", plantKey),
           f("TQTY", formatNumber(d->qnt)), f("TITEM", d->item), f("REF_D", destKey), f("REF_R", returnKey),
           f("TNUM", number)});
}

// Returns the plant's key, "P4" for plant 4, and queues its fences the first time the key is asked
// for. Plant fences are the rows with account and walk-in 0, where the site column holds the plant
// number.
QString TTrck_Client::send_plant_location_2_truck_server(int plant) {
    const QString key = QStringLiteral("P") + QString::number(plant);
    if (Xmted_plants.contains(key))
        return key;
    auto q = Open_Sql(
        QStringLiteral("select * from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = 0 and GOF_WALKIN_NUM = 0"
                       " and GOF_SITE_NUM = :S order by GOF_ACCOUNT_NUM, GOF_WALKIN_NUM, GOF_SITE_NUM,"
                       " GOF_DEST_NUM, GOF_CODE"),
        {{"S", plant}});
    // A plant without fences is still introduced by its bare key, since a trip will refer to it.
    if (q->Eof())
        queue({cmd(kCmdGeoFence), f("REF", key), f("REF_TYPE", QStringLiteral("P"))});
    for (; !q->Eof(); q->Next())
        queue(QStringList{cmd(kCmdGeoFence)} + fenceFields(*q) +
              QStringList{f("REF", key), f("REF_TYPE", QStringLiteral("P")),
                          f("FIX", q->FieldByName(QStringLiteral("GOF_FIXED")).AsString())});
    // Remembered even if there was no fence, so fences stored later are not sent until
    // Xmted_plants is cleared, as perform_Refresh_link does.
    Xmted_plants << key;
    return key;
}

QString TTrck_Client::send_job_destination_2_truck_server(int account, int walkin, int site,
                                                          int destination) {
    const QString key = destinationKey(account, walkin, site, destination);
    const DateTime now = Now();
    // The first request on a new day empties the list, so destinations are sent again with their
    // current data. The activity time is updated on every call, including those that find the key
    // already sent.
    if (last_destinations_activity.dayNumber() < now.dayNumber())
        Xmted_Job_sites.clear();
    last_destinations_activity = now;
    if (Xmted_Job_sites.contains(key))
        return key;

    // The key order here is walk-in, account, site, unlike this method's own parameters.
    const auto siteRow = Read_Site({walkin, account, site});
    const QString zip = siteRow ? siteRow->zip : QString();
    QString state;
    Get_Val_Desc(kStates, siteRow ? siteRow->stateCode : 0, state);
    const QString name = customerName(account, walkin);
    // An empty zip leaves the ZIP field out altogether instead of sending it blank.
    const QStringList zipField = zip.isEmpty() ? QStringList() : QStringList{f("ZIP", zip)};
    const SqlParams keyParams = {{"A", account}, {"W", walkin}, {"S", site}, {"D", destination}};

    auto q = Open_Sql(
        QStringLiteral(
            "select XQ_GEO_FENCES.*, DEST_DESCRIPTION, DEST_ADDRESS, DEST_CITY_NAME from XQ_GEO_FENCES,"
            " XQ_SITE_DESTINATIONS where GOF_ACCOUNT_NUM = DEST_ACCOUNT_NUM and GOF_WALKIN_NUM ="
            " DEST_WALKIN_NUM and GOF_SITE_NUM = DEST_SITE_NUM and GOF_DEST_NUM = DEST_NUMBER"
            " and DEST_ACCOUNT_NUM = :A and DEST_WALKIN_NUM = :W and DEST_SITE_NUM = :S"
            " and DEST_NUMBER = :D order by GOF_CODE"),
        keyParams);
    // The join yields rows only for a destination that has fences. Without one, the address alone
    // is sent, with no position fields; if the destination itself is missing, nothing is queued
    // but its key is still returned.
    if (q->Eof()) {
        auto dest = Open_Sql(
            QStringLiteral("select DEST_DESCRIPTION, DEST_ADDRESS, DEST_CITY_NAME from"
                           " XQ_SITE_DESTINATIONS where DEST_ACCOUNT_NUM = :A and DEST_WALKIN_NUM = :W"
                           " and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
            keyParams);
        if (!dest->Eof())
            queue(QStringList{f("REF", key),
                              f("DESC", dest->FieldByName(QStringLiteral("DEST_DESCRIPTION")).AsString() +
                                            QLatin1Char('@') + name),
                              f("REF_TYPE", QStringLiteral("D")),
                              f("ADDR", dest->FieldByName(QStringLiteral("DEST_ADDRESS")).AsString()),
                              f("CITY", dest->FieldByName(QStringLiteral("DEST_CITY_NAME")).AsString()),
                              f("STATE", state)} +
                  zipField + QStringList{cmd(kCmdGeoFence)});
    }
    for (; !q->Eof(); q->Next()) {
        queue(QStringList{cmd(kCmdGeoFence), f("REF", key),
                          f("DESC", name + QLatin1Char('@') +
                                        q->FieldByName(QStringLiteral("DEST_DESCRIPTION")).AsString()),
                          f("REF_TYPE", QStringLiteral("D"))} +
              fenceFields(*q) +
              QStringList{f("ADDR", q->FieldByName(QStringLiteral("DEST_ADDRESS")).AsString()),
                          f("CITY", q->FieldByName(QStringLiteral("DEST_CITY_NAME")).AsString()),
                          f("STATE", state)} +
              zipField + QStringList{f("FIX", q->FieldByName(QStringLiteral("GOF_FIXED")).AsString())});
    }
    Xmted_Job_sites << key;
    return key;
}

// Rebuilds the server's picture from nothing: refresh command, withdrawal of all trucks, then each
// truck with its current trip. Does nothing unless Do_refresh_link is set.
void TTrck_Client::perform_Refresh_link(int dispatcher) {
    if (!Do_refresh_link)
        return;
    // Must be emptied before any trip is sent, since start_trip skips places and trucks found in
    // these lists and they would be missing after the refresh.
    Xmted_plants.clear();
    Xmted_Job_sites.clear();
    Xmted_trucks.clear();
    queue({cmd(kCmdRefresh)});
    queue({cmd(kCmdWithdraw), f("TR", QStringLiteral("*"))});
    const DateTime today = Today();
    auto q = Open_Sql(kWorkPlanColumns +
                          QStringLiteral(" where TWP_STATUS >= 0 and TWP_STATUS < 100 and (TWP_SERIAL = 0 or"
                                         " (TWP_DATE >= :D0 and TWP_DATE < :D1)) and TWP_GPS_CODE > 0"
                                         " and TWP_DISPATCHER = :W order by TWP_TRUCK_ID, TWP_SERIAL"),
                      {{"D0", today.days()}, {"D1", today.days() + 1}, {"W", dispatcher}});
    // Each truck's trip right after the truck itself (the rows are read whole, so the trip's own reads
    // may run between them).
    for (; !q->Eof(); q->Next()) {
        queue(truckFields(*q));
        // Recorded before start_trip runs, which would otherwise queue the same truck a second
        // time.
        Xmted_trucks << QString::number(q->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger());
        const int docket = int(q->FieldByName(QStringLiteral("TWP_SD_NUMBER")).AsInteger());
        if (docket > 0)
            start_trip(int(q->FieldByName(QStringLiteral("TWP_SD_PLANT")).AsInteger()), docket, false);
    }
    // Cleared last: if an exception ends the refresh early, the flag stays set and the next
    // Truck_Server_Step starts it over.
    Do_refresh_link = false;
}

void TTrck_Client::exec_server_commands() {
    for (auto& m : RCV_Buffer) {
        if (m->Msg_status != Tcommon_msg::kNew)
            continue;
        // Marked first: a message whose handling fails is logged and not tried again every second,
        // which would hold up every truck state behind it.
        m->Msg_status = Tcommon_msg::kProcessed;
        guarded("Process_server_msg", [&] { Process_server_msg(*m); });
    }
    add_Rcvd_msg(nullptr);
}

// Carries out one server message according to its packet type. Unknown types are ignored but still
// end up marked as processed.
void TTrck_Client::Process_server_msg(Tcommon_msg& msg) {
    const QStringList& fields = msg.Msg_Fields;
    const QString ref = Field_Value(fields, QStringLiteral("REF"));
    const QString refType = Field_Value(fields, QStringLiteral("REF_TYPE"));
    switch (msg.packetType) {
    case kCmdGeoFence: {
        Tgeo_fence fence;
        fence.Hot_spot_type = readWhole(fields, "HSTYP");
        fence.Gof_Code = readWhole(fields, "GOFID");
        fence.Gof_Lat = readWhole(fields, "LAT");
        fence.Gof_long = readWhole(fields, "LON");
        fence.Gof_lat_offset = readWhole(fields, "LATO");
        fence.Gof_lon_offset = readWhole(fields, "LONGO");
        fence.Gof_fixed = Field_Value(fields, QStringLiteral("FIX")) == QLatin1String("T");
        // readWhole gives 0 for an unreadable position, so a zero in either coordinate is taken as
        // no position and the fence is not stored.
        if (fence.Gof_Lat == 0 || fence.Gof_long == 0)
            break;
        GeoFenceOwner owner;
        // A plant reference is the letter P and the number, so "P4" gives plant 4. Any other
        // reference is read as a destination key, with 0 for each part not found.
        if (refType == QLatin1String("P"))
            owner = GeoFenceOwner::plant(ref.mid(1).toInt());
        else
            owner = {keyPart(ref, u'A', u'a'), keyPart(ref, u'W', u'w'), keyPart(ref, u'S', u's'),
                     keyPart(ref, u'D', u'd')};
        Store_Tracked_Geo_Fence(owner, fence);
        break;
    }
    case kCmdTruckState:
    case kCmdTruckState2: {
        // A missing or malformed time is replaced by the present moment, so the state change is
        // not lost.
        const DateTime eventTime = readEventTime(Field_Value(fields, QStringLiteral("TIME"))).value_or(Now());
        const int truckId = readWhole(fields, "TR");
        const int state = readWhole(fields, "ST");
        if (refType == QLatin1String("P")) {
            const int plant = ref.mid(1).toInt();
            if (plant > 0)
                Set_Work_Plan_Plant(truckId, plant);
        }
        // The day itself comes from the local clock, while the event time is the one the server
        // sent.
        if (state == kStateDayStart)
            Start_Truck_Day(truckId, Today().dayNumber(), eventTime, ini::concrete::dispatcher());
        else if (state == kStateDayEnd)
            End_Truck_Day(truckId, eventTime);
        else
            Update_Truck_Work_Status(truckId, state, readWhole(fields, "LON"), true, eventTime,
                                     readWhole(fields, "LAT"));
        break;
    }
    case kCmdEmergency:
        // The truck is passed on as received text, so even a value that is no number appears in
        // the message.
        Insert_Message(0, 0,
                       Translate_Word(QStringLiteral("Emergency Call From:")) +
                           Field_Value(fields, QStringLiteral("TR")),
                       Now());
        break;
    default:
        break;
    }
    msg.Msg_status = Tcommon_msg::kProcessed;
}

// Applies a reported status to the truck's current work plan; a truck without one is left alone.
// With no docket the status is simply stored. With a docket, a move forward goes through
// Advance_Truck_Status, which may take several steps.
void Update_Truck_Work_Status(int truckId, int status, int longitude, bool mayClose, DateTime eventTime,
                              int latitude) {
    int docket = 0;
    int current = 0;
    if (!Read_Current_Work_Plan(truckId, docket, current))
        return;
    if (docket <= 0) {
        Set_Current_Work_Plan_Status(truckId, status);
        return;
    }
    bool isReturn = false;
    Get_Val_Fld_Bool(kTruckStatusTable, status, QStringLiteral("RETURNED_TO_PLANT"), isReturn);
    // Tested before the comparison below, so a return to the plant is advanced even when its
    // number is not above the current status.
    if (isReturn) {
        Advance_Truck_Status(truckId, status, longitude, latitude, eventTime, mayClose);
        return;
    }
    // A repeated or earlier status is stored directly, as there is nothing to advance through.
    if (status <= current) {
        Set_Current_Work_Plan_Status(truckId, status);
        return;
    }
    // Repeats until the requested status is reached or a negative result ends it. From 3 to 6,
    // results of 4, 5 and 6 take three calls.
    for (int step = 0; step < kMaxAdvanceSteps; ++step) {
        const int reached = Advance_Truck_Status(truckId, status, longitude, latitude, eventTime, mayClose);
        if (reached == status || reached < 0)
            break;
    }
}

namespace {

// Owned by the application object, so it is destroyed (and says farewell) while the event loop's
// objects still exist; the guarded pointer notices that.
QPointer<TTrck_Client>& linkSlot() {
    static QPointer<TTrck_Client> link;
    static const ResetStep reset([] { delete link.data(); });
    return link;
}

} // namespace

// Null before the link is started and after it is destroyed, so callers must test the result.
TTrck_Client* Truck_Link() {
    return linkSlot().data();
}

// One sending round. The refresh comes before the last call, which then finds the refreshed trucks
// in Xmted_trucks and queues only those not yet announced.
void Truck_Server_Step(int dispatcher, TTrck_Client* link) {
    if (!link || !link->client_registered)
        return;
    link->xmt_truck_msgs();
    if (link->Do_refresh_link)
        link->perform_Refresh_link(link->Client_code);
    link->send_truck_2_truck_server(0, dispatcher);
}

// Unlike Truck_Server_Step, this does not wait for registration.
void Truck_Server_Commands(TTrck_Client* link) {
    if (link)
        link->exec_server_commands();
}

void Install_Truck_Link_Steps() {
    PlantCycleSteps& s = Plant().steps;
    s.Start_Truck_Link = [](int dispatcher) {
        // Ends any earlier link before a new one is made; the slot turns null by itself, and
        // deleting null is harmless on the first start.
        delete linkSlot().data();
        auto* link = new TTrck_Client(QCoreApplication::instance());
        // The connect frames carry the plant's own dispatcher, whose trucks the link tracks.
        link->Client_code = dispatcher;
        link->Client_id = QString::number(dispatcher);
        link->dispatchers_list << link->Client_id;
        // The client code and id must be set by now, because the connect frames carry them. The
        // slot is filled afterwards, so Truck_Link() is still null while Start_client runs.
        link->Start_client();
        linkSlot() = link;
    };
    s.Do_refresh_link = [] { return Truck_Link() && Truck_Link()->Do_refresh_link; };
    s.Truck_Server_Step = [](int dispatcher) { Truck_Server_Step(dispatcher, Truck_Link()); };
    s.Truck_Server_Commands = [] { Truck_Server_Commands(Truck_Link()); };
    s.Read_from_trace = [] { return Truck_Link() ? Truck_Link()->Read_from_trace() : QString(); };
}

// Announces a docket as a first-time trip; without a link it does nothing.
void Truck_Link_Start_Trip(int docketPlant, int docketNumber) {
    if (Truck_Link())
        Truck_Link()->start_trip(docketPlant, docketNumber, true);
}

// A truckId of 0 withdraws with the wildcard "*" instead of a number.
void Truck_Link_Remove_Truck(int truckId) {
    if (Truck_Link())
        Truck_Link()->remove_truck_2_truck_server(truckId);
}
