#include "plant/batchunit/loading.h"

#include "core/runtime/log.h"
#include "plant/batchunit/batch_unit.h"

void Man(BatchUnit& u, QObject*) {
    Write_Log(QStringLiteral("Man: Load#") + QString::number(u.Shd_Temp_No), QStringLiteral("BATCH"));
}

void Load(BatchUnit& u, QObject*) {
    Write_Log(QStringLiteral("Load: Load#") + QString::number(u.Shd_Temp_No), QStringLiteral("BATCH"));
}
