/*
 * Finds fields by name in the packed text of value lines and trailer records, and hands them out
 * as typed values. A value read goes from the typed reader through valueField to Find_Val_Fld,
 * which on a miss queries the table's kind, the line and the field definitions, cuts the text and
 * caches the pieces. Trailer reads work alike but keep just the record asked for last. Both caches
 * are shared between threads under their own locks, and the mode of Tables_Error is process-wide.
 * Code that changes a value line must call Forget_Value_Line afterwards, or readers keep the old
 * text.
 */
#include "core/values/value_readers.h"

#include "core/db/sql_text.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/kept_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"
#include "core/values/value_lists.h"
#include "core/values/value_row_misses.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QThread>
#include <atomic>
#include <vector>

namespace {

// How Tables_Error reports: 0 shows a box (or logs where none can be shown), 1 logs, 2 stores a
// message, other values drop the report. It is atomic because worker threads read it too, and a
// change made on one thread affects the reports of the others.
std::atomic<int> g_msgMode{0};

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the caller counts
    // as being on it.
    return !app || QThread::currentThread() == app->thread();
}

// The fixed words of the messages. The dictionary takes no lock and learns what it misses, so a
// worker thread (the board's refresh) keeps the words as written.
QString word(const char* text) {
    const QString w = QString::fromLatin1(text);
    return onMainThread() ? Translate_Word(w) : w;
}

// --- value-row cache

struct ValueCache {
    // Guards the three containers below, which must change together: a position without its entry,
    // or a loaded row without its positions, would give wrong answers.
    QReadWriteLock lock;
    std::vector<TFldObj> entries;  // positions never move
    QHash<QString, int> positions; // key -> first position with it
    QSet<QString> loadedRows;      // "table_line" whose fields are all cached
};

ValueCache& valueCache() {
    static ValueCache cache;
    // Created with the cache at its first use, so the reset step exists as soon as there is
    // something to empty.
    static const ResetStep reset(Reset_Value_Readers);
    return cache;
}

QString rowKey(int tableId, int lineId) {
    return QString::number(tableId) + '_' + QString::number(lineId);
}

QString fieldKey(int tableId, int lineId, const QString& fieldName) {
    return rowKey(tableId, lineId) + '_' + fieldName.trimmed().toUpper();
}

int cachedPosition(const QString& key) {
    ValueCache& c = valueCache();
    QReadLocker locker(&c.lock);
    return c.positions.value(key, -1);
}

// Adds the entry unless the key is there already; the first value stays. Returns the key's position.
int addEntry(ValueCache& c, const QString& key, TFldObj obj) {
    // The caller holds the write lock, since the search and the insertion must be one step for two
    // threads that loaded the same row.
    const auto it = c.positions.constFind(key);
    if (it != c.positions.constEnd())
        return *it;
    c.entries.push_back(std::move(obj));
    const int pos = int(c.entries.size()) - 1;
    c.positions.insert(key, pos);
    return pos;
}

// --- trailer cache

struct TrailerCache {
    QMutex mutex;
    // Tells an empty cache from one whose record happens to have the same id as a default TTrlrID.
    bool identified = false;
    TTrlrID id;
    QHash<QString, TFldObj> fields; // field name in capitals
};

TrailerCache& trailerCache() {
    static TrailerCache cache;
    valueCache(); // its reset step empties this cache too
    return cache;
}

QString location(int tableId, int lineId) {
    return QStringLiteral(" , ") + word("Tbl") + QStringLiteral(" : ") + QString::number(tableId) +
           QStringLiteral(" , ") + word("Rec") + QStringLiteral(" : ") + QString::number(lineId);
}

