#include "dockets/docket_close.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_notes.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/trucks/trucks.h"
#include "dockets/docket_status.h"
#include "engines/runs/ship_dock_prices.h"

#include <cmath>

namespace {

constexpr double kHalfDay = 0.5;
// Another load of the truck dated within this margin after the docket is the same load.
constexpr double kSameLoadMargin = 0.0001;
constexpr int kSampleExplainType = 10;
constexpr int kSampleTakenByWidth = 30;

qint64 msOf(DateTime t) {
    return std::llround(t.days() * double(kMSecsPerDay));
}

TripKey tripKey(const DocketRow& d) {
    return TripKey{d.walkinBranch, d.customer, d.site, d.destination};
}

// Reads the docket for the close; a message when it is missing or closed.
QString readForClose(int plant, int number, CloseDocket& out) {
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        return QStringLiteral("Ship Dock Not Found");
    if (Is_Already_Closed(d->status))
        return QStringLiteral("Ship Dock Is Allready Closed");
    out.row = *d;
    out.endProd = std::max(d->endProd, d->date);
    return {};
}

int wholeOr(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool truckHadLaterTrip(const CloseDocket& d, DateTime ret) {
    return Truck_Has_Docket_Between(d.row.truckNo, d.row.date.addDays(kSameLoadMargin), ret);
}

void learnTripTimes(const CloseDocket& d, const CloseTimes& t, int retPlant) {
    TDm_additions* periods = Dm_additions();
    const TripKey key = tripKey(d.row);
    const int out = periods->get_time_frame_for_plant(d.row.physPlant, d.endProd);
    if (out >= 0)
        Learn_Trip_Time(d.row.physPlant, key, out, Whole_Minutes(d.endProd, t.arrival));
    const int back = periods->get_time_frame_for_plant(retPlant, t.leaving);
    if (back >= 0)
        Learn_Return_Time(retPlant, key, back, Whole_Minutes(t.leaving, t.ret));
}

QString sampleText(const CloseInput& in) {
    const QString text =
        in.sampleTakenBy.leftJustified(kSampleTakenByWidth, QLatin1Char(' '), true) + in.sampleRemark;
    return text.trimmed().isEmpty() ? QStringLiteral("*") : text;
}

void writeClose(const CloseInput& in, const CloseDocket& d, DateTime now) {
    const int retPlant = wholeOr(in.retPlantText, in.plant);
    DocketCloseValues v;
    v.arrive = in.times.arrival;
    v.startPlacing = in.times.startPouring;
    v.leaveSite = in.times.leaving;
    v.retToPlant = in.times.ret;
    v.retPlantNum = retPlant;
    v.waterAddedOnSite = wholeOr(in.waterText, 0);
    v.status = Close_Status(d.row.status);
    Write_Docket_Close(in.plant, in.number, v);
    Insert_Shd_Remark(in.plant, in.number, in.remark, now);
    int truckId = 0;
    if (Get_Truck_ID(d.row.truckNo, truckId) && truckId > 0) {
        // This reader's own default: a station without a dispatcher counts as 1000000000 here.
        const int xmt = 1000000000 + ini::concrete::dispatcher.valueOr(1000000000);
        Free_Truck_Of_Docket(truckId, in.plant, in.number, retPlant, in.times.ret, xmt);
    }
    learnTripTimes(d, in.times, retPlant);
    if (in.custChanged)
        Replace_Docket_Additions(in.plant, in.number, QLatin1Char('C'), in.custLines);
    if (in.transChanged)
        Replace_Docket_Additions(in.plant, in.number, QLatin1Char('P'), in.transLines);
    if (in.samplingAuthority > 0)
        Insert_Shd_Explain(in.plant, in.number, kSampleExplainType, sampleText(in), in.sampleMoment,
                           in.samplingAuthority);
    Calc_One_Ship_Docket(in.plant, in.number, false);
}

} // namespace

int Whole_Minutes(DateTime from, DateTime to) {
    // Through milliseconds: 30 minutes of day numbers is 29.999... minutes as a double.
    return int((msOf(to) - msOf(from)) / 60000);
}

CloseProposal Prepare_Close(int plant, int number) {
    CloseProposal p;
    p.message = readForClose(plant, number, p.docket);
    if (!p.message.isEmpty())
        return p;
    const DocketRow& d = p.docket.row;
    const DateTime now = Now();
    int tripMinutes = 0, returnMinutes = 0;
    Get_Trip_Time(d.retPlantNum, 0, tripKey(d), p.docket.endProd, tripMinutes, returnMinutes);
    tripMinutes = std::max(tripMinutes, 0);
    const double trip = tripMinutes / 1440.0;
    // A moment worked out here (not one recorded on the docket) keeps to the close's own checks, so that
    // a plain trip closes at the first try: each a minute after the one before it (the pickers drop the
    // milliseconds), the leaving within twelve hours of the docket and before the return.
    constexpr double kMinute = 1.0 / 1440;
    const auto atLeast = [](DateTime t, DateTime least) { return t > least ? t : least; };
    p.returnReadOnly = Trip_Phase(d.status) == DocketStatus::ReturnRecorded;
    p.ret = p.returnReadOnly ? d.retToPlant : now;
    // A docket closed after its truck's next load: the truck was back before that load.
    if (!p.returnReadOnly)
        if (const auto next = Truck_Next_Docket_Date(d.truckNo, d.date.addDays(kSameLoadMargin));
            next && *next <= p.ret)
            p.ret = next->addDays(-kMinute);
    p.arrival = d.arrive > d.date
                    ? d.arrive
                    : atLeast(p.docket.endProd.addDays(trip), p.docket.endProd.addDays(kMinute));
    p.startPouring = d.startPlacing > d.date ? d.startPlacing : p.arrival.addDays(kMinute);
    if (d.leaveSite > d.date) {
        p.leaving = d.leaveSite;
    } else {
        if (p.docket.endProd > now.addDays(-trip))
            p.leaving = p.docket.endProd;
        else
            p.leaving = now.addDays(-returnMinutes / 1440.0);
        for (const DateTime latest : {d.date.addDays(kHalfDay - kMinute), p.ret.addDays(-kMinute)})
            if (p.leaving > latest)
                p.leaving = latest;
        p.leaving = atLeast(p.leaving, p.startPouring.addDays(kMinute));
    }
    return p;
}

QString Check_Close_Times(const CloseDocket& d, const CloseTimes& t, DateTime now) {
    // Compared to the millisecond the database keeps: a moment typed equal to a stored one is equal,
    // and twelve hours of day numbers may come out a hair short of 0.5 as doubles.
    const qint64 endProd = msOf(d.endProd), arrival = msOf(t.arrival), start = msOf(t.startPouring),
                 leaving = msOf(t.leaving), ret = msOf(t.ret);
    if (!(arrival > endProd))
        return QStringLiteral("Arrival time must be after end of production");
    if (!(start > arrival))
        return QStringLiteral("Unloading must start after arrival");
    if (!(leaving > start))
        return QStringLiteral("Departure must be after unloading start");
    if (!(ret > leaving))
        return QStringLiteral("Return to plant must be after departure");
    if (ret > msOf(now))
        return QStringLiteral("Return to plant time cannot be in the future");
    if (!(leaving - msOf(d.row.date) < qint64(kHalfDay * kMSecsPerDay)))
        return QStringLiteral("Trip duration exceeds 12 hours");
    if (truckHadLaterTrip(d, t.ret))
        return QStringLiteral("Timming Error: The same truck had a trip before the return to plant time");
    return {};
}

CloseResult Do_Close(const CloseInput& in) {
    CloseResult r;
    if (in.plant <= 0 || in.number <= 0)
        return r;
    CloseDocket d;
    r.message = readForClose(in.plant, in.number, d);
    if (r.message.isEmpty())
        r.message = Check_Close_Times(d, in.times, Now());
    if (!r.message.isEmpty())
        return r;
    DbTransaction tx;
    writeClose(in, d, Now());
    tx.commit();
    r.closed = true;
    return r;
}
