// Reading the definition tables; kept apart from the pure code of definitions.cpp.
#include "core/values/definition_reads.h"

#include "core/db/db_query.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"

#include <QMutex>
#include <QSet>

namespace {
// A column absent from the query gives an empty text instead of an error, so a row reader can work
// on a select that lacks some columns; num64 does the same with 0.
QString str(TQZRZQQuery& q, const char* name) {
    const TField f = q.FindField(QLatin1String(name));
    return f.index() < 0 ? QString() : f.AsString();
}
qint64 num64(TQZRZQQuery& q, const char* name) {
    const TField f = q.FindField(QLatin1String(name));
    return f.index() < 0 ? 0 : f.AsInteger();
}
// Narrows to int; readSpan calls num64 directly because it must judge the span before narrowing.
int num(TQZRZQQuery& q, const char* name) {
    return int(num64(q, name));
}

// Definitions whose span was refused, reported once each: the readers read a kind's definitions
// for every line they load, and one wrong row of the designer must not become a message per line.
struct RefusedSpans {
    QMutex mutex;
    QSet<QString> reported;
};
// One instance for the process, created on first use and shared by readSpan and
// Reset_Definition_Reports; its set may be touched only while its mutex is held.
RefusedSpans& refusedSpans() {
    static RefusedSpans r;
    return r;
}

// The field's span, or none (0, 0) when it lies outside the record; checked on the stored 64-bit
// numbers, so a huge one cannot wrap into range.
void readSpan(TQZRZQQuery& q, KindFieldDef& d, bool packed) {
    // Kept in 64 bits until checked: 4294967297 narrowed to int would come out as 1 and pass for a
    // valid start.
    const qint64 from = num64(q, "XQDATA_FROM");
    const qint64 size = num64(q, "XQDATA_SIZE");
    // Three cases keep the numbers as stored: the kind has no packed layout, the type holds no
    // value, or the span fits.
    if (!packed || Field_Has_No_Value(d.FIELDTYPEID) || Packed_Field_Fits(from, size)) {
        d.XQDATA_FROM = int(from);
        d.XQDATA_SIZE = int(size);
        return;
    }
    d.XQDATA_FROM = 0;
    d.XQDATA_SIZE = 0;
    // The key includes the span, so a definition changed to another wrong pair of numbers is
    // reported again; kind 12, field 3, from 0, size 5 gives 12/3/0/5.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(d.KINDID).arg(d.FIELDID).arg(from).arg(size);
    RefusedSpans& r = refusedSpans();
    {
        // Lookup and insert share one lock, so two threads meeting the same definition cannot both
        // report it. The lock ends before the message is raised: a QMutex is not recursive, and a
        // definition read started on this thread while the message shows would block on it.
        QMutexLocker locker(&r.mutex);
        if (r.reported.contains(key))
            return;
        r.reported.insert(key);
    }
    // Called for its message alone: the span has already failed the same test, so the result is
    // not needed.
    Check_Field_Position(QStringLiteral("%1 (kind %2)").arg(d.FIELDNAME).arg(d.KINDID), from, size);
}
} // namespace

void Reset_Definition_Reports() {
    RefusedSpans& r = refusedSpans();
    QMutexLocker locker(&r.mutex);
    r.reported.clear();
}

