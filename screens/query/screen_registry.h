#pragma once
// The screen engine's process-wide registries: the screen queries (a number in the query's Tag, the
// same number in the Tag property of its data source and grid, leading to a TTblObject), the
// calculated columns of user tables, and what one build leaves for later steps (the table's reading
// direction, the grid kind's colour rule and panel height, the defaults and mandatory controls of
// the screen being built). Main thread only.
//
// Invariants: Tag 0 means not registered; numbers are not reused, except that a registration rolled
// back in the call that made it gives its number back. The first calculated column registered for a
// table and field stays for the run.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

class TQZRZQQuery;

struct TDataCtrl_Obj {
    TQZRZQQuery* Qry = nullptr;
    QPointer<QObject> Dts, DbCtrlGrid, DbGrid; // not owned
};

// One cell colour rule. Color_num is a fixed line of the colour table, -1 when a field gives it.
struct TMyColor_Obj {
    QString Color_Fld;
    int Color_Tbl = 0;
    int Color_num = -1;
    bool Is_Boolean = false;
};

// One code-lookup column.
struct TDbSelectField_Obj {
    int DbNumber = 0;
    QString SqlText, Loc_sql, Code_FName, Desc_fName;
    bool Str_Code = false;
};

// A list keyed by a name that compares without case, in the order of adding.
template <class T> class NamedList {
public:
    T* find(const QString& key) {
        for (auto& [k, v] : m_items)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
    void add(const QString& key, T value) { m_items.emplace_back(key, std::move(value)); }
    int size() const { return int(m_items.size()); }
    std::vector<std::pair<QString, T>>& items() { return m_items; }

private:
    std::vector<std::pair<QString, T>> m_items;
};

struct TTblObject {
    int Tbl_Id = 0;
    TDataCtrl_Obj DataCtrl_Obj;
    NamedList<TMyColor_Obj> Color_Lst;
    int Grd_KindId = 0;
    int Dtl_KindId = 0;
    QString Color_Fld;
    int Color_Tbl = 0;
    bool Color_Fld_Is_boolean = false;
    NamedList<TDbSelectField_Obj> DbSelect_Lst;
};

// --- screen queries
// Registers the query for a user table under the next number; the number goes into its Tag.
TTblObject& Register_Tbl_Qry(TQZRZQQuery& query, int tableId);
// Undoes a registration made by the same call: the entry goes, the counter steps back, Tag 0.
void Rollback_Tbl_Registration(TQZRZQQuery& query);
// The entry under a number (a query's, data source's or grid's Tag); nullptr for 0 or none.
TTblObject* Find_Tbl_Object(int tag);
// Releases the query's registration: the entry goes and its Tag becomes 0. The counter stays.
void Free_Tbl_Object(TQZRZQQuery& query);
int Tbl_Registry_Counter();
int Tbl_Registry_Size();
// The Tag property of a data source or grid (0 when it has none).
int Object_Tag(const QObject* o);
void Set_Object_Tag(QObject* o, int tag);

// --- calculated columns of user tables, keyed by table id and FIELDNAME
struct TMyTrn_Calc_Fld_Obj {
    QString Calc_Name;
    QString Lookup_Sql_1;
};
// Keeps the first registration of a key; false when one was there.
bool Register_Calc_Fld(int tableId, const QString& fieldName, const TMyTrn_Calc_Fld_Obj& entry);
const TMyTrn_Calc_Fld_Obj* Find_Calc_Fld(int tableId, const QString& fieldName);
// The calculated column registered for the table and name, or empty.
QString Get_Calc_Fld_Name(int tableId, const QString& fieldName);

// --- what one build leaves for later steps
struct ScreenBuildState {
    QString langDirection; // the table's LANG_DIRECTION
    int grdColorTbl = 0;
    QString grdColorFld;
    int grdPanelHeight = 0;
    // (default value text, control) and (display label, control) of the screen being built.
    QList<std::pair<QString, QPointer<QObject>>> defaults;
    QList<std::pair<QString, QPointer<QObject>>> mandatory;
};
ScreenBuildState& screenBuildState();

// Empties every registry (the host form's end, tests through the context's reset).
void Reset_Screen_Registry();
