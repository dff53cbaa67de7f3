/*
 * Stores range filters in three tables and applies them to SQL statements. The first functions
 * read and write the definitions, their fields and their sort order, which share a key of type,
 * object number and filter number. For a run, Create_Filter_Condition turns each filled-in line
 * into a condition, Build_Qbf_Filter joins them, and Qbf_Rewrite_Sql puts the result into the
 * statement. It marks what it adds with oddly cased words and a closing comment, by which the next
 * rewrite finds and removes it. A separate check looks for gaps in a sorted list of numbers.
 */
#include "screens/query/qbf.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "screens/data/detail_keys.h"

#include <cmath>

namespace {

// Adds the lines to whatever SQL the query already holds, so it is meant for a newly made query,
// which is what the callers pass.
TQZRZQQuery& mainQuery(TQZRZQQuery& q, std::initializer_list<QString> lines) {
    q.setDatabaseNumber(0);
    for (const QString& l : lines)
        q.addSql(l);
    return q;
}

void bindKey(TQZRZQQuery& q, const QString& type, int objNo, int qbfNo) {
    q.ParamByName(QStringLiteral("TYPE")).setAsString(type);
    q.ParamByName(QStringLiteral("OBJ")).setAsInteger(objNo);
    // A negative number leaves NO unbound, for statements that cover a whole object and have no
    // :NO parameter.
    if (qbfNo >= 0)
        q.ParamByName(QStringLiteral("NO")).setAsInteger(qbfNo);
}

QString flag(bool b) {
    return b ? QStringLiteral("T") : QStringLiteral("F");
}

const QStringList& comparisons() {
    static const QStringList ops = {">", "<", ">=", "<=", "=", "<>"};
    return ops;
}

// Operators come from stored definitions; anything but the six comparisons is read as "=".
QString comparison(const QString& op) {
    const QString t = op.trimmed();
    // The operator is written into the statement as bare text, so just the entries of the list get
    // through.
    return comparisons().contains(t) ? t : QStringLiteral("=");
}

QString logical(const QString& op) {
    // Anything other than OR, an empty text included, joins with AND.
    return op.trimmed().compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" OR ")
                                                                               : QStringLiteral(" AND ");
}

QString pair(const QString& f, const QString& o1, const QString& v1, const QString& l, const QString& o2,
             const QString& v2) {
    // For QTY with ">=" 5, AND, "<=" 9 this gives ((QTY>=5) AND (QTY<=9)). The blanks around the
    // joining word come from logical(), and the outer parentheses let the pair stand next to other
    // conditions.
    return "((" + f + o1 + v1 + ")" + l + "(" + f + o2 + v2 + "))";
}

// A condition that no row meets. It stands in for a range whose bounds are not numbers, so a
// mistyped bound shows an empty list instead of an unfiltered one.
const QString nothing = QStringLiteral("(1=0)");

QString numberBound(const QString& text, DbKind kind, bool* ok) {
    // Infinity and "not a number" are refused along with unreadable text, because neither can be
    // written as a numeric literal.
    double v = 0;
    *ok = parseNumber(text, v) && std::isfinite(v);
    return *ok ? Dialect::literal(kind, v) : QString();
}

// Upper-cases a statement outside its quoted literals, which keep the case the user typed.
QString upperOutsideLiterals(const QString& s) {
    // A doubled quote inside a literal flips the state twice, so the rest of the literal still
    // counts as quoted. One character stays one character, so positions found in the result also
    // fit the input; Qbf_Rewrite_Sql depends on that.
    QString out = s;
    bool quoted = false;
    for (QChar& c : out) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted)
            c = c.toUpper();
    }
    return out;
}

