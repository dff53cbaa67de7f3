/*
 * Keeps a batch unit's load in the database: one row per plant and unit for the stage and batch
 * counters, and one row per batch and silo for the weighings. Write_Kept_Load compares two
 * snapshots held by the caller and writes what differs, or replaces everything when the load is a
 * different one. Read_Kept_Load rebuilds the snapshot of a load whose status is above 0.
 * End_Kept_Load drops the weighings but leaves the unit's row naming the load, and Read_Ended_Load
 * looks for such a row by status 0.
 */
#include "plant/batchunit/base/kept_load.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"

#include <QStringList>

// The key is plant and unit without the load's own number, so a unit has one row here and a new
// load has to displace the old one.
const RowShape<KeptLoadRow>& Kept_Load_Row_Shape() {
    using R = KeptLoadRow;
    static const RowShape<R> shape(QStringLiteral("XQ_BU_LOAD"),
                                   {QStringLiteral("BUL_PLANT"), QStringLiteral("BUL_BU_NUMBER")},
                                   {
                                       {"BUL_PLANT", &R::plant},
                                       {"BUL_BU_NUMBER", &R::unit},
                                       {"BUL_DISPATCHER", &R::dispatcher},
                                       {"BUL_REQUEST", &R::request},
                                       {"BUL_STATUS", &R::status},
                                       {"BUL_LAST_BATCH", &R::lastBatch},
                                       {"BUL_LAST_BATCH_MANUAL", &R::lastBatchManual},
                                       {"BUL_BATCHES", &R::batches},
                                   });
    return shape;
}

// Here dispatcher and request belong to the key, so a weighing is tied to its load as well as to
// the unit, batch and silo.
const RowShape<KeptWeighingRow>& Kept_Weighing_Row_Shape() {
    using R = KeptWeighingRow;
    static const RowShape<R> shape(QStringLiteral("XQ_BU_LOAD_WEIGHING"),
                                   {QStringLiteral("BLW_PLANT"), QStringLiteral("BLW_BU_NUMBER"),
                                    QStringLiteral("BLW_DISPATCHER"), QStringLiteral("BLW_REQUEST"),
                                    QStringLiteral("BLW_BATCH"), QStringLiteral("BLW_SILO")},
                                   {
                                       {"BLW_PLANT", &R::plant},
                                       {"BLW_BU_NUMBER", &R::unit},
                                       {"BLW_DISPATCHER", &R::dispatcher},
                                       {"BLW_REQUEST", &R::request},
                                       {"BLW_BATCH", &R::batch},
                                       {"BLW_SILO", &R::silo},
                                       {"BLW_REQ_QNT", &R::req},
                                       {"BLW_TARGET_QNT", &R::target},
                                       {"BLW_ACTUAL_QNT", &R::actual},
                                       {"BLW_MOISTURE", &R::moisture},
                                   });
    return shape;
}

