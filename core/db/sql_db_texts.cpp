// The SQL texts of the database object: loading each connection's SQL translation file, and routing
// named texts and date texts by database number.

#include "core/db/db.h"
#include "core/runtime/log.h"
#include "core/db/sql_text.h"

#include <QFile>

void TQZRZQDBConnection::Load_Sql_Trn_File() {
    Clear_Sql_Trn_List(FSql_Trn_List);
    QFile file(Sql_trn_file_name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Show_Msg(QStringLiteral("Sql Tran file not found : ") + Sql_trn_file_name);
        return;
    }
    Fill_Sql_Trn_List(FSql_Trn_List, Parse_Sql_Trn_Text(QString::fromUtf8(file.readAll())));
}

QString TZQ_DATABASE_OBJECT::trn_sql(const QString& name, const QVariantList& values, int dbNumber) {
    TQZRZQDBConnection* db = databaseByNumber(dbNumber);
    if (!db)
        return QString();
    const QString text = Find_Sql_Trn(db->FSql_Trn_List, name);
    if (text.isEmpty())
        return QString();
    return Fill_Sql_Placeholders(Expand_Sql_Macros(text), values);
}

QString TZQ_DATABASE_OBJECT::Trn_Sql_Date(int dbNumber, DateTime date) {
    TQZRZQDBConnection* db = databaseByNumber(dbNumber);
    if (!db)
        return QString();
    // The offset is the global object's, whichever database the date is for.
    return Format_Sql_Date(Find_Sql_Trn(db->FSql_Trn_List, QStringLiteral("DATE")), date, Db_date_offset);
}

QString TZQ_DATABASE_OBJECT::Trn_Sql_float(int dbNumber, double value) const {
    return Sql_Float(dbNumber, value);
}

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
