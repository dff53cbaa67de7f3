#include "production/recipes/raw_material.h"

#include "core/db/db_statements.h"
#include "core/records/item_rows.h"
#include "core/runtime/session.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

std::optional<int> whole(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

int wholeOrZero(const QString& text) {
    return whole(text).value_or(0);
}

bool wholeAtLeastZero(const QString& text) {
    const auto v = whole(text);
    return v && *v >= 0;
}

QString flag(bool on) {
    return on ? str("T") : str("F");
}

QString numberText(double v) {
    return QString::number(v, 'g', 15);
}

// Every column but the code and the group, from the panel.
SqlRow panelColumns(const RawMaterialPanel& p) {
    return {{str("RM_DESCRIPTION"), p.description.left(50)},
            {str("RM_DESCRIPTION_ENG"), p.descriptionEng.left(50)},
            {str("RM_ENTRY_UNIT"), wholeOrZero(p.entryUnit)},
            {str("RM_STOCK_UNIT"), wholeOrZero(p.stockUnit)},
            {str("RM_USAGE_UNIT"), wholeOrZero(p.usageUnit)},
            {str("RM_MIX_UNIT"), wholeOrZero(p.mixUnit)},
            {str("RM_ENTRY_FACTOR_M"), wholeOrZero(p.entryFactorM)},
            {str("RM_ENTRY_FACTOR_D"), wholeOrZero(p.entryFactorD)},
            {str("RM_USAGE_FACTOR_M"), wholeOrZero(p.usageFactorM)},
            {str("RM_USAGE_FACTOR_D"), wholeOrZero(p.usageFactorD)},
            {str("RM_IN_SILO"), flag(p.inSilo)},
            {str("RM_MAX_ENTRY"), wholeOrZero(p.maxEntry)},
            {str("RM_IS_WEIGHED"), flag(p.weighed)},
            {str("RM_EXIT_WEIGH"), flag(p.requestWashing)},
            {str("RM_RELATIVE_M"), wholeOrZero(p.relativeM)},
            {str("RM_RELATIVE_D"), wholeOrZero(p.relativeD)},
            {str("RM_ITEM_CODE"), p.itemCode.trimmed().left(16)},
            {str("RM_MODIF_GRP"), wholeOrZero(p.modifGroup)},
            {str("RM_RELATIVE_GRP"), wholeOrZero(p.relativeGroup)},
            {str("RM_RELATIVE_MAT_GRP"), wholeOrZero(p.relativeMatGroup)},
            {str("RM_REPLACE"), wholeOrZero(p.replace)},
            {str("RM_LINKED_RM_CODE"), wholeOrZero(p.linked)}};
}

bool codeExists(int code) {
    return !Open_Sql(str("select RM_CODE from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}})->Eof();
}

} // namespace

int Raw_Material_Id(int code, int group) {
    return code - group * 10000;
}

int Raw_Material_Code(int group, int id) {
    return group * 10000 + id;
}

RawMaterialPanel Raw_Material_Panel(int code) {
    RawMaterialPanel p;
    auto q = Open_Sql(str("select * from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}});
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
    const auto id = whole(p.id);
    if (!id || *id < 0 || *id > 9999)
        return str("Incorrect Id");
    if (!whole(p.entryUnit))
        return str("Entry Unit Is Missing");
    // A divisor that is no whole number could not be stored; 0 stays allowed (the factor is then unused).
    if (!whole(p.entryFactorM) || !whole(p.entryFactorD))
        return str("Entry Factor Is Missing");
    if (wholeOrZero(p.usageUnit) == 0)
        return str("Usage Unit Is Missing");
    if (!whole(p.usageFactorM) || !whole(p.usageFactorD))
        return str("Usage Factor Is Missing");
    if (!wholeAtLeastZero(p.stockUnit))
        return str("Stock Unit Is Missing");
    if (!wholeAtLeastZero(p.mixUnit))
        return str("Mix Unit Is Missing");
    if (!wholeAtLeastZero(p.maxEntry))
        return str("Max Entry Is Missing");
    if (wholeOrZero(p.relativeMatGroup) != 0) {
        const auto m = whole(p.relativeM);
        const auto d = whole(p.relativeD);
        if (!m || !d || *m == 0 || *d == 0)
            return str("Relative Factor Is Missing");
    }
    return {};
}

RawMaterialSave Save_Raw_Material(const RawMaterialPanel& p, int group, bool isNew, int code) {
    if (QString refusal = Raw_Material_Refusal(p, isNew); !refusal.isEmpty())
        return {refusal, 0};
    if (!isNew) {
        Update_Sql_Row(str("XQ_RAW_MAT"), panelColumns(p), {{str("RM_CODE"), code}});
        return {{}, code};
    }
    code = Raw_Material_Code(group, wholeOrZero(p.id));
    if (codeExists(code))
        return {str("Code Exist"), 0};
    Insert_Sql_Row(str("XQ_RAW_MAT"),
                   SqlRow{{str("RM_CODE"), code}, {str("RM_GROUP"), group}} + panelColumns(p));
    return {{}, code};
}

bool Delete_Raw_Material(int code) {
    if (!User_Has_Right(str("MODIFY_RAW_MATERIAL")))
        return false;
    Exec_Sql(str("delete from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}});
    return true;
}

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