// Whether the statement has a WHERE of its own (not one of a sub-query).
bool hasOwnWhere(const QString& s) {
    // Depth 0 means outside parentheses, which leaves out the WHERE of a sub-query.
    for (const SqlWord& w : Sql_Words(s))
        if (w.depth == 0 && s.mid(w.pos, w.length).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A text written into the tag comment can neither end it early nor open a nested one (PostgreSQL
// nests block comments).
QString commentSafe(QString s) {
    return s.replace(QStringLiteral("*/"), QStringLiteral("* /"))
        .replace(QStringLiteral("/*"), QStringLiteral("/ *"));
}

// Where the statement's own last GROUP BY starts, or -1; one inside parentheses is a sub-query's.
int ownGroupBy(const QString& s) {
    const QList<SqlWord> words = Sql_Words(s);
    // Runs backwards to meet the last clause first, and starts at the last but one word because it
    // compares pairs. The signed index makes a statement of fewer than two words skip the loop.
    for (qsizetype i = words.size() - 2; i >= 0; --i)
        if (words[i].depth == 0 &&
            s.mid(words[i].pos, words[i].length).compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0 &&
            s.mid(words[i + 1].pos, words[i + 1].length).compare(QLatin1String("BY"), Qt::CaseInsensitive) ==
                0)
            return words[i].pos;
    return -1;
}

// Where the tag comment starts, or -1. Quoted text is skipped: a typed bound may hold anything.
int tagStart(const QString& s) {
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && QStringView(s).mid(i, 4) == QLatin1String("/*O_"))
            return i;
    }
    return -1;
}

// Where the filter a previous run added starts ("wHeRe", else "aNd"), or -1. Only a word of the
// statement itself counts, never one inside a quoted bound or a sub-query.
int runMarker(const QString& s) {
    // The exact case is what tells an added word from the statement's own WHERE or AND. The whole
    // statement is searched for "wHeRe" before "aNd" is tried.
    const QList<SqlWord> words = Sql_Words(s);
    for (const QLatin1String mark : {QLatin1String("wHeRe"), QLatin1String("aNd")})
        for (const SqlWord& w : words)
            if (w.depth == 0 && QStringView(s).mid(w.pos, w.length) == mark)
                return w.pos;
    return -1;
}

QString dateDesc(DateTime d) {
    return formatDateTime(QStringLiteral("dd-mm-yy hh.mm"), d);
}

} // namespace

// --- definitions

int Get_Next_Range_Code(const QString& type, int objNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Select MAX(QBF_NO) as M From XQ_QBF Where QBF_TYPE= :TYPE And QBF_OBJ_NO= :OBJ"});
    bindKey(q, type, objNo, -1);
    q.Open();
    // One more than the highest number, so gaps are not filled again: with 1, 2 and 5 in use the
    // next is 6.
    return int(q.FieldByName(QStringLiteral("M")).AsInteger()) + 1;
}

int Get_Next_Fld_Code(const QString& type, int objNo, int qbfNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Select MAX(QFF_FIELD_NO) as M From XQ_QBF_FIELDS",
                  "Where QFF_TYPE= :TYPE And QFF_OBJ_NO= :OBJ And QFF_NO= :NO"});
    bindKey(q, type, objNo, qbfNo);
    q.Open();
    // Field numbers run separately within each filter.
    return int(q.FieldByName(QStringLiteral("M")).AsInteger()) + 1;
}

namespace {
QbfDef defFromRow(TQZRZQQuery& q) {
    QbfDef d;
    d.type = q.FieldByName(QStringLiteral("QBF_TYPE")).AsString();
    d.objNo = int(q.FieldByName(QStringLiteral("QBF_OBJ_NO")).AsInteger());
    d.no = int(q.FieldByName(QStringLiteral("QBF_NO")).AsInteger());
    d.description = q.FieldByName(QStringLiteral("QBF_DESCRIPTION")).AsString();
    d.repName = q.FieldByName(QStringLiteral("QBF_REP_NAME")).AsString();
    d.resGroup = int(q.FieldByName(QStringLiteral("QBF_RES_GROUP")).AsInteger());
    d.byFilter = q.FieldByName(QStringLiteral("QBF_BY_FILTER")).AsString() == QLatin1String("T");
    return d;
}
} // namespace

QList<QbfDef> Read_Qbf_Defs(const QString& type, int objNo) {
    TQZRZQQuery q;
    mainQuery(
        q, {"Select * From XQ_QBF Where QBF_OBJ_NO= :OBJ And QBF_TYPE= :TYPE", "Order By QBF_DESCRIPTION"});
    // No filter number is bound, as the statement lists every filter of the object.
    bindKey(q, type, objNo, -1);
    q.Open();
    QList<QbfDef> out;
    for (q.First(); !q.Eof(); q.Next())
        out << defFromRow(q);
    return out;
}