QString rightTrimmed(QString s) {
    // Strips any trailing whitespace, not just blanks, and leaves leading characters alone, unlike
    // trimmed().
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The cached field, or a "Field Not Found" report.
bool valueField(int tableId, int lineId, const QString& fieldName, TFldObj& out) {
    const int pos = Find_Val_Fld(tableId, lineId, fieldName);
    if (pos < 0) {
        Tables_Error(word("Field Not Found") + QStringLiteral(" > ") + fieldName + location(tableId, lineId));
        return false;
    }
    out = Val_Fld_At(pos);
    return true;
}

// Day numbers first ("." or ","), then the short date format. A number that names no date reads
// as nothing.
std::optional<DateTime> readDate(const QString& text) {
    // A text that parses as a number is settled here: "12.05" is taken as a day number with a
    // fraction and does not reach the date format.
    if (const auto n = Read_Packed_Number(text))
        return DateTime(*n).isValid() ? std::optional(DateTime(*n)) : std::nullopt;
    const QDate d = Parse_Short_Date(text);
    if (!d.isValid())
        return std::nullopt;
    return DateTime::fromDate(d);
}

// The fraction of a day first, then the time format.
std::optional<DateTime> readTime(const QString& text) {
    if (const auto n = Read_Packed_Number(text))
        return DateTime(*n).isValid() ? std::optional(DateTime(*n)) : std::nullopt;
    const QTime t = Parse_Long_Time(text);
    if (!t.isValid())
        return std::nullopt;
    // Scales the time to a fraction of the day: 06:00 is 21,600,000 of 86,400,000 milliseconds, so
    // 0.25.
    return DateTime(double(t.msecsSinceStartOfDay()) / double(kMSecsPerDay));
}

QString trailerSuffix(int objectType, int objectBranch, int objectCode, int recordId) {
    return QStringLiteral(" Obj_Type=") + QString::number(objectType) + QStringLiteral(" , Obj_Branch=") +
           QString::number(objectBranch) + QStringLiteral(", Obj_Id=") + QString::number(objectCode) +
           QStringLiteral(", Record_Id=") + QString::number(recordId);
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Error reporting

void Tables_Error(const QString& text) {
    const QString message = text + QStringLiteral(" : ");
    switch (g_msgMode.load()) {
    case 0:
        // A box cannot be shown from a worker thread: the board's refresh (and any other worker)
        // logs instead.
        if (appContext().boardRefreshRunning.load() || !onMainThread())
            Log_Err(message, ini::general::tablesErrorOnThread());
        else
            Show_Msg_When_Free(message);
        break;
    case 1:
        Log_Err(message, ini::general::tablesError());
        break;
    case 2: {
        // The same configured number serves as the type of the stored message and, if storing
        // fails, as the type of the log entry.
        const int type = ini::general::tablesError();
        try {
            Insert_Message(0, type, message, Now());
        } catch (const std::exception& e) {
            // The reporter must not interrupt the reader that called it, nor lose the report.
            Log_Err(message + QStringLiteral("(not stored as a message: ") + QString::fromUtf8(e.what()) +
                        QLatin1Char(')'),
                    type);
        }
        break;
    }
    // Any other mode makes failed reads silent; callers then have just the return value to go by.
    default:
        break;
    }
}

int Value_Err_Msg_Mode() {
    return g_msgMode.load();
}
void Set_Value_Err_Msg_Mode(int mode) {
    g_msgMode.store(mode);
}

// Reset_Value_Readers puts the mode back to 0, so the configured mode holds again only after
// another call of this.
void Load_Value_Err_Msg_Mode() {
    Set_Value_Err_Msg_Mode(ini::concrete::valueErrMsgMode());
}

// The old mode is saved before the new one is set. Scopes must therefore end in the reverse order
// of their start, as nested blocks do; scopes that overlap on two threads would restore each
// other's mode.
ValueErrMsgModeScope::ValueErrMsgModeScope(int mode) : m_saved(Value_Err_Msg_Mode()) {
    Set_Value_Err_Msg_Mode(mode);
}

ValueErrMsgModeScope::~ValueErrMsgModeScope() {
    Set_Value_Err_Msg_Mode(m_saved);
}

void Reset_Value_Readers() {
    {
        // Each cache is emptied in its own block, so its lock is released before the next one is
        // taken and the two are not held together here.
        ValueCache& c = valueCache();
        QWriteLocker locker(&c.lock);
        c.entries.clear();
        c.positions.clear();
        c.loadedRows.clear();
    }
    {
        TrailerCache& t = trailerCache();
        QMutexLocker locker(&t.mutex);
        t.identified = false;
        t.id = TTrlrID();
        t.fields.clear();
    }
    Reset_Definition_Reports();
    Set_Value_Err_Msg_Mode(0);
}

// ----------------------------------------------------------------------------------------------
// Table lookups

void Forget_Value_Line(int tableId, int lineId) {
    ValueCache& c = valueCache();
    const QString row = rowKey(tableId, lineId);
    // The closing underscore limits the match to this line: "10_1_" fits "10_1_DAYS" and the
    // description key "10_1_", but not "10_12_DAYS".
    const QString prefix = row + '_';
    QWriteLocker locker(&c.lock);
    // Must go together with the positions: a row still marked as loaded would make Find_Val_Fld
    // answer -1 for its fields instead of reading them again.
    c.loadedRows.remove(row);
    // Only the keys are dropped. The entries stay in the vector, so a position handed out earlier
    // still leads to the same field, with its old text, and the next read appends new entries.
    for (auto it = c.positions.begin(); it != c.positions.end();)
        it = it.key().startsWith(prefix) ? c.positions.erase(it) : std::next(it);
}

int Get_Table_Object_Type(int tableId) {
    // The table's object type counts only if an input definition with MAIN_CODE 0 exists for it;
    // otherwise, and for an unknown table, the result is 0.
    TblDef def;
    if (!Read_Tbl_Def(tableId, def))
        return 0;
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select OBJECT_TYPE_9001 from XQ_OBJ_INPUT_DEF"
                                " where OBJECT_TYPE_9001 = :OBJTYPE and MAIN_CODE = 0"));
    q.ParamByName(QStringLiteral("OBJTYPE")).setAsInteger(def.OBJECTTYPE);
    q.Open();
    return q.Eof() ? 0 : def.OBJECTTYPE;
}

