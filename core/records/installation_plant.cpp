#include "core/records/installation_plant.h"

#include "core/records/plant_rows.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"

namespace {

// The one plant (not a company) of the tree; 0 when it holds none or several.
int onlyPlant() {
    int found = 0;
    for (const PlantRow& row : Read_Plant_Rows({})) {
        if (row.number <= 0 || row.isCompany)
            continue; // row 0 stands for the tree itself
        if (found != 0)
            return 0;
        found = row.number;
    }
    return found;
}

// A key still 0 takes the plant, and the log says so once.
int settle(const IniInt& key, int plant) {
    if (plant <= 0)
        return 0;
    key.store(QString::number(plant));
    Write_Log(QStringLiteral("%1/%2 was 0: the installation's plant %3 is taken")
                  .arg(QLatin1String(key.section), QLatin1String(key.key))
                  .arg(plant));
    return plant;
}

constexpr int kDispatchers = 3208;

// A field of the dispatcher's line read without a report: -1 when missing or not a number.
int dispatcherField(int dispatcher, const char* field) {
    const int pos = Find_Val_Fld(kDispatchers, dispatcher, QLatin1String(field));
    bool ok = false;
    const int value = pos < 0 ? -1 : Val_Fld_At(pos).FieldVal.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The board's dispatcher as shipped supplies from zone 0 and plant 0, where no plant of the tree lies:
// it takes the installation's plant and that plant's zone, so the first orders may name the plant. A
// line with either set is the installation's own and stays.
void settleDispatcher() {
    const int plant = ini::concrete::plant();
    const int dispatcher = ini::concrete::dispatcher();
    if (plant <= 0 || dispatcher <= 0)
        return;
    int zone = 0;
    for (const PlantRow& row : Read_Plant_Rows({}))
        if (row.number == plant && !row.isCompany)
            zone = row.zone;
    if (zone <= 0 || dispatcherField(dispatcher, "ZONE") != 0 || dispatcherField(dispatcher, "Plant") != 0)
        return;
    if (Put_Val_Fld(kDispatchers, dispatcher, QStringLiteral("ZONE"), QString::number(zone)) &&
        Put_Val_Fld(kDispatchers, dispatcher, QStringLiteral("Plant"), QString::number(plant)))
        Write_Log(QStringLiteral(
                      "Dispatcher %1 had no zone or plant: the installation's plant %2 (zone %3) is taken")
                      .arg(dispatcher)
                      .arg(plant)
                      .arg(zone));
}

} // namespace

int Installation_Branch() {
    const int branch = ini::general::branch();
    if (branch > 0)
        return branch;
    const int plant = ini::concrete::plant();
    return settle(ini::general::branch, plant > 0 ? plant : onlyPlant());
}

void Settle_Installation_Plant() {
    Settle_Plant_Key();
    Installation_Branch();
    settleDispatcher();
}

void Settle_Plant_Key() {
    if (ini::concrete::plant() == 0)
        settle(ini::concrete::plant, onlyPlant());
}

QString No_Installation_Branch_Text() {
    return Translate_Word(QStringLiteral("Branch Not Defined")) + QStringLiteral(": ") +
           Translate_Word(QStringLiteral(
               "enter the installation's plant in the System Tree, or set GENERAL/BRANCH in the ini file"));
}