std::optional<QbfDef> Read_Qbf_Def(const QString& type, int objNo, int qbfNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Select * From XQ_QBF Where QBF_OBJ_NO= :OBJ And QBF_TYPE= :TYPE And QBF_NO= :NO"});
    bindKey(q, type, objNo, qbfNo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return defFromRow(q);
}

void Save_Qbf_Def(const QbfDef& def, bool isNew) {
    TQZRZQQuery q;
    // Both statements use the same parameter names, so one set of bindings below serves them. The
    // update finds its row by the key and so cannot change the key itself.
    if (isNew)
        mainQuery(
            q, {"Insert Into XQ_QBF (QBF_TYPE,QBF_OBJ_NO,QBF_NO,QBF_DESCRIPTION,QBF_REP_NAME,QBF_RES_GROUP,"
                "QBF_BY_FILTER)",
                "Values (:TYPE,:OBJ,:NO,:DESCR,:REP,:GRP,:BYF)"});
    else
        mainQuery(q, {"Update XQ_QBF Set QBF_DESCRIPTION= :DESCR, QBF_REP_NAME= :REP, QBF_RES_GROUP= :GRP,",
                      "QBF_BY_FILTER= :BYF Where QBF_TYPE= :TYPE And QBF_OBJ_NO= :OBJ And QBF_NO= :NO"});
    bindKey(q, def.type, def.objNo, def.no);
    // Longer descriptions are cut to 49 characters before they are stored.
    q.ParamByName(QStringLiteral("DESCR")).setAsString(def.description.left(49));
    q.ParamByName(QStringLiteral("REP")).setAsString(def.repName);
    q.ParamByName(QStringLiteral("GRP")).setAsInteger(def.resGroup);
    q.ParamByName(QStringLiteral("BYF")).setAsString(flag(def.byFilter));
    q.ExecSQL();
}

void Delete_Qbf_Def(const QString& type, int objNo, int qbfNo) {
    // The second text is the column prefix of each table, which is the one difference between the
    // three statements. The fields and the sort order go with the definition, so a later filter
    // that gets the same number does not inherit them.
    const QString tables[][2] = {{"XQ_QBF", "QBF"}, {"XQ_QBF_FIELDS", "QFF"}, {"XQ_QBF_SORT", "QFS"}};
    for (const auto& t : tables) {
        TQZRZQQuery q;
        mainQuery(q, {"Delete From " + t[0] + " Where " + t[1] + "_TYPE= :TYPE And " + t[1] +
                      "_OBJ_NO= :OBJ And " + t[1] + "_NO= :NO"});
        bindKey(q, type, objNo, qbfNo);
        q.ExecSQL();
    }
}

QList<QbfField> Read_Qbf_Fields(const QString& type, int objNo, int qbfNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Select * From XQ_QBF_FIELDS Where QFF_OBJ_NO= :OBJ And QFF_NO= :NO And QFF_TYPE= :TYPE",
                  "Order By QFF_FIELD_NO"});
    bindKey(q, type, objNo, qbfNo);
    q.Open();
    QList<QbfField> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QbfField f;
        f.fieldNo = int(q.FieldByName(QStringLiteral("QFF_FIELD_NO")).AsInteger());
        f.name = q.FieldByName(QStringLiteral("QFF_FIELD_NAME")).AsString().toUpper();
        f.label = q.FieldByName(QStringLiteral("QFF_FIELD_LABEL")).AsString();
        f.fieldType = int(q.FieldByName(QStringLiteral("QFF_FIELDTYPE")).AsInteger());
        f.defMin = q.FieldByName(QStringLiteral("QFF_DEF_MIN")).AsString();
        f.defMax = q.FieldByName(QStringLiteral("QFF_DEF_MAX")).AsString();
        f.logicalOp = q.FieldByName(QStringLiteral("QFF_LOGICAL_OP")).AsString();
        f.op1 = q.FieldByName(QStringLiteral("QFF_OP1")).AsString();
        f.op2 = q.FieldByName(QStringLiteral("QFF_OP2")).AsString();
        f.getRange = q.FieldByName(QStringLiteral("QFF_GET_RNG")).AsString() == QLatin1String("T");
        // A null leaves orGroup unset, which keeps "never decided" apart from a stored "F". Saving
        // through Update_Qbf_Field turns the unset state into "F".
        const TField orAnd = q.FieldByName(QStringLiteral("QFF_OR_AND"));
        if (!orAnd.IsNull())
            f.orGroup = orAnd.AsString() == QLatin1String("T");
        out << f;
    }
    return out;
}