// Callers must go by the return value, since kind differs between failures: 0 for a missing table,
// -1 for a missing or non-numeric type, and unchanged for a table that is not a tran table.
bool Get_Tran_Table_Kind(int tableId, int& kind) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select TABLETYPE, INPUT_TYPE_ID_D from XQTBLDEF where TABLEID = :TABLEID"));
    Keep_On_Server(q);
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.Open();
    if (q.Eof()) {
        Tables_Error(word("Table Not Found : ") + QString::number(tableId));
        kind = 0;
        return false;
    }
    if (Table_Type_Of(q.FieldByName(QStringLiteral("TABLETYPE")).AsString()) != TableType::TranTable) {
        Tables_Error(word("Table Is Not A Tran Table : ") + QString::number(tableId));
        return false;
    }
    const TField k = q.FieldByName(QStringLiteral("INPUT_TYPE_ID_D"));
    bool ok = !k.IsNull();
    // The conversion clears ok for a value that is no number, so it ends in the same report as a
    // null.
    const int value = ok ? k.Value().toInt(&ok) : 0;
    if (!ok) {
        Tables_Error(word("TYPE Not Assigned"));
        kind = -1;
        return false;
    }
    kind = value;
    return true;
}

bool Get_Val_Row(int tableId, int lineId, QString& description, QString& data) {
    // Queries the database at each call and bypasses the cache, which lets Put_Val_Fld change the
    // text as it is stored now. A missing line is not reported here; that is left to the caller.
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral(
        "select DESCRIPTION, DATA from XQVALUES where TABLEID = :TABLEID and LINEID = :LINEID"));
    Keep_On_Server(q); // each value is compared with a column
    q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
    q.ParamByName(QStringLiteral("LINEID")).setAsInteger(lineId);
    q.Open();
    if (q.Eof()) {
        description.clear();
        data.clear();
        return false;
    }
    description = q.FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    // The packed record is cut by position: keep it as stored.
    data = q.FieldByName(QStringLiteral("DATA")).AsStringAscii();
    return true;
}

// ----------------------------------------------------------------------------------------------
// Value-row fields

