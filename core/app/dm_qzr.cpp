/*
 * Creates the program's database object, publishes it globally and brings the schema up to date
 * once it is connected. The constructor reads the settings, connects, then runs the schema step,
 * the missing columns and the registered steps in that order. Settings and steps live in one
 * shared state outside the object, so steps must be registered before the object is created to be
 * run by it.
 */
#include "core/app/dm_qzr.h"

#include "core/app/schema_upgrade.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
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
    // The reset assigns a fresh state in place, so references handed out by Qzr_Settings stay
    // valid and then show the defaults.
    static const ResetStep reset([] { qzrState() = QzrState(); });
    return s;
}

// Catches nothing: an error goes on to whoever asked for the statement.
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
    // The settings are filled before the connection is tried, so they hold even when the
    // constructor returns early.
    qzrState().settings.valueErrMsgMode = ini::concrete::valueErrMsgMode();
    Set_Debug_Mode(ini::general::debugMode.reported());
    // Only the word TRUE, in any case and with blanks around it, turns this on; "1" does not.
    qzrState().settings.designKeyMode =
        ini::general::designKeyMode().trimmed().toUpper() == QLatin1String("TRUE");
    qzrState().settings.styleName = ini::general::styleName();

    m_db = new TZQ_DATABASE_OBJECT(this);
    // Must come before the steps below, since Add_Missing_Columns fetches the database through the
    // global and not from m_db.
    Set_ZQ_DATABASE_OBJECT(m_db);
    if (!m_db->Connections_are_open)
        return; // the object has shown why; the program runs without data
    // A failing statement is reported like any escaped error and skips the rest of the creation.
    guarded("TDM_QZR", [this] {
        Run_Schema_Step();
        Add_Missing_Columns();
        // A step must not add or clear steps, as that would change the vector during this loop.
        for (const auto& step : qzrState().connectedSteps)
            step(*this);
    });
}

TDM_QZR::~TDM_QZR() {
    // Clears the global only while it still points to this object's database, so one set later by
    // others stays; done before the delete, it leaves no dangling pointer.
    if (ZQ_DATABASE_OBJECT() == m_db)
        Set_ZQ_DATABASE_OBJECT(nullptr);
    delete m_db;
    m_db = nullptr;
}

// Only whether the query runs counts; an empty result is fine too. The outcome is also written to
// Connections_are_open, so a successful check turns the flag back on.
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
    Run_Upgrade_Round(z, UpgradeRound::Connect, execStatement,
                      [](const QSqlDatabase& db, DbKind kind, const UpgradeStep& step) {
                          // The one column that older databases may hold as text becomes an integer.
                          const ColumnDef& test = *step.columns.front();
                          if (test.name != QLatin1String("SPD_TRANSPORT_INCLUDED"))
                              return;
                          const QString table = step.table->name;
                          const QString type = Dialect::columnType(db, table, test.name);
                          const QString alter = Dialect::alterColumnToIntegerSql(kind, table, test.name);
                          // A column that is already an integer is left alone, so a repeated run
                          // alters nothing; an empty statement is skipped.
                          if (!alter.isEmpty() && type != QLatin1String("integer") &&
                              type != QLatin1String("int"))
                              execStatement(alter);
                      });
}
