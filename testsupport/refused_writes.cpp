#include "testsupport/refused_writes.h"

#include "core/db/db_query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

void execOn(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ExecSQL();
}

} // namespace

void Refuse_Writes(DbKind kind, const QString& sqliteFile, const QString& name, const QString& event,
                   const QString& table, const QString& condition) {
    const QString when = condition.isEmpty() ? QStringLiteral("true") : condition;
    if (kind == DbKind::PostgreSQL) {
        execOn("create function " + name + "() returns trigger as $$ begin if " + when +
               " then raise exception 'refused'; end if; if TG_OP = 'DELETE' then return old; end if;"
               " return new; end $$ language plpgsql");
        execOn("create trigger " + name + " before " + event + " on " + table +
               " for each row execute function " + name + "()");
        return;
    }
    const QString connection = QStringLiteral("refuse_") + name;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        raw.setDatabaseName(sqliteFile);
        if (!raw.open())
            throw std::runtime_error(raw.lastError().text().toStdString());
        QSqlQuery q(raw);
        if (!q.exec("create trigger " + name + " before " + event + " on " + table + " when " + when +
                    " begin select raise(abort, 'refused'); end"))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(connection);
}
