#include "core/plants/installation_plant.h"

#include "core/plants/plant_rows.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"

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
