#include "reports/exchange/xml_import.h"

#include "core/db/column_check.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/orders/received_requests.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/types/format_settings.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_file.h"

#include <QDomElement>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const QString kImportTag = QStringLiteral("IMPORT_XML");

std::function<void(int)>& rowHook() {
    static std::function<void(int)> hook;
    static const ResetStep reset([] { hook = nullptr; });
    return hook;
}

bool isOperation(const QDomElement& e) {
    return e.tagName().startsWith(QLatin1String("Exec_o"));
}

bool stopRequested() {
    return Service_Flags().Kill_Server;
}

// What a batch step may receive from a document: a plain number, or a text the step's SQL quotes
// (a double quote first) that names no folder.
bool isSafeOperationParam(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (number.match(text).hasMatch())
        return true;
    return text.startsWith(u'"') && !text.contains(u'/') && !text.contains(u'\\');
}

int operationNumber(const QDomElement& e) {
    bool ok = false;
    const int operation = e.attribute(QStringLiteral("Exec_oper")).trimmed().toInt(&ok);
    return ok ? operation : 0;
}

bool operationExists(int operation) {
    if (operation <= 0)
        return false;
    auto q = Open_Sql(QStringLiteral("select ID from XQ_BATCH_OPER where ID = :ID"), {{"ID", operation}});
    return !q->IsEmpty();
}

// The operations of the document's operation elements that the installation has now, before any row
// of the document is written: a document never runs an operation of its own making.
QSet<int> knownOperations(const QDomElement& root) {
    QSet<int> known;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (isOperation(e))
            if (const int operation = operationNumber(e); operationExists(operation))
                known.insert(operation);
    return known;
}

// The tables a definition receives: its user table's and, through the sub-table fields, theirs,
// upper-cased.
QSet<QString> receivedTables(int tableId) {
    QSet<QString> tables;
    QSet<int> seen;
    std::function<void(int)> walk = [&](int id) {
        if (seen.contains(id))
            return;
        seen.insert(id);
        TblDef tbl;
        if (!Read_Tbl_Def(id, tbl))
            return;
        if (const QString name = tbl.TABLENAME.trimmed().toUpper(); !name.isEmpty())
            tables.insert(name);
        for (const KindFieldDef& f : Read_Kind_Field_Defs(-id, false))
            if (f.FIELDTYPEID > 998)
                walk(f.SELECTID);
    };
    walk(tableId);
    return tables;
}

void runOperationElement(const QDomElement& e, const QSet<int>& known) {
    bool numberOk = false, countOk = false;
    const int operation = e.attribute(QStringLiteral("Exec_oper")).trimmed().toInt(&numberOk);
    const int count = e.attribute(QStringLiteral("No_of_params")).trimmed().toInt(&countOk);
    QString refused;
    if (!numberOk || operation <= 0 || !countOk || count < 0)
        refused = QStringLiteral("its operation number or parameter count is not a number");
    else if (!known.contains(operation))
        refused = QStringLiteral("the installation had no operation %1 before the document").arg(operation);
    QVariantList params;
    QDomElement child = e.firstChildElement();
    for (int i = 0; refused.isEmpty() && i < count && !child.isNull();
         ++i, child = child.nextSiblingElement()) {
        const QString text = child.text();
        if (!isSafeOperationParam(text))
            refused =
                QStringLiteral("parameter %1 (%2) is neither a number nor a quoted text").arg(i).arg(text);
        params << text;
    }
    if (!refused.isEmpty()) {
        const QString text =
            QStringLiteral("Operation ") + e.tagName() + QStringLiteral(" not run: ") + refused;
        Write_Log(text, kImportTag);
        Log_Err(text, kXmlInsertFailedCode);
        return;
    }
    Write_Log(QStringLiteral("Before ExecOp: ") + QString::number(operation), kImportTag);
    Run_Exchange_Operation(operation, params);
    Write_Log(QStringLiteral("After ExecOp: ") + QString::number(operation), kImportTag);
}

// One document's walk over its table elements. Reports wait in `reports` until the transaction ends.
class XmlImport {
public:
    XmlImport(bool update, QSet<QString> tables, int defId, QStringList kept)
        : m_update(update), m_tables(std::move(tables)), m_defId(defId), m_kept(std::move(kept)) {}