int Find_Val_Fld(int tableId, int lineId, const QString& fieldName) {
    const QString key = fieldKey(tableId, lineId, fieldName);
    // The usual way out: a cached field costs one shared lock and no query.
    if (const int pos = cachedPosition(key); pos >= 0)
        return pos;

    ValueCache& c = valueCache();
    const QString row = rowKey(tableId, lineId);
    if (!fieldName.trimmed().isEmpty()) {
        // An empty name skips this check because the description has a key of its own, added
        // whenever a row is read.
        QReadLocker locker(&c.lock);
        // The row's fields were all cached: the kind has no such field. Asking again costs nothing.
        if (c.loadedRows.contains(row))
            return -1;
    }

    // While such a scope is active, a row found missing is remembered, so asking for its other
    // fields does not query again. Without one, each read of a missing row goes to the database.
    ValueRowMissesScope* const misses = ValueRowMissesScope::current();
    if (misses && misses->missing(row))
        return -1;
    // Read outside the lock; two threads may read the same row once each, the first write stays.
    QString description, data;
    // Stays unused when the description alone is wanted, which needs neither a kind nor
    // definitions and so works for tables without them.
    int kind = 0;
    std::vector<KindFieldDef> defs;
    // Only a missing row is remembered: a table that cannot be read reports again at its next read.
    const auto readRow = [&] {
        if (Get_Val_Row(tableId, lineId, description, data))
            return true;
        if (misses)
            misses->add(row);
        return false;
    };
    if (fieldName.trimmed().isEmpty()) {
        if (!readRow())
            return -1;
    } else {
        // The kind comes first: if the table has none, the row is not read and so cannot be noted
        // as missing.
        if (!Get_Tran_Table_Kind(tableId, kind) || !readRow())
            return -1;
        defs = Read_Kind_Field_Defs(kind);
    }

    QWriteLocker locker(&c.lock);
    // The description is cached on either path, with type 0, under the key with the empty field
    // name.
    addEntry(c, row + '_', TFldObj{0, description});
    if (!fieldName.trimmed().isEmpty()) {
        for (const KindFieldDef& def : defs) {
            // Cuts by position, so a definition from 11 with size 4 takes characters 11 to 14. If
            // two definitions share a name, the first one's piece stays.
            QString piece = Packed_Field_Text(data, def.XQDATA_FROM, def.XQDATA_SIZE);
            // Text fields keep their blanks, which may belong to the value; other types are stored
            // ready for parsing.
            if (def.FIELDTYPEID != FieldTypeCode::Text)
                piece = piece.trimmed();
            addEntry(c, fieldKey(tableId, lineId, def.FIELDNAME), TFldObj{def.FIELDTYPEID, piece});
        }
        // Marked only when the fields went in. After a description-only read the row stays
        // unmarked, so a later request for a field still loads it.
        c.loadedRows.insert(row);
    }
    // Looked up afresh, since the kind may not define the name (-1) or another thread may have
    // added the entry first.
    return c.positions.value(key, -1);
}

TFldObj Val_Fld_At(int position) {
    ValueCache& c = valueCache();
    // The field is copied out under the lock: a reference into the vector would dangle once
    // another thread's insertion makes it grow.
    QReadLocker locker(&c.lock);
    // Covers -1 from a failed search and a position left over from before a reset; both give an
    // empty field.
    if (position < 0 || position >= int(c.entries.size()))
        return TFldObj();
    return c.entries[size_t(position)];
}

