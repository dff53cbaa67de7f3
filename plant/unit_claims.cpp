#include "plant/unit_claims.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/typed_fields.h"
#include "core/runtime/error_words.h"
#include "platform/paths.h"
#include "platform/process_info.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSysInfo>
#include <QThread>
#include <QWaitCondition>
#include <exception>

namespace {
constexpr double kStaleDays = kUnitClaimStaleSeconds / 86400.0;

// Every claim is stamped and judged on the database's clock, never on a program's own.
QString dbNow() {
    const TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    return Dialect::serverNowDaysSql(db ? db->kind() : DbKind::SQLite);
}

struct HolderParts {
    QString host, root;
    qint64 pid = 0;
};

// A holder text is host ":" process id ":" installation root (the root may hold ":" itself).
HolderParts holderParts(const QString& holder) {
    const qsizetype first = holder.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : holder.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return {};
    return {holder.left(first), holder.mid(second + 1),
            holder.mid(first + 1, second - first - 1).toLongLong()};
}

// The claim was left by this program's own previous process: the same kind of program on this host and
// installation, a process that no longer runs (killed, or restarted). The installation's lock lets only
// one such program run, so its claims are this one's to take back without waiting for them to go stale.
bool leftByOurPreviousProcess(const UnitClaim& other, const QString& role, const QString& holder) {
    if (other.role.compare(role, Qt::CaseInsensitive) != 0 || other.holder == holder)
        return false;
    const HolderParts theirs = holderParts(other.holder), mine = holderParts(holder);
    return theirs.pid > 0 && !theirs.host.isEmpty() && theirs.host == mine.host && theirs.root == mine.root &&
           theirs.pid != mine.pid && Count_Process_Threads(theirs.pid) == 0;
}

UnitClaim claimRow(int plant, int unit) {
    auto q = Open_Sql(QStringLiteral("select BUD_ROLE, BUD_HOLDER from XQ_BU_DRIVER where BUD_PLANT = :P and "
                                     "BUD_BU_NUMBER = :U"),
                      {{"P", plant}, {"U", unit}});
    UnitClaim row;
    if (!q->Eof()) {
        row.role = textOf(*q, "BUD_ROLE").trimmed();
        row.holder = textOf(*q, "BUD_HOLDER").trimmed();
    }
    return row;
}
} // namespace

QString Unit_Driver_Text(UnitDriver driver) {
    return driver == UnitDriver::Server ? QStringLiteral("SERVER") : QStringLiteral("STATION");
}

