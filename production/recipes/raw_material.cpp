/*
 * Moves a raw material between its database row and a panel of text fields. Loading fills the
 * panel from the row; saving checks the texts, builds a row from them and either updates or
 * inserts it. A material's code combines its group and an Id, so the panel shows only the Id. A
 * separate lookup resolves a typed item code to its item, provided that item has a unit.
 */
#include "production/recipes/raw_material.h"

#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/records/raw_mat_writes.h"
#include "core/runtime/session.h"
#include "core/types/format_settings.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

int wholeOrZero(const QString& text) {
    return parseIntText(text).value_or(0);
}

// An empty or unreadable text fails here while a typed 0 passes, a difference that wholeOrZero
// hides.
bool wholeAtLeastZero(const QString& text) {
    const auto v = parseIntText(text);
    return v && *v >= 0;
}

QString numberText(double v) {
    // Fifteen digits keep whole numbers in plain form: 1000000 stays "1000000", where the default
    // of six would give "1e+06".
    return QString::number(v, 'g', 15);
}

// The row of the panel's values.
RawMatRow panelRow(const RawMaterialPanel& p, int code, int group) {
    RawMatRow r;
    r.code = code;
    r.group = group;
    r.description = p.description.left(50);
    r.descriptionEng = p.descriptionEng.left(50);
    // Unreadable texts become 0 from here on, so Raw_Material_Refusal has to run first to catch
    // them in the fields it checks.
    r.entryUnit = wholeOrZero(p.entryUnit);
    r.stockUnit = wholeOrZero(p.stockUnit);
    r.usageUnit = wholeOrZero(p.usageUnit);
    r.mixUnit = wholeOrZero(p.mixUnit);
    r.entryFactorM = wholeOrZero(p.entryFactorM);
    r.entryFactorD = wholeOrZero(p.entryFactorD);
    r.usageFactorM = wholeOrZero(p.usageFactorM);
    r.usageFactorD = wholeOrZero(p.usageFactorD);
    r.inSilo = p.inSilo;
    r.maxEntry = wholeOrZero(p.maxEntry);
    r.weighed = p.weighed;
    r.exitWeigh = p.requestWashing;
    r.relativeM = wholeOrZero(p.relativeM);
    r.relativeD = wholeOrZero(p.relativeD);
    r.itemCode = p.itemCode.trimmed().left(16);
    r.modifGroup = wholeOrZero(p.modifGroup);
    r.relativeGroup = wholeOrZero(p.relativeGroup);
    r.relativeMatGroup = wholeOrZero(p.relativeMatGroup);
    r.replace = wholeOrZero(p.replace);
    r.linkedCode = wholeOrZero(p.linked);
    return r;
}