// Types from 101 up share the bounds of the type 100 below them. The "F" and "T" of the yes/no
// types differ from each other, so Qbf_Initial_Choice reads them as All. A type without defaults
// gives no pair, and Insert_To_QFF then stores nulls.
std::optional<std::pair<QString, QString>> Qbf_Default_Bounds(int fieldType) {
    switch (fieldType) {
    case 1:
    case 7:
    case 24:
    case 25:
    case 101:
    case 107:
    case 124:
    case 125:
        return std::pair<QString, QString>{"0", "9999"};
    case 2:
    case 102:
        return std::pair<QString, QString>{"0.00", "9999.00"};
    case 3:
    case 10:
    case 11:
    case 103:
    case 110:
    case 111:
        return std::pair<QString, QString>{"0", "0"};
    case 4:
    case 104:
        return std::pair<QString, QString>{"", ""};
    case 8:
    case 9:
    case 13:
    case 108:
    case 109:
    case 113:
        return std::pair<QString, QString>{"F", "T"};
    default:
        return std::nullopt;
    }
}

int Insert_To_QFF(const QString& type, int objNo, int qbfNo, const QString& fieldName, const QString& label,
                  int fieldType) {
    // The new field goes to the end of the filter. The statement fixes its remaining settings:
    // from ">=" to "<=" joined by AND, range asked for, and outside the OR group.
    const int fieldNo = Get_Next_Fld_Code(type, objNo, qbfNo);
    TQZRZQQuery q;
    mainQuery(
        q,
        {"Insert Into XQ_QBF_FIELDS (QFF_TYPE,QFF_OBJ_NO,QFF_NO,QFF_FIELD_NO,QFF_FIELD_NAME,QFF_FIELD_LABEL,",
         "QFF_FIELDTYPE,QFF_DEF_MIN,QFF_DEF_MAX,QFF_LOGICAL_OP,QFF_OP1,QFF_OP2,QFF_GET_RNG,QFF_OR_AND)",
         "Values (:TYPE,:OBJ,:NO,:FNO,:FNAME,:FLABEL,:FTYPE,:DMIN,:DMAX,'AND','>=','<=','T','F')"});
    bindKey(q, type, objNo, qbfNo);
    q.ParamByName(QStringLiteral("FNO")).setAsInteger(fieldNo);
    q.ParamByName(QStringLiteral("FNAME")).setAsString(fieldName.toUpper());
    q.ParamByName(QStringLiteral("FLABEL")).setAsString(label);
    q.ParamByName(QStringLiteral("FTYPE")).setAsInteger(fieldType);
    const auto bounds = Qbf_Default_Bounds(fieldType);
    if (bounds) {
        q.ParamByName(QStringLiteral("DMIN")).setAsString(bounds->first);
        q.ParamByName(QStringLiteral("DMAX")).setAsString(bounds->second);
    } else {
        q.ParamByName(QStringLiteral("DMIN")).Clear();
        q.ParamByName(QStringLiteral("DMAX")).Clear();
    }
    q.ExecSQL();
    return fieldNo;
}

void Update_Qbf_Field(const QString& type, int objNo, int qbfNo, const QbfField& field) {
    TQZRZQQuery q;
    // Changes operators, bounds and flags; the field's name, label and type stay as they were
    // inserted.
    mainQuery(q, {"Update XQ_QBF_FIELDS Set QFF_OP1= :OP1, QFF_OP2= :OP2, QFF_LOGICAL_OP= :LOP,",
                  "QFF_DEF_MIN= :DMIN, QFF_DEF_MAX= :DMAX, QFF_GET_RNG= :RNG, QFF_OR_AND= :ORAND",
                  "Where QFF_TYPE= :TYPE And QFF_OBJ_NO= :OBJ And QFF_NO= :NO And QFF_FIELD_NO= :FNO"});
    bindKey(q, type, objNo, qbfNo);
    q.ParamByName(QStringLiteral("FNO")).setAsInteger(field.fieldNo);
    q.ParamByName(QStringLiteral("OP1")).setAsString(field.op1);
    q.ParamByName(QStringLiteral("OP2")).setAsString(field.op2);
    q.ParamByName(QStringLiteral("LOP")).setAsString(field.logicalOp);
    q.ParamByName(QStringLiteral("DMIN")).setAsString(field.defMin);
    q.ParamByName(QStringLiteral("DMAX")).setAsString(field.defMax);
    q.ParamByName(QStringLiteral("RNG")).setAsString(flag(field.getRange));
    q.ParamByName(QStringLiteral("ORAND")).setAsString(flag(field.orGroup.value_or(false)));
    q.ExecSQL();
}

