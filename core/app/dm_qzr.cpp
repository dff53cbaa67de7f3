#include "core/app/dm_qzr.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"

#include <vector>

namespace {

struct QzrState {
    QzrSettings settings;
    std::vector<std::function<void(TDM_QZR&)>> connectedSteps;
};

QzrState& qzrState() {
    static QzrState s;
    static const ResetStep reset([] { qzrState() = QzrState(); });
    return s;
}

ColumnDef col(const char* name, ColType type, int length = 0) {
    ColumnDef c;
    c.name = QString::fromLatin1(name).toUpper();
    c.type = type;
    c.length = length;
    return c;
}

struct Upgrade {
    const char* table;
    std::vector<ColumnDef> columns; // the first is the test column
};

// The upgrade statements of older databases, in their order. Text columns are VARCHAR like every
// text of the schema; the catalogue's definition of a column wins where it has one, so fresh and
// upgraded databases end up with the same columns.
const std::vector<Upgrade>& upgrades() {
    static const std::vector<Upgrade> list = {
        {"XQ_SHDT_ADDITION", {col("SDAT_MANUAL", ColType::Int)}},
        {"XQ_SUPP_DOCK", {col("SPD_TRANSPORT_INCLUDED", ColType::Int)}},
        {"XQ_SUPP_DOCK", {col("SPD_ERP_LINK", ColType::Int)}},
        {"XQ_SHD_TEMP", {col("SDT_FICTIVE", ColType::Int)}},
        {"XQ_SHIP_DOCK", {col("SHD_FICTIVE", ColType::Int)}},
        {"XQ_SUP_CUS", {col("CST_REMARK_2", ColType::Varchar, 80), col("CST_EMAIL", ColType::Varchar, 20)}},
        {"XQ_MENU_LINES",
         {col("MNL_SHORTCUT", ColType::Int), col("MNL_SHORTCUT_FAMILY", ColType::Int),
          col("MNL_SHORTCUT_ICON", ColType::Int)}},
        {"XQ_STOCK_TRAN", {col("STTR_SENT", ColType::Int)}},
        {"XQ_CUS_ORDER_REMARKS",
         {col("SenderDirection", ColType::Int), col("RecieverDirection", ColType::Int),
          col("SendStatus", ColType::Int), col("SenderName", ColType::Varchar, 100)}},
        {"XQ_SUP_CUS", {col("CST_ADD_SITE", ColType::Int), col("CST_MODIFY_CONTRACT", ColType::Int)}},
        {"XQ_BR_PL",
         {col("B_P_ALARM_EMAILS", ColType::Varchar, 250), col("B_P_ALARM_SILO_MIN", ColType::Int),
          col("B_P_ALARM_SILO_MAX", ColType::Int)}},
        {"XQ_BR_PL",
         {col("B_P_ALARM_USAGE_EMAILS", ColType::Varchar, 250),
          col("B_P_ALARM_USAGE_FROM_TIME", ColType::Int), col("B_P_ALARM_USAGE_TO_TIME", ColType::Real),
          col("B_P_ALARM_DOWN_EMAILS", ColType::Varchar, 250), col("B_P_ALARM_DOWN_TONS", ColType::Int)}},
    };
    return list;
}

void execStatement(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ExecSQL();
}

} // namespace

const QzrSettings& Qzr_Settings() {
    return qzrState().settings;
}

void TDM_QZR::Add_Connected_Step(std::function<void(TDM_QZR&)> step) {
    qzrState().connectedSteps.push_back(std::move(step));
}
void TDM_QZR::Clear_Connected_Steps() {
    qzrState().connectedSteps.clear();
}

TDM_QZR::TDM_QZR(QObject* owner) : QObject(owner) {
    qzrState().settings.valueErrMsgMode = ini::concrete::valueErrMsgMode();
    Set_Debug_Mode(ini::general::debugMode.reported());
    qzrState().settings.designKeyMode =
        ini::general::designKeyMode().trimmed().toUpper() == QLatin1String("TRUE");
    qzrState().settings.styleName = ini::general::styleName();

    m_db = new TZQ_DATABASE_OBJECT(this);
    Set_ZQ_DATABASE_OBJECT(m_db);
    if (!m_db->Connections_are_open)
        return; // the object has shown why; the program runs without data
    // A failing statement is reported like any escaped error and skips the rest of the creation.
    guarded("TDM_QZR", [this] {
        Run_Schema_Step();
        Add_Missing_Columns();
        for (const auto& step : qzrState().connectedSteps)
            step(*this);
    });
}

TDM_QZR::~TDM_QZR() {
    if (ZQ_DATABASE_OBJECT() == m_db)
        Set_ZQ_DATABASE_OBJECT(nullptr);
    delete m_db;
    m_db = nullptr;
}

bool TDM_QZR::check_db() {
    bool ok = false;
    try {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select B_P_NUM from XQ_BR_PL where B_P_NUM = 0 "));
        q.Open();
        q.Close();
        ok = true;
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Failed on DataBase check routine:") + QString::fromStdString(e.what()),
                kLogDbCheck);
    }
    if (TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT())
        db->Connections_are_open = ok;
    return ok;
}

void TDM_QZR::Add_Missing_Columns() {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    if (!z)
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("No database"));
    DbBinding binding(z);
    const QSqlDatabase db = binding.database();
    const DbKind kind = Dialect::kindOf(db);
    for (const Upgrade& u : upgrades()) {
        const QString table = QString::fromLatin1(u.table);
        const ColumnDef& first = u.columns.front();
        if (Dialect::columnExists(db, table, first.name)) {
            // The one column that older databases may hold as text becomes an integer.
            if (first.name == QLatin1String("SPD_TRANSPORT_INCLUDED")) {
                const QString type = Dialect::columnType(db, table, first.name);
                const QString alter = Dialect::alterColumnToIntegerSql(kind, table, first.name);
                if (!alter.isEmpty() && type != QLatin1String("integer") && type != QLatin1String("int"))
                    execStatement(alter);
            }
            continue;
        }
        const TableDef* def = Find_Table_Def(table);
        for (const ColumnDef& c : u.columns) {
            if (c.name != first.name && Dialect::columnExists(db, table, c.name))
                continue;
            const ColumnDef* known = def ? def->column(c.name) : nullptr;
            execStatement(Dialect::addColumnSql(kind, table, known ? *known : c));
        }
    }
}
