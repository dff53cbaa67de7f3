#include "plant/batchunit/base/kept_load.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"

#include <QStringList>

namespace {

// The counted batch places as the row holds them: "1,2,3".
QString batchList(const QList<int>& batches) {
    QStringList parts;
    for (int b : batches)
        parts << QString::number(b);
    return parts.join(QLatin1Char(','));
}

QList<int> batchPlaces(const QString& text) {
    QList<int> places;
    for (const QString& b : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        places << b.toInt();
    return places;
}

SqlRow loadKey(int plant, int unit) {
    return {{QStringLiteral("BUL_PLANT"), plant}, {QStringLiteral("BUL_BU_NUMBER"), unit}};
}

SqlRow stageValues(const KeptLoad& k) {
    return {{QStringLiteral("BUL_STATUS"), k.status},
            {QStringLiteral("BUL_LAST_BATCH"), k.lastBatch},
            {QStringLiteral("BUL_LAST_BATCH_MANUAL"), k.lastBatchManual},
            {QStringLiteral("BUL_BATCHES"), batchList(k.batches)}};
}

SqlRow weighingKey(int plant, int unit, const KeptLoad& k, const std::pair<int, int>& batchSilo) {
    return {{QStringLiteral("BLW_PLANT"), plant},
            {QStringLiteral("BLW_BU_NUMBER"), unit},
            {QStringLiteral("BLW_DISPATCHER"), k.dispatcher},
            {QStringLiteral("BLW_REQUEST"), k.request},
            {QStringLiteral("BLW_BATCH"), batchSilo.first},
            {QStringLiteral("BLW_SILO"), batchSilo.second}};
}

SqlRow weighingValues(const KeptLoad::Weighing& w) {
    return {{QStringLiteral("BLW_REQ_QNT"), w.req},
            {QStringLiteral("BLW_TARGET_QNT"), w.target},
            {QStringLiteral("BLW_ACTUAL_QNT"), w.actual},
            {QStringLiteral("BLW_MOISTURE"), w.moisture}};
}

void insertWeighing(int plant, int unit, const KeptLoad& k, const std::pair<int, int>& batchSilo,
                    const KeptLoad::Weighing& w) {
    Insert_Sql_Row(QStringLiteral("XQ_BU_LOAD_WEIGHING"),
                   weighingKey(plant, unit, k, batchSilo) + weighingValues(w));
}

} // namespace

void Write_Kept_Load(int plant, int unit, const KeptLoad* before, const KeptLoad& now) {
    DbTransaction tx;
    if (!before || before->dispatcher != now.dispatcher || before->request != now.request) {
        Forget_Kept_Load(plant, unit);
        Insert_Sql_Row(QStringLiteral("XQ_BU_LOAD"),
                       loadKey(plant, unit) +
                           SqlRow{{QStringLiteral("BUL_DISPATCHER"), now.dispatcher},
                                  {QStringLiteral("BUL_REQUEST"), now.request}} +
                           stageValues(now));
        for (auto it = now.weighings.cbegin(); it != now.weighings.cend(); ++it)
            insertWeighing(plant, unit, now, it.key(), it.value());
        tx.commit();
        return;
    }
    if (now.status != before->status || now.lastBatch != before->lastBatch ||
        now.lastBatchManual != before->lastBatchManual || now.batches != before->batches)
        Update_Sql_Row(QStringLiteral("XQ_BU_LOAD"), stageValues(now), loadKey(plant, unit));
    for (auto it = now.weighings.cbegin(); it != now.weighings.cend(); ++it) {
        const auto old = before->weighings.constFind(it.key());
        if (old == before->weighings.cend())
            insertWeighing(plant, unit, now, it.key(), it.value());
        else if (!(*old == it.value()))
            Update_Sql_Row(QStringLiteral("XQ_BU_LOAD_WEIGHING"), weighingValues(it.value()),
                           weighingKey(plant, unit, now, it.key()));
    }
    tx.commit();
}

std::optional<KeptLoad> Read_Kept_Load(int plant, int unit, int dispatcher, int request) {
    auto load =
        Open_Sql(QStringLiteral("select * from XQ_BU_LOAD where BUL_PLANT = :P and BUL_BU_NUMBER = :U "
                                "and BUL_DISPATCHER = :D and BUL_REQUEST = :R and BUL_STATUS > 0"),
                 {{"P", plant}, {"U", unit}, {"D", dispatcher}, {"R", request}});
    if (load->IsEmpty())
        return std::nullopt;
    KeptLoad k;
    k.dispatcher = dispatcher;
    k.request = request;
    k.status = int(load->FieldByName(QStringLiteral("BUL_STATUS")).AsInteger());
    k.lastBatch = int(load->FieldByName(QStringLiteral("BUL_LAST_BATCH")).AsInteger());
    k.lastBatchManual = int(load->FieldByName(QStringLiteral("BUL_LAST_BATCH_MANUAL")).AsInteger());
    k.batches = batchPlaces(load->FieldByName(QStringLiteral("BUL_BATCHES")).AsString());
    auto rows = Open_Sql(
        QStringLiteral("select * from XQ_BU_LOAD_WEIGHING where BLW_PLANT = :P and BLW_BU_NUMBER = :U and "
                       "BLW_DISPATCHER = :D and BLW_REQUEST = :R order by BLW_BATCH, BLW_SILO"),
        {{"P", plant}, {"U", unit}, {"D", dispatcher}, {"R", request}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        KeptLoad::Weighing w;
        w.req = rows->FieldByName(QStringLiteral("BLW_REQ_QNT")).AsFloat();
        w.target = rows->FieldByName(QStringLiteral("BLW_TARGET_QNT")).AsFloat();
        w.actual = rows->FieldByName(QStringLiteral("BLW_ACTUAL_QNT")).AsFloat();
        w.moisture = rows->FieldByName(QStringLiteral("BLW_MOISTURE")).AsFloat();
        k.weighings.insert({int(rows->FieldByName(QStringLiteral("BLW_BATCH")).AsInteger()),
                            int(rows->FieldByName(QStringLiteral("BLW_SILO")).AsInteger())},
                           w);
    }
    return k;
}

namespace {
void forgetWeighings(int plant, int unit) {
    Exec_Sql(QStringLiteral("delete from XQ_BU_LOAD_WEIGHING where BLW_PLANT = :P and BLW_BU_NUMBER = :U"),
             {{"P", plant}, {"U", unit}});
}
} // namespace

void Forget_Kept_Load(int plant, int unit) {
    forgetWeighings(plant, unit);
    Exec_Sql(QStringLiteral("delete from XQ_BU_LOAD where BUL_PLANT = :P and BUL_BU_NUMBER = :U"),
             {{"P", plant}, {"U", unit}});
}

void End_Kept_Load(int plant, int unit, int dispatcher, int request) {
    forgetWeighings(plant, unit);
    KeptLoad ended;
    ended.dispatcher = dispatcher;
    ended.request = request;
    Update_Sql_Row(
        QStringLiteral("XQ_BU_LOAD"),
        SqlRow{{QStringLiteral("BUL_DISPATCHER"), dispatcher}, {QStringLiteral("BUL_REQUEST"), request}} +
            stageValues(ended),
        loadKey(plant, unit));
}

std::optional<std::pair<int, int>> Read_Ended_Load(int plant, int unit) {
    auto q =
        Open_Sql(QStringLiteral("select BUL_DISPATCHER, BUL_REQUEST from XQ_BU_LOAD where BUL_PLANT = :P "
                                "and BUL_BU_NUMBER = :U and BUL_STATUS = 0"),
                 {{"P", plant}, {"U", unit}});
    if (q->Eof())
        return std::nullopt;
    return std::pair{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())};
}