void Delete_Fld_From_QFF(const QString& type, int objNo, int qbfNo, int fieldNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Delete From XQ_QBF_FIELDS",
                  "Where QFF_TYPE= :TYPE And QFF_OBJ_NO= :OBJ And QFF_NO= :NO And QFF_FIELD_NO= :FNO"});
    bindKey(q, type, objNo, qbfNo);
    q.ParamByName(QStringLiteral("FNO")).setAsInteger(fieldNo);
    q.ExecSQL();
}

QList<QbfSortField> Read_Qbf_Sort(const QString& type, int objNo, int qbfNo) {
    TQZRZQQuery q;
    mainQuery(q, {"Select * From XQ_QBF_SORT Where QFS_OBJ_NO= :OBJ And QFS_NO= :NO And QFS_TYPE= :TYPE",
                  "Order By QFS_SORT_ORDER"});
    bindKey(q, type, objNo, qbfNo);
    q.Open();
    QList<QbfSortField> out;
    for (q.First(); !q.Eof(); q.Next())
        out << QbfSortField{q.FieldByName(QStringLiteral("QFS_FIELD_NAME")).AsString().toUpper(),
                            q.FieldByName(QStringLiteral("QFS_FIELD_LABEL")).AsString()};
    return out;
}

void Save_Qbf_Sort(const QString& type, int objNo, int qbfNo, const QList<QbfSortField>& order) {
    {
        // The stored order is replaced as a whole: the old rows go first, and the new ones are
        // numbered from 1 by their place in the list. An empty list therefore just clears the
        // order.
        TQZRZQQuery q;
        mainQuery(q, {"Delete From XQ_QBF_SORT Where QFS_OBJ_NO= :OBJ And QFS_NO= :NO And QFS_TYPE= :TYPE"});
        bindKey(q, type, objNo, qbfNo);
        q.ExecSQL();
    }
    for (int i = 0; i < order.size(); ++i) {
        TQZRZQQuery q;
        mainQuery(q, {"Insert Into XQ_QBF_SORT (QFS_TYPE,QFS_OBJ_NO,QFS_NO,QFS_SORT_ORDER,QFS_FIELD_NAME,"
                      "QFS_FIELD_LABEL)",
                      "Values (:TYPE,:OBJ,:NO,:ORD,:FNAME,:FLABEL)"});
        bindKey(q, type, objNo, qbfNo);
        q.ParamByName(QStringLiteral("ORD")).setAsInteger(i + 1);
        q.ParamByName(QStringLiteral("FNAME")).setAsString(order[i].name);
        q.ParamByName(QStringLiteral("FLABEL")).setAsString(order[i].label);
        q.ExecSQL();
    }
}

QString Get_OrdStr(const QString& type, int objNo, int qbfNo) {
    // The names end up as bare text in an ORDER BY, so one that is not a plain identifier is
    // dropped. If none is left the result is empty and Qbf_Rewrite_Sql adds no ORDER BY.
    QStringList names;
    for (const QbfSortField& f : Read_Qbf_Sort(type, objNo, qbfNo))
        if (Dialect::isIdentifier(f.name.trimmed()))
            names << f.name.trimmed();
    return names.join(QLatin1Char(','));
}

// --- ranges and the filter

bool Qbf_Is_Yes_No(int fieldType) {
    const int f = Qbf_Family(fieldType);
    return f == 8 || f == 9 || f == 13;
}

bool Qbf_Is_Date_Like(int fieldType) {
    const int f = Qbf_Family(fieldType);
    return f == 3 || f == 10 || f == 11;
}

bool Qbf_Is_Lookup(int fieldType) {
    const int f = Qbf_Family(fieldType);
    return f == 7 || f == 24 || f == 25;
}

std::optional<DateTime> Qbf_Bound_Moment(int code, bool upper, int family, DateTime now) {
    // Codes 1 and 2 widen today's date to its month or year, and code 3 gives a fixed wide span.
    // An unknown code gives no moment, which the caller has to handle.
    const DateTime today = now.datePart();
    DateTime d;
    switch (code) {
    case 0:
        // For "today", the upper end of family 11 is the present moment, while the other families
        // get the bare date.
        d = upper && family == 11 ? now : today;
        break;
    case 1:
        d = upper ? End_Of_Month(today).datePart() : Begin_Of_Month(today);
        break;
    case 2:
        d = upper ? End_Of_Year(today).datePart() : Begin_Of_Year(today);
        break;
    case 3:
        return upper ? DateTime::encode(2049, 12, 31) : DateTime::encode(2000, 1, 1);
    default:
        return std::nullopt;
    }
    // The upper end of a time line for a month or a year is the last second of the day.
    if (upper && family == 11 && (code == 1 || code == 2))
        d = d.addDays(0.99999);
    return d;
}