    // Imports the element and its following siblings into the table, up to an operation element; the
    // rows of a table element go into the table it names, after which its next sibling follows.
    void XMLrecurse(const QDomElement& element, const QString& table);
    // The most columns a table the document may write has; -1 when none of them exists.
    int widestTable();

    QStringList reports;
    int written = 0;
    // The rows refused for what they would write, and why the first was.
    int refusedRows = 0;
    QString firstRefusal;

private:
    void importRow(const QDomElement& row, const QString& table);
    void Collect_Xml_Row_Fields(QDomElement field);
    // The values to bind, one per node; types without a value are null. Throws std::runtime_error for a
    // date that is not a number.
    QVariantList Set_Xml_Row_Params() const;
    // Empty when the table exists and every field names one of its columns, else why not.
    QString checkNames(const QString& table);
    // The table's columns, upper-cased; empty when it is no table of the database.
    const QStringList& columnsOf(const QString& key);
    // Runs the statement under a savepoint with the row's values bound; false with the error on failure.
    bool run(const QString& table, const QString& sql, const SqlRow& row, int& rows, QString& error,
             DbError::Kind& kind);
    // Updates the row found by its key fields with its other fields, as far as a received row may change
    // it; reports what it could not write.
    void updateRow(const QString& table, const SqlRow& fields, DbError::Kind insertKind,
                   const QString& insertError);
    void rowWritten();
    // The row's key fields with their values, for a log line.
    QString keyText() const;

    bool m_update;
    QSet<QString> m_tables; // the definition's tables, upper-cased: the only ones written
    int m_defId;
    QStringList m_kept; // tables a received document never writes
    std::vector<Txml_node> m_nodes;
    std::vector<bool> m_keys;              // per node: a key field
    QHash<QString, QStringList> m_columns; // upper-cased columns by upper-cased table; empty: no table
    TQZRZQQuery m_statement;
};

void XmlImport::XMLrecurse(const QDomElement& element, const QString& table) {
    // One level per table element open, each at the next element it handles; a null element ends the
    // level (its last sibling was handled, or an operation element follows). Kept on the heap, so the
    // document's depth never reaches the stack.
    struct Level {
        QDomElement next;
        QString table;
    };
    std::vector<Level> levels;
    Write_Log(QStringLiteral("Start XMLrecurse: ") + table, kImportTag);
    if (element.isNull())
        return;
    levels.push_back({element, table});
    while (!levels.empty()) {
        if (levels.back().next.isNull()) {
            Write_Log(QStringLiteral("End XMLrecurse: ") + levels.back().table, kImportTag);
            levels.pop_back();
            continue;
        }
        if (stopRequested())
            return;
        const QDomElement e = levels.back().next;
        const QString current = levels.back().table;
        const QDomElement sibling = e.nextSiblingElement();
        levels.back().next = sibling.isNull() || isOperation(sibling) ? QDomElement() : sibling;
        if (!e.hasChildNodes())
            continue;
        Show_Debug_Msg(e.tagName());
        if (e.hasAttribute(QStringLiteral("TblName"))) {
            const QString inner = e.attribute(QStringLiteral("TblName")).trimmed();
            Write_Log(QStringLiteral("Start XMLrecurse: ") + inner, kImportTag);
            // An operation element inside the table ends only that table's level.
            if (const QDomElement first = e.firstChildElement(); !first.isNull())
                levels.push_back({first, inner});
        } else if (e.tagName() == QLatin1String("NEW_ROW")) {
            importRow(e, current);
        }
    }
}

void XmlImport::Collect_Xml_Row_Fields(QDomElement field) {
    for (; !field.isNull(); field = field.nextSiblingElement()) {
        if (field.tagName() == QLatin1String("NEW_ROW"))
            break;
        if (!field.hasAttribute(QStringLiteral("TypeId")))
            continue;
        const QString name = field.tagName();
        bool ok = false;
        const int type = field.attribute(QStringLiteral("TypeId")).trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error(
                QStringLiteral("The TypeId of %1 is not a whole number").arg(name).toStdString());
        m_nodes.push_back({name, type, field.text()});
        m_keys.push_back(field.attribute(QStringLiteral("IsKey")).trimmed() == QLatin1String("T"));
    }
}