namespace {

using L = KeptLoadRow;
using W = KeptWeighingRow;

// The counted batch places as the row holds them: "1,2,3".
QString batchList(const QList<int>& batches) {
    QStringList parts;
    for (int b : batches)
        parts << QString::number(b);
    return parts.join(QLatin1Char(','));
}

// The reverse of batchList: "1,2,3" gives 1, 2 and 3. Skipping empty parts matters for a load with
// no counted batch, since an empty text would otherwise split into one empty part and be read as
// place 0.
QList<int> batchPlaces(const QString& text) {
    QList<int> places;
    for (const QString& b : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        places << b.toInt();
    return places;
}

// The values are matched by position, so their order must follow the members of KeptLoadRow.
KeptLoadRow loadRow(int plant, int unit, const KeptLoad& k) {
    return {plant,    unit,        k.dispatcher,      k.request,
            k.status, k.lastBatch, k.lastBatchManual, batchList(k.batches)};
}

SqlRow loadKey(const KeptLoadRow& row) {
    return Typed_Member_Values(Kept_Load_Row_Shape(), row, {&L::plant, &L::unit});
}

// What the reports move: the stage, the batch counters and the counted batches.
SqlRow stageValues(const KeptLoadRow& row) {
    return Typed_Member_Values(Kept_Load_Row_Shape(), row,
                               {&L::status, &L::lastBatch, &L::lastBatchManual, &L::batches});
}

// The pair is batch first, then silo, the same order in which Read_Kept_Load builds its keys.
KeptWeighingRow weighingRow(int plant, int unit, const KeptLoad& k, const std::pair<int, int>& batchSilo,
                            const KeptLoad::Weighing& w) {
    return {plant, unit,     k.dispatcher, k.request, batchSilo.first, batchSilo.second,
            w.req, w.target, w.actual,     w.moisture};
}

// All six key columns go into the condition, so the update touches a single silo's weighing in a
// single batch.
void updateWeighing(const KeptWeighingRow& row) {
    const RowShape<W>& shape = Kept_Weighing_Row_Shape();
    Update_Sql_Row(shape.table(),
                   Typed_Member_Values(shape, row, {&W::req, &W::target, &W::actual, &W::moisture}),
                   Typed_Member_Values(
                       shape, row, {&W::plant, &W::unit, &W::dispatcher, &W::request, &W::batch, &W::silo}));
}

} // namespace

// The differences are taken against before, not against the tables, so before must be the snapshot
// last written for this unit. Pass null when there is none, and the load is written whole.
void Write_Kept_Load(int plant, int unit, const KeptLoad* before, const KeptLoad& now) {
    DbTransaction tx;
    const KeptLoadRow row = loadRow(plant, unit, now);
    if (!before || before->dispatcher != now.dispatcher || before->request != now.request) {
        // The old rows must go first: the unit's row has the same key whichever load it holds, so
        // the insert would meet the previous load's row, including one left by End_Kept_Load.
        Forget_Kept_Load(plant, unit);
        Insert_Typed_Row(Kept_Load_Row_Shape(), row);
        for (auto it = now.weighings.cbegin(); it != now.weighings.cend(); ++it)
            Insert_Typed_Row(Kept_Weighing_Row_Shape(), weighingRow(plant, unit, now, it.key(), it.value()));
        tx.commit();
        return;
    }
    // Dispatcher and request are equal from here on, so these four fields are all that can differ
    // in the unit's row.
    if (now.status != before->status || now.lastBatch != before->lastBatch ||
        now.lastBatchManual != before->lastBatchManual || now.batches != before->batches)
        Update_Sql_Row(Kept_Load_Row_Shape().table(), stageValues(row), loadKey(row));
    for (auto it = now.weighings.cbegin(); it != now.weighings.cend(); ++it) {
        // With batch 1, silo 3 unchanged since before and batch 2, silo 3 new, the first causes no
        // statement and the second is inserted. An update is sent only where the same batch and
        // silo now has other values.
        const auto old = before->weighings.constFind(it.key());
        if (old == before->weighings.cend())
            Insert_Typed_Row(Kept_Weighing_Row_Shape(), weighingRow(plant, unit, now, it.key(), it.value()));
        else if (!(*old == it.value()))
            updateWeighing(weighingRow(plant, unit, now, it.key(), it.value()));
    }
    tx.commit();
}

// Gives nothing unless the unit's row names this very dispatcher and request and its status is
// above 0, so a load already ended is not taken up again.
std::optional<KeptLoad> Read_Kept_Load(int plant, int unit, int dispatcher, int request) {
    const RowShape<L>& loads = Kept_Load_Row_Shape();
    auto load = Open_Sql(QStringLiteral("select %1 from %2 where BUL_PLANT = :P and BUL_BU_NUMBER = :U "
                                        "and BUL_DISPATCHER = :D and BUL_REQUEST = :R and BUL_STATUS > 0")
                             .arg(loads.columnList(), loads.table()),
                         {{"P", plant}, {"U", unit}, {"D", dispatcher}, {"R", request}});
    if (load->IsEmpty())
        return std::nullopt;
    const KeptLoadRow row = RowBuilder<L>(loads, *load).build();
    KeptLoad k;
    k.dispatcher = dispatcher;
    k.request = request;
    k.status = row.status;
    k.lastBatch = row.lastBatch;
    k.lastBatchManual = row.lastBatchManual;
    k.batches = batchPlaces(row.batches);
    const RowShape<W>& weighings = Kept_Weighing_Row_Shape();
    auto rows =
        Open_Sql(QStringLiteral("select %1 from %2 where BLW_PLANT = :P and BLW_BU_NUMBER = :U and "
                                "BLW_DISPATCHER = :D and BLW_REQUEST = :R order by BLW_BATCH, BLW_SILO")
                     .arg(weighings.columnList(), weighings.table()),
                 {{"P", plant}, {"U", unit}, {"D", dispatcher}, {"R", request}});
    const RowBuilder<W> builder(weighings, *rows);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const KeptWeighingRow w = builder.build();
        k.weighings.insert({w.batch, w.silo}, {w.req, w.target, w.actual, w.moisture});
    }
    return k;
}

namespace {
// Deletes by unit alone, whichever load the weighings belong to, so none of an earlier load stay
// behind.
void forgetWeighings(int plant, int unit) {
    Exec_Sql(QStringLiteral("delete from XQ_BU_LOAD_WEIGHING where BLW_PLANT = :P and BLW_BU_NUMBER = :U"),
             {{"P", plant}, {"U", unit}});
}
} // namespace

// Opens no transaction itself; Write_Kept_Load calls it inside its own, so there the deletes and
// the new rows commit together.
void Forget_Kept_Load(int plant, int unit) {
    forgetWeighings(plant, unit);
    Exec_Sql(QStringLiteral("delete from XQ_BU_LOAD where BUL_PLANT = :P and BUL_BU_NUMBER = :U"),
             {{"P", plant}, {"U", unit}});
}

// The unit's row is updated, not deleted, so the load's dispatcher and request can still be read
// afterwards. Stage, counters and batch list are overwritten with the values of a fresh KeptLoad.
void End_Kept_Load(int plant, int unit, int dispatcher, int request) {
    forgetWeighings(plant, unit);
    KeptLoad ended;
    ended.dispatcher = dispatcher;
    ended.request = request;
    const KeptLoadRow row = loadRow(plant, unit, ended);
    // Both sets of values go into one update, so the row never names this load beside another
    // load's counters.
    Update_Sql_Row(Kept_Load_Row_Shape().table(),
                   Typed_Member_Values(Kept_Load_Row_Shape(), row, {&L::dispatcher, &L::request}) +
                       stageValues(row),
                   loadKey(row));
}

// Returns dispatcher first, then request. A unit without a row, or whose load has a status other
// than 0, gives nothing.
std::optional<std::pair<int, int>> Read_Ended_Load(int plant, int unit) {
    const RowShape<L>& loads = Kept_Load_Row_Shape();
    auto q = Open_Sql(
        QStringLiteral("select %1 from %2 where BUL_PLANT = :P and BUL_BU_NUMBER = :U and BUL_STATUS = 0")
            .arg(loads.columnList(), loads.table()),
        {{"P", plant}, {"U", unit}});
    if (q->Eof())
        return std::nullopt;
    const KeptLoadRow row = RowBuilder<L>(loads, *q).build();
    return std::pair{row.dispatcher, row.request};
}
