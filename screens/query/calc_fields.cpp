/*
 * Reads the field definitions of a kind and adds the matching derived fields to a query, together
 * with display formats, colour rules and lookup settings. Create_Tbl_Calc_Fields picks the kinds,
 * Create_Kind_Calc_Fields walks the definitions of one kind, and makeDerived chooses the field by
 * type code. The naming functions are used both here and by callers that must find the fields
 * again, so a change to a name pattern affects both sides. Colour rules and code lookups go to the
 * registry entry found by the query's Tag; without an entry the fields are still made, but those
 * settings are dropped.
 */
#include "screens/query/calc_fields.h"

#include "core/db/db_query.h"
#include "core/db/sql_text.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"
#include "screens/query/screen_registry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
QString fieldName(const KindFieldDef& def) {
    // Only trailing blanks go; every derived name and column check here uses this form of the
    // name.
    return Trim_Right(def.FIELDNAME);
}

// The field type a calculated code makes: the code less 100, 200 or 300 (floats for 401 to 499).
FieldType kindFieldType(int code, int& size, int selectSize) {
    // Subtracting 1 before the division keeps full hundreds in the range below: 203 gives 3, while
    // 200 gives 100 and not 0.
    const int kind = code > 400 ? FieldTypeCode::Real : code - (code - 1) / 100 * 100;
    size = 0;
    switch (kind) {
    case FieldTypeCode::Integer:
        return FieldType::Integer;
    case FieldTypeCode::Real:
        return FieldType::Float;
    case FieldTypeCode::Date:
    case FieldTypeCode::DateAndTime:
    case FieldTypeCode::Time:
        return FieldType::DateTime;
    case FieldTypeCode::Text:
        size = selectSize;
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

// Where a definition's colour comes from. The number stays -1 unless the field text starts with
// "&", and a rule applies only when both a field and a table are given.
struct ColourSource {
    QString field; // COLOR_FLD as written
    int number = -1;
    int table = 0;
    bool descriptions = false;
    bool applies() const { return !field.isEmpty() && table != 0; }
};

ColourSource colourOf(TQZRZQQuery& defs) {
    ColourSource c;
    // Either column may be absent from the definitions; it then reads as empty or 0, and no colour
    // rule results.
    const TField f = defs.FindField(QStringLiteral("COLOR_FLD"));
    const TField t = defs.FindField(QStringLiteral("COLOR_TBL"));
    c.field = f.index() >= 0 ? f.AsString().trimmed() : QString();
    const int table = t.index() >= 0 ? int(t.AsInteger()) : 0;
    c.table = std::abs(table);
    // The sign is a flag: -12 means table 12, with the colour also used for the description
    // column.
    c.descriptions = table < 0;
    if (c.field.startsWith(QLatin1Char('&'))) {
        bool ok = false;
        const int n = c.field.mid(1).trimmed().toInt(&ok);
        // "&3" gives 3, and "&" followed by something that is not a number gives 0, which still
        // differs from the -1 of a plain field name.
        c.number = ok ? n : 0;
    }
    return c;
}

void addColourRule(TTblObject* entry, const QString& key, const ColourSource& c, int kindId) {
    if (!entry || !c.applies())
        return;
    TMyColor_Obj rule;
    rule.Color_Fld = c.field;
    rule.Color_Tbl = c.table;
    rule.Color_num = c.number;
    // Looked up by the name as written in COLOR_FLD, before Create_Kind_Calc_Fields may replace it
    // with a calculated column's name.
    rule.Is_Boolean = Is_Bool_Field(c.field, kindId);
    entry->Color_Lst.add(key, rule);
}

std::shared_ptr<TQZRZQQuery> openedLookup(const QString& name, int dbNumber, const QString& sql) {
    auto q = std::make_shared<TQZRZQQuery>();
    q->setObjectName(name);
    q->setDatabaseNumber(dbNumber);
    q->setSqlText(sql);
    // Opened before the field is added, so an exception here leaves the query without a half-made
    // lookup field.
    q->Open();
    return q;
}

// The query's lookup fields are declared without a length: the one just added takes the definition's
// SELECTSIZE here, as its text length.
void sizeLastLookup(TQZRZQQuery& q, int size) {
    auto& extra = const_cast<std::vector<FieldDef>&>(q.extraFields());
    // Must run straight after addLookupField, since it changes whatever field is last. A negative
    // size becomes 0.
    if (!extra.empty() && extra.back().kind == FieldKind::Lookup)
        extra.back().size = std::max(0, size);
}

// Makes the derived field of one definition; true when one was made.
bool makeDerived(const KindFieldDef& def, TQZRZQQuery& q, TTblObject* entry, int tableId, int kindId,
                 const ColourSource& colour, const QString& format, const QVariantList& values) {
    const QString fn = fieldName(def);
    const int type = def.FIELDTYPEID;
    QString name;
    if (type == FieldTypeCode::ValueCode) {
        name = QStringLiteral("SELECT_") + fn;
        // The same name can come up again from another definition, or from another kind run on the
        // same query. The field is then kept as it is and not counted.
        if (q.hasField(name))
            return false;
        // The stored code is matched to LINEID and shown as DESCRIPTION, among the XQVALUES rows
        // whose TABLEID is this definition's SELECTID. A STATUS column gets SELECT_STATUS.
        q.addLookupField(name, fn,
                         openedLookup(QStringLiteral("QrySELECT_%1_%2").arg(fn).arg(def.SELECTID), 0,
                                      QStringLiteral("select * from XQVALUES where XQVALUES.TABLEID=") +
                                          QString::number(def.SELECTID)),
                         QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION"));
        sizeLastLookup(q, def.SELECTSIZE);
    } else if (type == FieldTypeCode::CheckBox) {
        name = QStringLiteral("XChecked") + fn;
        if (q.hasField(name))
            return false;
        q.addCalcField(name, FieldType::String, 1);
        // Coloured whatever the sign of COLOR_TBL, because this branch returns before the shared
        // step at the end that tests it.
        addColourRule(entry, name, colour, kindId);
        return true;
    } else if (type == FieldTypeCode::TwoChoices) {
        name = Radio_Field_Name(def);
        if (q.hasField(name))
            return false;
        q.addCalcField(name, FieldType::String, 50);
        return true;
    } else if (type == FieldTypeCode::LookupKey) {
        name = QStringLiteral("XQLookUp_") + fn;
        if (q.hasField(name))
            return false;
        // Here SELECTID is the database number, not a value table, and the given values fill the
        // parameters of the lookup SQL.
        q.addLookupField(name, fn,
                         openedLookup(QStringLiteral("QryXqLookup_") + fn, def.SELECTID,
                                      Put_Sql_Params(def.LOOKUP_SQL_1, values)),
                         def.LOOKUPBYFIELD.trimmed(), def.LOOKUPRESULTBYFIELD.trimmed());
        sizeLastLookup(q, def.SELECTSIZE);
    } else if (type == FieldTypeCode::CodeLookup) {
        name = Description_Field(def);
        if (q.hasField(name))
            return false;
        // No lookup query is opened for this type. The field is a plain calculated text, and its
        // SQL and column names wait in the registry under the field's name.
        if (entry) {
            TDbSelectField_Obj sel;
            sel.SqlText = Put_Sql_No_Params(def.LOOKUP_SQL_1);
            sel.Loc_sql = def.LOOKUP_SQL_2;
            sel.Desc_fName = def.LOOKUPRESULTBYFIELD.trimmed();
            sel.Code_FName = def.LOOKUPBYFIELD.trimmed();
            sel.DbNumber = def.SELECTID;
            // Only a capital "T" sets this; an empty or other text leaves it off.
            sel.Str_Code = def.LOOKUP_STR_CODE.trimmed() == QLatin1String("T");
            entry->DbSelect_Lst.add(name, sel);
        }
        q.addCalcField(name, FieldType::String, 50);
    } else if (type == FieldTypeCode::TrailerKey) {
        name = Trailer_Field_Name(def);
        if (q.hasField(name))
            return false;
        q.addCalcField(name, FieldType::String, 50);
        return true;
    } else if (type >= 101 && type <= 499) {
        name = Calc_Field_Name(def);
        if (q.hasField(name))
            return false;
        addColourRule(entry, name, colour, kindId);
        int size = 0;
        const FieldType ft = kindFieldType(type, size, def.SELECTSIZE);
        // A code with no matching field type makes no field and registers no calculation.
        if (ft == FieldType::Unknown)
            return false;
        q.addCalcField(name, ft, size);
        q.setFieldFormat(name, format);
        TMyTrn_Calc_Fld_Obj calc;
        calc.Calc_Name = name;
        // Codes 201 to 300 and those above 400 carry their SQL with the calculation; the other
        // ranges leave Lookup_Sql_1 untouched.
        if (type > 200 && type <= 300)
            calc.Lookup_Sql_1 = def.LOOKUP_SQL_1;
        if (type > 400)
            calc.Lookup_Sql_1 = def.LOOKUP_SQL_1;
        // Filed under the table and the stored column's name, or under table 0 without a registry
        // entry. Create_Kind_Calc_Fields later asks for names by the same table number to redirect
        // colour rules.
        Register_Calc_Fld(tableId, fn, calc);
        return true;
    } else if (type == FieldTypeCode::SubTable) {
        name = QStringLiteral("Disp_999_") + fn;
        if (q.hasField(name))
            return false;
        // The text length is that of the definition's label.
        q.addCalcField(name, FieldType::String, int(def.FIELDDISPLAYLABEL.size()));
        return true;
    } else {
        return false;
    }
    // The description columns of types 7, 24 and 25 share the field's colour when the rule says so.
    if (colour.descriptions)
        addColourRule(entry, name, colour, kindId);
    return true;
}

// Formats the stored column itself; calculated columns get their format in makeDerived. Types not
// listed ignore the format.
void applyFormat(const KindFieldDef& def, TQZRZQQuery& q, const QString& format) {
    const QString fn = fieldName(def);
    switch (def.FIELDTYPEID) {
    case FieldTypeCode::Integer:
    case FieldTypeCode::Date:
    case FieldTypeCode::DateAndTime:
    case FieldTypeCode::Time:
        if (!format.isEmpty())
            q.setFieldFormat(fn, format);
        break;
    case FieldTypeCode::Real:
        // A lone "$" is not used as a mask: the format stays empty and the third argument is set
        // instead.
        if (format.trimmed() == QLatin1String("$"))
            q.setFieldFormat(fn, QString(), true);
        else if (!format.isEmpty())
            q.setFieldFormat(fn, format);
        break;
    default:
        break;
    }
}
} // namespace

// The two values are part of the name, so one column with different choices gets separate fields.
// Values Y and N on PAID give "XRadio_T_Y_F_N_N_PAID".
QString Radio_Field_Name(const KindFieldDef& def) {
    return QStringLiteral("XRadio_T_") + def.TRUEVALUE.trimmed() + QStringLiteral("_F_") +
           def.FALSEVALUE.trimmed() + QStringLiteral("_N_") + fieldName(def);
}

// FIELDNAME is not part of this name, so two definitions with the same SELECTID and lookup columns
// share one field, and only the first makes it.
QString Trailer_Field_Name(const KindFieldDef& def) {
    return QStringLiteral("TrlrSelect_X_") + def.LOOKUPRESULTBYFIELD.trimmed() + QStringLiteral("_X_") +
           QString::number(def.SELECTID) + QStringLiteral("_X_") + def.LOOKUPBYFIELD.trimmed();
}

QString Calc_Field_Name(const KindFieldDef& def) {
    const int t = def.FIELDTYPEID;
    const QString fn = fieldName(def);
    const QString x = QStringLiteral("_X_");
    // The prefix tells the range and the rest its sources: type 205 on AMOUNT with XQDATA_FROM 7
    // and SELECTFIELDNAME PRICE gives "Calc_200_AMOUNT_X_7_X_PRICE".
    if (t >= 101 && t <= 200)
        return QStringLiteral("Calc_X_") + fn + x + QString::number(def.XQDATA_FROM) + x +
               def.SELECTFIELDNAME.trimmed();
    if (t >= 201 && t <= 300)
        return QStringLiteral("Calc_200_") + fn + x + QString::number(def.XQDATA_FROM) + x +
               def.SELECTFIELDNAME.trimmed();
    if (t >= 301 && t <= 400)
        return QStringLiteral("Calc_300_") + fn + x + QString::number(def.XQDATA_FROM) + x +
               def.LOOKUPBYFIELD.trimmed() + x + def.LOOKUPRESULTBYFIELD.trimmed();
    // The full type code takes the place of XQDATA_FROM, because the prefix alone does not tell
    // codes 401 to 499 apart.
    if (t >= 401 && t <= 499)
        return QStringLiteral("Calc_400_") + fn + x + QString::number(t) + x + def.LOOKUPBYFIELD.trimmed() +
               x + def.LOOKUPRESULTBYFIELD.trimmed();
    return QString();
}

QString Grid_Column_Field(const KindFieldDef& def) {
    const int t = def.FIELDTYPEID;
    if (t == FieldTypeCode::CheckBox)
        return QStringLiteral("XChecked") + fieldName(def);
    if (t == FieldTypeCode::TwoChoices)
        return Radio_Field_Name(def);
    if (t == FieldTypeCode::SubTable)
        return QStringLiteral("Disp_999_") + fieldName(def);
    if (t >= 101 && t <= 499 && t % 100 != 0)
        return Calc_Field_Name(def);
    // Types with a description field also end here and show the stored code; Description_Field
    // names the column with their text.
    return fieldName(def);
}

QString Description_Field(const KindFieldDef& def) {
    switch (def.FIELDTYPEID) {
    case FieldTypeCode::ValueCode:
        return QStringLiteral("SELECT_") + fieldName(def);
    case FieldTypeCode::LookupKey:
        return QStringLiteral("XQLookUp_") + fieldName(def);
    case FieldTypeCode::CodeLookup:
        // The whole name is put in upper case. The factory uses it both as field name and as
        // registry key, so a search by name should start from this function.
        return (QStringLiteral("DBSELECT_") + fieldName(def)).toUpper();
    default:
        return QString();
    }
}

QString Field_Format(const KindFieldDef& def) {
    bool ok = false;
    const int line = def.PICTURE.trimmed().toInt(&ok);
    if (ok && line > 0) {
        QString mask;
        Get_Val_Fld_Str(6, line, QStringLiteral("MASK"), mask);
        return mask;
    }
    return def.PICTURE;
}

bool Is_Bool_Field(const QString& name, int kindId) {
    // The first definition with the name decides, without regard to case. A name the kind lacks,
    // such as one starting with "&", normally gives false.
    for (const KindFieldDef& d : Read_Kind_Field_Defs(kindId, false))
        if (fieldName(d).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return d.FIELDTYPEID == FieldTypeCode::Logical || d.FIELDTYPEID == FieldTypeCode::CheckBox ||
                   d.FIELDTYPEID == FieldTypeCode::TwoChoices;
    return false;
}

int Create_Kind_Calc_Fields(int kindId, TQZRZQQuery& query, const QVariantList& values) {
    TTblObject* entry = Find_Tbl_Object(query.Tag);
    // Table number 0 stands for a query without a registry entry.
    const int tableId = entry ? entry->Tbl_Id : 0;
    Tdm_Kind* kinds = dm_Kind();
    if (!kinds)
        return 0;
    // Has to run before the loop, which walks the definitions through the data module's own query.
    kinds->ExecQryKind(kindId);
    TQZRZQQuery& defs = *kinds->QryKnFld;
    int made = 0;
    for (defs.First(); !defs.Eof(); defs.Next()) {
        // Declared outside the try so that the handler can name the field. If reading the row
        // itself throws, the definition is still blank and so is the message.
        KindFieldDef def;
        try {
            def = Kind_Field_Def_From_Row(defs, false);
            const QString format = Field_Format(def);
            const ColourSource colour = colourOf(defs);
            // A stored column gets its colour and format here, but the derived field is attempted
            // even when the query lacks that column.
            if (query.hasField(fieldName(def))) {
                addColourRule(entry, fieldName(def), colour, kindId);
                applyFormat(def, query, format);
            }
            if (makeDerived(def, query, entry, tableId, kindId, colour, format, values))
                ++made;
        } catch (const std::exception&) {
            Show_Msg(def.FIELDNAME);
        }
    }
    // A colour rule that names a calculated column reads that column.
    if (entry)
        for (auto& [key, rule] : entry->Color_Lst.items()) {
            // Done after the loop, because a rule may name a calculated column whose definition
            // comes later in the list. Names without a calculated column stay as written.
            const QString calc = Get_Calc_Fld_Name(tableId, rule.Color_Fld);
            if (!rule.Color_Fld.isEmpty() && !calc.isEmpty())
                rule.Color_Fld = calc;
        }
    return made;
}

int Create_Tbl_Calc_Fields(int tableId, TQZRZQQuery& query, const QVariantList& values) {
    // A table's own kind is numbered as the negative of the table: table 12 reads kind -12.
    int made = Create_Kind_Calc_Fields(-tableId, query, values);
    TDm_Values* dm = Dm_Values();
    if (made > 0 || !dm)
        return made;
    // The table definition query is not opened here; it must already stand on the table. Closed or
    // empty, it gives object type 0.
    const qint64 objectType = dm->QryTblDef->Active() && !dm->QryTblDef->IsEmpty()
                                  ? dm->QryTblDef->FieldByName(QStringLiteral("OBJECTTYPE")).AsInteger()
                                  : 0;
    dm->ExecQryObjDef(int(objectType));
    // The kind numbers are collected first, so the walk over the object definitions has ended
    // before the factory runs its own queries.
    std::vector<int> kinds;
    TQZRZQQuery& obj = *dm->QryObjDef;
    for (obj.First(); !obj.Eof(); obj.Next()) {
        // Code 1 takes the kind from the _G column and code 2 from the _D column; rows with
        // another code are skipped.
        const qint64 main = obj.FieldByName(QStringLiteral("MAIN_CODE")).AsInteger();
        if (main == 1)
            kinds.push_back(int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger()));
        else if (main == 2)
            kinds.push_back(int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_D")).AsInteger()));
    }
    // A derived name that occurs in several of these kinds is made by the first and counted once.
    for (int k : kinds)
        made += Create_Kind_Calc_Fields(k, query, values);
    return made;
}
