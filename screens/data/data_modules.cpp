/*
 * Holds the current user table, the current kind and the designer's staged changes, and turns
 * stored codes into descriptions. Selecting a table reopens the queries of TDm_Values; as its
 * value lines are calculated, the packed DATA of each is cut up by the field definitions the
 * Tdm_Kind instance has open, so the kind must be selected before the lines are read. Coded pieces
 * then go through the lookup functions, which use queries of their own. TDM_TABLES collects column
 * values in memory and writes them in one transaction, then reads the tables again.
 */
#include "screens/data/data_modules.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_text.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/types/format_settings.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"

#include <QPointer>
#include <QRegularExpression>
#include <stdexcept>

namespace {
// These pointers watch the modules without owning them: when a module is destroyed its pointer
// turns null, so the getters give nullptr rather than a dangling address.
QPointer<TDm_Values> g_values;
QPointer<Tdm_Kind> g_kind;
QPointer<TDM_TABLES> g_tables;

// Only trailing blanks go; leading ones stay part of the code.
QString rightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

QString shortDateText(double dayNumber) {
    return Format_Short_Date(DateTime(dayNumber).toDate());
}

// One value line by its key.
void openValueLine(TQZRZQQuery& q, int tableId, int lineId) {
    q.setDatabaseNumber(0);
    q.addSql(QStringLiteral("select * from XQVALUES"));
    q.addSql(QStringLiteral("where TABLEID=") + QString::number(tableId));
    q.addSql(QStringLiteral("and LINEID=") + QString::number(lineId));
    q.Open();
}

// The query object stays the same and only its text changes, so handlers set on it, such as
// OnCalcFields, remain in place.
void reopen(TQZRZQQuery* q, const QString& sql) {
    q->Close();
    q->setSqlText(sql);
    q->Open();
}
} // namespace

TDm_Values* Dm_Values() {
    return g_values.data();
}
void Set_Dm_Values(TDm_Values* module) {
    g_values = module;
}
TDM_TABLES* DM_TABLES() {
    return g_tables.data();
}
void Set_DM_TABLES(TDM_TABLES* module) {
    g_tables = module;
}
Tdm_Kind* dm_Kind() {
    return g_kind.data();
}
void Set_dm_Kind(Tdm_Kind* module) {
    g_kind = module;
}

// ----------------------------------------------------------------------------------------------
// TDm_Values

TDm_Values::TDm_Values(QObject* owner)
    : QObject(owner), QryValues(new TQZRZQQuery(this)), QryTblDef(new TQZRZQQuery(this)),
      QryObjDef(new TQZRZQQuery(this)), TblValues(new TQZRZQTable(this)) {
    setObjectName(QStringLiteral("Dm_Values"));
    QryValues->setObjectName(QStringLiteral("QryValues"));
    QryTblDef->setObjectName(QStringLiteral("QryTblDef"));
    QryObjDef->setObjectName(QStringLiteral("QryObjDef"));
    TblValues->setObjectName(QStringLiteral("TblValues"));
    // The braced list needs one element type, and TblValues is a TQZRZQTable, hence the cast.
    for (TQZRZQQuery* q : {QryValues, QryTblDef, QryObjDef, static_cast<TQZRZQQuery*>(TblValues)})
        q->setDatabaseNumber(0);
    // These texts are only set here. The three queries stay closed until one of the Exec methods
    // or Filter_Queries replaces the text and opens them.
    QryValues->setSqlText(QStringLiteral("select * from XQVALUES\norder by LINEID"));
    QryTblDef->setSqlText(QStringLiteral("select *  from XQTBLDEF\nOrder by TABLEDESCRIPTION"));
    QryObjDef->setSqlText(
        QStringLiteral("select * from XQ_OBJ_INPUT_DEF\nOrder by OBJECT_TYPE_9001,MAIN_CODE,DATA_TYPE"));
    TblValues->setSqlText(QStringLiteral("SELECT TABLEID ,LINEID ,DESCRIPTION ,DATA  FROM XQVALUES"));
    // The handler captures this, so it must not run once the module is gone; the query is the
    // module's child and the destructor closes it first.
    QryValues->OnCalcFields = [this](TQZRZQQuery& ds) { QryValuesCalcFields(ds); };
    const TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    // Without open connections TblValues stays closed until ExecQryValues opens it. The qualified
    // call runs the base class's Open on the SQL set above, as no TableName is given here.
    if (db && db->Connections_are_open)
        TblValues->TQZRZQQuery::Open();
}