namespace {

// What one typed reader accepts and how it reports.
struct TypedReader {
    bool (*fits)(int fieldType);
    const char* notOfType; // the field's type does not fit the reader
    // Whether the report of a wrong type also quotes the stored text after a "*".
    bool notOfTypeShowsText;
    const char* unreadable; // the text does not parse
    bool emptyReads;        // an empty text reads as the type's zero (numbers) or fails (dates)
};

// The read-check-report shape the typed readers share: a failed read leaves the type's zero.
template <typename T, typename Parse>
bool readParsed(int tableId, int lineId, const QString& fieldName, T& value, const TypedReader& r,
                Parse parse) {
    // Set before anything can fail, so callers such as Calc_Due_Date may ignore the result and
    // still have a zero.
    value = T();
    TFldObj f;
    if (!valueField(tableId, lineId, fieldName, f))
        return false;
    const QString text = f.FieldVal.trimmed();
    // The type is checked before the text, so a field of the wrong type is reported even when it
    // is empty.
    if (!r.fits(f.FieldTYPE)) {
        Tables_Error(word(r.notOfType) + fieldName +
                     (r.notOfTypeShowsText ? QLatin1Char('*') + text : QString()) +
                     location(tableId, lineId));
        return false;
    }
    // No report in either case: an empty number succeeds with 0, an empty date or time fails
    // quietly.
    if (text.isEmpty())
        return r.emptyReads;
    const auto v = parse(text);
    if (!v) {
        Tables_Error(word(r.unreadable) + fieldName + QLatin1Char('*') + text + location(tableId, lineId));
        return false;
    }
    value = *v;
    return true;
}

} // namespace

bool Get_Val_Fld_Int(int tableId, int lineId, const QString& fieldName, int& value) {
    // The whole text must be a 32-bit integer: "3000000000" is reported as invalid and leaves 0.
    return readParsed(tableId, lineId, fieldName, value,
                      {Field_Reads_As_Integer, "Not An Integer Value....!!", true,
                       "InValid Data For Integer Value....!!", true},
                      Read_Packed_Integer);
}

bool Get_Val_Fld_Str(int tableId, int lineId, const QString& fieldName, QString& value) {
    value.clear();
    TFldObj f;
    if (!valueField(tableId, lineId, fieldName, f))
        return false;
    if (!Field_Reads_As_Text(f.FieldTYPE)) {
        Tables_Error(word("Not A String Value....!! on ") + QString::number(tableId) + ':' + fieldName);
        return false;
    }
    // Handed out as cached, so a Text field brings its padding along: "AB" in a field of 10
    // characters comes with 8 blanks. Get_Trlr_Str, in contrast, trims the end.
    value = f.FieldVal;
    return true;
}

bool Get_Val_Fld_Bool(int tableId, int lineId, const QString& fieldName, bool& value) {
    value = false;
    TFldObj f;
    if (!valueField(tableId, lineId, fieldName, f))
        return false;
    if (!Field_Reads_As_Bool(f.FieldTYPE)) {
        Tables_Error(word("Not A Boolean Value....!!'") + fieldName + location(tableId, lineId));
        return false;
    }
    const QString text = f.FieldVal.trimmed();
    // Anything but "T" or "t", including an empty field, is a successful read of false; the return
    // value tells that apart from a failure.
    value = text == QLatin1String("T") || text == QLatin1String("t");
    return true;
}

bool Get_Val_Fld_Real(int tableId, int lineId, const QString& fieldName, double& value) {
    return readParsed(tableId, lineId, fieldName, value,
                      {Field_Reads_As_Real, "Not A Real Value....!!", false,
                       "InValid Data For Real/Float Value....!!", true},
                      Read_Packed_Number);
}

bool Get_Val_Fld_Date(int tableId, int lineId, const QString& fieldName, DateTime& value) {
    return readParsed(
        tableId, lineId, fieldName, value,
        {Field_Reads_As_Date, "Not A Date Value....!!", false, "InValid Data For Date Value....!!", false},
        readDate);
}

bool Get_Val_Fld_Time(int tableId, int lineId, const QString& fieldName, DateTime& value) {
    return readParsed(
        tableId, lineId, fieldName, value,
        {Field_Reads_As_Time, "Not A Date Value....!!", false, "InValid Data For Time Value....!!", false},
        readTime);
}

bool Get_Val_Desc(int tableId, int lineId, QString& text) {
    const int pos = Find_Val_Fld(tableId, lineId, QString());
    // An empty name asks for the description. A miss goes to Show_Debug_Msg and not to
    // Tables_Error, so the report mode has no effect on it.
    if (pos < 0) {
        Show_Debug_Msg(QStringLiteral("Description not found Tbl :") + QString::number(tableId) +
                       QStringLiteral(" rec:") + QString::number(lineId));
        text.clear();
        return false;
    }
    text = Val_Fld_At(pos).FieldVal;
    return true;
}

