/*
 * Builds the XML document of one exchange definition in memory and then saves it. Export_Xml_Def
 * reads the definition and its table, lets Export_Xml_Table add the rows, sets the batch
 * operations around them as elements, and encodes and writes the finished text. Rows are produced
 * by recursion: a field that stands for a sub-table opens that table with parameters taken from
 * the current row. Because the tree is complete before a file is touched, an error while reading
 * rows leaves the target as it was. Progress is shared state, kept by the outermost table that
 * claims it.
 */
#include "reports/exchange/xml_export.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "core/types/format_settings.h"
#include "core/values/definition_reads.h"
#include "core/values/definition_writes.h"
#include "core/values/definitions.h"
#include "core/values/value_readers.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_file.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace {

const QString kExportTag = QStringLiteral("EXPORT_XML");

// A table element is named by the table's TBL_SQL when that can name an element, else "XQ_Tbl_" + id.
QString tableElementName(const TblDef& tbl) {
    const QString name = tbl.TBL_SQL.trimmed();
    if (Is_Xml_Element_Name(name))
        return name;
    if (!name.isEmpty())
        Write_Log(QStringLiteral("Table %1: TBL_SQL %2 cannot name an element, XQ_Tbl_%1 is used")
                      .arg(tbl.TABLEID)
                      .arg(name),
                  kExportTag);
    return QStringLiteral("XQ_Tbl_") + QString::number(tbl.TABLEID);
}

XmlElement tableElement(const TblDef& tbl) {
    XmlElement e(tableElementName(tbl));
    e.attribute(QStringLiteral("TblName"), tbl.TABLENAME);
    return e;
}

XmlElement operationElement(int operation, const QVariantList& params, int count) {
    XmlElement e(QStringLiteral("Exec_oper_") + QString::number(operation));
    e.attribute(QStringLiteral("Exec_oper"), QString::number(operation));
    e.attribute(QStringLiteral("No_of_params"), QString::number(count));
    Write_Xml_Params(e, params, count);
    return e;
}

// The exported fields: the table's own kind, in type order (the element order follows the type codes).
std::vector<KindFieldDef> exportedFields(int tableId) {
    std::vector<KindFieldDef> fields;
    // The table's own fields are read under the negated table number; Clear_Field_Display_Label is
    // called with the same sign.
    for (KindFieldDef& f : Read_Kind_Field_Defs(-tableId, false))
        if (f.FIELDTYPEID < FieldTypeCode::SubTablePanel && f.FIELDID > 0)
            fields.push_back(std::move(f));
    // Stable, so fields of equal type keep the order they were read in: types 3, 1, 3 come out as
    // 1 and then the two 3s as read.
    std::stable_sort(fields.begin(), fields.end(), [](const KindFieldDef& a, const KindFieldDef& b) {
        return a.FIELDTYPEID < b.FIELDTYPEID;
    });
    return fields;
}

// The element name of a field. A label that cannot name an element is cleared in the definition (the
// field is then named by FIELDNAME here and in later exports); without a table name it ends the export.
QString fieldElementName(int tableId, KindFieldDef& f, bool typed) {
    const QString label = f.FIELDDISPLAYLABEL.trimmed();
    if (label.isEmpty())
        return f.FIELDNAME.trimmed();
    if (Is_Xml_Element_Name(label))
        return label;
    if (!typed)
        throw std::runtime_error(QStringLiteral("The label %1 of field %2 cannot name an element")
                                     .arg(label, f.FIELDNAME)
                                     .toStdString());
    Log_Err(QStringLiteral("Tbl : ") + QString::number(tableId) + QStringLiteral(",Field:") + f.FIELDNAME +
                QStringLiteral(" Not Defined Properely,Blanks in Lable"),
            kXmlLabelRepairCode);
    Clear_Field_Display_Label(-tableId, f.FIELDID);
    // The caller's copy is cleared as well, so the next rows take the empty-label path and the
    // repair is logged and stored once per table pass.
    f.FIELDDISPLAYLABEL.clear();
    return f.FIELDNAME.trimmed();
}

QString fieldText(int tableId, const KindFieldDef& f, TQZRZQQuery& rows, bool typed) {
    QString column = Get_Calc_Fld_Name(tableId, f.FIELDNAME);
    if (column.isEmpty())
        column = f.FIELDNAME.trimmed();
    const TField value = rows.FieldByName(column);
    QString text;
    // Without types a date goes out as its AsString text; the element then has no TypeId to mark a
    // number as a date.
    if (typed && (f.FIELDTYPEID == FieldTypeCode::Date || f.FIELDTYPEID == FieldTypeCode::DateAndTime)) {
        text = formatNumber(value.AsFloat());
    } else {
        text = value.AsString();
        // A leading blank would not survive every reader: the mark keeps it, the import takes it off.
        if (typed && f.FIELDTYPEID == FieldTypeCode::Text && text.startsWith(u' '))
            text.prepend(QStringLiteral("**"));
    }
    // The default stands in for an empty text, after the mark was added: a typed text of one blank
    // is already "** " and is kept.
    return text.isEmpty() ? f.DEFAULT_VALUE : text;
}

