/*
 * Keeps one set of process-wide tables, created on first use, that link screen queries to their
 * entries and user-table fields to their calculated columns. Registering a query writes a number
 * into its Tag, and that number later finds, rolls back or frees the entry. Resetting empties all
 * of it together.
 */
#include "screens/query/screen_registry.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"

#include <QHash>
#include <QVariant>
#include <map>
#include <memory>

namespace {
struct Registries {
    int counter = 0;
    std::map<int, std::unique_ptr<TTblObject>> queries;
    QHash<QString, TMyTrn_Calc_Fld_Obj> calcFields; // key: table id and upper-cased name
    ScreenBuildState build;
};

Registries& registries() {
    static Registries r;
    static const ResetStep reset(Reset_Screen_Registry);
    return r;
}

// The name is trimmed and upper-cased on both storing and finding, so table 7 with " Total " and
// "TOTAL" both give "7TOTAL".
QString calcKey(int tableId, const QString& fieldName) {
    return QString::number(tableId) + fieldName.trimmed().toUpper();
}
} // namespace

TTblObject& Register_Tbl_Qry(TQZRZQQuery& query, int tableId) {
    Registries& r = registries();
    const int number = ++r.counter;
    auto entry = std::make_unique<TTblObject>();
    entry->Tbl_Id = tableId;
    entry->DataCtrl_Obj.Qry = &query;
    // Taken before the move, which leaves the pointer null; the entry itself stays in place until
    // it is freed, rolled back or reset.
    TTblObject& e = *entry;
    r.queries[number] = std::move(entry);
    query.Tag = number;
    return e;
}

void Rollback_Tbl_Registration(TQZRZQQuery& query) {
    Registries& r = registries();
    if (query.Tag <= 0)
        return;
    r.queries.erase(query.Tag);
    // Only the newest number is given back: with the counter at 3, rolling back 3 makes it 2,
    // while rolling back 2 leaves it at 3.
    if (query.Tag == r.counter)
        --r.counter;
    query.Tag = 0;
}

TTblObject* Find_Tbl_Object(int tag) {
    if (tag <= 0)
        return nullptr;
    Registries& r = registries();
    const auto it = r.queries.find(tag);
    return it == r.queries.end() ? nullptr : it->second.get();
}

// Since the counter stays, a grid still holding the old number finds nothing instead of a later
// query's entry.
void Free_Tbl_Object(TQZRZQQuery& query) {
    if (query.Tag > 0)
        registries().queries.erase(query.Tag);
    query.Tag = 0;
}

int Tbl_Registry_Counter() {
    return registries().counter;
}

int Tbl_Registry_Size() {
    return int(registries().queries.size());
}

int Object_Tag(const QObject* o) {
    return o ? o->property("Tag").toInt() : 0;
}

void Set_Object_Tag(QObject* o, int tag) {
    if (o)
        o->setProperty("Tag", tag);
}

bool Register_Calc_Fld(int tableId, const QString& fieldName, const TMyTrn_Calc_Fld_Obj& entry) {
    Registries& r = registries();
    const QString key = calcKey(tableId, fieldName);
    if (r.calcFields.contains(key))
        return false;
    r.calcFields.insert(key, entry);
    return true;
}

// The pointer leads into the hash, so use it before the next registration or reset.
const TMyTrn_Calc_Fld_Obj* Find_Calc_Fld(int tableId, const QString& fieldName) {
    Registries& r = registries();
    const auto it = r.calcFields.constFind(calcKey(tableId, fieldName));
    return it == r.calcFields.constEnd() ? nullptr : &*it;
}

QString Get_Calc_Fld_Name(int tableId, const QString& fieldName) {
    const TMyTrn_Calc_Fld_Obj* e = Find_Calc_Fld(tableId, fieldName);
    return e ? e->Calc_Name : QString();
}

ScreenBuildState& screenBuildState() {
    return registries().build;
}

// Numbering restarts at 1, but Tags already set on queries and controls are not cleared here.
void Reset_Screen_Registry() {
    Registries& r = registries();
    r.counter = 0;
    r.queries.clear();
    r.calcFields.clear();
    r.build = ScreenBuildState();
}
