/*
 * Keeps four tables in memory and answers from them which period frame holds a moment and how much
 * of an automatic addition applies. Each get_ method takes the object's mutex, lets fix_connection
 * check or reread the rows, and returns -1 while created_OK is false. The shared object behind
 * Dm_additions is created and dropped under a second mutex. The pass flags belong to a thread, so
 * a pass on one thread does not spare the others their check.
 */
#include "core/dispatch/time_frames.h"

#include "core/runtime/app_context.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"

#include <QDate>
#include <cmath>
#include <utility>

namespace {

// Within a pass over many orders the database is checked once, at its first call.
thread_local bool t_inPass = false;
thread_local bool t_passChecked = false;

// Outside a pass each call is due. Within one, exchange sets the flag and returns its old value:
// the first call gets false and is due, later calls get true and are not.
bool connectionCheckDue() {
    return !t_inPass || !std::exchange(t_passChecked, true);
}

constexpr int kLogAdditions = 9995;

// Callers hold g_moduleMutex for as long as they use the returned reference.
std::unique_ptr<TDm_additions>& module() {
    static std::unique_ptr<TDm_additions> m;
    static const ResetStep reset(Reset_Dm_additions);
    return m;
}

QMutex g_moduleMutex;

} // namespace

// A DbError is caught here, so the object exists even when its rows could not be read, and the
// next question tries the read again through fix_connection.
TDm_additions::TDm_additions() {
    try {
        load();
        created_OK = true;
        db_connection_ok = true;
    } catch (const DbError& e) {
        created_OK = false;
        db_connection_ok = false;
        Log_Err(QStringLiteral("Failed to create DM additions:") + e.text(), kLogAdditions);
    }
}

void TDm_additions::load() {
    std::vector<Frame> frames;
    auto q = Open_Sql(QStringLiteral("select * from XQ_TIME_FRAMES order by TFD_ID"));
    // Monday first, to match the index dayOfWeek() - 1 that timeFrame uses.
    const char* flags[7] = {"TFD_MON_ACTIVE", "TFD_TUE_ACTIVE", "TFD_WED_ACTIVE", "TFD_THU_ACTIVE",
                            "TFD_FRI_ACTIVE", "TFD_SAT_ACTIVE", "TFD_SUN_ACTIVE"};
    for (q->First(); !q->Eof(); q->Next()) {
        Frame f;
        f.id = int(q->FieldByName(QStringLiteral("TFD_ID")).AsInteger());
        f.periodDef = int(q->FieldByName(QStringLiteral("TFD_PRD_ID")).AsInteger());
        f.periodCode = int(q->FieldByName(QStringLiteral("TFD_PERIOD_CODE")).AsInteger());
        f.startMonth = int(q->FieldByName(QStringLiteral("TFD_STRAT_MONTH")).AsInteger());
        f.endMonth = int(q->FieldByName(QStringLiteral("TFD_END_MONTH")).AsInteger());
        f.startDay = int(q->FieldByName(QStringLiteral("TFD_START_DAY")).AsInteger());
        f.endDay = int(q->FieldByName(QStringLiteral("TFD_END_DAY")).AsInteger());
        f.startMinute = q->FieldByName(QStringLiteral("TFD_START_TIME")).AsFloat();
        f.endMinute = q->FieldByName(QStringLiteral("TFD_END_TIME")).AsFloat();
        f.startPeriod = q->FieldByName(QStringLiteral("TFD_START_PERIOD")).AsFloat();
        f.endPeriod = q->FieldByName(QStringLiteral("TFD_END_PERIOD")).AsFloat();
        for (int d = 0; d < 7; ++d)
            f.weekday[d] = q->FieldByName(QString::fromLatin1(flags[d])).AsString() == QLatin1String("T");
        frames.push_back(f);
    }
    std::vector<Plant> plants;
    auto p = Open_Sql(
        QStringLiteral("select B_P_NUM, B_P_PERIOD_DEF_ID, B_P_ZONE from XQ_BR_PL order by B_P_NUM"));
    for (p->First(); !p->Eof(); p->Next())
        plants.push_back({int(p->FieldByName(QStringLiteral("B_P_NUM")).AsInteger()),
                          int(p->FieldByName(QStringLiteral("B_P_PERIOD_DEF_ID")).AsInteger()),
                          int(p->FieldByName(QStringLiteral("B_P_ZONE")).AsInteger())});
    std::vector<Addition> additions;
    auto a = Open_Sql(QStringLiteral("select * from XQ_AUTO_ADDITIONS order by AAD_ADDITION_CODE"));
    for (a->First(); !a->Eof(); a->Next()) {
        auto number = [&a](const char* name) {
            return int(a->FieldByName(QString::fromLatin1(name)).AsInteger());
        };
        additions.push_back({number("AAD_ADDITION_CODE"), number("AAD_FROM_PLANT"), number("AAD_TO_PLANT"),
                             number("AAD_FROM_ZONE"), number("AAD_TO_ZONE"), number("AAD_PERIOD_ID"),
                             a->FieldByName(QStringLiteral("AAD_ADDITION_QNT")).AsFloat()});
    }
    // Read with the rest, as the module always has: a database without the table shows at first use.
    std::vector<Period> periods;
    auto d = Open_Sql(QStringLiteral("select PRD_ID, PRD_DESCRIPTION from XQ_PERIOD_DEF order by PRD_ID"));
    for (d->First(); !d->Eof(); d->Next())
        periods.push_back({int(d->FieldByName(QStringLiteral("PRD_ID")).AsInteger()),
                           d->FieldByName(QStringLiteral("PRD_DESCRIPTION")).AsString()});
    // The members are replaced only after all four reads have succeeded. A DbError on the way
    // leaves them as they were, not a mix of old and new tables.
    m_frames = std::move(frames);
    m_plants = std::move(plants);
    m_additions = std::move(additions);
    m_periods = std::move(periods);
}