QVariantList XmlImport::Set_Xml_Row_Params() const {
    QVariantList values;
    for (const Txml_node& n : m_nodes) {
        Show_Debug_Msg(n.fld_name);
        const QString text = n.Fld_Value;
        switch (n.Fld_type) {
        case 1:
        case 7: {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok);
            values << QVariant(ok ? v : qint64(0));
            break;
        }
        case 2: {
            double v = 0;
            values << QVariant(parseNumber(text, v) ? v : 0.0);
            break;
        }
        case 4:
            values << QVariant(text.startsWith(QLatin1String("** ")) ? text.mid(2) : text);
            break;
        case 3:
        case 10: {
            double v = 0;
            if (!parseNumber(text, v))
                throw std::runtime_error(QStringLiteral("The date of %1 (%2) is not a number")
                                             .arg(n.fld_name, text)
                                             .toStdString());
            values << QVariant(v);
            break;
        }
        default:
            values << QVariant(); // a type without a value: null
        }
    }
    return values;
}

QString XmlImport::checkNames(const QString& table) {
    const QString key = table.trimmed().toUpper();
    if (const QString refused = Refused_Received_Table(table, m_kept); !refused.isEmpty())
        return refused;
    if (!m_tables.contains(key))
        return QStringLiteral("Table ") + table + QStringLiteral(" is not one exchange definition ") +
               QString::number(m_defId) + QStringLiteral(" receives");
    const QStringList& columns = columnsOf(key);
    if (columns.isEmpty())
        return QStringLiteral("Table ") + table + QStringLiteral(" does not exist");
    for (const Txml_node& n : m_nodes)
        if (!Dialect::isIdentifier(n.fld_name) || !columns.contains(n.fld_name.toUpper()))
            return QStringLiteral("Field ") + n.fld_name + QStringLiteral(" is not a column of ") + table;
    return QString();
}

const QStringList& XmlImport::columnsOf(const QString& key) {
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        QStringList columns;
        try {
            columns = Checked_Import_Table(key);
        } catch (const DbError& e) {
            if (e.notAnswered())
                throw;
            // Columns the database would not list: every row of it is refused, as for no table.
        } catch (const std::runtime_error&) {
            // Not a table of the database (or a protected one): every row of it is refused.
        }
        it = m_columns.insert(key, columns);
    }
    return *it;
}

int XmlImport::widestTable() {
    int widest = -1;
    for (const QString& table : m_tables)
        if (const qsizetype n = columnsOf(table).size(); n > 0)
            widest = std::max(widest, int(n));
    return widest;
}

bool XmlImport::run(const QString& table, const QString& sql, const SqlRow& row, int& rows, QString& error,
                    DbError::Kind& kind) {
    rows = 0;
    // A row the database did not answer for ends the whole import: the document waits for it.
    return Run_Tolerated_If_Answered(
        [&] {
            m_statement.setSqlText(sql);
            for (const auto& [name, value] : row)
                m_statement.ParamByName(name).setValue(Checked_Column_Value(table, name, value));
            rows = m_statement.ExecSQL();
        },
        &error, &kind);
}

QString XmlImport::keyText() const {
    QString text;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_keys[i])
            text += u' ' + m_nodes[i].fld_name + u'=' + m_nodes[i].Fld_Value;
    return text;
}

void XmlImport::rowWritten() {
    ++written;
}