KindFieldDef Kind_Field_Def_From_Row(TQZRZQQuery& q, bool packed) {
    KindFieldDef d;
    d.KINDID = num(q, "KINDID");
    d.FIELDID = num(q, "FIELDID");
    d.FIELDNAME = str(q, "FIELDNAME");
    d.FIELDDISPLAYLABEL = str(q, "FIELDDISPLAYLABEL");
    d.FIELDTYPEID = num(q, "FIELDTYPEID");
    d.SELECTFIELDNAME = str(q, "SELECTFIELDNAME");
    d.SELECTFIELDDISPLAYLABEL = str(q, "SELECTFIELDDISPLAYLABEL");
    d.TRUEVALUE = str(q, "TRUEVALUE");
    d.FALSEVALUE = str(q, "FALSEVALUE");
    d.SELECTID = num(q, "SELECTID");
    // Must come after KINDID, FIELDID, FIELDNAME and FIELDTYPEID are filled: the type decides
    // whether the span is checked, and the others go into the report key and message.
    readSpan(q, d, packed);
    d.SELECTSIZE = num(q, "SELECTSIZE");
    d.PICTURE = str(q, "PICTURE");
    d.DATATOP = num(q, "DATATOP");
    d.DATALEFT = num(q, "DATALEFT");
    d.DATAWIDTH = num(q, "DATAWIDTH");
    d.DATAHEIGHT = num(q, "DATAHEIGHT");
    d.DATACFONT = num(q, "DATACFONT");
    d.LABELTOP = num(q, "LABELTOP");
    d.LABELLEFT = num(q, "LABELLEFT");
    d.LABELWIDTH = num(q, "LABELWIDTH");
    d.LABELHEIGHT = num(q, "LABELHEIGHT");
    d.LABELCFONT = num(q, "LABELCFONT");
    d.SELECTTOP = num(q, "SELECTTOP");
    d.SELECTLEFT = num(q, "SELECTLEFT");
    d.SELECTWIDTH = num(q, "SELECTWIDTH");
    d.SELECTHEIGHT = num(q, "SELECTHEIGHT");
    d.SELECTCFONT = num(q, "SELECTCFONT");
    d.SELECTLABELTOP = num(q, "SELECTLABELTOP");
    d.SELECTLABELLEFT = num(q, "SELECTLABELLEFT");
    d.SELECTLABELWIDTH = num(q, "SELECTLABELWIDTH");
    d.SELECTLABELHEIGHT = num(q, "SELECTLABELHEIGHT");
    d.SELECTCLABELFONT = num(q, "SELECTCLABELFONT");
    d.GRIDP = num(q, "GRIDP");
    d.SELECTGRIDP = num(q, "SELECTGRIDP");
    d.REPORTP = num(q, "REPORTP");
    d.HINT = str(q, "HINT");
    d.ENABLEHINT = str(q, "ENABLEHINT");
    d.HEBREW_ENABLED = str(q, "HEBREW_ENABLED");
    d.COUNTER_TYPE = num(q, "COUNTER_TYPE");
    d.LOOKUPBYFIELD = str(q, "LOOKUPBYFIELD");
    d.LOOKUPRESULTBYFIELD = str(q, "LOOKUPRESULTBYFIELD");
    d.LOOKUP_SQL_1 = str(q, "LOOKUP_SQL_1");
    d.LOOKUP_SQL_2 = str(q, "LOOKUP_SQL_2");
    d.LOOKUP_STR_CODE = str(q, "LOOKUP_STR_CODE");
    d.DEFAULT_VALUE = str(q, "DEFAULT_VALUE");
    d.BEHAVE = str(q, "BEHAVE");
    d.IS_KEY = str(q, "IS_KEY");
    return d;
}

// Reads the row the query stands on and does not move it, so the caller checks Eof first, as
// Read_Tbl_Def does.
TblDef Tbl_Def_From_Row(TQZRZQQuery& q) {
    TblDef d;
    d.TABLEID = num(q, "TABLEID");
    d.TABLENAME = str(q, "TABLENAME");
    d.OBJECTTYPE = num(q, "OBJECTTYPE");
    d.TABLETYPE = str(q, "TABLETYPE");
    d.KINDID = num(q, "KINDID");
    d.INPUT_TYPE_ID_G = num(q, "INPUT_TYPE_ID_G");
    d.INPUT_TYPE_ID_D = num(q, "INPUT_TYPE_ID_D");
    d.SYSTEN_USER = str(q, "SYSTEN_USER");
    d.DETAILS_DEF_TABLE_ID = num(q, "DETAILS_DEF_TABLE_ID");
    d.TBL_SQL = str(q, "TBL_SQL");
    d.TABLEDESCRIPTION = str(q, "TABLEDESCRIPTION");
    d.OBJECT_BRANCH_FIELD = str(q, "OBJECT_BRANCH_FIELD");
    d.OBJECT_NUMBER_FIELD = str(q, "OBJECT_NUMBER_FIELD");
    d.LIVE_SQL = str(q, "LIVE_SQL");
    d.LANG_DIRECTION = str(q, "LANG_DIRECTION");
    d.TBD_DESIGN_GRP = num(q, "TBD_DESIGN_GRP");
    d.TBD_RT_VIEW_GRP = num(q, "TBD_RT_VIEW_GRP");
    d.TBD_RT_MODIFY_GRP = num(q, "TBD_RT_MODIFY_GRP");
    d.TBD_RT_ADD_GRP = num(q, "TBD_RT_ADD_GRP");
    d.TBD_RT_DELETE_GRP = num(q, "TBD_RT_DELETE_GRP");
    d.TBL_REFRESH_RATE = num(q, "TBL_REFRESH_RATE");
    return d;
}

bool Read_Tbl_Def(int tableId, TblDef& def) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select * from XQTBLDEF where TABLEID = :TABLEID"));
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.Open();
    if (q.Eof()) {
        // Cleared so that a caller reusing def does not go on with the previous table's values.
        def = TblDef();
        return false;
    }
    def = Tbl_Def_From_Row(q);
    return true;
}

// A kind without rows gives an empty vector. For a table's own fields the caller passes the
// negated TABLEID, so table 57 is kind -57.
std::vector<KindFieldDef> Read_Kind_Field_Defs(int kindId, bool packed) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select * from XQKNFLDDEF where KINDID = :KINDID order by FIELDID"));
    q.ParamByName(QStringLiteral("KINDID")).setAsInteger(kindId);
    q.Open();
    std::vector<KindFieldDef> defs;
    for (q.First(); !q.Eof(); q.Next())
        defs.push_back(Kind_Field_Def_From_Row(q, packed));
    return defs;
}