bool Get_Val_Fld_Variant(int tableId, int lineId, const QString& fieldName, QVariant& value,
                         FieldType fieldClass) {
    switch (fieldClass) {
    case FieldType::String: {
        QString s;
        const bool ok = Get_Val_Fld_Str(tableId, lineId, fieldName, s);
        // Assigned even when the read failed, so the variant then holds the type's empty or zero
        // value; the return value must be checked.
        value = s;
        return ok;
    }
    case FieldType::Integer: {
        int i = 0;
        const bool ok = Get_Val_Fld_Int(tableId, lineId, fieldName, i);
        value = i;
        return ok;
    }
    case FieldType::Float: {
        double d = 0;
        const bool ok = Get_Val_Fld_Real(tableId, lineId, fieldName, d);
        value = d;
        return ok;
    }
    case FieldType::DateTime: {
        DateTime date, time;
        // Both readers run on the same field, so its type must fit both and a bad field can be
        // reported twice. A date part of 45000 and a time part of 0.25 are combined to 45000.25,
        // passed on as a double.
        const bool okDate = Get_Val_Fld_Date(tableId, lineId, fieldName, date);
        const bool okTime = Get_Val_Fld_Time(tableId, lineId, fieldName, time);
        value = double(date.dayNumber()) + time.timeFraction();
        return okDate && okTime;
    }
    default:
        // Other field classes are not read at all and give an invalid variant without a report.
        value = QVariant();
        return false;
    }
}

// ----------------------------------------------------------------------------------------------
// Trailer records

bool Get_Trlr_Kind(int objectType, int recordType, int& kind) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select DATA_INPUT_DEF_CODE_D from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001 = "
                                ":OBJTYPE and MAIN_CODE = 0 and DATA_TYPE = :RECTYPE"));
    q.ParamByName(QStringLiteral("OBJTYPE")).setAsInteger(objectType);
    q.ParamByName(QStringLiteral("RECTYPE")).setAsInteger(recordType);
    q.Open();
    // A missing definition is normal for callers that probe, so it is signalled by -1 and false
    // without a report.
    if (q.Eof()) {
        kind = -1;
        return false;
    }
    kind = int(q.Fields(0).AsInteger());
    return true;
}

bool Get_Trlr_Data(int objectCode, int objectType, int recordType, QString& text, int objectBranch,
                   int recordId) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select RECORD_DATA from XQ_TRLR_DATA where OBJECT_CODE = :CODE and "
                                "OBJECT_TYPE_9001 = :OBJTYPE and RECORD_TYPE = :RECTYPE and "
                                "RECORD_ID = :RECID and OBJECT_BRANCH = :BRANCH"));
    q.ParamByName(QStringLiteral("CODE")).setAsInteger(objectCode);
    q.ParamByName(QStringLiteral("OBJTYPE")).setAsInteger(objectType);
    q.ParamByName(QStringLiteral("RECTYPE")).setAsInteger(recordType);
    q.ParamByName(QStringLiteral("RECID")).setAsInteger(recordId);
    q.ParamByName(QStringLiteral("BRANCH")).setAsInteger(objectBranch);
    q.Open();
    if (q.Eof()) {
        text.clear();
        return false;
    }
    // Taken as stored, like the DATA of value lines, because fields are cut from it by character
    // position.
    text = q.Fields(0).AsStringAscii();
    return true;
}

