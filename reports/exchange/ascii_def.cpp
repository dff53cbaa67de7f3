/*
 * Loads exchange definitions from the database and builds the insert statement of an import.
 * Read_Ascii_Def gives the header and Read_Ascii_Fields the fields used by one layout, in the
 * order its direction needs. Build_Ascii_Insert_Sql goes through Ascii_Insert_Columns,
 * Checked_Import_Table and Checked_Exchange_Table, so table and column names are checked before
 * they become SQL text. A missing definition, an unknown table or an unknown column throws,
 * whereas Refused_Received_Table returns its refusal as text.
 */
#include "reports/exchange/ascii_def.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Only a capital T counts as set, with blanks around it allowed. An empty or different value reads
// as false.
bool flag(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString().trimmed() == QLatin1String("T");
}
int num(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}
QString text(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString();
}

// Column names are trimmed because they are matched against real columns. The default, picture and
// true text keep their blanks here; booleanTrue is later compared exactly, so its blanks matter.
AsciiField fieldOfRow(TQZRZQQuery& q) {
    AsciiField f;
    f.fieldNo = num(q, "FIELD_NO");
    f.fieldName = text(q, "FIELDNAME").trimmed();
    f.location = num(q, "LOCATION");
    f.len = num(q, "LEN");
    f.serial = num(q, "SERIAL_ASCII");
    f.key = flag(q, "AFD_INDEX");
    f.type = num(q, "AFD_TYPE");
    f.def = text(q, "AFD_DEF");
    f.selectType = num(q, "SELECT_TYPE");
    f.paramLocation = num(q, "PARAM_LOCATION");
    f.paramLen = num(q, "PARAM_LEN");
    f.picture = text(q, "PICTURE");
    f.isHex = flag(q, "IS_HEX");
    f.selectTableNo = num(q, "SELECT_TABLE_NO");
    f.dataFieldName = text(q, "DATA_FIELD_NAME").trimmed();
    f.acceptNotExisting = flag(q, "ACCEPT_NOT_EXISTING");
    f.booleanTrue = text(q, "BOOLEAN_TRUE");
    f.yearFrom = num(q, "YEAR_FROM");
    f.yearLen = num(q, "YEAR_LEN");
    f.monthFrom = num(q, "MONTH_FROM");
    f.monthLen = num(q, "MONTH_LEN");
    f.dayFrom = num(q, "DAY_FROM");
    f.dayLen = num(q, "DAY_LEN");
    f.hourFrom = num(q, "HOUR_FROM");
    f.hourLen = num(q, "HOUR_LEN");
    f.minuteFrom = num(q, "MINUTE_FROM");
    f.minuteLen = num(q, "MINUTE_LEN");
    f.counterId = num(q, "COUNTER_ID");
    return f;
}

// Returns the definition's fields unfiltered in FIELD_NO order. Both the readers and the insert
// builder start from this list.
std::vector<AsciiField> allFields(int defId) {
    std::vector<AsciiField> fields;
    auto q = Open_Sql(QStringLiteral("select * from XQASCIIFLDDEF where ASCII_DEF_ID = :D order by FIELD_NO"),
                      {{"D", defId}});
    for (q->First(); !q->Eof(); q->Next())
        fields.push_back(fieldOfRow(*q));
    return fields;
}

} // namespace

AsciiDef Read_Ascii_Def(int defId) {
    auto q = Open_Sql(QStringLiteral("select * from XQASCIIDEF where ASCII_DEF_ID = :D"), {{"D", defId}});
    // A missing header throws here, before any column of the empty result is read.
    if (q->IsEmpty())
        throw std::runtime_error(QStringLiteral("Exchange definition %1 not found").arg(defId).toStdString());
    AsciiDef d;
    d.id = defId;
    d.tableName = text(*q, "TABLE_NAME").trimmed();
    d.tblDefNumber = num(*q, "TBL_DEF_NUMBER");
    d.fileName = text(*q, "FILE_NAME").trimmed();
    d.endOfLine = num(*q, "END_OF_LINE");
    d.delimited = flag(*q, "DELIMITED");
    // A tab or blank is a delimiter too: only a missing value is empty.
    d.delimiter = q->FieldByName(QStringLiteral("DELIMITER")).AsStringAscii();
    d.operBefore = num(*q, "OS_OPER_BEFORE");
    d.operAfter = num(*q, "OS_OPER_AFTER");
    d.deleteFileAfterInput = flag(*q, "DELETE_FILE_AFTER_INPUT");
    return d;
}

// An import puts key fields last: with field 1 as key, fields 1, 2, 3 come back as 2, 3, 1. A
// delimited export follows the serial number, and a fixed-width export stays in FIELD_NO order. In
// a delimited import the place in the list is therefore not the place in the file; serial holds
// that.
std::vector<AsciiField> Read_Ascii_Fields(int defId, bool delimited, bool forImport) {
    std::vector<AsciiField> fields;
    for (AsciiField& f : allFields(defId))
        if (delimited ? f.serial > 0 : f.len > 0)
            fields.push_back(std::move(f));
    // Rows come by FIELD_NO; stable sorts keep that order inside each group.
    if (forImport)
        std::stable_sort(fields.begin(), fields.end(),
                         [](const AsciiField& a, const AsciiField& b) { return !a.key && b.key; });
    else if (delimited)
        std::stable_sort(fields.begin(), fields.end(),
                         [](const AsciiField& a, const AsciiField& b) { return a.serial < b.serial; });
    return fields;
}

