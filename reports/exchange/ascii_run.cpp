/*
 * Carries out exchange definitions: reads the row, settles the table or query and the file name,
 * and hands both to the text engine between the definition's optional batch operations. Exports
 * share one path, where a flag separates the menu's behaviour from the batch line's; imports end
 * in a common step that handles one file. The operations go through a replaceable runner held for
 * the whole process. An exception ends the run where it arises, so the operation after is then not
 * reached.
 */
#include "reports/exchange/ascii_run.h"

#include "core/db/db_query.h"
#include "core/db/schema_def.h"
#include "core/db/sql_text.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/services/engine_services.h"
#include "core/services/report_service.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_engine.h"
#include "screens/data/data_modules.h"
#include "screens/query/table_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

AsciiOperationRunner& operationRunner() {
    static AsciiOperationRunner runner;
    static const ResetStep reset([] { runner = nullptr; });
    return runner;
}

void runOperation(int operation, const QString& fileName) {
    if (operation > 0)
        Run_Exchange_Operation(operation, {fileName});
}

// A blank override counts as absent; a used one is trimmed, while the definition's own value is
// returned as stored.
QString pick(const QString& override, const QString& own) {
    return override.trimmed().isEmpty() ? own : override.trimmed();
}

// Every row of the table, by its key when the schema knows one, so a file's order is the same each run.
QString tableSource(const QString& table) {
    // Must come before the name is joined to the SQL, where it stands as plain text and not as a
    // bound parameter.
    Checked_Exchange_Table(table);
    QString sql = QStringLiteral("SELECT * from ") + table;
    // Key columns A and B give " order by A,B"; a table the schema does not know keeps the
    // database's own order.
    if (const TableDef* def = Find_Table_Def(table); def && !def->primaryKey.isEmpty())
        sql += QStringLiteral(" order by ") + def->primaryKey.join(u',');
    return sql;
}

// Marks the user table the progress window follows for the length of a batch line's export.
class FollowedTable {
public:
    // Whether the window runs is asked once here, so the destructor undoes exactly what was set
    // even if that changes during the export.
    explicit FollowedTable(int table) : m_state(Engine_Services().progress()), m_on(m_state.running) {
        if (!m_on)
            return;
        m_state.jobId = table;
        m_state.done = 0;
        QCoreApplication::processEvents();
    }
    ~FollowedTable() {
        if (!m_on)
            return;
        m_state.jobId = 0;
        m_state.total = 0;
        QCoreApplication::processEvents();
    }
    FollowedTable(const FollowedTable&) = delete;
    FollowedTable& operator=(const FollowedTable&) = delete;

private:
    ProgressState& m_state;
    bool m_on;
};

// A source built by the screen engine is released to it however the export ends.
class SourceQuery {
public:
    ~SourceQuery() {
        if (m_userTable)
            Close_Tbl_Qry(query);
        else
            query.Close();
    }
    TQZRZQQuery query;
    bool m_userTable = false;
};

void runExport(const QString& tableOverride, const QString& fileOverride, int defId,
               const QVariantList& params, const QString& sqlText, bool batchLine) {
    const AsciiDef def = Read_Ascii_Def(defId);
    const QString table = pick(tableOverride, def.tableName);
    SourceQuery source;
    bool ready = true;
    if (!table.isEmpty()) {
        source.query.setSqlText(tableSource(table));
    } else if (def.tblDefNumber < 1) {
        source.query.setSqlText(sqlText);
    } else {
        // Set before the source is built, so a build that throws is still closed through the
        // screen engine.
        source.m_userTable = true;
        if (!batchLine)
            if (TDm_Values* values = Dm_Values())
                values->Filter_Queries(def.tblDefNumber);
        QVariantList values = params;
        // The build is called first in either case. When it fails, the menu's export is skipped
        // though both operations still run; a batch line goes on to the engine regardless.
        ready = BuildSqlTable(source.query, def.tblDefNumber, false, sqlText, values) || batchLine;
    }
    // A caller's file wins over the definition's and gets no parameters filled in, even on a batch
    // line.
    const QString file = !fileOverride.trimmed().isEmpty() ? fileOverride.trimmed()
                         : batchLine                       ? Exchange_File_With_Params(def.fileName, params)
                                                           : def.fileName;
    runOperation(def.operBefore, file);
    if (ready) {
        // Leaves scope before the operation after, so the progress state is free again by then.
        std::optional<FollowedTable> followed;
        if (batchLine)
            followed.emplace(def.tblDefNumber);
        Export_Ascii_Query(source.query, defId, def.deleteFileAfterInput, file, def.delimiter, def.delimited);
    }
    runOperation(def.operAfter, file);
}