namespace {
// Call with the trailer mutex held.
bool loadTrailerLocked(TrailerCache& t, const TTrlrID& id) {
    if (t.identified && t.id == id)
        return true;
    // The id is noted before the queries, so a record that is not there is remembered as well and
    // further fields of it cost no query until another record is asked for or the cache is reset.
    t.identified = true;
    t.id = id;
    // Cleared before the early returns below; otherwise fields of the previous record would be
    // found under the new id.
    t.fields.clear();
    int kind = -1;
    QString data;
    if (!Get_Trlr_Kind(id.OBJECT_TYPE, id.RECORD_TYPE, kind) ||
        !Get_Trlr_Data(id.OBJECT_CODE, id.OBJECT_TYPE, id.RECORD_TYPE, data, id.OBJECT_BRANCH, id.RECORD_ID))
        return false;
    // Read the kind with a query of our own: the kind data module's selection belongs to the screen
    // builders, and this runs on worker threads too.
    const std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(kind);
    if (defs.empty())
        return false;
    for (const KindFieldDef& def : defs) {
        const QString name = def.FIELDNAME.trimmed().toUpper();
        // The first definition of a name wins, as in the value cache. Pieces keep their blanks for
        // every type here, so each reader does its own trimming.
        if (!t.fields.contains(name))
            t.fields.insert(
                name, TFldObj{def.FIELDTYPEID, Packed_Field_Text(data, def.XQDATA_FROM, def.XQDATA_SIZE)});
    }
    return true;
}

// The field of a trailer record; false (nothing reported) when it is not there.
bool trailerField(const TTrlrID& id, const QString& fieldName, TFldObj& out) {
    TrailerCache& t = trailerCache();
    // Held across loading and lookup, since another thread could otherwise switch the cache to its
    // own record in between. Threads that ask for trailer fields therefore wait while a record is
    // being queried.
    QMutexLocker locker(&t.mutex);
    // The result is not needed: after a failed load the field map is empty and the lookup below
    // fails.
    loadTrailerLocked(t, id);
    const auto it = t.fields.constFind(fieldName.trimmed().toUpper());
    if (it == t.fields.constEnd())
        return false;
    out = *it;
    return true;
}

// The same, with a missing field reported.
bool trailerFieldReported(const TTrlrID& id, const QString& fieldName, TFldObj& out,
                          const QString& suffix = QString()) {
    if (trailerField(id, fieldName, out))
        return true;
    // Reported after trailerField has released the mutex, so a slow report does not hold up other
    // readers.
    Tables_Error(word("Field Not Found ") + fieldName + suffix);
    return false;
}
} // namespace

bool Load_Trlr_Fields(int objectCode, int objectType, int recordType, int objectBranch, int recordId) {
    TrailerCache& t = trailerCache();
    QMutexLocker locker(&t.mutex);
    // The record id comes before the branch here, the reverse of the parameter order. All five are
    // ints, so a swap would compile and read another record.
    return loadTrailerLocked(t, TTrlrID{objectCode, objectType, recordType, recordId, objectBranch});
}

bool Get_Trlr_Str(int objectCode, int objectType, int recordType, QString& value, const QString& fieldName,
                  int objectBranch, int recordId) {
    value.clear();
    TFldObj f;
    if (!trailerFieldReported(TTrlrID{objectCode, objectType, recordType, recordId, objectBranch}, fieldName,
                              f))
        return false;
    if (!Field_Reads_As_Text(f.FieldTYPE)) {
        Tables_Error(word("Not AString Value....!!") + fieldName);
        return false;
    }
    // The padding goes, but leading blanks stay as part of the value.
    value = rightTrimmed(f.FieldVal);
    return true;
}

bool Get_Trlr_Text(int objectCode, int objectType, int recordType, QString& value, const QString& fieldName,
                   int objectBranch, int recordId) {
    value.clear();
    TFldObj f;
    if (!trailerFieldReported(TTrlrID{objectCode, objectType, recordType, recordId, objectBranch}, fieldName,
                              f))
        return false;
    // No type check, so this returns the text of any field; Get_Trlr_Bool relies on that and
    // checks the type itself.
    value = rightTrimmed(f.FieldVal);
    return true;
}

bool Get_Trlr_Int(int objectCode, int objectType, int recordType, int& value, const QString& fieldName,
                  int objectBranch, int recordId) {
    // The value after a failure is -1, whereas Get_Val_Fld_Int leaves 0. An empty field is no
    // failure and gives 0 with true.
    value = -1;
    const QString suffix = trailerSuffix(objectType, objectBranch, objectCode, recordId);
    TFldObj f;
    if (!trailerFieldReported(TTrlrID{objectCode, objectType, recordType, recordId, objectBranch}, fieldName,
                              f, suffix))
        return false;
    if (!Field_Reads_As_Integer(f.FieldTYPE)) {
        Tables_Error(word("Not An Integer Value....!!") + fieldName + suffix);
        return false;
    }
    const QString text = f.FieldVal.trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    const auto v = Read_Packed_Integer(text);
    if (!v) {
        Tables_Error(word("InValid Data For Integer Value....!!") + fieldName + '*' + text + suffix);
        return false;
    }
    value = *v;
    return true;
}

