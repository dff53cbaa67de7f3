#include "core/dispatch/trip_times.h"
#include "core/db/typed_fields.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/time_frames.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <array>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kPouringMethods = 3214;
constexpr int kNoOrder = 999999999;
constexpr int kLogTripTime = 998;

} // namespace

namespace trip_times_detail {

// The rows trip times read again and again, typed; `found` is false when the row is missing.
struct SiteRow {
    bool found = false;
    double distCustomer = 0;
    double distCarrier = 0;
    int mirror = 0;
    int defaultTrip = 0;
};

struct DestRow {
    bool found = false;
    double distCarrier = 0;
    int defaultTrip = 0;
    int mirror = 0;
    int washout = 0;
};

struct UnitSums {
    int count = 0;
    double load = 0, unitBatch = 0, setup = 0;
};

// The rows kept while a TripReadCache lives on this thread, by key.
struct TripRows {
    std::map<std::array<int, 3>, SiteRow> sites;
    std::map<std::array<int, 4>, DestRow> dests;
    std::map<std::pair<int, int>, UnitSums> units;
    std::map<int, std::pair<int, int>> truckTimes; // clean, wash
    std::map<int, int> plantCleanOut;
    std::map<std::pair<int, int>, std::optional<int>> pouringMethods; // none: the order is missing
    std::map<std::pair<int, int>, std::optional<TripKey>> orderKeys;  // none: the order is missing
    std::map<int, std::optional<std::pair<int, int>>> pouringTimes;   // setup, per unit; none: not set
    std::optional<DateTime> now;                                      // the clock as the pass first read it
};

} // namespace trip_times_detail

namespace {

using namespace trip_times_detail;

thread_local TripRows* t_rows = nullptr;

// Reads through the kept rows when a cache lives on this thread, else straight from the database.
template <typename Map, typename Key, typename Read>
auto keptOr(Map TripRows::*map, const Key& key, Read read) -> typename Map::mapped_type {
    if (!t_rows)
        return read();
    Map& kept = t_rows->*map;
    const auto it = kept.find(key);
    if (it != kept.end())
        return it->second;
    return kept.emplace(key, read()).first->second;
}

const QString kSiteFields =
    QStringLiteral("SITE_DEFAULT_DIST_CUST, SITE_DEFAULT_DIST_CARR, SITE_MIRROR, SITE_DEFAULT_TRIP_TIME");
const QString kSiteColumns = kSiteFields + QStringLiteral(" from XQ_SITES");
const QString kDestFields =
    QStringLiteral("DEST_DEFAULT_DIST_CARR, DEST_DEFAULT_TRIP_TIME, DEST_MIRROR_SITE, DEST_WASHOUT_TIME");
const QString kDestColumns = kDestFields + QStringLiteral(" from XQ_SITE_DESTINATIONS");

SiteRow siteOf(TQZRZQQuery& q) {
    SiteRow r;
    r.found = true;
    r.distCustomer = realOf(q, "SITE_DEFAULT_DIST_CUST");
    r.distCarrier = realOf(q, "SITE_DEFAULT_DIST_CARR");
    r.mirror = intOf(q, "SITE_MIRROR");
    r.defaultTrip = intOf(q, "SITE_DEFAULT_TRIP_TIME");
    return r;
}

DestRow destOf(TQZRZQQuery& q) {
    DestRow r;
    r.found = true;
    r.distCarrier = realOf(q, "DEST_DEFAULT_DIST_CARR");
    r.defaultTrip = intOf(q, "DEST_DEFAULT_TRIP_TIME");
    r.mirror = intOf(q, "DEST_MIRROR_SITE");
    r.washout = intOf(q, "DEST_WASHOUT_TIME");
    return r;
}

// The site, destination and distance reads compare every mark with a column: kept prepared on a
// server too, as every docket's price and every trip read them.
SiteRow siteRow(int walkin, int customer, int site) {
    return keptOr(&TripRows::sites, std::array<int, 3>{walkin, customer, site}, [&] {
        auto q = Open_Kept_Sql(
            QStringLiteral("select ") + kSiteColumns +
                QStringLiteral(" where SITE_ACC_BRANCH = :W and SITE_ACCOUNT_NO = :C and SITE_NUMBER = :S"),
            {{"W", walkin}, {"C", customer}, {"S", site}});
        return q->Eof() ? SiteRow() : siteOf(*q);
    });
}

DestRow destRow(const TripKey& k) {
    return keptOr(&TripRows::dests, std::array<int, 4>{k.walkin, k.customer, k.site, k.dest}, [&] {
        auto q = Open_Kept_Sql(
            QStringLiteral("select ") + kDestColumns +
                QStringLiteral(" where DEST_WALKIN_NUM = :W and DEST_ACCOUNT_NUM = :C and DEST_SITE_NUM = :S"
                               " and DEST_NUMBER = :D"),
            {{"W", k.walkin}, {"C", k.customer}, {"S", k.site}, {"D", k.dest}});
        return q->Eof() ? DestRow() : destOf(*q);
    });
}

// Reads the rows of many keys of one table, kKeysPerRead keys a statement, each key's columns compared
// with its whole key; each row found is handed to `found`. The text stays the same from one read to the
// next (a short last part repeats its last key), so SQLite compiles it once per connection.
constexpr size_t kKeysPerRead = 50;
constexpr size_t kMostKeyColumns = 4;

// The parameter of column c of the k-th key of a statement: "K<k>_<c>".
const QString& keyParam(size_t k, size_t c) {
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        all.reserve(kKeysPerRead * kMostKeyColumns);
        for (size_t k = 0; k < kKeysPerRead; ++k)
            for (size_t c = 0; c < kMostKeyColumns; ++c)
                all.push_back(QStringLiteral("K%1_%2").arg(k).arg(c));
        return all;
    }();
    return names[k * kMostKeyColumns + c];
}

