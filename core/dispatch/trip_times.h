#pragma once
// How long a load takes, part by part: batching and loading at the plant, discharge into the truck,
// cleaning, the trip to the site, pouring, washout and the return trip; the distances of a site from
// a plant; and the learned trip times that every closed trip feeds (a running average per site key,
// plant and time frame), preferred over the distance table and the site's default trip time.
//
// Trip times are whole minutes, every other duration whole seconds. A site or destination that names
// a mirror site reads and learns under the mirror's key (0, 0, mirror, 0).

#include "core/types/datetime.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

#include <memory>
#include <utility>
#include <vector>

// The customer keys of a trip: walk-in customer number (0 for an account customer), customer account,
// site and destination (0 = the site itself).
struct TripKey {
    int walkin = 0;
    int customer = 0;
    int site = 0;
    int dest = 0;
    friend bool operator==(const TripKey&, const TripKey&) = default;
};

struct SiteDistance {
    double customerDistance = -1;
    double carrierDistance = -1;
    double actualDistance = 0;
    int tripMinutes = -1;
};

// -2: from the plant's own distance row; -1: from the any-plant row; 0: site found without a distance
// row; 1: site missing. The date is not used.
int Get_Site_Distance(int plant, const TripKey& key, DateTime date, SiteDistance& out);

// The time-frame id used (0 or more), 0 after a fall-back to the distance table or the defaults, -1
// when nothing is known. periodId < 0: no time frame; 0: the plant's own definition.
int Get_Trip_Time(int plant, int periodId, const TripKey& key, DateTime date, int& tripMinutes,
                  int& returnMinutes);

// Adds a closed trip's minutes to the running average; false when the site is missing or the
// database refused the write.
bool Learn_Trip_Time(int plant, const TripKey& key, int timeFrame, int minutes);
bool Learn_Return_Time(int plant, const TripKey& key, int timeFrame, int minutes);

// Adds "@<plant>#" for each plant with distance data for the site; "*" when a distance row for any
// plant exists. False (list unchanged) when the list is already "*" or no plant was found.
bool Get_Site_Plants(int customer, int walkin, int site, QString& plantList);

// The customer keys for a truck's trip: the given keys when site is not 0, else the given order's,
// else the order of the truck's current trip. False when there are none.
bool Resolve_Trip_Key(int truckId, int orderPlant, int orderNumber, const TripKey& given, TripKey& key);

// Minutes out (or back, with returnTrip); 0 when nothing is known. Errors are logged with code 998.
int Get_Truck_Trip_Time(int truckId, int plant, int periodId, int orderPlant, int orderNumber,
                        const TripKey& key, DateTime date, bool returnTrip);

// Batching plus loading seconds of a quantity at a plant (the truck's load request or docket
// decides the plant when none is given).
int Get_Production_Time(int truckId, int plant, int unit, double quantity, int& batchSeconds,
                        int& loadSeconds);
int Get_Production_Time(int truckId, int plant, int unit, double quantity);
int Get_Load_Time(int truckId, int plant, int unit, double quantity);
int Get_Clean_Time(int truckId, int plant);
// -1 when the order row is missing. Order number 999999999 means the truck's current order.
int Get_Pouring_Time(int truckId, int orderPlant, int orderNumber, double quantity);
int Get_Washout_Time(int truckId, int orderPlant, int orderNumber, const TripKey& key);

// What a load's start is worked out from: Get_Trip_Time(tripPlant, 0, key, date, ...),
// Get_Clean_Time(truckId, cleanPlant) and Get_Production_Time(0, unitPlant, 0, quantity, ...), the same
// answers, their rows read by one statement beside the time frame's (from the kept rows while a
// TripReadCache lives).
struct LoadTimes {
    int tripResult = -1; // as Get_Trip_Time returns it
    int tripMinutes = 0;
    int returnMinutes = 0;
    int cleanSeconds = 0;
    int batchSeconds = 0;
    int loadSeconds = 0;
};
LoadTimes Get_Load_Times(int tripPlant, const TripKey& key, DateTime date, int truckId, int cleanPlant,
                         int unitPlant, double quantity);

// A read of the caller's that rides in the statement of Get_Load_Times's rows, so both take one round
// trip: a select of five columns, in this order a kind (100 or more), three whole numbers and a real
// number, its values bound by name from params (names other than W, C, S, D, P, T, CP and UP). Each of
// its rows goes to row(), in the order the select gives them.
struct ReadBesideLoadTimes {
    QString select;
    std::vector<std::pair<QString, QVariant>> params;
    std::function<void(int kind, int a, int b, int c, double e)> row;
};
// Get_Load_Times(...) with the caller's read beside it; within a TripReadCache the read runs alone. The
// date (of the time frame) is asked for once the caller's rows are in, and only when it matters.
LoadTimes Get_Load_Times_Beside(int tripPlant, const TripKey& key, const std::function<DateTime()>& date,
                                int truckId, int cleanPlant, int unitPlant, double quantity,
                                const ReadBesideLoadTimes& beside);

// When loading must start so that the truck arrives at the site at the given moment.
DateTime Calc_Load_Start_Time(int truckId, int plant, const TripKey& key, DateTime arrival, int& tripMinutes);

double Get_Plant_Prod_Per_Hour(int plant);

namespace trip_times_detail {
struct TripRows;
}

// While one lives on a thread, the sites, destinations, batch-unit sums, trucks' and plants' times,
// orders' pouring methods and the methods' pouring times read above are read once per key and kept: a pass
// over many orders (the plan's refresh) holds one. Rows changed meanwhile are not seen until it ends, and
// a truck's trip takes the clock as the pass first read it. A second one on the same thread shares the
// first one's rows.
class TripReadCache {
public:
    TripReadCache();
    ~TripReadCache();
    TripReadCache(const TripReadCache&) = delete;
    TripReadCache& operator=(const TripReadCache&) = delete;

private:
    std::unique_ptr<trip_times_detail::TripRows> m_rows;
};

// Within a TripReadCache, an order's pouring method and trip keys read with its row elsewhere are kept
// as if read here; without one, nothing is kept.
void Keep_Order_Trip_Rows(int orderPlant, int orderNumber, int pouringMethod, const TripKey& key);

// Within a TripReadCache, the sites and destinations of the keys, and the sites their rows name as
// mirrors, read fifty keys a statement and kept, a missing row as missing; without one, nothing.
void Keep_Trip_Site_Rows(const std::vector<TripKey>& keys);

// The rows that name the keys of a pass's trips, for Keep_Trip_Site_Rows_Of: the columns of the walk-in
// customer, customer, site and destination (a null reads as 0), and the rest of a select after its
// column list ("from ... where ..."), its values bound by name from params; a text fit to keep on the
// server (see kept_statements.h).
struct TripKeyRows {
    std::array<QString, 4> columns;
    QString fromWhere;
    std::vector<std::pair<QString, QVariant>> params;
};

// Within a TripReadCache, the sites and destinations of the keys those rows name, read together by one
// statement joined to them, and the sites their rows name as mirrors, kept as Keep_Trip_Site_Rows keeps
// them, a key without a row as missing; without one, nothing.
void Keep_Trip_Site_Rows_Of(const TripKeyRows& rows);