QbfChoice Qbf_Initial_Choice(const QString& defMin, const QString& defMax) {
    // A choice is preset when both bounds agree; a pair such as "F" and "T" allows both values and
    // means All.
    if (defMin == QLatin1String("T") && defMax == QLatin1String("T"))
        return QbfChoice::True;
    if (defMin == QLatin1String("F") && defMax == QLatin1String("F"))
        return QbfChoice::False;
    return QbfChoice::All;
}

QString Create_Filter_Condition(const QbfLine& line, DbKind kind) {
    const QString& f = line.fieldName;
    // The name is written into the SQL unquoted, so anything but a plain identifier gives no
    // condition. An empty result means "do not filter by this line", unlike (1=0), which lets no
    // row through.
    if (!Dialect::isIdentifier(f))
        return {};
    const QString o1 = comparison(line.op1);
    const QString o2 = comparison(line.op2);
    const QString l = logical(line.logicalOp);
    const int family = Qbf_Family(line.fieldType);
    switch (family) {
    case 1:
    case 2:
    case 7: {
        bool ok1 = false, ok2 = false;
        const QString v1 = numberBound(line.min, kind, &ok1);
        const QString v2 = numberBound(line.max, kind, &ok2);
        // Both bounds must be numbers; one bad bound turns the whole line into the condition that
        // matches nothing.
        return ok1 && ok2 ? pair(f, o1, v1, l, o2, v2) : nothing;
    }
    case 24:
    case 25: {
        // Text codes are compared as text, character by character, so '10' comes before '9'.
        if (line.textCodes)
            return pair(f, o1, Dialect::literal(kind, line.min), l, o2, Dialect::literal(kind, line.max));
        bool ok1 = false, ok2 = false;
        const QString v1 = numberBound(line.min, kind, &ok1);
        const QString v2 = numberBound(line.max, kind, &ok2);
        return ok1 && ok2 ? pair(f, o1, v1, l, o2, v2) : nothing;
    }
    case 3:
        // The time is cut from both bounds and 0.99999 of a day, about 86399 seconds, is added to
        // the upper one. It then stands at 23:59:59, and rows with a time on the last day are
        // still included.
        return pair(f, o1, Sql_Date(0, line.dtMin.datePart()), l, o2,
                    Sql_Date(0, line.dtMax.datePart().addDays(0.99999)));
    case 10:
        // This family keeps the time of both bounds as entered.
        return pair(f, o1, Sql_Date(0, line.dtMin), l, o2, Sql_Date(0, line.dtMax));
    case 11:
        // Compares the time of day alone: the day is dropped from both bounds, leaving a fraction
        // of the base date.
        return pair(f, o1, Sql_Date(0, DateTime(line.dtMin.timeFraction())), l, o2,
                    Sql_Date(0, DateTime(line.dtMax.timeFraction())));
    case 4: {
        // With an upper bound the line is an ordinary text range. Without one the lower bound
        // becomes a search text, and the line's operators play no part in that search.
        if (!line.max.trimmed().isEmpty())
            return pair(f, o1, Dialect::literal(kind, line.min), l, o2, Dialect::literal(kind, line.max));
        QString s = line.min.trimmed();
        // With both bounds blank the field is compared with a single blank by the first operator,
        // for example (NAME>=' ').
        if (s.isEmpty())
            return "(" + f + o1 + "' ')";
        // "*abc" finds the rows that contain ABC anywhere, "abc" those that start with it.
        QString test = QStringLiteral(" = 1 ");
        if (line.min.startsWith(QLatin1Char('*'))) {
            test = QStringLiteral(" > 0 ");
            s.remove(0, 1);
        }
        // The field and the search text are both upper-cased, so the search does not depend on
        // case. The test added behind the call compares the position found.
        return Sql_Trn(QStringLiteral("INSTR"),
                       {"UPPER(" + f + ")", Dialect::literal(kind, s.toUpper()), "1"}, 0) +
               test;
    }
    case 8:
    case 9:
    case 13:
        switch (line.choice) {
        case QbfChoice::True:
            return "(" + f + "='T')";
        case QbfChoice::False:
            return "(" + f + "='F')";
        // No condition at all, so rows with other contents than T and F stay in as well.
        case QbfChoice::All:
            return {};
        }
        return {};
    default:
        return {};
    }
}