TDm_Values::~TDm_Values() {
    // QObject deletes the child queries only after this body has run. Closing here ends the rows
    // while the module that OnCalcFields calls is still whole.
    QryValues->Close();
}

void TDm_Values::Filter_Queries(int TABLEID) {
    // Only QryTblDef is asked. The first call finds it closed and so reads everything; on a match
    // QryValues is left as it stands.
    const bool current = QryTblDef->Active() && !QryTblDef->IsEmpty() &&
                         QryTblDef->FieldByName(QStringLiteral("TABLEID")).AsInteger() == TABLEID;
    if (!current) {
        reopen(QryValues,
               QStringLiteral("select * from XQVALUES where TABLEID = ") + QString::number(TABLEID));
        reopen(QryTblDef, QStringLiteral("select * from XQTBLDEF where TABLEID=") + QString::number(TABLEID));
    }
    // Read after the reopening above, so the type belongs to the new table. A table without a
    // definition row counts as object type 0.
    const qint64 objectType =
        QryTblDef->IsEmpty() ? 0 : QryTblDef->FieldByName(QStringLiteral("OBJECTTYPE")).AsInteger();
    reopen(QryObjDef, QStringLiteral("select * from XQ_OBJ_INPUT_DEF  where OBJECT_TYPE_9001=") +
                          QString::number(objectType) + QStringLiteral(" Order by MAIN_CODE,DATA_TYPE "));
}

// TblValues is closed and opened again with its text unchanged, so it still covers the lines of
// every table; only QryValues narrows to TABLEID. QryTblDef is not moved.
void TDm_Values::ExecQryValues(int TABLEID) {
    TblValues->Close();
    TblValues->TQZRZQQuery::Open();
    reopen(QryValues, QStringLiteral("select * from XQVALUES where TABLEID = ") + QString::number(TABLEID) +
                          QStringLiteral("\nORDER BY TABLEID,LINEID"));
}

void TDm_Values::ExecQryObjDef(int theObj) {
    reopen(QryObjDef, QStringLiteral("select * from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001=") +
                          QString::number(theObj) +
                          QStringLiteral(" Order by OBJECT_TYPE_9001,MAIN_CODE,DATA_TYPE "));
}

// Moves QryTblDef alone; the value lines and the object's input definitions keep their earlier
// selection.
void TDm_Values::ExecQryTblDef_ToDesign(int TABLEID) {
    reopen(QryTblDef, QStringLiteral("Select * From XQTBLDEF\n Where TABLEID = ") + QString::number(TABLEID));
}

bool TDm_Values::FindValuesRecordBySql(int TABLEID, int LINEID, const QString&, const QString&) {
    // A local query, so the check does not move the rows the module's own queries stand on.
    TQZRZQQuery q;
    openValueLine(q, TABLEID, LINEID);
    return !q.IsEmpty();
}

void TDm_Values::QryValuesCalcFields(TQZRZQQuery& ds) {
    Tdm_Kind* kind = dm_Kind();
    // With no kind module, or its definitions not open, the calculated fields are left unset and
    // the line still loads.
    if (!kind || !kind->QryKnFld->Active())
        return;
    std::vector<KindFieldDef> defs;
    TQZRZQQuery& rows = *kind->QryKnFld;
    // This walk leaves QryKnFld at its end, and it happens for each calculated line, so no caller
    // may rely on the position of QryKnFld across a read of QryValues.
    for (rows.First(); !rows.Eof(); rows.Next())
        defs.push_back(Kind_Field_Def_From_Row(rows));
    Decode_Packed_Fields(ds, ds.FieldByName(QStringLiteral("DATA")).AsStringAscii(), defs);
}

