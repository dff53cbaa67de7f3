// sovrane_dbcopy: prepares the database an installation's ini names, for the move to a server.
//   sovrane_dbcopy INI             creates the schema and the shipped rows there
//   sovrane_dbcopy INI SQLITE_FILE also copies the installation's rows from its SQLite file, refusing a
//                                  target that holds rows already, unless they are the rows an earlier,
//                                  stopped run copied from the file as it is now
// The password comes the server's own ways (PGPASSWORD, a password file readable by the user only),
// never from the command line. Exit codes: 0 done, 1 failed, 3 target not empty.

#include "core/db/database_copy.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/schema_step.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        say(QStringLiteral("usage: sovrane_dbcopy INI [SQLITE_FILE]"));
        return 1;
    }
    Reset_INI({args[0], args[1]});
    TZQ_DATABASE_OBJECT db;
    Set_ZQ_DATABASE_OBJECT(&db);
    int status = 0;
    try {
        if (!db.Connections_are_open) {
            say(QStringLiteral("The database cannot be reached: ") + db.maskedConnectionString());
            status = 1;
        } else if (args.size() == 3) {
            const DatabaseCopyReport r = Copy_Sqlite_Database(args[2]);
            if (r.copiedBefore)
                say(QStringLiteral("The target holds the rows of %1 already, copied by an earlier run")
                        .arg(args[2]));
            for (const auto& [table, rows] : r.tables)
                if (rows > 0)
                    say(QStringLiteral("%1: %2 rows").arg(table).arg(rows));
            for (const QString& table : r.skipped)
                say(QStringLiteral("%1: not a table of this system, not copied").arg(table));
            say(QStringLiteral("Copied %1 rows of %2 tables").arg(r.rows).arg(r.tables.size()));
        } else {
            const SchemaStepReport r = Run_Schema_Step(0);
            say(QStringLiteral("Schema ready: %1 tables created, %2 rows loaded")
                    .arg(r.createdTables.size())
                    .arg(r.rowsInserted));
        }
    } catch (const DbError& e) {
        say(e.text());
        status = 1;
    } catch (const DatabaseNotEmpty& e) {
        say(QString::fromUtf8(e.what()));
        status = 3;
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        status = 1;
    }
    Set_ZQ_DATABASE_OBJECT(nullptr);
    return status;
}
