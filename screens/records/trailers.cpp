/*
 * Stores, lists, unpacks and saves packed records in XQ_TRLR_DATA. For a list, SetParams keeps the
 * key values and reads the grid's field definitions, FindTrailers opens the rows, and a
 * calculated-fields callback cuts up each row's text by those definitions. For an editor,
 * Trlr_Record_Entries turns a record's text into entries, and TrailerRecordEdit::Save packs them
 * again and calls InsertToTrlr or UpdateTrlr. SetParams has to come before FindTrailers, which
 * builds its statement from params.
 */
#include "screens/records/trailers.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"

namespace {

// Trims the end and leaves leading blanks, because fields are cut from the record by position: "
// ab  " becomes "  ab", and "ab" still starts at the same place.
QString rightTrimmed(QString s) {
    // The empty test comes first because back() must not be called on an empty string, which a
    // text of blanks becomes here.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// A record by its key and its old text (an empty old text matches an empty record).
const QString kMatch = QStringLiteral(
    " where OBJECT_BRANCH = :BRANCH and OBJECT_CODE = :CODE and OBJECT_TYPE_9001 = :OBJTYPE and "
    "RECORD_TYPE = :DATATYPE and RECORD_ID = :OLDID and rtrim(coalesce(RECORD_DATA, '')) = "
    "coalesce(:OLDDATA, '')");

} // namespace

void InsertToTrlr(int branch, int code, int objectType, int dataType, int newRecordId, const QString& text) {
    Insert_Sql_Row(QStringLiteral("XQ_TRLR_DATA"), {{QStringLiteral("OBJECT_BRANCH"), branch},
                                                    {QStringLiteral("OBJECT_CODE"), code},
                                                    {QStringLiteral("OBJECT_TYPE_9001"), objectType},
                                                    {QStringLiteral("RECORD_TYPE"), dataType},
                                                    {QStringLiteral("RECORD_ID"), newRecordId},
                                                    {QStringLiteral("RECORD_DATA"), rightTrimmed(text)}});
}

// The new number is set while the row is still found by the old one, so text and number change in
// one statement: moving record 3 to 5 binds NEWID 5 and OLDID 3.
int UpdateTrlr(int branch, int code, int objectType, int dataType, int oldRecordId, int newRecordId,
               const QString& oldText, const QString& text) {
    return Exec_Sql(QStringLiteral("update XQ_TRLR_DATA set RECORD_DATA = :DATA, RECORD_ID = :NEWID") +
                        kMatch,
                    {{"DATA", rightTrimmed(text)},
                     {"NEWID", newRecordId},
                     {"BRANCH", branch},
                     {"CODE", code},
                     {"OBJTYPE", objectType},
                     {"DATATYPE", dataType},
                     {"OLDID", oldRecordId},
                     {"OLDDATA", rightTrimmed(oldText)}});
}

// The old text is part of the condition, so a row whose text has changed since it was read stays
// in the table.
int DeleteTrlr(int branch, int code, int objectType, int dataType, int oldRecordId, const QString& oldText) {
    return Exec_Sql(QStringLiteral("delete from XQ_TRLR_DATA") + kMatch,
                    {{"BRANCH", branch},
                     {"CODE", code},
                     {"OBJTYPE", objectType},
                     {"DATATYPE", dataType},
                     {"OLDID", oldRecordId},
                     {"OLDDATA", rightTrimmed(oldText)}});
}

std::vector<ObjInputDef> Trlr_Data_Types(int objectType) {
    const auto q = Open_Sql(QStringLiteral("select * from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001 = :T and "
                                           "MAIN_CODE = 0 order by DATA_TYPE"),
                            {{"T", objectType}});
    std::vector<ObjInputDef> types;
    for (q->First(); !q->Eof(); q->Next()) {
        ObjInputDef d;
        d.OBJECT_TYPE_9001 = int(q->FieldByName(QStringLiteral("OBJECT_TYPE_9001")).AsInteger());
        // The statement selects rows with MAIN_CODE 0, so the value is set without reading the
        // column.
        d.MAIN_CODE = 0;
        d.DATA_TYPE = int(q->FieldByName(QStringLiteral("DATA_TYPE")).AsInteger());
        d.DATA_INPUT_DEF_CODE = int(q->FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE")).AsInteger());
        d.DATA_INPUT_DEF_CODE_G = int(q->FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger());
        d.DATA_INPUT_DEF_CODE_D = int(q->FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_D")).AsInteger());
        d.SINGLE_MULTIPLE = q->FieldByName(QStringLiteral("SINGLE_MULTIPLE")).AsString();
        d.DESCPRIPTION = q->FieldByName(QStringLiteral("DESCPRIPTION")).AsString();
        types.push_back(d);
    }
    return types;
}

TDm_QryTrlr::TDm_QryTrlr(QObject* owner) : QObject(owner), QryTrlr(new TQZRZQQuery(this)) {
    setObjectName(QStringLiteral("Dm_QryTrlr"));
    QryTrlr->setObjectName(QStringLiteral("QryTrlr"));
    QryTrlr->setDatabaseNumber(0);
    // This statement has no condition and is not opened here; FindTrailers replaces it with one
    // for a single object and data type.
    QryTrlr->setSqlText(QStringLiteral("select * from XQ_TRLR_DATA"));
    QryTrlr->OnCalcFields = [this](TQZRZQQuery& row) { QryTrlrCalcFields(row); };
}

void TDm_QryTrlr::SetParams(int branch, int code, int objectType, int dataType, int entryKind, int gridKind,
                            int tblViewId, const QString& single) {
    // The values go into TParams by position, so this order must follow the order of its fields:
    // entryKind lands in DATAInputTYPED and gridKind in DATAInputTYPEG.
    params = TParams{branch, code, objectType, dataType, entryKind, gridKind, tblViewId, single};
    gridDefs = Read_Kind_Field_Defs(gridKind);
}

void TDm_QryTrlr::FindTrailers() {
    QryTrlr->Close();
    // Each arg() fills the lowest marker still left, so the four calls must stay in the order %1
    // to %4.
    QryTrlr->setSqlText(
        QStringLiteral("select * from XQ_TRLR_DATA where OBJECT_BRANCH = %1 and OBJECT_CODE = %2 "
                       "and OBJECT_TYPE_9001 = %3 and RECORD_TYPE = %4 order by RECORD_ID")
            .arg(params.ObjectBRANCH)
            .arg(params.ObjectCode)
            .arg(params.OBJECTTYPE)
            .arg(params.DATATYPE));
    QryTrlr->Open();
}

void TDm_QryTrlr::QryTrlrCalcFields(TQZRZQQuery& row) {
    Decode_Packed_Fields(row, rightTrimmed(row.FieldByName(QStringLiteral("RECORD_DATA")).AsStringAscii()),
                         gridDefs);
}

TrlrCodePlace Trlr_Code_Place(int kindId) {
    const auto q = Open_Sql(QStringLiteral("select * from XQKIND where KINDID = :K"), {{"K", kindId}});
    // An unknown kind returns this untouched: both fonts -1 and codeGridPos 0, which hides the
    // number column.
    TrlrCodePlace p;
    if (q->IsEmpty())
        return p;
    const auto num = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    p.top = num("CODETOP");
    p.left = num("CODELEFT");
    p.width = num("CODEWIDTH");
    p.height = num("CODEHEIGHT");
    p.font = num("CODECFONT");
    p.labelTop = num("CODELABELTOP");
    p.labelLeft = num("CODELABELLEFT");
    p.labelFont = num("CODECLABELFONT");
    p.hebrewEnabled = q->FieldByName(QStringLiteral("HEBREW_ENABLED")).AsString();
    p.codeGridPos = num("CODEGREEDP");
    return p;
}

TInfoList Trlr_Record_Entries(int kindId, const QString& record) {
    TInfoList entries;
    for (const KindFieldDef& def : Read_Kind_Field_Defs(kindId)) {
        std::unique_ptr<TInfo> info = Info_From_Field_Def(def);
        const QString raw = Packed_Field_Text(record, def.XQDATA_FROM, def.XQDATA_SIZE);
        // A stored "  12 " gives "  12" in a text field and "12" in a field of another type.
        info->text = def.FIELDTYPEID == FieldTypeCode::Text ? rightTrimmed(raw) : raw.trimmed();
        info->checked = info->text == QLatin1String("T");
        // This is tried whatever the field's type, so an entry whose text reads as a number gets a
        // dateTime too; otherwise dateTime keeps its initial value.
        if (const std::optional<double> day = Read_Packed_Number(info->text))
            info->dateTime = DateTime(*day);
        info->colour = Read_Packed_Integer(info->text).value_or(0);
        entries.push_back(std::move(info));
    }
    return entries;
}

TrailerRecordEdit::TrailerRecordEdit(const TParams& params, bool existing, int oldRecordId,
                                     const QString& oldText)
    : m_params(params), m_existing(existing), m_oldRecordId(oldRecordId), m_oldText(rightTrimmed(oldText)) {}

// Checks and packing come before the database is touched, and the remembered record changes after
// a successful write, so a refused save can be repeated against the same old row.
bool TrailerRecordEdit::Save(const QString& recordIdText, const TInfoList& entries) {
    const QString idText = recordIdText.trimmed();
    if (!Check_Field_Value(FieldTypeCode::Integer, idText))
        return false;
    // An empty number passes the integer check but is no number: refused the same way.
    const std::optional<int> newId = Read_Packed_Integer(idText);
    if (!newId) {
        Report_Field_Check(QStringLiteral("InvalID Integer DATA...!..!!..!!!"));
        return false;
    }
    QString data;
    if (!Pack_Info_List_To_Data(data, entries))
        return false;
    // Trimmed here as well as in the statements, so that m_oldText later holds the text in the
    // form in which it was stored.
    data = rightTrimmed(data);
    const TParams& p = m_params;
    try {
        if (m_existing) {
            if (UpdateTrlr(p.ObjectBRANCH, p.ObjectCode, p.OBJECTTYPE, p.DATATYPE, m_oldRecordId, *newId,
                           m_oldText, data) == 0) {
                Show_Msg(Translate_Word(QStringLiteral("The Record Was Changed Or Deleted By Another User")));
                return false;
            }
        } else {
            InsertToTrlr(p.ObjectBRANCH, p.ObjectCode, p.OBJECTTYPE, p.DATATYPE, *newId, data);
        }
    } catch (const DbError& e) {
        // An update can end here too, when the record is renumbered to a number in use. Other
        // database errors go on to the caller.
        if (e.kind() != DbError::Kind::DuplicateKey)
            throw;
        Show_Msg(Translate_Word(QStringLiteral("Record No Already Exists")) + QStringLiteral(" : ") +
                 QString::number(*newId));
        return false;
    }
    // From here on the editor holds the row just written. A new record saved as 5 and then saved
    // again as 6 is therefore an update from 5 to 6, not a second insert.
    m_existing = true;
    m_oldRecordId = *newId;
    m_oldText = data;
    return true;
}