template <size_t N, typename Found>
void readByKeys(const QString& select, const std::array<const char*, N>& columns,
                const std::vector<std::array<int, N>>& keys, Found found) {
    static_assert(N <= kMostKeyColumns);
    if (keys.empty())
        return;
    QStringList terms;
    for (size_t k = 0; k < kKeysPerRead; ++k) {
        QStringList parts;
        for (size_t c = 0; c < N; ++c)
            parts << QLatin1String(columns[c]) + QStringLiteral(" = :") + keyParam(k, c);
        terms << u'(' + parts.join(QStringLiteral(" and ")) + u')';
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(select + terms.join(QStringLiteral(" or ")));
    for (size_t first = 0; first < keys.size(); first += kKeysPerRead) {
        for (size_t k = 0; k < kKeysPerRead; ++k) {
            const std::array<int, N>& key = keys[std::min(first + k, keys.size() - 1)];
            for (size_t c = 0; c < N; ++c)
                q.ParamByName(keyParam(k, c)).setAsInteger(key[c]);
        }
        q.Open();
        for (; !q.Eof(); q.Next()) {
            std::array<int, N> key{};
            for (size_t c = 0; c < N; ++c)
                key[c] = int(q.Fields(int(c)).AsInteger());
            found(key, q);
        }
        q.Close();
    }
}

// Keeps the rows of the keys not kept yet, a missing row as missing.
template <size_t N, typename Row, typename Of>
void keepByKeys(std::map<std::array<int, N>, Row>& kept, const std::set<std::array<int, N>>& wanted,
                const QString& select, const std::array<const char*, N>& columns, Of of) {
    std::vector<std::array<int, N>> keys;
    for (const auto& k : wanted)
        if (kept.emplace(k, Row()).second)
            keys.push_back(k);
    readByKeys(select, columns, keys, [&](const std::array<int, N>& key, TQZRZQQuery& q) {
        Row& row = kept[key];
        if (!row.found)
            row = of(q);
    });
}

std::unique_ptr<TQZRZQQuery> distanceRow(const TripKey& k, int plant) {
    return Open_Kept_Sql(
        QStringLiteral("select * from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :W and SID_CUST = :C"
                       " and SID_SITE_NUM = :S and SID_DEST_NUM = :D and SID_PLANT_NUM = :P"),
        {{"W", k.walkin}, {"C", k.customer}, {"S", k.site}, {"D", k.dest}, {"P", plant}});
}

TripKey mirrorKey(int mirror) {
    return TripKey{0, 0, mirror, 0};
}

// The key and site the learning routines store under; false when the site row is missing.
bool learningKey(const TripKey& given, TripKey& key) {
    int mirror = 0;
    bool split = false;
    if (given.walkin <= 0) {
        auto q = Open_Sql(
            QStringLiteral("select SITE_MIRROR, SITE_SPLIT_TRIP_TIME_CALC, DEST_MIRROR_SITE"
                           " from XQ_SITES left join XQ_SITE_DESTINATIONS"
                           " on DEST_WALKIN_NUM = SITE_ACC_BRANCH and DEST_ACCOUNT_NUM = SITE_ACCOUNT_NO"
                           " and DEST_SITE_NUM = SITE_NUMBER and DEST_NUMBER = :D"
                           " where SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = :C and SITE_NUMBER = :S"),
            {{"D", given.dest}, {"C", given.customer}, {"S", given.site}});
        if (q->Eof())
            return false;
        mirror = intOf(*q, "DEST_MIRROR_SITE");
        if (mirror == 0)
            mirror = intOf(*q, "SITE_MIRROR");
        split = q->FieldByName(QStringLiteral("SITE_SPLIT_TRIP_TIME_CALC")).AsString() == QLatin1String("T");
    } else {
        const SiteRow s = siteRow(given.walkin, given.customer, given.site);
        if (!s.found)
            return false;
        mirror = s.mirror;
    }
    if (mirror > 0)
        key = mirrorKey(mirror);
    else
        key = TripKey{given.walkin, given.customer, given.site, split ? given.dest : 0};
    return true;
}

// The running average of one direction: the columns of the trip or of the return.
struct LearnColumns {
    const char* average;
    const char* total;
    const char* count;
    const char* otherAverage;
    const char* otherTotal;
    const char* otherCount;
};

bool learn(int plant, const TripKey& given, int timeFrame, int minutes, const LearnColumns& c) {
    try {
        // Its own transaction (a savepoint inside the caller's), so a refused write neither leaves
        // the look-up and insert half done nor spoils a transaction the caller has open.
        DbTransaction tx;
        TripKey k;
        if (!learningKey(given, k))
            return false;
        const QString where =
            QStringLiteral(" where SDT_CUST_BRANCH = :W and SDT_CUST = :C and SDT_SITE_NUM = :S"
                           " and SDT_DEST_NUM = :D and SDT_PLANT_NUM = :P and SDT_TIME_FRAME_ID = :F");
        auto q =
            Open_Sql(QStringLiteral("select SDT_CUST from XQ_SITE_DIST_TIME") + where, {{"W", k.walkin},
                                                                                        {"C", k.customer},
                                                                                        {"S", k.site},
                                                                                        {"D", k.dest},
                                                                                        {"P", plant},
                                                                                        {"F", timeFrame}});
        // A first trip inserts the row; later ones update it in one statement whose right-hand sides
        // read the old values, so the average is the new total divided by the new count in the
        // database's integer arithmetic.
        const QString sql =
            q->Eof()
                ? QStringLiteral(
                      "insert into XQ_SITE_DIST_TIME (SDT_CUST_BRANCH, SDT_CUST, SDT_SITE_NUM,"
                      " SDT_DEST_NUM, SDT_PLANT_NUM, SDT_TIME_FRAME_ID, SDT_DIST_CUST, SDT_DIST_CARRIER,"
                      " %1, %2, %3, %4, %5, %6) values (:W, :C, :S, :D, :P, :F, 0, 0, :M, :M, 1, 0, 0, 0)")
                      .arg(QLatin1String(c.average), QLatin1String(c.total), QLatin1String(c.count),
                           QLatin1String(c.otherAverage), QLatin1String(c.otherTotal),
                           QLatin1String(c.otherCount))
                : QStringLiteral(
                      "update XQ_SITE_DIST_TIME set %1 = coalesce(%1, 0) + :M, %2 = coalesce(%2, 0) + 1,"
                      " %3 = (coalesce(%1, 0) + :M) / (coalesce(%2, 0) + 1)")
                          .arg(QLatin1String(c.total), QLatin1String(c.count), QLatin1String(c.average)) +
                      where;
        Exec_Sql(sql, {{"W", k.walkin},
                       {"C", k.customer},
                       {"S", k.site},
                       {"D", k.dest},
                       {"P", plant},
                       {"F", timeFrame},
                       {"M", qint64(minutes)}});
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

UnitSums unitSums(int plant, int unit) {
    return keptOr(&TripRows::units, std::pair{plant, unit}, [&] {
        QString sql =
            QStringLiteral("select count(*) as N, sum(BTU_LOAD_TIME) as L, sum(BTU_UNIT_BATCH_TIME) as B,"
                           " sum(BTU_SETUP_TIME_FOR_LOAD) as S from XQ_BATCH_UNITS where BTU_PLANT = :P");
        std::unique_ptr<TQZRZQQuery> q;
        if (unit > 0)
            q = Open_Sql(sql + QStringLiteral(" and BTU_NUMBER = :U"), {{"P", plant}, {"U", unit}});
        else
            q = Open_Sql(sql, {{"P", plant}});
        UnitSums s;
        if (!q->Eof()) {
            s.count = intOf(*q, "N");
            s.load = realOf(*q, "L");
            s.unitBatch = realOf(*q, "B");
            s.setup = realOf(*q, "S");
        }
        return s;
    });
}

// The plant and unit of the truck's load request; false when it has none.
bool requestPlant(int truckId, int& plant, int& unit) {
    auto q =
        Open_Sql(QStringLiteral("select SDT_REQ_PLANT, SDT_PROD_UNIT from XQ_SHD_TEMP where SDT_TRUCK_ID = :T"
                                " order by SDT_DISPATCHER, SDT_DATE"),
                 {{"T", truckId}});
    if (q->Eof())
        return false;
    plant = intOf(*q, "SDT_REQ_PLANT");
    unit = intOf(*q, "SDT_PROD_UNIT");
    return true;
}

// The plant and unit of the docket on the truck's current trip. The batch units are those of the
// plant that produced it (its physical plant), else of the docket's own plant.
bool workPlanDocketPlant(int truckId, int& plant, int& unit) {
    auto q = Open_Sql(
        QStringLiteral("select SHD_PLANT, SHD_PHIS_PLANT, SHD_PROD_UNIT from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK"
                       " where SHD_PLANT = TWP_SD_PLANT and SHD_NUMBER = TWP_SD_NUMBER"
                       " and TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
        {{"T", truckId}});
    if (q->Eof())
        return false;
    plant = intOf(*q, "SHD_PHIS_PLANT");
    if (plant <= 0)
        plant = intOf(*q, "SHD_PLANT");
    unit = intOf(*q, "SHD_PROD_UNIT");
    return true;
}

// The batch-unit sums of a plant and unit. A plant of 0 (when lookUp) is the one of the truck's load
// request, else of its work plan's docket, with that unit. False when no plant or no unit is found.
bool truckUnitSums(int truckId, bool lookUp, int plant, int unit, UnitSums& s) {
    if (lookUp && plant == 0) {
        unit = 0;
        if (!requestPlant(truckId, plant, unit) && !workPlanDocketPlant(truckId, plant, unit))
            plant = 0;
    }
    if (plant <= 0)
        return false;
    s = unitSums(plant, unit);
    return s.count != 0;
}

int pouringFor(int method, double quantity) {
    const std::optional<std::pair<int, int>> times =
        keptOr(&TripRows::pouringTimes, method, [&]() -> std::optional<std::pair<int, int>> {
            int setup = 0, perUnit = 0;
            if (!Get_Val_Fld_Int(kPouringMethods, method, QStringLiteral("SETUP_TIME"), setup) ||
                !Get_Val_Fld_Int(kPouringMethods, method, QStringLiteral("UNIT_POURING_TIME"), perUnit))
                return std::nullopt;
            return std::pair{setup, perUnit};
        });
    if (!times)
        return 0;
    return times->first + int(Delphi_Round(quantity * times->second));
}

// Batching and loading seconds of a quantity from the units' sums (count not 0).
void productionOf(const UnitSums& s, double quantity, int& batchSeconds, int& loadSeconds) {
    if (s.count == 0) {
        batchSeconds = loadSeconds = 0;
        return;
    }
    batchSeconds = int(Delphi_Round((s.unitBatch * quantity + s.setup) / s.count));
    loadSeconds = int(Delphi_Round(quantity * s.load / s.count));
}

// The time frame whose learned times apply: periodId < 0 none, 0 the plant's definition.
int timeFrameOf(int plant, int periodId, DateTime date) {
    if (periodId > 0)
        return Dm_additions()->get_time_frame(periodId, date);
    if (periodId == 0)
        return Dm_additions()->get_time_frame_for_plant(plant, date);
    return -1;
}

// Where a trip time starts from: whether the site or destination is known, the key its times are
// kept under and the default trip minutes.
struct TripBase {
    bool found = false;
    TripKey key;
    int def = 0;
};

// A destination naming a mirror, else a site naming one, reads under the mirror's key and takes the
// mirror's default when the mirror site exists. siteOf() and mirrorOf(n) are asked only when needed.
template <typename SiteOf, typename MirrorOf>
TripBase tripBase(const TripKey& given, const DestRow& d, SiteOf siteOf, MirrorOf mirrorOf) {
    TripBase b;
    b.key = given;
    auto fromSite = [&]() {
        const SiteRow s = siteOf();
        if (!s.found)
            return false;
        if (s.mirror > 0) {
            b.key = mirrorKey(s.mirror);
            if (b.def == 0)
                b.def = s.defaultTrip;
            const SiteRow m = mirrorOf(s.mirror);
            if (m.found)
                b.def = m.defaultTrip;
        } else if (b.def == 0) {
            b.def = s.defaultTrip;
        }
        return true;
    };
    if (d.found) {
        b.found = true;
        b.def = d.defaultTrip;
        if (d.mirror > 0) {
            b.key = mirrorKey(d.mirror);
            const SiteRow m = mirrorOf(d.mirror);
            if (m.found)
                b.def = m.defaultTrip;
        } else {
            fromSite();
        }
    } else {
        b.found = fromSite();
    }
    return b;
}

// Trip and return minutes of a row; none when the row is missing.
using TripPair = std::optional<std::pair<int, int>>;

// The learned times of the frame, else the plant's distance row, else the default, each filling what
// the one before left at 0. The frame used, 0 after a fall-back, -1 when nothing is known. learned()
// and distance() are asked only when needed.
template <typename Learned, typename Distance>
int tripFrom(const TripBase& b, int frame, Learned learned, Distance distance, int& trip, int& back) {
    int result = frame;
    if (frame >= 0) {
        if (const TripPair l = learned()) {
            trip = l->first;
            back = l->second;
        }
    }
    if (trip == 0 || back == 0) {
        if (const TripPair r = distance()) {
            if (trip == 0)
                trip = r->first;
            if (back == 0)
                back = r->second;
            result = 0;
        }
    }
    if (trip == 0 || back == 0) {
        if (b.def > 0) {
            if (trip == 0)
                trip = b.def;
            if (back == 0)
                back = b.def;
            result = 0;
        } else {
            result = -1;
        }
    }
    return result;
}

TripPair learnedRow(const TripKey& key, int plant, int frame) {
    auto l =
        Open_Sql(QStringLiteral("select SDT_TRIP_TIME, SDT_RETURN_TIME from XQ_SITE_DIST_TIME"
                                " where SDT_CUST_BRANCH = :W and SDT_CUST = :C and SDT_SITE_NUM = :S"
                                " and SDT_DEST_NUM = :D and SDT_PLANT_NUM = :P and SDT_TIME_FRAME_ID = :F"),
                 {{"W", key.walkin},
                  {"C", key.customer},
                  {"S", key.site},
                  {"D", key.dest},
                  {"P", plant},
                  {"F", frame}});
    if (l->Eof())
        return std::nullopt;
    return std::pair{intOf(*l, "SDT_TRIP_TIME"), intOf(*l, "SDT_RETURN_TIME")};
}

TripPair distanceMinutes(const TripKey& key, int plant) {
    auto r = distanceRow(key, plant);
    if (r->Eof())
        return std::nullopt;
    return std::pair{intOf(*r, "SID_TRIP_TIME"), intOf(*r, "SID_TRIP_TIME_FROM_DEST")};
}

// What a load's start needs beside its trip: the truck and plant of the cleaning, the plant whose
// batch units batch and load it (none when 0).
struct LoadParts {
    int truckId = 0;
    int cleanPlant = 0;
    int unitPlant = 0;
};

// The rows of a trip and, with parts, of a load's start, as read together. Of the destination and
// site rows only what a trip time uses is read: whether they exist, their default trip and mirror.
struct LoadRows {
    TripKey given;
    DestRow dest;
    SiteRow site;
    SiteRow mirror;                             // the site of the mirror the destination or the site names
    std::map<int, std::pair<int, int>> learned; // by time frame, under the key the mirror decides
    TripPair distance;                          // at the plant, under the key the mirror decides
    int truckClean = 0;
    int plantCleanOut = 0;
    UnitSums units;
};

// What each part of the read gives, by the kind in its first column.
enum ReadKind { kReadDest = 1, kReadSite, kReadDistance, kReadLearned, kReadTruck, kReadPlant, kReadUnits };

// One statement of simple reads, each by its table's whole key, side by side (a join of them all costs
// the database more to plan than the round trips it saves): of the key's destination and site the
// default trip and mirror, the distance row at the plant and the learned times of every
// time frame; with parts, the truck's and plant's clean times and the plant's batch-unit sums.
void readRowsOf(int plant, const TripKey& key, const LoadParts* parts, LoadRows& into,
                const ReadBesideLoadTimes* beside = nullptr) {
    QStringList reads{
        QStringLiteral("select 1 as K, DEST_DEFAULT_TRIP_TIME as A, DEST_MIRROR_SITE as B, 0 as C, 0 as E"
                       " from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :W and DEST_ACCOUNT_NUM = :C"
                       " and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
        QStringLiteral("select 2, SITE_DEFAULT_TRIP_TIME, SITE_MIRROR, 0, 0 from XQ_SITES"
                       " where SITE_ACC_BRANCH = :W and SITE_ACCOUNT_NO = :C and SITE_NUMBER = :S"),
        QStringLiteral("select 3, SID_TRIP_TIME, SID_TRIP_TIME_FROM_DEST, 0, 0 from XQ_SITE_DISTANCE"
                       " where SID_CUST_BRANCH = :W and SID_CUST = :C and SID_SITE_NUM = :S"
                       " and SID_DEST_NUM = :D and SID_PLANT_NUM = :P"),
        QStringLiteral("select 4, SDT_TRIP_TIME, SDT_RETURN_TIME, SDT_TIME_FRAME_ID, 0 from XQ_SITE_DIST_TIME"
                       " where SDT_CUST_BRANCH = :W and SDT_CUST = :C and SDT_SITE_NUM = :S"
                       " and SDT_DEST_NUM = :D and SDT_PLANT_NUM = :P")};
    if (parts) {
        reads << QStringLiteral("select 5, TRU_CLEAN_TIME, 0, 0, 0 from XQ_TRUCKS where TRU_ID = :T")
              << QStringLiteral("select 6, B_P_CLEAN_OUT_TIME, 0, 0, 0 from XQ_BR_PL where B_P_NUM = :CP");
        if (parts->unitPlant > 0)
            reads << QStringLiteral(
                "select 7, count(*), sum(BTU_LOAD_TIME), sum(BTU_UNIT_BATCH_TIME),"
                " sum(BTU_SETUP_TIME_FOR_LOAD) from XQ_BATCH_UNITS where BTU_PLANT = :UP");
    }
    if (beside)
        reads << beside->select;
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    Keep_On_Server(q); // each value is compared with a key column
    q.setSqlText(reads.join(QStringLiteral(" union all ")));
    if (beside)
        for (const auto& [name, value] : beside->params)
            q.ParamByName(name).setValue(value);
    q.ParamByName(QStringLiteral("W")).setValue(key.walkin);
    q.ParamByName(QStringLiteral("C")).setValue(key.customer);
    q.ParamByName(QStringLiteral("S")).setValue(key.site);
    q.ParamByName(QStringLiteral("D")).setValue(key.dest);
    q.ParamByName(QStringLiteral("P")).setValue(plant);
    if (parts) {
        q.ParamByName(QStringLiteral("T")).setValue(parts->truckId);
        q.ParamByName(QStringLiteral("CP")).setValue(parts->cleanPlant);
        if (parts->unitPlant > 0)
            q.ParamByName(QStringLiteral("UP")).setValue(parts->unitPlant);
    }
    q.Open();
    // Every table is read by its whole key: one row of each kind, the learned times one per time frame.
    for (; !q.Eof(); q.Next()) {
        const int a = intOf(q, QStringLiteral("A")), b = intOf(q, QStringLiteral("B"));
        switch (intOf(q, QStringLiteral("K"))) {
        case kReadDest:
            into.dest.found = true;
            into.dest.defaultTrip = a;
            into.dest.mirror = b;
            break;
        case kReadSite:
            into.site.found = true;
            into.site.defaultTrip = a;
            into.site.mirror = b;
            break;
        case kReadDistance:
            into.distance = std::pair{a, b};
            break;
        case kReadLearned:
            into.learned.emplace(intOf(q, QStringLiteral("C")), std::pair{a, b});
            break;
        case kReadTruck:
            into.truckClean = a;
            break;
        case kReadPlant:
            into.plantCleanOut = a;
            break;
        case kReadUnits:
            into.units.count = a;
            into.units.load = realOf(q, QStringLiteral("B"));
            into.units.unitBatch = realOf(q, QStringLiteral("C"));
            into.units.setup = realOf(q, QStringLiteral("E"));
            break;
        default:
            if (beside)
                beside->row(intOf(q, QStringLiteral("K")), a, b, intOf(q, QStringLiteral("C")),
                            realOf(q, QStringLiteral("E")));
            break;
        }
    }
}

// The rows of a trip at the plant and, with parts, of a load's start: one statement, and a second for
// the mirror's site, distance and learned times when the destination or the site names a mirror.
LoadRows readLoadRows(int plant, const TripKey& given, const LoadParts* parts,
                      const ReadBesideLoadTimes* beside = nullptr) {
    LoadRows r;
    r.given = given;
    readRowsOf(plant, given, parts, r, beside);
    const int mirror = r.dest.found && r.dest.mirror > 0   ? r.dest.mirror
                       : r.site.found && r.site.mirror > 0 ? r.site.mirror
                                                           : 0;
    if (mirror > 0) {
        LoadRows m;
        readRowsOf(plant, mirrorKey(mirror), nullptr, m);
        r.mirror = m.site;
        r.distance = m.distance;
        r.learned = std::move(m.learned);
    }
    return r;
}

// Get_Trip_Time's answer from rows read together; the time frame is asked for only when the site is
// known.
template <typename FrameOf> int tripOfRows(const LoadRows& rows, FrameOf frameOf, int& trip, int& back) {
    trip = back = 0;
    const TripBase base = tripBase(
        rows.given, rows.dest, [&] { return rows.site; }, [&](int) { return rows.mirror; });
    if (!base.found)
        return -1;
    const int frame = frameOf();
    return tripFrom(
        base, frame,
        [&]() -> TripPair {
            const auto it = rows.learned.find(frame);
            if (it == rows.learned.end())
                return std::nullopt;
            return it->second;
        },
        [&] { return rows.distance; }, trip, back);
}

} // namespace

int Get_Site_Distance(int plant, const TripKey& given, DateTime, SiteDistance& out) {
    out = SiteDistance();
    double defCarrier = 0, defCustomer = 0;
    int defTrip = 0, mirror = 0;
    if (given.dest > 0) {
        const DestRow d = destRow(given);
        if (d.found) {
            defCarrier = d.distCarrier;
            defTrip = d.defaultTrip;
            mirror = d.mirror;
        }
    }
    const SiteRow s = siteRow(given.walkin, given.customer, given.site);
    if (!s.found)
        return 1;
    defCustomer = s.distCustomer;
    if (mirror <= 0)
        mirror = s.mirror;

    TripKey key = given;
    SiteRow atHand = s;
    if (mirror > 0) {
        const SiteRow m = siteRow(0, 0, mirror);
        if (m.found) {
            key = mirrorKey(mirror);
            defCustomer = m.distCustomer;
            defCarrier = m.distCarrier;
            defTrip = m.defaultTrip;
            atHand = m;
        } else {
            key.dest = 0;
        }
    }
    if (defCustomer == 0)
        defCustomer = atHand.distCustomer;
    if (defCarrier == 0)
        defCarrier = atHand.distCarrier;
    if (defTrip == 0)
        defTrip = atHand.defaultTrip;

    int result = 0;
    auto own = distanceRow(key, plant);
    if (!own->Eof()) {
        out.customerDistance = realOf(*own, "SID_DIST_CUST");
        out.carrierDistance = realOf(*own, "SID_DIST_CARRIER");
        out.actualDistance = realOf(*own, "SID_ACTUAL_DIST");
        out.tripMinutes = intOf(*own, "SID_TRIP_TIME");
        result = -2;
    }
    if (out.customerDistance < 0 || out.carrierDistance < 0) {
        auto any = distanceRow(key, 0);
        if (!any->Eof()) {
            if (out.customerDistance <= 0)
                out.customerDistance = realOf(*any, "SID_DIST_CUST");
            if (out.carrierDistance <= 0)
                out.carrierDistance = realOf(*any, "SID_DIST_CARRIER");
            if (out.tripMinutes <= 0)
                out.tripMinutes = intOf(*any, "SID_TRIP_TIME");
            if (out.actualDistance == 0)
                out.actualDistance = realOf(*any, "SID_ACTUAL_DIST");
            result = -1;
        }
    }
    if (out.tripMinutes <= 0)
        out.tripMinutes = defTrip;
    if (out.customerDistance <= 0)
        out.customerDistance = defCustomer;
    if (out.carrierDistance <= 0)
        out.carrierDistance = defCarrier;
    if (out.carrierDistance <= 0)
        out.carrierDistance = out.customerDistance;
    return result;
}

int Get_Trip_Time(int plant, int periodId, const TripKey& given, DateTime date, int& tripMinutes,
                  int& returnMinutes) {
    tripMinutes = 0;
    returnMinutes = 0;
    if (t_rows) {
        // The site rows are kept: read each as it is needed.
        const TripBase base = tripBase(
            given, destRow(given), [&] { return siteRow(given.walkin, given.customer, given.site); },
            [&](int mirror) { return siteRow(0, 0, mirror); });
        if (!base.found)
            return -1;
        const int frame = timeFrameOf(plant, periodId, date);
        return tripFrom(
            base, frame, [&] { return learnedRow(base.key, plant, frame); },
            [&] { return distanceMinutes(base.key, plant); }, tripMinutes, returnMinutes);
    }
    const LoadRows rows = readLoadRows(plant, given, nullptr);
    return tripOfRows(
        rows, [&] { return timeFrameOf(plant, periodId, date); }, tripMinutes, returnMinutes);
}

bool Learn_Trip_Time(int plant, const TripKey& key, int timeFrame, int minutes) {
    return learn(plant, key, timeFrame, minutes,
                 {"SDT_TRIP_TIME", "SDT_TOTAL_TRIP_TIME", "SDT_TRIPS", "SDT_RETURN_TIME",
                  "SDT_TOTAL_RETURN_TIME", "SDT_TRIPS_RETURN"});
}

bool Learn_Return_Time(int plant, const TripKey& key, int timeFrame, int minutes) {
    return learn(plant, key, timeFrame, minutes,
                 {"SDT_RETURN_TIME", "SDT_TOTAL_RETURN_TIME", "SDT_TRIPS_RETURN", "SDT_TRIP_TIME",
                  "SDT_TOTAL_TRIP_TIME", "SDT_TRIPS"});
}

bool Get_Site_Plants(int customer, int walkin, int site, QString& plantList) {
    if (plantList == QLatin1String("*"))
        return false;
    auto any = Open_Sql(QStringLiteral("select SID_PLANT_NUM from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :W"
                                       " and SID_CUST = :C and SID_SITE_NUM = :S and SID_PLANT_NUM = 0"),
                        {{"W", walkin}, {"C", customer}, {"S", site}});
    if (!any->Eof()) {
        plantList = QStringLiteral("*");
        return true;
    }
    auto q = Open_Sql(QStringLiteral("select distinct B_P_NUM from XQ_BR_PL, XQ_SITE_DISTANCE"
                                     " where (B_P_ZONE > 0 or B_P_IS_COMPANY = 'T') and SID_CUST_BRANCH = :W"
                                     " and SID_CUST = :C and SID_SITE_NUM = :S"
                                     " and (SID_PLANT_NUM = B_P_NUM or SID_PLANT_NUM = B_P_COMPANY_CODE)"
                                     " order by B_P_NUM"),
                      {{"W", walkin}, {"C", customer}, {"S", site}});
    QString list = plantList;
    bool any_plant = false;
    for (q->First(); !q->Eof(); q->Next()) {
        any_plant = true;
        const QString entry = QLatin1Char('@') + QString::number(q->Fields(0).AsInteger()) + QLatin1Char('#');
        if (!list.contains(entry))
            list += entry;
    }
    if (!any_plant)
        return false;
    plantList = list;
    return true;
}

bool Resolve_Trip_Key(int truckId, int orderPlant, int orderNumber, const TripKey& given, TripKey& key) {
    if (given.site != 0) {
        key = given;
        return true;
    }
    if (orderNumber == 0) {
        int docketPlant = 0, docketNumber = 0;
        if (truckId == 0 ||
            !Get_Truck_Work_Plan_Docket(truckId, orderPlant, orderNumber, docketPlant, docketNumber))
            return false;
        if (orderNumber == 0)
            return false;
    }
    const std::optional<TripKey> ofOrder =
        keptOr(&TripRows::orderKeys, std::pair{orderPlant, orderNumber}, [&]() -> std::optional<TripKey> {
            auto o =
                Open_Sql(QStringLiteral("select COR_WALKIN_BRANCH, COR_CUST_CODE, COR_SITE, COR_DESTINATION"
                                        " from XQ_ORDERS where COR_PLANT = :P and COR_NUMBER = :N"),
                         {{"P", orderPlant}, {"N", orderNumber}});
            if (o->Eof())
                return std::nullopt;
            return TripKey{intOf(*o, "COR_WALKIN_BRANCH"), intOf(*o, "COR_CUST_CODE"), intOf(*o, "COR_SITE"),
                           intOf(*o, "COR_DESTINATION")};
        });
    if (!ofOrder)
        return false;
    key = *ofOrder;
    return true;
}

int Get_Truck_Trip_Time(int truckId, int plant, int periodId, int orderPlant, int orderNumber,
                        const TripKey& given, DateTime date, bool returnTrip) {
    try {
        TripKey key;
        if (!Resolve_Trip_Key(truckId, orderPlant, orderNumber, given, key))
            return 0;
        // A pass reads the clock once: it asks this for every load it lays out.
        const DateTime now = !t_rows ? Now() : t_rows->now ? *t_rows->now : *(t_rows->now = Now());
        if (date.days() < now.days() - 1)
            date = now;
        int trip = 0, back = 0;
        if (Get_Trip_Time(plant, periodId, key, date, trip, back) < 0)
            return 0;
        return returnTrip ? back : trip;
    } catch (const DbError& e) {
        Log_Err(e.text(), kLogTripTime);
    } catch (const std::exception& e) {
        Log_Err(QString::fromLocal8Bit(e.what()), kLogTripTime);
    }
    return 0;
}

int Get_Production_Time(int truckId, int plant, int unit, double quantity, int& batchSeconds,
                        int& loadSeconds) {
    batchSeconds = 0;
    loadSeconds = 0;
    UnitSums s;
    if (!truckUnitSums(truckId, truckId > 0, plant, unit, s))
        return 0;
    productionOf(s, quantity, batchSeconds, loadSeconds);
    return batchSeconds + loadSeconds;
}

int Get_Production_Time(int truckId, int plant, int unit, double quantity) {
    int batch = 0, load = 0;
    return Get_Production_Time(truckId, plant, unit, quantity, batch, load);
}

int Get_Load_Time(int truckId, int plant, int unit, double quantity) {
    UnitSums s;
    if (!truckUnitSums(truckId, true, plant, unit, s))
        return 0;
    return int(Delphi_Round(s.load / s.count * quantity));
}

namespace {

// A truck's clean and wash seconds; 0 for a missing truck.
std::pair<int, int> truckTimes(int truckId) {
    return keptOr(&TripRows::truckTimes, truckId, [&] {
        auto t =
            Open_Sql(QStringLiteral("select TRU_CLEAN_TIME, TRU_WASH_TIME from XQ_TRUCKS where TRU_ID = :T"),
                     {{"T", truckId}});
        return t->Eof() ? std::pair{0, 0}
                        : std::pair{intOf(*t, "TRU_CLEAN_TIME"), intOf(*t, "TRU_WASH_TIME")};
    });
}

} // namespace

int Get_Clean_Time(int truckId, int plant) {
    const int cleanOut = keptOr(&TripRows::plantCleanOut, plant, [&] {
        auto p = Open_Sql(QStringLiteral("select B_P_CLEAN_OUT_TIME from XQ_BR_PL where B_P_NUM = :P"),
                          {{"P", plant}});
        return p->Eof() ? 0 : intOf(*p, "B_P_CLEAN_OUT_TIME");
    });
    return truckTimes(truckId).first + cleanOut;
}

int Get_Pouring_Time(int truckId, int orderPlant, int orderNumber, double quantity) {
    if (orderPlant == 0 || orderNumber == kNoOrder) {
        int docketPlant = 0, docketNumber = 0;
        orderPlant = orderNumber = 0;
        if (truckId != 0)
            Get_Truck_Work_Plan_Docket(truckId, orderPlant, orderNumber, docketPlant, docketNumber);
    }
    if (orderPlant == 0 && orderNumber == 0)
        return pouringFor(0, quantity);
    const std::optional<int> method =
        keptOr(&TripRows::pouringMethods, std::pair{orderPlant, orderNumber}, [&]() -> std::optional<int> {
            auto o = Open_Sql(QStringLiteral("select COR_POURING_METHOD from XQ_ORDERS where COR_PLANT = :P"
                                             " and COR_NUMBER = :N"),
                              {{"P", orderPlant}, {"N", orderNumber}});
            if (o->Eof())
                return std::nullopt;
            return intOf(*o, "COR_POURING_METHOD");
        });
    if (!method)
        return -1;
    return pouringFor(*method, quantity);
}

int Get_Washout_Time(int truckId, int orderPlant, int orderNumber, const TripKey& given) {
    TripKey key;
    if (!Resolve_Trip_Key(truckId, orderPlant, orderNumber, given, key))
        return 0;
    const DestRow d = destRow(key);
    return (d.found ? d.washout : 0) + truckTimes(truckId).second;
}

LoadTimes Get_Load_Times(int tripPlant, const TripKey& key, DateTime date, int truckId, int cleanPlant,
                         int unitPlant, double quantity) {
    LoadTimes t;
    if (t_rows) {
        t.tripResult = Get_Trip_Time(tripPlant, 0, key, date, t.tripMinutes, t.returnMinutes);
        t.cleanSeconds = Get_Clean_Time(truckId, cleanPlant);
        Get_Production_Time(0, unitPlant, 0, quantity, t.batchSeconds, t.loadSeconds);
        return t;
    }
    const LoadParts parts{truckId, cleanPlant, unitPlant};
    const LoadRows rows = readLoadRows(tripPlant, key, &parts);
    t.tripResult = tripOfRows(
        rows, [&] { return timeFrameOf(tripPlant, 0, date); }, t.tripMinutes, t.returnMinutes);
    t.cleanSeconds = rows.truckClean + rows.plantCleanOut;
    if (unitPlant > 0)
        productionOf(rows.units, quantity, t.batchSeconds, t.loadSeconds);
    return t;
}

LoadTimes Get_Load_Times_Beside(int tripPlant, const TripKey& key, const std::function<DateTime()>& date,
                                int truckId, int cleanPlant, int unitPlant, double quantity,
                                const ReadBesideLoadTimes& beside) {
    if (t_rows) {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        Keep_On_Server(q);
        q.setSqlText(beside.select);
        for (const auto& [name, value] : beside.params)
            q.ParamByName(name).setValue(value);
        for (q.Open(); !q.Eof(); q.Next())
            beside.row(int(q.Fields(0).AsInteger()), int(q.Fields(1).AsInteger()),
                       int(q.Fields(2).AsInteger()), int(q.Fields(3).AsInteger()), q.Fields(4).AsFloat());
        return Get_Load_Times(tripPlant, key, date(), truckId, cleanPlant, unitPlant, quantity);
    }
    LoadTimes t;
    const LoadParts parts{truckId, cleanPlant, unitPlant};
    const LoadRows rows = readLoadRows(tripPlant, key, &parts, &beside);
    t.tripResult = tripOfRows(
        rows, [&] { return timeFrameOf(tripPlant, 0, date()); }, t.tripMinutes, t.returnMinutes);
    t.cleanSeconds = rows.truckClean + rows.plantCleanOut;
    if (unitPlant > 0)
        productionOf(rows.units, quantity, t.batchSeconds, t.loadSeconds);
    return t;
}

DateTime Calc_Load_Start_Time(int truckId, int plant, const TripKey& key, DateTime arrival,
                              int& tripMinutes) {
    const LoadTimes t =
        Get_Load_Times(plant, key, arrival, truckId, plant, plant, Dispatch_Settings().avarageTruckSize);
    const int production = t.batchSeconds + t.loadSeconds;
    const int trip = t.tripResult == -1 ? 0 : t.tripMinutes;
    tripMinutes = trip;
    return DateTime(arrival.days() - double(production + t.cleanSeconds) / 86400.0 - double(trip) / 1440.0);
}

double Get_Plant_Prod_Per_Hour(int plant) {
    auto q =
        Open_Sql(QStringLiteral("select sum(BTU_PROD_QNT_PER_HOUR) from XQ_BATCH_UNITS where BTU_PLANT = :P"),
                 {{"P", plant}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

TripReadCache::TripReadCache() {
    if (!t_rows) {
        m_rows = std::make_unique<trip_times_detail::TripRows>();
        t_rows = m_rows.get();
        Begin_Additions_Pass();
    }
}

TripReadCache::~TripReadCache() {
    if (m_rows && t_rows == m_rows.get()) {
        t_rows = nullptr;
        End_Additions_Pass();
    }
}

void Keep_Order_Trip_Rows(int orderPlant, int orderNumber, int pouringMethod, const TripKey& key) {
    if (!t_rows)
        return;
    t_rows->pouringMethods[{orderPlant, orderNumber}] = pouringMethod;
    t_rows->orderKeys[{orderPlant, orderNumber}] = key;
}

namespace {

// Keeps the mirror sites the kept rows of the keys name, under (0, 0, mirror).
void keepMirrorSites(const std::set<std::array<int, 3>>& sites, const std::set<std::array<int, 4>>& dests) {
    std::set<std::array<int, 3>> mirrors;
    for (const auto& k : dests)
        if (const DestRow& d = t_rows->dests[k]; d.found && d.mirror > 0)
            mirrors.insert({0, 0, d.mirror});
    for (const auto& k : sites)
        if (const SiteRow& s = t_rows->sites[k]; s.found && s.mirror > 0)
            mirrors.insert({0, 0, s.mirror});
    keepByKeys(t_rows->sites, mirrors,
               QStringLiteral("select SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, ") + kSiteColumns +
                   QStringLiteral(" where "),
               std::array{"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, siteOf);
}

} // namespace

void Keep_Trip_Site_Rows_Of(const TripKeyRows& rows) {
    if (!t_rows)
        return;
    // The distinct keys the rows name, each with its destination and its site, in one statement; the
    // key columns of a table are null only where the key has no row there.
    QStringList keys;
    for (size_t c = 0; c < rows.columns.size(); ++c)
        keys << QStringLiteral("coalesce(%1, 0) as KEY_%2").arg(rows.columns[c]).arg(c);
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    Keep_On_Server(q);
    q.setSqlText(
        QStringLiteral("select K.KEY_0, K.KEY_1, K.KEY_2, K.KEY_3, DEST_NUMBER, %1, SITE_NUMBER, %2 "
                       "from (select distinct %3 %4) K left join XQ_SITE_DESTINATIONS on "
                       "DEST_WALKIN_NUM = K.KEY_0 and DEST_ACCOUNT_NUM = K.KEY_1 and DEST_SITE_NUM = "
                       "K.KEY_2 and DEST_NUMBER = K.KEY_3 left join XQ_SITES on SITE_ACC_BRANCH = "
                       "K.KEY_0 and SITE_ACCOUNT_NO = K.KEY_1 and SITE_NUMBER = K.KEY_2")
            .arg(kDestFields, kSiteFields, keys.join(QStringLiteral(", ")), rows.fromWhere));
    for (const auto& [name, value] : rows.params)
        q.ParamByName(name).setValue(value);
    const int destPresent = 4, sitePresent = 9;
    std::set<std::array<int, 3>> sites;
    std::set<std::array<int, 4>> dests;
    q.OpenEach([&](TQZRZQQuery&) {
        const std::array<int, 4> key{int(q.Fields(0).AsInteger()), int(q.Fields(1).AsInteger()),
                                     int(q.Fields(2).AsInteger()), int(q.Fields(3).AsInteger())};
        dests.insert(key);
        if (DestRow& d = t_rows->dests[key]; !d.found && !q.Fields(destPresent).IsNull())
            d = destOf(q);
        const std::array<int, 3> siteKey{key[0], key[1], key[2]};
        if (!sites.insert(siteKey).second)
            return;
        if (SiteRow& row = t_rows->sites[siteKey]; !row.found && !q.Fields(sitePresent).IsNull())
            row = siteOf(q);
    });
    keepMirrorSites(sites, dests);
}

void Keep_Trip_Site_Rows(const std::vector<TripKey>& keys) {
    if (!t_rows)
        return;
    std::set<std::array<int, 3>> sites;
    std::set<std::array<int, 4>> dests;
    for (const TripKey& k : keys) {
        sites.insert({k.walkin, k.customer, k.site});
        dests.insert({k.walkin, k.customer, k.site, k.dest});
    }
    keepByKeys(t_rows->dests, dests,
               QStringLiteral("select DEST_WALKIN_NUM, DEST_ACCOUNT_NUM, DEST_SITE_NUM, "
                              "DEST_NUMBER, ") +
                   kDestColumns + QStringLiteral(" where "),
               std::array{"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"}, destOf);
    keepByKeys(t_rows->sites, sites,
               QStringLiteral("select SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, ") + kSiteColumns +
                   QStringLiteral(" where "),
               std::array{"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, siteOf);
    keepMirrorSites(sites, dests);
}