QString Create_Desc_Condition(const QbfLine& line) {
    const QString& name = line.fieldName;
    switch (line.fieldType) {
    case 1:
    case 2:
    case 101:
    case 102:
    case 4:
    case 104:
        return Build_Range_Desc(name, line.min, line.max);
    case 7:
    case 24:
    case 25:
    case 107:
    case 124:
    case 125:
        // Lookup lines are described by the texts of the chosen codes. This switch goes by the
        // stored type, so it lists the types from 101 up next to their base types, whereas
        // Create_Filter_Condition goes by the family.
        return Build_Range_Desc(name, line.minDesc, line.maxDesc);
    case 3:
    case 11:
    case 103:
    case 111:
    case 10:
    case 110:
        return Build_Range_Desc(name, dateDesc(line.dtMin), dateDesc(line.dtMax));
    case 8:
    case 9:
    case 13:
    case 108:
    case 109:
    case 113:
        return QStringLiteral("Radio Temporary In Work");
    default:
        return {};
    }
}

QbfFilter Build_Qbf_Filter(const QList<QbfLine>& lines, DbKind kind) {
    QbfFilter out;
    QString orText;
    // The OR lines are handled in a pass of their own, so they come first in the description as
    // they do in the filter. With OR lines A and B and other lines C and D the filter is (A OR B)
    // And C And D.
    for (const QbfLine& l : lines)
        if (l.orGroup) {
            const QString c = Create_Filter_Condition(l, kind);
            if (!c.isEmpty())
                orText += (orText.isEmpty() ? QString() : QStringLiteral(" OR ")) + c;
            out.desc += Create_Desc_Condition(l);
        }
    // AND binds more tightly than OR, so without these parentheses the other conditions would
    // apply to the last OR line alone.
    if (!orText.isEmpty())
        orText = "(" + orText + ")";
    for (const QbfLine& l : lines)
        if (!l.orGroup) {
            const QString c = Create_Filter_Condition(l, kind);
            if (!c.isEmpty())
                out.filter += (out.filter.isEmpty() ? QString() : QStringLiteral(" And ")) + c;
            // The description is added even when the line gives no condition.
            out.desc += Create_Desc_Condition(l);
        }
    if (!orText.isEmpty())
        out.filter = out.filter.isEmpty() ? orText : orText + " And " + out.filter;
    return out;
}

// --- the rewrite

QString Qbf_Rewrite_Sql(const QString& sql, const QbfRewrite& r) {
    QString s = r.forRun ? sql.trimmed() + QLatin1Char(' ') : sql;
    QString k;
    // The closing comment is taken off before the other searches, so that its free text is not
    // mistaken for part of the statement.
    const int tag = tagStart(s);
    if (tag >= 0) {
        const int end = s.indexOf(QLatin1String("_O*/"), tag + 4);
        // Keeps what stands between the comment's marks. The old description between "<<" and ">>"
        // is cut out below, and the rest is written back at the end.
        k = end >= 0 ? s.mid(tag + 4, end - tag - 4) : s.mid(tag + 4);
        s.remove(tag, end >= 0 ? end + 4 - tag : s.length() - tag);
        const int a = k.indexOf(QLatin1String("<<"));
        const int b = k.indexOf(QLatin1String(">>"));
        if (a >= 0 && b > a)
            k.remove(a, b + 2 - a);
    }
    // The GROUP BY stands behind the filter of an earlier run and would be lost when that filter
    // is cut off, so it is copied beforehand. From "SELECT A FROM T wHeRe (B=1) GROUP BY A" the
    // cut leaves "SELECT A FROM T ", and the saved clause follows the new filter.
    QString up = upperOutsideLiterals(s);
    int g = ownGroupBy(up);
    QString group;
    if (g >= 0) {
        const int ob = Find_Order_By(up);
        group = ob < 0 ? up.mid(g) : (ob > g ? up.mid(g, ob - g) : QString());
        // A clause that names a FROM or a WHERE after it belongs to a sub-query and stays where it is.
        if (group.contains(QLatin1String(" FROM ")) || group.contains(QLatin1String(" WHERE "))) {
            group.clear();
            g = -1;
        }
    }
    // Must come before the upper-casing below, which would wipe out the case that marks the added
    // word. Everything from the mark on is dropped.
    if (const int mark = runMarker(s); mark >= 0)
        s.truncate(mark);
    s = upperOutsideLiterals(s);
    // After the cut at the mark g may lie past the end; then the clause is already gone and there
    // is nothing to remove.
    if (g >= 0 && g < s.length())
        s.truncate(g);
    if (const int ob = Find_Order_By(s); ob >= 0 && ob < s.length() - 1)
        s.remove(ob, s.length() - 1 - ob);
    QString desc;
    // Without fields neither filter nor description is added, but the filter of an earlier run has
    // still been removed.
    if (r.hasFields) {
        if (!r.filter.isEmpty())
            s += (hasOwnWhere(s) ? QStringLiteral(" aNd ") : QStringLiteral(" wHeRe ")) + r.filter;
        desc = r.desc;
    }
    // The clause has to follow the conditions and precede the ORDER BY.
    s += group;
    if (!r.order.isEmpty())
        s += QStringLiteral(" ORDER BY ") + r.order;
    // The comment carries the kept text and the new description, in the form that tagStart and the
    // search for its end expect at the next rewrite.
    s += (r.forRun ? QStringLiteral("/*O_ ") : QStringLiteral("/*O_")) + commentSafe(k) +
         QStringLiteral(" <<") + commentSafe(desc) + QStringLiteral(">>_O*/");
    return s;
}

