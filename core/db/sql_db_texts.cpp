#include "core/db/sql_db_texts.h"

#include "core/db/db_connection.h"
#include "core/db/sql_text.h"

QString Sql_Trn(const QString& name, const QVariantList& values, int dbNumber) {
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    return db ? db->trn_sql(name, values, dbNumber) : QString();
}

QString Sql_Date(int dbNumber, DateTime date) {
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    return db ? db->Trn_Sql_Date(dbNumber, date) : QString();
}

QString Expand_Sql_Macros(const QString& text) {
    // Macro dates are always written for the main database, whatever database the text is for.
    return Expand_Sql_Macros_With(text, [](DateTime d) { return Sql_Date(0, d); });
}
