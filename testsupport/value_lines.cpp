#include "testsupport/value_lines.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"

#include <algorithm>
#include <stdexcept>

namespace {

QVariant scalarOf(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.value(0);
}

const KindFieldDef* findDef(const std::vector<KindFieldDef>& defs, const QString& name) {
    for (const KindFieldDef& d : defs)
        if (d.FIELDNAME.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

int fieldTypeOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FieldTypeCode::Integer;
    case QMetaType::Double:
        return FieldTypeCode::Real;
    case QMetaType::Bool:
        return FieldTypeCode::Logical;
    default:
        return FieldTypeCode::Text;
    }
}

// Room for the value's text, no more: the fields of a line share its 253 characters. A text longer
// than 20 (a folder) gets its own length.
int fieldWidthOf(const QVariant& value) {
    switch (fieldTypeOf(value)) {
    case FieldTypeCode::Logical:
        return 1;
    case FieldTypeCode::Integer:
        return 11;
    default:
        return std::max(20, int(value.toString().size()));
    }
}

// Kinds the tests make for tables and records the installation does not lay out.
constexpr int kOwnValueKinds = 90000;
constexpr int kOwnTrailerKinds = 80000;

// Writes the fields into a packed record (a new one when empty) laid out by a kind. A kind of the
// tests' own grows by the fields named; an installed kind that lacks one throws.
void putFields(int kind, bool ownKind, const QString& what, QString& data, const ValueFields& fields) {
    std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(kind);
    if (data.isEmpty())
        data = New_Packed_Record();
    for (const auto& [name, value] : fields) {
        const KindFieldDef* def = findDef(defs, name);
        if (!def) {
            if (!ownKind)
                throw std::runtime_error(
                    QStringLiteral("the installed kind of %1 lacks %2").arg(what, name).toStdString());
            int from = 1, id = 1;
            for (const KindFieldDef& d : defs) {
                from = std::max(from, d.XQDATA_FROM + d.XQDATA_SIZE);
                id = std::max(id, d.FIELDID + 1);
            }
            Insert_Row(QStringLiteral("XQKNFLDDEF"),
                       {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE"},
                       {kind, id, name, fieldTypeOf(value), from, fieldWidthOf(value)});
            defs = Read_Kind_Field_Defs(kind);
            def = findDef(defs, name);
        }
        QString text;
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else if (value.typeId() == QMetaType::Double)
            text = Packed_Number_Text(value.toDouble());
        else
            text = value.toString();
        if (!Put_Packed_Field(data, def->XQDATA_FROM, def->XQDATA_SIZE, text))
            throw std::runtime_error(
                QStringLiteral("field %1 of %2 lies outside the record").arg(name, what).toStdString());
    }
}

} // namespace

void Insert_Row(const QString& table, const QStringList& columns, const QVariantList& values) {
    SqlRow row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row.append({columns[i], values.value(i)});
    Insert_Sql_Row(table, row);
}

void Put_Value_Line(int table, int line, const QString& description, const ValueFields& fields) {
    int kind = scalarOf(QStringLiteral("select INPUT_TYPE_ID_D from XQTBLDEF where TABLEID = %1").arg(table))
                   .toInt();
    if (kind == 0) {
        kind = kOwnValueKinds + table;
        Insert_Row(QStringLiteral("XQTBLDEF"), {"TABLEID", "TABLENAME", "TABLETYPE", "INPUT_TYPE_ID_D"},
                   {table, QStringLiteral("T%1").arg(table), QStringLiteral("Tran Table"), kind});
    }
    QString data = scalarOf(QStringLiteral("select DATA from XQVALUES where TABLEID = %1 and LINEID = %2")
                                .arg(table)
                                .arg(line))
                       .toString();
    putFields(kind, kind >= kOwnValueKinds, QStringLiteral("table %1").arg(table), data, fields);
    TQZRZQQuery del;
    del.setSqlText(
        QStringLiteral("delete from XQVALUES where TABLEID = %1 and LINEID = %2").arg(table).arg(line));
    del.ExecSQL();
    Insert_Row(QStringLiteral("XQVALUES"), {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
               {table, line, description, data});
}

void Put_Trailer_Record(const TTrlrID& key, const ValueFields& fields) {
    int kind = 0;
    if (!Get_Trlr_Kind(key.OBJECT_TYPE, key.RECORD_TYPE, kind)) {
        kind = kOwnTrailerKinds + key.OBJECT_TYPE * 100 + key.RECORD_TYPE;
        Insert_Row(QStringLiteral("XQ_OBJ_INPUT_DEF"),
                   {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_D"},
                   {key.OBJECT_TYPE, 0, key.RECORD_TYPE, kind});
    }
    const QString where =
        QStringLiteral(" from XQ_TRLR_DATA where OBJECT_BRANCH = %1 and OBJECT_CODE = %2 and "
                       "OBJECT_TYPE_9001 = %3 and RECORD_TYPE = %4 and RECORD_ID = %5")
            .arg(key.OBJECT_BRANCH)
            .arg(key.OBJECT_CODE)
            .arg(key.OBJECT_TYPE)
            .arg(key.RECORD_TYPE)
            .arg(key.RECORD_ID);
    QString data = scalarOf(QStringLiteral("select RECORD_DATA") + where).toString();
    putFields(kind, kind >= kOwnTrailerKinds,
              QStringLiteral("trailer %1/%2").arg(key.OBJECT_TYPE).arg(key.RECORD_TYPE), data, fields);
    TQZRZQQuery del;
    del.setSqlText(QStringLiteral("delete") + where);
    del.ExecSQL();
    Insert_Row(
        QStringLiteral("XQ_TRLR_DATA"),
        {"OBJECT_BRANCH", "OBJECT_CODE", "OBJECT_TYPE_9001", "RECORD_TYPE", "RECORD_ID", "RECORD_DATA"},
        {key.OBJECT_BRANCH, key.OBJECT_CODE, key.OBJECT_TYPE, key.RECORD_TYPE, key.RECORD_ID, data});
}

void Put_Tax_Code_Line(int code, int rate, const QString& description) {
    if (scalarOf(QStringLiteral("select count(*) from XQVALUES where TABLEID = 2 and LINEID = 0")).toInt() ==
        0)
        Put_Value_Line(2, 0, QString(), {{"ITEMS_TAX_TABLE", 0}});
    Put_Value_Line(2, code, description,
                   {{"RATE", rate},
                    {"RATE1", 0},
                    {"RATE2", 0},
                    {"RATE3", 0},
                    {"TAX_DESC", description},
                    {"TAX1_OVER_TAX", false},
                    {"TAX2_OVER_TAX", false},
                    {"TAX2_OVER_TAX1", false},
                    {"TAX3_OVER_TAX", false},
                    {"TAX3_OVER_TAX1", false},
                    {"TAX3_OVER_TAX2", false},
                    {"ITEMS_TAX_TABLE", 0}});
}
