#pragma once
// The raw material master (XQ_RAW_MAT): what the screen decides, without widgets. A raw material's
// code is its group × 10000 + its Id within the group; the Id is kept to 0..9999 so that a code never
// lands in another group. Code and group never change once stored.
//
// Changing or deleting a stored raw material needs the right MODIFY_RAW_MATERIAL; adding one needs
// none.

#include <QString>
#include <optional>

inline constexpr int kRawMaterialGroups = 3401;
inline constexpr int kRelativeGroups = 3411;
inline constexpr int kModifGroups = 3412;
inline constexpr int kUnits = 301;

// The edit panel's fields as typed; code fields hold the chosen line or raw-material code.
struct RawMaterialPanel {
    QString id;
    QString description, descriptionEng;
    QString entryUnit, stockUnit, usageUnit, mixUnit;
    QString entryFactorM, entryFactorD;
    QString usageFactorM, usageFactorD;
    bool inSilo = false, weighed = false, requestWashing = false;
    QString maxEntry;
    QString relativeMatGroup, relativeM, relativeD;
    QString relativeGroup, modifGroup, replace, linked;
    QString itemCode;
};

// The raw material's row as the panel shows it.
RawMaterialPanel Raw_Material_Panel(int code);

// The Id that the code shows within its group.
int Raw_Material_Id(int code, int group);
int Raw_Material_Code(int group, int id);

// The refusal of the panel's values, checked in the screen's order; empty when they may be stored.
// isNew: a raw material being added (no right needed).
QString Raw_Material_Refusal(const RawMaterialPanel& p, bool isNew);

struct RawMaterialSave {
    QString refusal; // the message that stopped the save; empty when stored
    int code = 0;
};
// Adds the raw material to the group (isNew) or rewrites the stored one of that code.
RawMaterialSave Save_Raw_Material(const RawMaterialPanel& p, int group, bool isNew, int code = 0);

// Deletes the raw material; false without the right. Nothing checks what still refers to the code.
bool Delete_Raw_Material(int code);

// The item of a typed code, looked up without case, as the " Item " field takes it: its code and
// description, or the refusal "Unit Code Not Defined !" for an item without a unit code; code and
// description empty for a code no item has.
struct RawMaterialItem {
    QString code;
    QString description;
    QString refusal;
};
RawMaterialItem Raw_Material_Item(const QString& typed);