// Works in two steps for each definition: the piece cut from the record goes into the field
// itself, then a coded piece that is not empty is looked up and its description goes into a
// second, prefixed field.
void Decode_Packed_Fields(TQZRZQQuery& ds, const QString& data, const std::vector<KindFieldDef>& defs) {
    for (const KindFieldDef& def : defs) {
        const TField field = ds.FindField(def.FIELDNAME);
        // A negative index means the dataset has no such field. Definitions and dataset may
        // therefore differ; what the dataset lacks is passed over.
        if (field.index() < 0)
            continue;
        const QString piece = Packed_Field_Text(data, def.XQDATA_FROM, def.XQDATA_SIZE);
        switch (def.FIELDTYPEID) {
        case FieldTypeCode::Date:
            if (piece.isEmpty()) {
                field.setValue(QString());
            } else if (const auto day = Read_Packed_Number(piece)) {
                field.setValue(shortDateText(*day));
            } else {
                // Written before the field was defined, or by hand: show what is there.
                field.setValue(piece.trimmed());
            }
            break;
        case FieldTypeCode::CheckBox:
            // Anything but "T" counts as unchecked, an empty piece included.
            field.setValue(piece == QLatin1String("T") ? QStringLiteral("X") : QString());
            break;
        case FieldTypeCode::TwoChoices:
            // An empty piece shows the FALSEVALUE caption, since only "T" selects the other.
            field.setValue(piece == QLatin1String("T") ? def.TRUEVALUE : def.FALSEVALUE);
            break;
        default:
            // Coded fields land here too: the field itself shows the stored code.
            field.setValue(piece);
            break;
        }
        if (piece.isEmpty())
            continue;
        // A failed lookup leaves the description empty; the grid still shows the row.
        try {
            // The try stands inside the loop, so one field's failure does not keep the remaining
            // definitions from being filled. Trailing blanks are dropped for the lookup only; the
            // field above keeps its piece.
            const QString code = rightTrimmed(piece);
            if (def.FIELDTYPEID == FieldTypeCode::ValueCode) {
                const TField desc = ds.FindField(QStringLiteral("SELECT_") + def.FIELDNAME);
                // The lookup runs only when the dataset has the description field, which spares a
                // query per row otherwise.
                if (desc.index() >= 0)
                    desc.setValue(Get_Value_Description(def.SELECTID, Read_Packed_Integer(code).value_or(0)));
            } else if (def.FIELDTYPEID == FieldTypeCode::LookupKey) {
                const TField desc = ds.FindField(QStringLiteral("XQLookUp_") + def.FIELDNAME);
                if (desc.index() >= 0)
                    desc.setValue(Get_Lookup_By_Filter(def.LOOKUP_SQL_1, def.LOOKUPBYFIELD,
                                                       def.LOOKUPRESULTBYFIELD, code));
            } else if (def.FIELDTYPEID == FieldTypeCode::CodeLookup) {
                // The two SQL parts are joined by a blank and the code is appended after them, so
                // the second part, or the first when that is empty, must end just where the code
                // belongs.
                const TField desc = ds.FindField(QStringLiteral("DbSelect_") + def.FIELDNAME);
                if (desc.index() >= 0)
                    desc.setValue(Get_Lookup_By_Sql(def.LOOKUP_SQL_1 + QLatin1Char(' ') + def.LOOKUP_SQL_2,
                                                    def.LOOKUPRESULTBYFIELD, code,
                                                    def.LOOKUP_STR_CODE == QLatin1String("T")));
            }
        } catch (const std::exception& e) {
            // Said in the log once per failing field and row; a box for each row would bury the grid.
            Write_Log(QStringLiteral("Lookup of %1 for \"%2\" failed: %3")
                          .arg(def.FIELDNAME, piece, QString::fromLocal8Bit(e.what())),
                      QStringLiteral("LOOKUP"));
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Tdm_Kind

Tdm_Kind::Tdm_Kind(QObject* owner)
    : QObject(owner), QryKind(new TQZRZQQuery(this)), QryKnFld(new TQZRZQQuery(this)) {
    setObjectName(QStringLiteral("dm_Kind"));
    QryKind->setObjectName(QStringLiteral("QryKind"));
    QryKnFld->setObjectName(QStringLiteral("QryKnFld"));
    // No SQL is set here; ExecQryKind supplies it.
    QryKind->setDatabaseNumber(0);
    QryKnFld->setDatabaseNumber(0);
}

Tdm_Kind::~Tdm_Kind() {
    QryKind->Close();
    QryKnFld->Close();
}

// Reopens the kind and its field definitions together, so the two stay on the same KINDID. The
// definitions opened here decide how TDm_Values decodes value lines from then on.
void Tdm_Kind::ExecQryKind(int KINDID) {
    reopen(QryKind, QStringLiteral("select * from XQKIND\nwhere (XQKIND.KINDID=") + QString::number(KINDID) +
                        QStringLiteral(")"));
    reopen(QryKnFld, QStringLiteral("select * from XQKNFLDDEF\n where KINDID=") + QString::number(KINDID) +
                         QStringLiteral("\n order by GRIDP,FIELDID "));
}

void Tdm_Kind::RefreshQryKind() {
    for (TQZRZQQuery* q : {QryKind, QryKnFld}) {
        // Before the first ExecQryKind the queries have no text, and there is nothing to open.
        // Afterwards the text still carries the last KINDID, so reopening it reads the same kind
        // again.
        if (q->sqlText().trimmed().isEmpty())
            continue;
        q->Close();
        q->Open();
    }
}

// ----------------------------------------------------------------------------------------------
// Lookups

QString Get_Value_Description(int tableId, int lineId) {
    // Nothing is caught here: a database error reaches the caller, unlike in the two lookups
    // below, which show a message and give an empty text.
    TQZRZQQuery q;
    openValueLine(q, tableId, lineId);
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRIPTION")).AsString();
}

// Runs the SQL unchanged and compares the codes row by row in the program, so the code needs no
// quoting, but rows are read until one matches. Finding none gives an empty text without a
// message.
QString Get_Lookup_By_Filter(const QString& sql, const QString& lookupField, const QString& resultField,
                             const QString& code) {
    if (code.isEmpty())
        return QString();
    // Declared outside the try so that the handler can still show its SQL.
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    try {
        q.setSqlText(sql);
        q.Open();
        const TField key = q.FieldByName(lookupField);
        // The type comes from the field definition, so it is known even when the result has no
        // rows.
        const FieldType type = q.fieldDefs()[size_t(key.index())].type;
        const QString wanted = rightTrimmed(code);
        if (type != FieldType::Integer && type != FieldType::String) {
            Show_Msg(QStringLiteral("InvalID Lookup By Field Class"));
            return QString();
        }
        // A value here means compare as numbers, and an empty optional means compare as text. For
        // an integer field "12 " becomes 12, while "12a" throws to the handler below and ends as a
        // message.
        std::optional<qint64> number;
        if (type == FieldType::Integer) {
            bool ok = false;
            number = wanted.trimmed().toLongLong(&ok);
            if (!ok)
                throw DbError(DbError::Kind::Syntax, QStringLiteral("not a number: ") + wanted);
        }
        for (q.First(); !q.Eof(); q.Next()) {
            const TField k = q.FieldByName(lookupField);
            // A null key is ruled out first, so it cannot match a code of 0. Text must be equal
            // exactly, case included, with only the wanted code trimmed on the right.
            const bool match = number ? (!k.IsNull() && k.AsInteger() == *number) : k.AsString() == wanted;
            if (match)
                return q.FieldByName(resultField).AsString();
        }
        return QString();
    } catch (const std::exception&) {
        Show_Msg(QStringLiteral("InvalID Sql Operations-") + q.sqlText());
        return QString();
    }
}

// The code is appended at the very end, so sql must stop right before the value, for example at
// "where CODE=". Every failure, a code that is not a number included, ends as a message and an
// empty text.
QString Get_Lookup_By_Sql(const QString& sql, const QString& resultField, const QString& code,
                          bool codeIsText) {
    if (code.isEmpty())
        return QString();
    const QString wanted = rightTrimmed(code);
    try {
        QString text = Put_Sql_No_Params(sql);
        if (codeIsText) {
            // Each apostrophe is doubled to stay inside the literal: O'Neil becomes 'O''Neil'.
            text += QLatin1Char('\'') + QString(wanted).replace(QLatin1Char('\''), QLatin1String("''")) +
                    QLatin1Char('\'');
        } else {
            // A bare code goes into the statement: it must be a number.
            bool ok = false;
            // Decimals such as 1.5 pass as well as integers. Only the check uses the parsed value;
            // the trimmed text itself is appended, so 007 stays 007.
            wanted.trimmed().toDouble(&ok);
            if (!ok)
                throw DbError(DbError::Kind::Syntax, QStringLiteral("code is not a number: ") + wanted);
            text += wanted.trimmed();
        }
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(text);
        q.Open();
        return q.IsEmpty() ? QString() : q.FieldByName(resultField).AsString();
    } catch (const std::exception&) {
        // Shows the SQL as passed in, without the appended code.
        Show_Msg(QStringLiteral("InvalID Sql Operations :") + sql);
        return QString();
    }
}

void Fill_Combo_From_Values(int tableId, CodeCombo& combo) {
    // Emptied before the query opens, so a failed read leaves the combo empty.
    combo.clearItems();
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.addSql(QStringLiteral("select * from XQVALUES "));
    q.addSql(QStringLiteral("where XQVALUES.TABLEID=") + QString::number(tableId));
    q.addSql(QStringLiteral("order by LINEID"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        combo.addItem(q.FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                      QString::number(q.FieldByName(QStringLiteral("LINEID")).AsInteger()));
}

void Fill_Combo_From_Sql(int dbNumber, const QString& sql, const QString& codeField, CodeCombo& combo,
                         const QString& displayField) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(sql);
    q.Open();
    // Emptied only after the query has opened, so SQL that fails to open leaves the earlier items
    // in place.
    combo.clearItems();
    for (q.First(); !q.Eof(); q.Next()) {
        const TField code = q.FieldByName(codeField);
        const FieldType type = q.fieldDefs()[size_t(code.index())].type;
        if (type != FieldType::String && type != FieldType::Integer) {
            // Items and codes must stay paired: the row is left out.
            Show_Msg(QStringLiteral("InvalID Lookup By Field Class"));
            continue;
        }
        // An integer code is stored as plain decimal text, the same form Fill_Combo_From_Values
        // gives its line numbers.
        combo.addItem(q.FieldByName(displayField).AsString(),
                      type == FieldType::Integer ? QString::number(code.AsInteger()) : code.AsString());
    }
}

// ----------------------------------------------------------------------------------------------
// TDM_TABLES

namespace {
bool isColumnName(const QString& column) {
    // Built once and reused. The first character may not be a digit: "_A9" matches, "9A" and an
    // empty name do not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(column).hasMatch();
}

// Column names are written into the update statement as text, where a parameter cannot stand, so a
// name that does not fit is refused with an exception.
void checkColumn(const QString& column) {
    if (!isColumnName(column))
        throw std::invalid_argument("not a column name: " + column.toStdString());
}

// Keeps one entry per column, whatever the case of its name, so an update does not set a column
// twice. Staging "Width" as 10 and then "WIDTH" as 20 leaves the single pair WIDTH, 20.
void stage(std::vector<std::pair<QString, QVariant>>& row, const QString& column, const QVariant& value) {
    for (auto& [c, v] : row)
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    row.emplace_back(column.toUpper(), value);
}

// Values and keys travel as parameters. Columns A and B on XQKIND give "update XQKIND set A = :P0,
// B = :P1 where KINDID = :K". The list of columns must not be empty, or the set clause would have
// nothing in it.
void updateRow(const QString& table, const std::vector<std::pair<QString, QVariant>>& columns,
               const QString& where, const std::vector<std::pair<QString, int>>& keys) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    QStringList sets;
    for (size_t i = 0; i < columns.size(); ++i)
        sets << columns[i].first + QStringLiteral(" = :P") + QString::number(i);
    q.setSqlText(QStringLiteral("update ") + table + QStringLiteral(" set ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + where);
    for (size_t i = 0; i < columns.size(); ++i)
        q.ParamByName(QStringLiteral("P") + QString::number(i)).setValue(columns[i].second);
    // The numbered names P0, P1 and so on cannot collide with the keys K and F.
    for (const auto& [name, value] : keys)
        q.ParamByName(name).setAsInteger(value);
    // The number of rows changed is not looked at, so a key without a row changes nothing and
    // raises no error here.
    q.ExecSQL();
}
} // namespace

TDM_TABLES::TDM_TABLES(QObject* owner)
    : QObject(owner), TBLKIND(new TQZRZQTable(this)), TblKnFldDef(new TQZRZQTable(this)),
      TblValues(new TQZRZQTable(this)), TblLookupTblDef(new TQZRZQTable(this)),
      TblOBJECTTYPEs(new TQZRZQTable(this)), qry_Object_type(new TQZRZQQuery(this)),
      QryTbldef(new TQZRZQQuery(this)), table1(new TQZRZQQuery(this)), TblTYPEs(new TQZRZQQuery(this)) {
    setObjectName(QStringLiteral("DM_TABLES"));
    const std::pair<TQZRZQTable*, const char*> tables[] = {{TBLKIND, "XQKIND"},
                                                           {TblKnFldDef, "XQKNFLDDEF"},
                                                           {TblValues, "XQVALUES"},
                                                           {TblLookupTblDef, "XQTBLDEF"},
                                                           {TblOBJECTTYPEs, "XQ_OBJECT_TYPES"}};
    // Each table needs its name before the Open calls further down.
    for (auto [t, name] : tables) {
        t->setDatabaseNumber(0);
        t->TableName = QString::fromLatin1(name);
    }
    const std::pair<TQZRZQQuery*, const char*> queries[] = {
        {qry_Object_type, "select * from XQ_OBJECT_TYPES \norder by OBJECT_NAME"},
        {QryTbldef, "Select * from XQTBLDEF\nORDER BY TABLEID"},
        {table1, "select * from XQTBLDEF"},
        {TblTYPEs, "select * from XQTYPES"}};
    for (auto [q, sql] : queries) {
        q->setDatabaseNumber(0);
        q->setSqlText(QString::fromLatin1(sql));
    }
    // TblKnFldDef is left out because Filter_Kind opens it for one kind. When XQKIND has no rows
    // it stays closed.
    for (TQZRZQTable* t : {TBLKIND, TblValues, TblLookupTblDef, TblOBJECTTYPEs})
        t->Open();
    for (TQZRZQQuery* q : {qry_Object_type, QryTbldef, table1, TblTYPEs})
        q->Open();
    // The field definitions follow the kind row the table stands on.
    TBLKIND->First();
    if (!TBLKIND->Eof())
        Filter_Kind(int(TBLKIND->FieldByName(QStringLiteral("KINDID")).AsInteger()));
}

TDM_TABLES::~TDM_TABLES() {
    // The search finds the tables too, since TQZRZQTable derives from TQZRZQQuery.
    for (TQZRZQQuery* q : findChildren<TQZRZQQuery*>())
        q->Close();
}

// Afterwards TBLKIND holds only the row of this kind, no longer the whole of XQKIND. Post_Design
// relies on that to find the kind again.
void TDM_TABLES::Filter_Kind(int kindId) {
    Open_Sql_In(*TBLKIND, QStringLiteral("select * from XQKIND where KINDID = :K"), {{"K", kindId}});
    Open_Sql_In(*TblKnFldDef, QStringLiteral("select * from XQKNFLDDEF where KINDID = :K order by FIELDID"),
                {{"K", kindId}});
}

void TDM_TABLES::Set_Kind_Value(int kindId, const QString& column, const QVariant& value) {
    // Checked before m_kinds[kindId] can create an entry: a refused name must not leave an empty
    // one behind, which Post_Design would turn into an update without columns.
    checkColumn(column);
    stage(m_kinds[kindId], column, value);
}

void TDM_TABLES::Set_Field_Value(int kindId, int fieldId, const QString& column, const QVariant& value) {
    checkColumn(column);
    // Keyed by kind and field together, so the same field number in two kinds is staged apart.
    stage(m_fields[{kindId, fieldId}], column, value);
}

void TDM_TABLES::Cancel_Design() {
    m_kinds.clear();
    m_fields.clear();
}

// Order matters: write everything, commit, and only then drop the staged values. An exception on
// the way leaves both maps untouched, so the caller can try again or call Cancel_Design.
void TDM_TABLES::Post_Design() {
    {
        // The inner block ends the transaction before the tables are read again. Leaving it by an
        // exception skips the commit.
        DbTransaction tx;
        // One update per staged row, kinds before field definitions, each in ascending key order
        // as the maps keep it.
        for (const auto& [kind, columns] : m_kinds)
            updateRow(QStringLiteral("XQKIND"), columns, QStringLiteral("KINDID = :K"),
                      {{QStringLiteral("K"), kind}});
        for (const auto& [key, columns] : m_fields)
            updateRow(QStringLiteral("XQKNFLDDEF"), columns, QStringLiteral("KINDID = :K and FIELDID = :F"),
                      {{QStringLiteral("K"), key.first}, {QStringLiteral("F"), key.second}});
        tx.commit();
    }
    Cancel_Design();
    // After Filter_Kind the table holds a single kind, so its first row is the kind shown before
    // the write, even when several kinds were staged.
    TBLKIND->First();
    const int kind = TBLKIND->Eof() ? 0 : int(TBLKIND->FieldByName(QStringLiteral("KINDID")).AsInteger());
    // 0 stands for no row, in which case nothing is read again.
    if (kind)
        Filter_Kind(kind);
}