void XmlImport::importRow(const QDomElement& row, const QString& table) {
    m_nodes.clear();
    m_keys.clear();
    Collect_Xml_Row_Fields(row.firstChildElement());
    if (m_nodes.empty())
        return; // no typed field: nothing of this row can be written
    const QVariantList values = Set_Xml_Row_Params();
    if (const QString refused = checkNames(table); !refused.isEmpty()) {
        reports << QStringLiteral("Update failed on XML Import ,Table:") + table +
                       QStringLiteral(",error msg:") + refused;
        if (refusedRows++ == 0)
            firstRefusal = refused;
        Write_Log(QStringLiteral("After Insert/Update: ") + table, kImportTag);
        return;
    }
    SqlRow fields;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        fields.append({m_nodes[i].fld_name, values.at(qsizetype(i))});
    SqlRow inserted = fields;
    if (const QString refused = Guard_Received_Insert(table, inserted); !refused.isEmpty()) {
        Write_Log(QStringLiteral("Row of ") + table + QStringLiteral(" not written (") + refused +
                      QStringLiteral("):") + keyText(),
                  kImportTag);
    } else {
        QStringList names;
        for (const auto& column : inserted)
            names << column.first;
        const QString insert = QStringLiteral("INSERT Into ") + table + u'(' + names.join(u',') +
                               QStringLiteral(") VALUES (:") + names.join(QStringLiteral(",:")) + u')';
        Show_Debug_Msg(insert);
        Write_Log(QStringLiteral("Before Insert: ") + table, kImportTag);
        int rows = 0;
        QString insertError;
        DbError::Kind kind;
        if (run(table, insert, inserted, rows, insertError, kind)) {
            rowWritten();
        } else {
            if (kind != DbError::Kind::DuplicateKey)
                Log_Err(QStringLiteral("[CRITICAL] Insert failed: ") + table + QStringLiteral(" | ") +
                            insertError,
                        kXmlInsertFailedCode);
            if (m_update)
                updateRow(table, fields, kind, insertError);
        }
    }
    Write_Log(QStringLiteral("After Insert/Update: ") + table, kImportTag);
    if (const auto& hook = rowHook())
        hook(written);
}

void XmlImport::updateRow(const QString& table, const SqlRow& fields, DbError::Kind insertKind,
                          const QString& insertError) {
    SqlRow changed, key;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        (m_keys[i] ? key : changed).append(fields.at(qsizetype(i)));
    if (key.isEmpty()) {
        reports << QStringLiteral("Received XML file to table :") + table +
                       QStringLiteral("-> No fields where defined as unique keys!");
        return;
    }
    const QString kept = Guard_Received_Update(table, changed);
    QStringList set, where;
    for (const auto& column : changed)
        set << column.first + QStringLiteral(" = :") + column.first;
    for (const auto& column : key)
        where << column.first + QStringLiteral(" = :") + column.first;
    // Nothing else to write: setting a key to itself still finds the row.
    if (set.isEmpty())
        set << where.first();
    QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(u',') +
                     QStringLiteral("\n WHERE ") + where.join(QStringLiteral(" AND "));
    if (!kept.isEmpty())
        update += QStringLiteral(" AND (") + kept + u')';
    Write_Log(QStringLiteral("Before Update: ") + table, kImportTag);
    int rows = 0;
    QString updateError;
    DbError::Kind kind;
    const bool exists = insertKind == DbError::Kind::DuplicateKey;
    if (!run(table, update, changed + key, rows, updateError, kind))
        reports << QStringLiteral("Update failed on XML Import ,Table:") + table +
                       QStringLiteral(",error msg:") + updateError;
    else if (rows == 0 && exists && !kept.isEmpty())
        Write_Log(QStringLiteral("Row of ") + table + QStringLiteral(" kept as it stands (") + kept +
                      QStringLiteral("):") + keyText(),
                  kImportTag);
    else if (rows == 0)
        // Neither inserted nor found: the row would be lost without a word.
        reports << QStringLiteral("Update failed on XML Import ,Table:") + table +
                       QStringLiteral(",error msg:") + insertError;
    else
        rowWritten();
}

bool importDocument(int defId, const QString& fileName, bool update, const QStringList& kept,
                    QString* received);

} // namespace

void Set_Xml_Import_Row_Hook(std::function<void(int rowsWritten)> hook) {
    rowHook() = std::move(hook);
}

bool Import_Xml_Def(int defId, const QString& fileName, bool update) {
    return importDocument(defId, fileName, update, {}, nullptr);
}

bool Import_Received_Xml(int defId, const QString& fileName, const QStringList& kept, QString& refused) {
    refused.clear();
    return importDocument(defId, fileName, true, kept, &refused);
}

namespace {

// Whether the failure is the database's not answering (DbError::notAnswered).
bool unanswered(const std::exception_ptr& failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return e.notAnswered();
    } catch (...) {
        return false;
    }
}