QStringList Checked_Exchange_Table(const QString& table) {
    const QString name = table.trimmed();
    QStringList columns;
    // A name that is not a plain identifier is never looked up. It leaves the list empty and ends
    // in the same error as a table that does not exist.
    if (Dialect::isIdentifier(name)) {
        DbBinding binding(ZQ_DATABASE_OBJECT());
        // Upper case lets callers compare names without regard to how the database spells them.
        for (const QString& c : Dialect::columnNames(binding.database(), name))
            columns << c.toUpper();
    }
    if (columns.isEmpty())
        throw std::runtime_error(QStringLiteral("Table %1 does not exist").arg(name).toStdString());
    return columns;
}

// Tables an exchange must not write. The name is trimmed and raised to upper case before the
// comparison, so " xqusers " matches XQUSERS; new entries must be written in upper case.
bool Is_Protected_From_Exchange(const QString& table) {
    static const QStringList protectedTables{
        // users, groups, rights and what a login reads
        QStringLiteral("XQUSERS"), QStringLiteral("XQGROUPS"), QStringLiteral("XQUSGR"),
        QStringLiteral("XQRIGHT"), QStringLiteral("XQGRRT"), QStringLiteral("XQUSRT"),
        QStringLiteral("XQ_SECURITY_PROFILES"), QStringLiteral("XQ_USER_GRP_SECURITY_DEF"),
        // batch operations and their lines
        QStringLiteral("XQ_BATCH_OPER"), QStringLiteral("XQ_BATCH_PARAM"), QStringLiteral("XQ_BATCH_LINES"),
        // definitions
        QStringLiteral("XQASCIIDEF"), QStringLiteral("XQASCIIFLDDEF"), QStringLiteral("XQTBLDEF"),
        QStringLiteral("XQKIND"), QStringLiteral("XQKNFLDDEF"), QStringLiteral("XQTYPES"),
        QStringLiteral("XQ_OBJECT_TYPES"), QStringLiteral("XQ_OBJ_INPUT_DEF"), QStringLiteral("XQ_TBL_PARAM"),
        QStringLiteral("XQ_REP_DEF"), QStringLiteral("XQUSERMENU"), QStringLiteral("XQ_MENUS"),
        QStringLiteral("XQ_MENU_LINES"), QStringLiteral("XQ_QBF"), QStringLiteral("XQ_QBF_FIELDS"),
        QStringLiteral("XQ_QBF_SORT"),
        // settings and the connections of other databases
        QStringLiteral("XQ_SPECIFIC_INI_VALUES"), QStringLiteral("GENINFO"), QStringLiteral("XQDATABASES")};
    return protectedTables.contains(table.trimmed().toUpper());
}

// Returns the reason for a refusal, or an empty text when the table may be written. The names in
// kept must be in upper case, since only the table's name is raised here.
QString Refused_Received_Table(const QString& table, const QStringList& kept) {
    if (Is_Protected_From_Exchange(table))
        return QStringLiteral("Table ") + table + QStringLiteral(" is never written from an exchange file");
    if (kept.contains(table.trimmed().toUpper()))
        return QStringLiteral("Table ") + table + QStringLiteral(" is never written from a received file");
    return QString();
}

// Protection is tested before the lookup, so a protected table is refused with that reason whether
// or not it exists.
QStringList Checked_Import_Table(const QString& table) {
    if (Is_Protected_From_Exchange(table))
        throw std::runtime_error(QStringLiteral("Table %1 is never written from an exchange file")
                                     .arg(table.trimmed())
                                     .toStdString());
    return Checked_Exchange_Table(table);
}

// Identifiers cannot be bound as SQL parameters, so each name must be a plain identifier and a
// real column of the table before it is joined into the statement. One bad field stops the whole
// list.
QStringList Ascii_Insert_Columns(int defId, const QString& table) {
    const QStringList columns = Checked_Import_Table(table);
    QStringList names;
    for (const AsciiField& f : allFields(defId)) {
        if (!f.inInsert())
            continue;
        if (!Dialect::isIdentifier(f.fieldName) || !columns.contains(f.fieldName.toUpper()))
            throw std::runtime_error(
                QStringLiteral("Field %1 of exchange definition %2 is not a column of %3")
                    .arg(f.fieldName)
                    .arg(defId)
                    .arg(table.trimmed())
                    .toStdString());
        names << f.fieldName;
    }
    return names;
}

// Parameters carry the names of their columns, so values are bound by column name: columns A and B
// of table T give Insert Into T(A,B) VALUES(:A,:B).
QString Build_Ascii_Insert_Sql(int defId, const QString& table) {
    const QStringList names = Ascii_Insert_Columns(defId, table);
    return QStringLiteral("Insert Into ") + table.trimmed() + u'(' + names.join(u',') +
           QStringLiteral(") VALUES(:") + names.join(QStringLiteral(",:")) + u')';
}