void importOne(const AsciiDef& def, const QString& table, int branch, const QString& paramText,
               const QString& file) {
    runOperation(def.operBefore, file);
    Import_ApI(branch, def.id, def.deleteFileAfterInput, paramText, table, file, def.delimiter,
               def.delimited);
    runOperation(def.operAfter, file);
}

} // namespace

void Set_Ascii_Operation_Runner(AsciiOperationRunner runner) {
    operationRunner() = std::move(runner);
}

void Run_Exchange_Operation(int operation, const QVariantList& params) {
    if (const AsciiOperationRunner& runner = operationRunner())
        return runner(operation, params);
    // The report service takes texts, so the values lose their types here; an installed runner
    // gets them unchanged.
    QStringList texts;
    for (const QVariant& v : params)
        texts << v.toString();
    Report_Service().ExecOperation(operation, texts);
}

QString Exchange_File_With_Params(const QString& fileName, const QVariantList& params) {
    // Each value is tested, even one the file name has no place for: "0503" passes, "a/b" and
    // "x..y" are refused.
    for (const QVariant& v : params) {
        const QString s = v.toString();
        if (s.contains(u'/') || s.contains(u'\\') || s.contains(QLatin1String("..")))
            throw std::runtime_error(
                QStringLiteral("The file parameter %1 names another folder").arg(s).toStdString());
    }
    return Put_Sql_Params(fileName, params);
}

QString Ascii_Trace_Copy_Name(const QString& folder, const QString& baseName, const QString& extension,
                              DateTime moment) {
    const QDateTime at = moment.toQDateTime();
    // The stamp ends at seconds, so copies of one file made within the same second share a name.
    const QString stamp = QString::number(at.date().year()) + at.toString(QStringLiteral("MMddHHmmss"));
    return Find_File_No_Case(QDir(folder).filePath(QStringLiteral("TRC"))) + u'/' + baseName + u'_' + stamp +
           extension;
}

void Run_Ascii_Export_Def(const QString& tableOverride, const QString& fileOverride, int defId,
                          const QVariantList& params, const QString& sqlText) {
    runExport(tableOverride, fileOverride, defId, params, sqlText, false);
}

void Export_Ascii_Def(const QString& tableOverride, const QString& fileOverride, int defId,
                      const QVariantList& params, const QString& sqlText) {
    runExport(tableOverride, fileOverride, defId, params, sqlText, true);
}

void Run_Ascii_Import_Def(const QString& tableOverride, const QString& fileOverride, int branch,
                          const QString& paramText, int defId) {
    const AsciiDef def = Read_Ascii_Def(defId);
    importOne(def, pick(tableOverride, def.tableName), branch, paramText, pick(fileOverride, def.fileName));
}

void Import_Received_Ascii(int defId, const QString& file, const QStringList& kept, QString& refused) {
    const AsciiDef def = Read_Ascii_Def(defId);
    const QString table = def.tableName.trimmed();
    // Settled before anything runs. The definition's table cannot be overridden here, so the table
    // checked is the one handed to the import.
    refused = Refused_Received_Table(table, kept);
    if (refused.isEmpty())
        importOne(def, table, 0, QString(), file);
}

void Import_Ascii_Def(const QString& tableOverride, const QString& fileOverride, int branch,
                      const QString& paramText, int defId) {
    const AsciiDef def = Read_Ascii_Def(defId);
    const QString table = pick(tableOverride, def.tableName);
    const QFileInfo spec(Map_Windows_Path(pick(fileOverride, def.fileName)));
    const QString folder = Find_File_No_Case(spec.path());
    QString found;
    Get_Settled_Files(folder + u'/', spec.fileName(), found);
    // With no file found the text is empty, and skipping empty parts leaves no names instead of
    // one blank one.
    QStringList names = found.split(u',', Qt::SkipEmptyParts);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The extension comes from the mask with its star taken out: ORD*.TXT gives .TXT, so ORD12.txt
    // is cut by four characters to ORD12 and its copy ends in .TXT.
    const QString plain = spec.fileName().remove(u'*');
    const qsizetype dot = plain.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : plain.mid(dot);
    for (const QString& name : names) {
        const QString file = QDir(folder).filePath(name);
        const QString trace =
            Ascii_Trace_Copy_Name(folder, name.left(name.size() - extension.size()), extension, Now());
        // A folder without its TRC folder keeps no copies; the import goes on.
        QFile::remove(trace);
        // QFile::copy does not overwrite, hence the remove just before. The copy comes ahead of
        // the import, which may delete the file.
        QFile::copy(file, trace);
        // An exception here leaves the files later in name order unimported.
        importOne(def, table, branch, paramText, file);
    }
}