// The rows in memory cannot tell whether the database is still there, so the check runs a statement.
// A failed check drops the rows, as the connection they came from is gone, and reads them again at
// once; a read that fails leaves the module answering -1 and is tried again at the next call.
void TDm_additions::fix_connection() {
    // The caller holds m_mutex, as the get_ methods do. The second test is no else branch, because
    // checkConnection may just have cleared the flag. A pass limits only the check: while the flag
    // is false, each call tries the reread.
    if (db_connection_ok && connectionCheckDue())
        checkConnection();
    if (!db_connection_ok)
        reload();
}

void TDm_additions::checkConnection() {
    try {
        // Only whether the statement runs matters; the result is dropped, so no row has to match.
        Open_Sql(QStringLiteral("select B_P_NUM from XQ_BR_PL where B_P_NUM = 0"));
    } catch (const DbError& e) {
        db_connection_ok = false;
        Log_Err(QStringLiteral("Failed to checking DM additions:") + e.text(), kLogAdditions);
        m_frames.clear();
        m_plants.clear();
        m_additions.clear();
        m_periods.clear();
    }
}

void TDm_additions::reload() {
    try {
        load();
        created_OK = true;
        db_connection_ok = true;
    } catch (const DbError& e) {
        // db_connection_ok stays false here, which is what makes the next call try again.
        created_OK = false;
        Log_Err(QStringLiteral("Failed to fixing DM additions:") + e.text(), kLogAdditions);
    }
}

int TDm_additions::timeFrame(int periodId, DateTime date) const {
    const QDate d = date.toDate();
    const int month = d.month();
    const int day = d.day();
    // Whole minutes since midnight: 06:30:45 is 390.75 and gives 390, so an end bound of 390
    // covers that whole minute. The small addend lifts a product that falls just short, such as
    // 389.9999999999, which floor would otherwise turn into 389.
    const double minute = std::floor(date.timeFraction() * 1440.0 + 1e-9);
    // 0 is Monday and 6 Sunday. An invalid date has dayOfWeek 0 and gives -1, which the range test
    // below stops before it can index the array.
    const int weekday = d.dayOfWeek() - 1;
    // The frames lie in TFD_ID order and the first match wins, so where frames overlap the lower
    // id decides. Month and day are separate bounds: months 11 to 12 with days 10 to 20 mean the
    // 10th to the 20th in both months, not 10 November to 20 December.
    for (const Frame& f : m_frames) {
        if (f.periodDef != periodId)
            continue;
        // Each bound is checked on its own, so a frame that wraps (22:00 to 06:00) matches nothing;
        // such a frame is written as two.
        if (month < f.startMonth || month > f.endMonth || day < f.startDay || day > f.endDay)
            continue;
        // Both ends belong to the frame: 1320 to 1439 runs from 22:00 to the end of the day.
        if (minute < f.startMinute || minute > f.endMinute)
            continue;
        if (date.days() < f.startPeriod || date.days() > f.endPeriod)
            continue;
        if (weekday < 0 || weekday > 6 || !f.weekday[weekday])
            continue;
        // The added 1 keeps a frame with period code 0, which gives 1, apart from the 0 that means
        // no frame.
        return f.periodCode + 1;
    }
    return 0;
}