QString This_Claim_Holder() {
    return (QSysInfo::machineHostName() + QLatin1Char(':') +
            QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') + Installation_Root())
        .left(200);
}

UnitClaim Claim_Unit(int plant, int unit, UnitDriver driver, const QString& holder) {
    const QString role = Unit_Driver_Text(driver);
    const QString now = dbNow();
    const QString take =
        QStringLiteral("update XQ_BU_DRIVER set BUD_ROLE = :R, BUD_HOLDER = :H, BUD_SEEN = ") + now +
        QStringLiteral(" where BUD_PLANT = :P and BUD_BU_NUMBER = :U and ");
    // One statement takes this holder's own claim or a stale one, so two programs never both win it.
    if (Exec_Sql(
            take + QStringLiteral("(BUD_HOLDER = :H2 or BUD_SEEN < ") + now + QStringLiteral(" - :STALE)"),
            {{"R", role}, {"H", holder}, {"P", plant}, {"U", unit}, {"H2", holder}, {"STALE", kStaleDays}}) >
        0)
        return {true, {}, {}};
    // No row yet: the first insert wins; a program that inserted meanwhile keeps it.
    if (Run_Tolerated([&] {
            Exec_Sql(
                QStringLiteral("insert into XQ_BU_DRIVER (BUD_PLANT, BUD_BU_NUMBER, BUD_ROLE, BUD_HOLDER, "
                               "BUD_SEEN) values (:P, :U, :R, :H, ") +
                    now + QLatin1Char(')'),
                {{"P", plant}, {"U", unit}, {"R", role}, {"H", holder}});
        }))
        return {true, {}, {}};
    const UnitClaim other = claimRow(plant, unit);
    // Taken back only from that very holder: a program that took the unit meanwhile keeps it.
    if (leftByOurPreviousProcess(other, role, holder) &&
        Exec_Sql(take + QStringLiteral("BUD_HOLDER = :OLD"),
                 {{"R", role}, {"H", holder}, {"P", plant}, {"U", unit}, {"OLD", other.holder}}) > 0)
        return {true, {}, {}};
    return other;
}

UnitClaim Confirm_Unit_Claim(int plant, int unit, const QString& holder) {
    UnitClaim row = claimRow(plant, unit);
    row.granted = row.holder.compare(holder, Qt::CaseInsensitive) == 0;
    return row;
}

bool Renew_Unit_Claim(int plant, int unit, const QString& holder) {
    return Exec_Sql(QStringLiteral("update XQ_BU_DRIVER set BUD_SEEN = ") + dbNow() +
                        QStringLiteral(" where BUD_PLANT = :P and BUD_BU_NUMBER = :U and BUD_HOLDER = :H"),
                    {{"P", plant}, {"U", unit}, {"H", holder}}) > 0;
}

void Release_Unit_Claim(int plant, int unit, const QString& holder) {
    Exec_Sql(QStringLiteral(
                 "delete from XQ_BU_DRIVER where BUD_PLANT = :P and BUD_BU_NUMBER = :U and BUD_HOLDER = :H"),
             {{"P", plant}, {"U", unit}, {"H", holder}});
}

namespace {
QString programOf(const UnitClaim& claim) {
    return claim.role.compare(QLatin1String("STATION"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("an operator's station")
               : QStringLiteral("the plant server");
}
} // namespace

QString Refused_Unit_Text(int unit, UnitDriver driver, const UnitClaim& claim) {
    return QStringLiteral("Batch unit %1 is driven by %2 (%3): not %4 here")
        .arg(unit)
        .arg(programOf(claim), claim.holder,
             driver == UnitDriver::Server ? QStringLiteral("served") : QStringLiteral("taken"));
}

QString Taken_Unit_Text(int unit, const UnitClaim& claim) {
    return QStringLiteral("Batch unit %1 was taken over by %2 (%3): its load is left to it")
        .arg(unit)
        .arg(programOf(claim), claim.holder);
}

namespace {

// A failed renewal in the operator's words: the database's kind of failure where it has plain words; the
// statement and the driver's words are for the error log.
UnitClaimKeeper::Failure failureOf(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString words = Error_Words(e);
    QString said = QStringLiteral("The claims on the batch units were not renewed");
    if (!words.isEmpty())
        said += QStringLiteral(": ") + words;
    return {said + QStringLiteral("; the details are in the error log"),
            db ? db->text() : QString::fromLocal8Bit(e.what())};
}

} // namespace

QString Server_Steps_Elsewhere_Text(int plant, const UnitClaim& claim) {
    return QStringLiteral("The server's steps of plant %1 (dockets, dispatch, the head-office exchange) are "
                          "run by another plant server (%2): not here")
        .arg(plant)
        .arg(claim.holder);
}

QString Server_Steps_Here_Text(int plant) {
    return QStringLiteral("The server's steps of plant %1 are run here").arg(plant);
}

struct UnitClaimKeeper::Impl {
    TZQ_DATABASE_OBJECT* database = nullptr;
    QString holder;
    int intervalMs = 0;
    QMutex mutex;
    QWaitCondition wake;
    bool stop = false;
    QList<std::pair<int, int>> units;
    Failure failure;
    QThread* thread = nullptr;

    void loop() {
        // One connection of this thread's own, kept for its life.
        DbBinding binding(database);
        QMutexLocker lock(&mutex);
        while (!stop) {
            wake.wait(&mutex, QDeadlineTimer(intervalMs));
            if (stop)
                break;
            const QList<std::pair<int, int>> now = units;
            lock.unlock();
            Failure error;
            try {
                for (const auto& [plant, unit] : now)
                    Renew_Unit_Claim(plant, unit, holder);
            } catch (const std::exception& e) {
                error = failureOf(e);
            }
            lock.relock();
            if (!error.text.isEmpty())
                failure = error;
        }
    }
};

UnitClaimKeeper::UnitClaimKeeper(TZQ_DATABASE_OBJECT* database, QString holder, int intervalMs)
    : d(std::make_unique<Impl>()) {
    d->database = database;
    d->holder = std::move(holder);
    d->intervalMs = intervalMs;
    Impl* impl = d.get();
    d->thread = QThread::create([impl] { impl->loop(); });
    d->thread->setObjectName(QStringLiteral("Unit claims"));
    d->thread->start();
}

UnitClaimKeeper::~UnitClaimKeeper() {
    {
        QMutexLocker lock(&d->mutex);
        d->stop = true;
        d->wake.wakeAll();
    }
    d->thread->wait();
    delete d->thread;
}

void UnitClaimKeeper::Set_Units(const QList<std::pair<int, int>>& units) {
    QMutexLocker lock(&d->mutex);
    d->units = units;
}

UnitClaimKeeper::Failure UnitClaimKeeper::Take_Failure() {
    QMutexLocker lock(&d->mutex);
    return std::exchange(d->failure, Failure());
}