// Value table 6 holds the masks that a field's PICTURE names by line number.
constexpr int kPictureMaskTable = 6;

// Builds a new entry that the caller owns. Only the definition's share is filled in: the values
// and the control pointers keep their defaults until a panel sets them.
std::unique_ptr<TInfo> Info_From_Field_Def(const KindFieldDef& def) {
    auto info = std::make_unique<TInfo>();
    info->FIELDNAME = def.FIELDNAME;
    info->FIELDDISPLAYLABEL = def.FIELDDISPLAYLABEL;
    info->SELECTFIELDDISPLAYLABEL = def.SELECTFIELDDISPLAYLABEL;
    info->FIELDTYPEID = def.FIELDTYPEID;
    info->SELECTID = def.SELECTID;
    info->From = def.XQDATA_FROM;
    info->Size = def.XQDATA_SIZE;
    info->Pict = def.PICTURE;
    if (const auto line = Read_Packed_Integer(def.PICTURE); line && *line > 0)
        Get_Val_Fld_Str(kPictureMaskTable, *line, QStringLiteral("MASK"), info->Pict);
    info->Top = def.DATATOP;
    info->Left = def.DATALEFT;
    info->wIDth = def.DATAWIDTH;
    info->height = def.DATAHEIGHT;
    info->Font = def.DATACFONT;
    info->LABELTOP = def.LABELTOP;
    info->LABELLEFT = def.LABELLEFT;
    info->LABELWIDTH = def.LABELWIDTH;
    info->LABELHEIGHT = def.LABELHEIGHT;
    info->LABELFONT = def.LABELCFONT;
    info->SELECTTOP = def.SELECTTOP;
    info->SELECTLEFT = def.SELECTLEFT;
    info->SELECTWIDTH = def.SELECTWIDTH;
    info->SELECTHEIGHT = def.SELECTHEIGHT;
    info->SELECTFONT = def.SELECTCFONT;
    info->SELECTLABELTOP = def.SELECTLABELTOP;
    info->SELECTLABELLEFT = def.SELECTLABELLEFT;
    info->SELECTLABELWIDTH = def.SELECTLABELWIDTH;
    info->SELECTLABELHEIGHT = def.SELECTLABELHEIGHT;
    info->SELECTLABELFONT = def.SELECTCLABELFONT;
    info->SELECTGRIDP = def.SELECTGRIDP;
    info->GreedP = def.GRIDP;
    info->REPORTP = def.REPORTP;
    info->TRUEVALUE = def.TRUEVALUE;
    info->FALSEVALUE = def.FALSEVALUE;
    info->KindId = def.KINDID;
    info->FieldId = def.FIELDID;
    // A field without a hint of its own shows its label instead.
    info->TheHINT = def.HINT.isEmpty() ? def.FIELDDISPLAYLABEL : def.HINT;
    info->ENABLEHINT = def.ENABLEHINT;
    info->HEBREW_ENABLED = def.HEBREW_ENABLED;
    info->LOOKUPBYFIELD = def.LOOKUPBYFIELD;
    info->LookupResult = def.LOOKUPRESULTBYFIELD;
    // Only this first lookup statement passes through Put_Sql_No_Params; the second is copied as
    // defined.
    info->LookupSql1 = Put_Sql_No_Params(def.LOOKUP_SQL_1);
    info->Loc_sql = def.LOOKUP_SQL_2;
    // Needs a capital "T" exactly, unlike the boolean field readers, which accept "t" too.
    info->dbselect_str = def.LOOKUP_STR_CODE == QLatin1String("T");
    return info;
}