// Follows a table of more than 10 rows on the shared progress window when no other table is followed.
class FollowedRows {
public:
    FollowedRows(int tableId, qint64 rows) : m_state(Engine_Services().progress()), m_tableId(tableId) {
        // Ten rows are not followed, eleven are. A sub-table finds jobId taken by its followed
        // parent and leaves the window alone.
        m_on = rows > 10 && m_state.jobId == 0;
        if (!m_on)
            return;
        m_state.jobId = tableId;
        m_state.total = rows;
        m_state.done = 0;
    }
    ~FollowedRows() {
        // Gives the state back only when this object took it, so a sub-table's end does not stop
        // its parent's progress.
        if (!m_on)
            return;
        m_state.jobId = 0;
        m_state.total = 0;
    }
    FollowedRows(const FollowedRows&) = delete;
    FollowedRows& operator=(const FollowedRows&) = delete;

    void row(qint64 rowNo) {
        // Asks for the table number and not m_on, so rows are also counted when another owner has
        // already put this table in jobId.
        if (!m_state.running || m_state.jobId != m_tableId)
            return;
        m_state.done = rowNo;
        if (rowNo % 10 == 0)
            QCoreApplication::processEvents();
    }

private:
    ProgressState& m_state;
    int m_tableId;
    bool m_on = false;
};

// The table's query, released to the screen engine however the table ends.
class TableRows {
public:
    ~TableRows() { Close_Tbl_Qry(query); }
    TQZRZQQuery query;
};

void saveDocument(const QString& text, const QString& encoding, const QString& target,
                  const QString& temporary) {
    // Encoded before a file is opened, so a text the code page cannot hold fails with the target
    // untouched.
    const QByteArray bytes = Encode_Xml_Text(text, encoding);
    if (temporary.isEmpty()) {
        Write_Xml_File(target, bytes);
        return;
    }
    Write_Xml_File(temporary, bytes);
    // QFile::rename does not overwrite, so the old target has to go first.
    if (QFile::exists(target) && !QFile::remove(target))
        throw std::runtime_error(QStringLiteral("Cannot replace %1").arg(target).toStdString());
    if (!QFile::rename(temporary, target))
        throw std::runtime_error(QStringLiteral("Cannot move %1 to %2").arg(temporary, target).toStdString());
}

} // namespace

void Write_Xml_Params(XmlElement& element, const QVariantList& params, int count) {
    for (int i = 0; i < count; ++i) {
        XmlElement p(QStringLiteral("PARAM") + QString::number(i));
        p.attribute(QStringLiteral("Paramid"), QString::number(i));
        // QVariantList::value answers an empty value past the end: count 2 with the single
        // parameter 7 gives PARAM0 with 7 and PARAM1 without text.
        p.text = params.value(i).toString();
        element.children.push_back(std::move(p));
    }
}