int TDm_additions::get_time_frame(int period_id_prm, DateTime date_prm) {
    QMutexLocker lock(&m_mutex);
    fix_connection();
    if (!created_OK)
        return -1;
    return timeFrame(period_id_prm, date_prm);
}

// The pointer leads into m_plants, so it holds only until the rows are cleared or read again; use
// it under the lock.
const TDm_additions::Plant* TDm_additions::plant(int number) const {
    for (const Plant& p : m_plants)
        if (p.number == number)
            return &p;
    return nullptr;
}

int TDm_additions::get_time_frame_for_plant(int Plant_prm, DateTime date_prm) {
    QMutexLocker lock(&m_mutex);
    fix_connection();
    if (!created_OK)
        return -1;
    const Plant* p = plant(Plant_prm);
    // A missing plant and one without a definition both end as -1. Unlike get_addition_qnt, this
    // does not ask the database for a plant added since the rows were read.
    const int periodDef = p ? p->periodDef : 0;
    if (periodDef <= 0)
        return -1;
    return timeFrame(periodDef, date_prm);
}

double TDm_additions::get_addition_qnt(int Plant_prm, int& Zone_prm, DateTime ticket_date_prm,
                                       int Addition_code_prm) {
    QMutexLocker lock(&m_mutex);
    fix_connection();
    if (!created_OK)
        return -1;
    // The zone is written back through the reference: afterwards the caller's variable holds the
    // plant's zone, or 0 when the plant has no row, and a further call with it skips this step.
    if (Zone_prm < 0) {
        // A plant added since the rows were read is asked for.
        if (const Plant* p = plant(Plant_prm)) {
            Zone_prm = p->zone;
        } else {
            // No handler stands around this statement, so a DbError from it reaches the caller
            // instead of becoming -1.
            auto q = Open_Sql(QStringLiteral("select B_P_ZONE from XQ_BR_PL where B_P_NUM = :P"),
                              {{"P", Plant_prm}});
            Zone_prm = q->Eof() ? 0 : int(q->FieldByName(QStringLiteral("B_P_ZONE")).AsInteger());
        }
    }
    // The first row with the code decides, and later rows with the same code are not tried. For a
    // rule with plants 10 to 20 and zones 1 to 3, plant 15 in zone 4 gets 0.
    for (const Addition& a : m_additions) {
        if (a.code != Addition_code_prm)
            continue;
        if (Plant_prm < a.fromPlant || Plant_prm > a.toPlant || Zone_prm < a.fromZone || Zone_prm > a.toZone)
            return 0;
        // A period id below 1 means the rule has no time limit, so the date is not looked at.
        if (a.periodId < 1)
            return a.quantity;
        return timeFrame(a.periodId, ticket_date_prm) >= 1 ? a.quantity : 0;
    }
    return 0;
}

// The lock covers both the test and the creation, so two threads cannot build two modules. The
// module stays owned here: the pointer is valid until Reset_Dm_additions, so no thread may still
// be using it then.
TDm_additions* Dm_additions() {
    QMutexLocker lock(&g_moduleMutex);
    if (!module())
        module() = std::make_unique<TDm_additions>();
    return module().get();
}

void Reset_Dm_additions() {
    QMutexLocker lock(&g_moduleMutex);
    module().reset();
}

// True tells the caller that it opened the pass and has to end it. A nested caller gets false and
// must leave End_Additions_Pass alone, as that call would end the outer pass too.
bool Begin_Additions_Pass() {
    if (t_inPass)
        return false;
    t_inPass = true;
    t_passChecked = false;
    return true;
}

void End_Additions_Pass() {
    t_inPass = false;
}
