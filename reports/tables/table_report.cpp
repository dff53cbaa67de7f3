/*
 * Runs one table report from start to finish: reads the definition, looks up the report and
 * printer, builds the main SQL, opens the optional detail query and then the main one, and hands
 * both to Run_Rave_Report. Two scope objects tidy up on the early returns as well, one clearing
 * the running flag in the engine's shared progress state, the other closing the queries.
 */
#include "reports/tables/table_report.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"
#include "core/services/engine_services.h"
#include "core/values/definition_reads.h"
#include "reports/printing/report_print.h"
#include "screens/query/table_sql.h"
#include "screens/query/table_totals.h"

namespace {

struct TableReportTarget {
    QString reportName;
    QString printerText;
};

// The lowest REP_NO wins when several definitions share the description. The lookup trims the
// description, but the fallback returns it as passed, with no printer text.
TableReportTarget reportTarget(int tableNo, const QString& description) {
    auto q =
        Open_Sql(QStringLiteral("select REP_NAME, REP_EXCEL_FNAME from XQ_REP_DEF where REP_TYPE = 'T' and "
                                "REP_OBJ_NO = :T and REP_DESC = :D order by REP_NO"),
                 {{"T", tableNo}, {"D", description.trimmed()}});
    if (q->IsEmpty())
        return {description, QString()};
    return {q->FieldByName(QStringLiteral("REP_NAME")).AsString(),
            q->FieldByName(QStringLiteral("REP_EXCEL_FNAME")).AsString()};
}

// Marks the table as the one being printed, so the screen engine counts its rows; cleared on leaving.
class PrintingMark {
public:
    explicit PrintingMark(int tableNo) : m_state(Engine_Services().progress()) {
        m_state.running = true;
        m_state.jobId = tableNo;
        m_state.total = 0;
        m_state.done = 0;
    }
    ~PrintingMark() { m_state.running = false; }
    void setTotal(qint64 total) { m_state.total = total; }

private:
    ProgressState& m_state;
};

// The screen engine's registrations of the two queries end with the run.
struct ReleaseQueries {
    TQZRZQQuery& main;
    TQZRZQQuery& detail;
    ~ReleaseQueries() {
        Close_Tbl_Qry(detail);
        Close_Tbl_Qry(main);
    }
};

bool openDetail(TQZRZQQuery& detail, const TblDef& def, QVariantList values) {
    TblDef detailDef;
    if (!Read_Tbl_Def(def.DETAILS_DEF_TABLE_ID, detailDef))
        return false;
    detail.setDatabaseNumber(detailDef.KINDID > 0 ? detailDef.KINDID : 0);
    if (!BuildSqlTable(detail, def.DETAILS_DEF_TABLE_ID, false, QString(), values))
        return false;
    Write_Log(QString::number(def.DETAILS_DEF_TABLE_ID) + QStringLiteral("(build_more): ") + detail.sqlText(),
              QStringLiteral("DebugSQL"));
    detail.Open();
    return detail.Active();
}

} // namespace

bool Prepare_And_Execute_Table_Report(int tableNo, int mode, const QString& description,
                                      const QVariantList& values) {
    TblDef def;
    if (!Read_Tbl_Def(tableNo, def))
        return false;
    // The sign of KINDID picks its meaning: 3 opens the main query on database 3 with no totals
    // table, while -12 uses database 0 and totals table 12.
    const int totalsTable = def.KINDID < 0 ? -def.KINDID : 0;
    const TableReportTarget target = reportTarget(tableNo, description);
    TQZRZQQuery main, detail;
    main.setDatabaseNumber(def.KINDID > 0 ? def.KINDID : 0);
    // BuildSqlTable gets a copy, so the totals and the detail query below start from the caller's
    // own values.
    QVariantList mainValues = values;
    if (!BuildSqlTable(main, tableNo, false, QString(), mainValues))
        return false;
    PrintingMark mark(tableNo);
    Write_Log(QString::number(tableNo) + QStringLiteral("(Prepare_And_Execute_Table_Report): ") +
                  main.sqlText(),
              QStringLiteral("DebugSQL"));
    // Declared after the queries and the mark, so on leaving it runs first: detail, then main, are
    // closed while both still exist, and the running flag drops afterwards. It also runs when the
    // detail was not opened.
    ReleaseQueries release{main, detail};
    if (totalsTable > 0)
        Write_Total_Res(totalsTable, values);
    const bool hasDetail = def.DETAILS_DEF_TABLE_ID != 0;
    if (hasDetail && !openDetail(detail, def, values))
        return false;
    main.Open();
    mark.setTotal(main.RecordCount());
    if (main.IsEmpty() || (hasDetail && detail.IsEmpty()))
        return false;
    return Run_Rave_Report(&main, hasDetail ? &detail : nullptr, target.reportName, target.printerText, 1,
                           mode, 1, tableNo, QStringLiteral("T"), description);
}