// --- the continuity check

ContinuityRoles Continuity_Roles(const QString& order) {
    const QStringList f = order.split(QLatin1Char(','), Qt::SkipEmptyParts);
    ContinuityRoles r;
    // Roles go by position: in "A,B,C,D" A is the group, C the date and D the number, while B has
    // no role. Of two names the first is the date if it contains DATE and the group otherwise, and
    // a single name is the number.
    if (f.size() >= 3) {
        r.group = f.first();
        r.date = f.at(f.size() - 2);
        r.number = f.last();
    } else if (f.size() == 2) {
        (f.first().toUpper().contains(QLatin1String("DATE")) ? r.date : r.group) = f.first();
        r.number = f.last();
    } else if (f.size() == 1) {
        r.number = f.first();
    }
    return r;
}

// Each row is compared just with the one before it, so the rows must come sorted by group and then
// by number.
ContinuityReport Check_Continuity(const QList<ContinuityRow>& rows, bool hasGroup) {
    ContinuityReport rep;
    qint64 first = -1, last = 0, gaps = 0;
    DateTime firstDate, lastDate;
    QString current, previous, previousDesc;
    bool started = false;
    // Reports a group without missing numbers as one row from its first to its last number, with
    // -1 in place of a missing count. The started flag keeps the call before the first row from
    // reporting anything.
    auto closeGroup = [&] {
        if (gaps == 0 && started)
            rep.rows << ContinuityResult{previous, previousDesc, firstDate, lastDate, first, last, -1};
    };
    for (const ContinuityRow& row : rows) {
        // Without grouping current stays empty, so all rows form a single group.
        if (hasGroup)
            current = row.group;
        // A new group (or the first row) starts from its own first number.
        if (!started || current != previous) {
            closeGroup();
            firstDate = lastDate = row.date;
            first = last = row.number;
            previous = current;
            previousDesc = row.desc;
            gaps = 0;
            started = true;
            continue;
        }
        // A number of 1 or less counts as a fresh start of the numbering: last is set just below
        // it and the next test succeeds. The series 1, 2, 3, 1, 2 therefore has no gap.
        if (row.number <= 1)
            last = row.number - 1;
        if (row.number == last + 1) {
            last = row.number;
            lastDate = row.date;
            continue;
        }
        // After 3 a row with 7 reports 7 - 3 - 1 = 3 missing numbers. A repeated or lower number
        // is reported too, with 0 missing, and does not add to the totals.
        ContinuityResult gap{current, row.desc, lastDate, row.date, last, row.number, 0};
        if (last < row.number) {
            gap.missing = row.number - last - 1;
            rep.totalMissing += gap.missing;
            gaps += gap.missing;
        }
        rep.rows << gap;
        // Counting goes on from the row just read, so one gap is not reported again for the rows
        // behind it.
        last = row.number;
        lastDate = row.date;
    }
    // The last group has no following row to close it, so it is closed here. For an empty list
    // this adds nothing.
    closeGroup();
    return rep;
}