// Writes the document's rows in one transaction. The rows written stay also when a stop or a failure
// ended the walk, except in a received document the database did not answer for: that one is rolled
// back and its failure thrown, so that the file waits and is written whole once the database answers.
// Reports are made after the transaction has ended.
void writeRows(XmlImport& walk, const QDomElement& first, bool received) {
    std::exception_ptr failure;
    try {
        DbTransaction transaction;
        try {
            walk.XMLrecurse(first, QString());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!received || !unanswered(failure)) {
            transaction.commit();
            appContext().Xml_Imported_Count += walk.written;
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!received || !unanswered(failure))
        for (const QString& report : walk.reports)
            Tables_Error(report);
    if (failure)
        std::rethrow_exception(failure);
}

// The definition's FILE_NAME and TBL_DEF_NUMBER; empty and 0 when it is missing.
std::pair<QString, int> importDefinition(int defId) {
    auto def =
        Open_Sql(QStringLiteral("select FILE_NAME, TBL_DEF_NUMBER from XQASCIIDEF where ASCII_DEF_ID = :D"),
                 {{"D", defId}});
    if (def->IsEmpty())
        return {QString(), 0};
    return {def->FieldByName(QStringLiteral("FILE_NAME")).AsString().trimmed(),
            int(def->FieldByName(QStringLiteral("TBL_DEF_NUMBER")).AsInteger())};
}

// received: a document from outside the installation, which gets why it was refused, wholly or in part;
// one the database did not answer for throws that failure (DbError), nothing of it written.
bool importDocument(int defId, const QString& fileName, bool update, const QStringList& kept,
                    QString* received) {
    try {
        const auto [definitionFile, tableId] = importDefinition(defId);
        Write_Log(QStringLiteral("Import Xml : ") + fileName + u'(' + definitionFile + QStringLiteral(") "),
                  kImportTag);
        const QString file = fileName.isEmpty() ? definitionFile : fileName;
        // A document writes only the tables its definition names; without one it names its own, and
        // is refused.
        QSet<QString> tables = tableId > 0 ? receivedTables(tableId) : QSet<QString>();
        if (tables.isEmpty())
            throw std::runtime_error(QStringLiteral("Exchange definition %1 names no table to receive: the "
                                                    "document is refused")
                                         .arg(defId)
                                         .toStdString());
        const QString path = Local_Path(file);
        // A received row has at most as many fields as the widest table it may write has columns: a wider
        // one names some column twice or names no column, and is refused before the document is parsed.
        XmlImport walk(update, std::move(tables), defId, kept);
        XmlBounds bounds;
        if (received)
            bounds.rowFields = walk.widestTable();
        QDomDocument doc;
        try {
            doc = Load_Xml_File(path, bounds);
        } catch (const XmlRefused& e) {
            if (!received)
                throw;
            *received = QString::fromUtf8(e.what());
            Write_Log(QStringLiteral("After Import Xml : ") + fileName + u'(' + file +
                          QStringLiteral(") : REFUSED, ") + *received,
                      kImportTag);
            return false;
        }
        const QDomElement root = doc.documentElement();
        if (root.tagName() != QLatin1String("QZRDb")) {
            Tables_Error(QStringLiteral("Unknown document type!"));
            QFile::remove(path);
            return true;
        }
        const QSet<int> known = knownOperations(root);
        QDomElement first = root.firstChildElement();
        if (!first.isNull() && isOperation(first)) {
            runOperationElement(first, known);
            first = first.nextSiblingElement();
        }
        writeRows(walk, first, received != nullptr);
        if (received && walk.refusedRows > 0)
            *received = (walk.refusedRows == 1
                             ? QStringLiteral("a row was refused: ")
                             : QStringLiteral("%1 rows were refused, the first: ").arg(walk.refusedRows)) +
                        walk.firstRefusal;

        if (stopRequested()) {
            Write_Log(QStringLiteral("After Import Xml : ") + fileName + u'(' + file +
                          QStringLiteral(") : ABORTED"),
                      kImportTag);
            return false;
        }
        if (!first.isNull())
            if (const QDomElement next = first.nextSiblingElement(); !next.isNull() && isOperation(next))
                runOperationElement(next, known);
        Write_Log(QStringLiteral("After Import Xml : ") + fileName + u'(' + file + QStringLiteral(") "),
                  kImportTag);
        return true;
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        if (received && db && db->notAnswered())
            throw; // the file waits for the database
        Tables_Error(QStringLiteral("Global error on XML Import ,Table:") + QString::number(defId) +
                     QStringLiteral(",File:") + fileName + QStringLiteral(",error msg:") +
                     QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace
