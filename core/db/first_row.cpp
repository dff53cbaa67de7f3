#include "core/db/first_row.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/statement_cache.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A field's value as TField::AsString gives it: a real number at its shortest, a byte array as UTF-8,
// trailing blanks and control characters cut.
QString asString(const QVariant& v) {
    QString text;
    if (v.isNull())
        return text;
    if (v.metaType().id() == QMetaType::Double)
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    else if (v.metaType().id() == QMetaType::QByteArray)
        text = QString::fromUtf8(v.toByteArray());
    else
        text = v.toString();
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].unicode() <= ' ')
        --n;
    text.truncate(n);
    return text;
}
} // namespace

bool First_Row_Texts(const TQZRZQQuery& query, const QStringList& fields, QStringList* texts) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    TQZRZQDBConnection* db =
        z && query.DatabaseNumber() >= 0 ? z->databaseByNumber(query.DatabaseNumber()) : nullptr;
    if (!db)
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("The query is not bound to a database"));
    DbBinding binding(db);
    if (!binding.isValid())
        throw DbError(DbError::Kind::Busy, QStringLiteral("Can not find connection in non critical section"));
    QSqlDatabase conn = binding.database();
    const QString sql = query.sqlText();
    Dialect::countStatement();
    // A query bound to no database until the statement runs, as the dataset's own.
    QSqlQuery own(static_cast<QSqlResult*>(nullptr));
    QSqlQuery& q = Dialect::execPrepared(conn, sql, {}, own);
    // A statement of its own ends with it; one kept on the connection is finished here.
    const auto finish = [&q, &own] {
        if (&q != &own)
            q.finish();
    };
    if (!q.next()) {
        const QSqlError failure = q.lastError();
        finish();
        if (failure.isValid() && failure.type() != QSqlError::NoError)
            throw Dialect::toDbError(conn, failure, sql);
        return false;
    }
    // Names matched as the dataset's fieldIndex matches them: blanks and case aside, the first field of
    // a name.
    const QSqlRecord rec = q.record();
    QStringList out;
    out.reserve(fields.size());
    for (const QString& name : fields) {
        const QString wanted = name.trimmed().toUpper();
        int index = -1;
        for (int i = 0; i < rec.count() && index < 0; ++i)
            if (rec.fieldName(i).toUpper() == wanted)
                index = i;
        if (index < 0) {
            finish();
            throw DbError(DbError::Kind::NoSuchField, QStringLiteral("Field '%1' not found").arg(name));
        }
        out.append(asString(q.value(index)));
    }
    finish();
    *texts = std::move(out);
    return true;
}