void Export_Xml_Table(XmlElement& parent, int tableId, const QVariantList& params, const QString& tableName) {
    std::vector<KindFieldDef> fields = exportedFields(tableId);
    const bool typed = tableName.trimmed().size() >= 2;
    TableRows rows;
    QVariantList values = params;
    // A table the user may not see, or whose SQL cannot be built, exports no rows.
    if (!BuildSqlTable(rows.query, tableId, false, QString(), values))
        return;
    try {
        rows.query.Open();
    } catch (const DbError&) {
        // The failure is reported and this table gets no rows; the caller goes on building the
        // rest of the document.
        Tables_Error(QStringLiteral("Error on Qry : ") + rows.query.sqlText());
        return;
    }
    qint64 count = 0;
    // A full pass just to count, since the total and the more-than-10 test are needed before the
    // first row; the second loop starts over with First.
    for (rows.query.First(); !rows.query.Eof(); rows.query.Next())
        ++count;
    FollowedRows followed(tableId, count);
    Write_Log(QStringLiteral("EXPORT Xml Tbl : ") + QString::number(tableId) + QStringLiteral(", Recs:") +
                  QString::number(count),
              kExportTag);
    qint64 rowNo = 0;
    for (rows.query.First(); !rows.query.Eof(); rows.query.Next()) {
        followed.row(++rowNo);
        XmlElement row(QStringLiteral("NEW_ROW"));
        // Sub-tables follow their row in the enclosing table element.
        std::vector<XmlElement> subTables;
        for (KindFieldDef& f : fields) {
            // Type codes above 998 stand for sub-tables, with the table's number in SELECTID; one
            // whose definition is not found is left out and the row goes on.
            if (f.FIELDTYPEID > 998) {
                TblDef sub;
                if (!Read_Tbl_Def(f.SELECTID, sub))
                    continue;
                QVariantList subParams;
                // Has to run while the query stands on this row, whose values become the
                // sub-table's parameters.
                Fields_To_Params(f.LOOKUP_SQL_1, tableId, rows.query, subParams);
                subTables.push_back(tableElement(sub));
                // The reference stays valid through the recursion, which adds to this element's
                // children and not to subTables itself.
                Export_Xml_Table(subTables.back(), sub.TABLEID, subParams, sub.TABLENAME);
                continue;
            }
            XmlElement e(fieldElementName(tableId, f, typed));
            if (typed) {
                e.attribute(QStringLiteral("TypeId"), QString::number(f.FIELDTYPEID));
                e.attribute(QStringLiteral("IsKey"), f.IS_KEY.trimmed());
            }
            e.text = fieldText(tableId, f, rows.query, typed);
            row.children.push_back(std::move(e));
        }
        // Siblings in the order row 1, its sub-tables, row 2, its sub-tables: position alone ties
        // a sub-table to its row.
        parent.children.push_back(std::move(row));
        for (XmlElement& sub : subTables)
            parent.children.push_back(std::move(sub));
    }
}

bool Export_Xml_Def(int defId, const QVariantList& params, const QString& folder, const QString& fileName) {
    Write_Log(QStringLiteral("EXPORT Xml : ") + fileName + QStringLiteral(" Tbl : ") + QString::number(defId),
              kExportTag);
    // Declared outside the try so the error message can show it; still empty there when reading
    // the definition failed.
    QString definitionFile;
    try {
        const AsciiDef def = Read_Ascii_Def(defId);
        definitionFile = def.fileName;
        TblDef tbl;
        if (!Read_Tbl_Def(def.tblDefNumber, tbl)) {
            Tables_Error(Translate_Word(QStringLiteral("Export Table Not found ")) + QStringLiteral("(") +
                         QString::number(defId) + QStringLiteral(":") + QString::number(def.tblDefNumber) +
                         QStringLiteral(")"));
            return true;
        }
        QString encoding = ini::general::xmlEncoding();

        // A name shorter than four characters counts as none: the declaration then states no
        // encoding and the text goes out as UTF-8, the default XML readers assume.
        if (encoding.size() < 4)
            encoding.clear();
        const QString declaration = encoding.isEmpty()
                                        ? QStringLiteral("version='1.0'")
                                        : QStringLiteral("version='1.0' encoding='") + encoding + u'\'';
        XmlElement root(QStringLiteral("QZRDb"));
        const int count = int(params.size());
        if (def.operBefore > 0)
            root.children.push_back(operationElement(def.operBefore, params, count));
        XmlElement table = tableElement(tbl);
        Export_Xml_Table(table, tbl.TABLEID, params, tbl.TABLENAME);
        root.children.push_back(std::move(table));
        if (def.operAfter > 0)
            root.children.push_back(operationElement(def.operAfter, params, count));
        const QString doc = Xml_Document_Text(declaration, root);

        Show_Debug_Msg(fileName);
        // A folder without a file name is ignored: the last branch then takes the definition's own
        // file.
        if (!fileName.isEmpty() && !folder.isEmpty()) {
            const QDir dir(Local_Path(folder));
            saveDocument(doc, encoding, dir.filePath(fileName), dir.filePath(QStringLiteral("temp_xml.xml")));
        } else if (!fileName.isEmpty()) {
            saveDocument(doc, encoding, Local_Path(fileName), QString());
        } else {
            // A parameter that names a folder makes this throw, which ends in the handler below
            // and answers false.
            saveDocument(doc, encoding, Local_Path(Exchange_File_With_Params(def.fileName, params)),
                         QString());
        }
        return true;
    } catch (const std::exception& e) {
        Tables_Error(QStringLiteral("Global error on XML Export Table:") + QString::number(defId) +
                     QStringLiteral(" Dir:") + folder + QStringLiteral(", File:") + fileName +
                     QStringLiteral(" FileName:") + definitionFile + QStringLiteral(" Error msg:") +
                     QString::fromStdString(e.what()));
        return false;
    }
}