bool codeExists(int code) {
    return !Open_Sql(str("select RM_CODE from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}})->Eof();
}

} // namespace

// Group 3 and Id 25 make code 30025, and 30025 - 30000 gives 25 back. The two functions stay each
// other's inverse for any Id, but a code is unique only with Ids from 0 to 9999.
int Raw_Material_Id(int code, int group) {
    return code - group * 10000;
}

int Raw_Material_Code(int group, int id) {
    return group * 10000 + id;
}

RawMaterialPanel Raw_Material_Panel(int code) {
    RawMaterialPanel p;
    auto q = Open_Sql(str("select * from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}});
    // An unknown code gives a default panel, not an error.
    if (q->Eof())
        return p;
    const auto t = [&q](const char* f) { return q->FieldByName(str(f)).AsString(); };
    const auto n = [&q](const char* f) { return numberText(q->FieldByName(str(f)).AsFloat()); };
    const auto on = [&q](const char* f) { return q->FieldByName(str(f)).AsString() == str("T"); };
    p.id = QString::number(Raw_Material_Id(code, int(q->FieldByName(str("RM_GROUP")).AsInteger())));
    p.description = t("RM_DESCRIPTION");
    p.descriptionEng = t("RM_DESCRIPTION_ENG");
    p.entryUnit = n("RM_ENTRY_UNIT");
    p.stockUnit = n("RM_STOCK_UNIT");
    p.usageUnit = n("RM_USAGE_UNIT");
    p.mixUnit = n("RM_MIX_UNIT");
    p.entryFactorM = n("RM_ENTRY_FACTOR_M");
    p.entryFactorD = n("RM_ENTRY_FACTOR_D");
    p.usageFactorM = n("RM_USAGE_FACTOR_M");
    p.usageFactorD = n("RM_USAGE_FACTOR_D");
    p.inSilo = on("RM_IN_SILO");
    p.weighed = on("RM_IS_WEIGHED");
    p.requestWashing = on("RM_EXIT_WEIGH");
    p.maxEntry = n("RM_MAX_ENTRY");
    p.relativeMatGroup = n("RM_RELATIVE_MAT_GRP");
    p.relativeM = n("RM_RELATIVE_M");
    p.relativeD = n("RM_RELATIVE_D");
    p.relativeGroup = n("RM_RELATIVE_GRP");
    p.modifGroup = n("RM_MODIF_GRP");
    p.replace = n("RM_REPLACE");
    p.linked = n("RM_LINKED_RM_CODE");
    p.itemCode = t("RM_ITEM_CODE");
    return p;
}

QString Raw_Material_Refusal(const RawMaterialPanel& p, bool isNew) {
    if (!isNew && !User_Has_Right(str("MODIFY_RAW_MATERIAL")))
        return str("No Modify Permission");
    // An Id beyond 9999 would make a code of the next group.
    const auto id = parseIntText(p.id);
    if (!id || *id < 0 || *id > 9999)
        return str("Incorrect Id");
    if (!parseIntText(p.entryUnit))
        return str("Entry Unit Is Missing");
    // A divisor that is no whole number could not be stored; 0 stays allowed (the factor is then unused).
    if (!parseIntText(p.entryFactorM) || !parseIntText(p.entryFactorD))
        return str("Entry Factor Is Missing");
    if (wholeOrZero(p.usageUnit) == 0)
        return str("Usage Unit Is Missing");
    if (!parseIntText(p.usageFactorM) || !parseIntText(p.usageFactorD))
        return str("Usage Factor Is Missing");
    // In this field and the next two a 0 is a valid entry, unlike in the usage unit above; empty,
    // unreadable and negative texts are refused.
    if (!wholeAtLeastZero(p.stockUnit))
        return str("Stock Unit Is Missing");
    if (!wholeAtLeastZero(p.mixUnit))
        return str("Mix Unit Is Missing");
    if (!wholeAtLeastZero(p.maxEntry))
        return str("Max Entry Is Missing");
    // The relative factors matter only once a relative material group is set: without one they may
    // stay empty and are stored as 0, with one neither may be 0.
    if (wholeOrZero(p.relativeMatGroup) != 0) {
        const auto m = parseIntText(p.relativeM);
        const auto d = parseIntText(p.relativeD);
        if (!m || !d || *m == 0 || *d == 0)
            return str("Relative Factor Is Missing");
    }
    return {};
}

RawMaterialSave Save_Raw_Material(const RawMaterialPanel& p, int group, bool isNew, int code) {
    if (QString refusal = Raw_Material_Refusal(p, isNew); !refusal.isEmpty())
        return {refusal, 0};
    // An update keeps the code passed in: the typed Id is checked but does not move the row to
    // another code.
    if (!isNew) {
        Update_Raw_Mat_Row(panelRow(p, code, group));
        return {{}, code};
    }
    // For a new row the code passed in is ignored and rebuilt from group and Id; the lookup then
    // turns a duplicate into a message before the insert.
    code = Raw_Material_Code(group, wholeOrZero(p.id));
    if (codeExists(code))
        return {str("Code Exist"), 0};
    Insert_Raw_Mat_Row(panelRow(p, code, group));
    return {{}, code};
}

bool Delete_Raw_Material(int code) {
    // False means the right is missing; whether a row with that code existed is not reported.
    if (!User_Has_Right(str("MODIFY_RAW_MATERIAL")))
        return false;
    Delete_Raw_Mat_Row(code);
    return true;
}

// A blank text and an unknown code give the same empty result, so the caller cannot tell them
// apart; a message comes back only for an item whose unit code is not above 0. On success the code
// returned is the one from the lookup, not the typed text.
RawMaterialItem Raw_Material_Item(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return {};
    const auto item = Lookup_Item_Code(code);
    if (!item)
        return {};
    if (item->unitCode <= 0)
        return {{}, {}, str("Unit Code Not Defined !")};
    return {item->itemCode, item->description, {}};
}
