/*
 * Maps BatchBookRow to and from its table row. Insert and update build their values from one
 * shared column list, so a field added there reaches both; the read names its columns itself and
 * has to be extended separately. The key column is kept apart from the values.
 */
#include "engines/batch/batch_book_rows.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

namespace {

// Slot order is the contract with returnedModif: slot 2 is BBK_RET_MODIF_20, ages 20-30. Both
// loops run to the array's size, so enlarging the array without adding a name here would read past
// the end.
const char* const kReturnedColumns[] = {"BBK_RET_MODIF_0",  "BBK_RET_MODIF_10", "BBK_RET_MODIF_20",
                                        "BBK_RET_MODIF_30", "BBK_RET_MODIF_45", "BBK_RET_MODIF_60"};

SqlRow valueColumns(const BatchBookRow& row) {
    // A 95-character description is stored as its first 80, while the caller's row keeps all 95.
    // The constant 0 for the cement book also overwrites a stored value on update.
    SqlRow values = {{QStringLiteral("BBK_DESCRIPTION"), row.description.left(80)},
                     {QStringLiteral("BBK_STATUS"), row.status},
                     {QStringLiteral("BBK_GRADE_TYPE"), row.gradeType},
                     {QStringLiteral("BBK_RESPONSIBLE_GRP"), row.responsibleGroup},
                     {QStringLiteral("BBK_CEMENT_ADD_MODIF_BOOK"), 0},
                     {QStringLiteral("BBK_LAST_MODIFICATION"), row.lastModification.days()}};
    for (size_t i = 0; i < row.returnedModif.size(); ++i)
        values << qMakePair(QString::fromLatin1(kReturnedColumns[i]), QVariant(row.returnedModif[i]));
    return values;
}

// Because the number is only a key, an update cannot renumber a book.
SqlRow keyColumns(int book) {
    return {{QStringLiteral("BBK_NO"), book}};
}

} // namespace

std::optional<BatchBookRow> Read_Batch_Book(int book) {
    auto q = Open_Sql(QStringLiteral("select * from XQ_BATCH_BOOKS where BBK_NO = :B"), {{"B", book}});
    if (q->Eof())
        return std::nullopt;
    const auto i = [&q](const char* f) { return int(q->FieldByName(QLatin1String(f)).AsInteger()); };
    BatchBookRow r;
    r.number = book;
    r.description = q->FieldByName(QStringLiteral("BBK_DESCRIPTION")).AsString();
    r.status = i("BBK_STATUS");
    r.gradeType = i("BBK_GRADE_TYPE");
    r.responsibleGroup = i("BBK_RESPONSIBLE_GRP");
    // The date is stored as a floating day count, the counterpart of days() in valueColumns.
    r.lastModification = DateTime(q->FieldByName(QStringLiteral("BBK_LAST_MODIFICATION")).AsFloat());
    for (size_t k = 0; k < r.returnedModif.size(); ++k)
        r.returnedModif[k] = i(kReturnedColumns[k]);
    return r;
}

QString Batch_Book_List_Sql() {
    return QStringLiteral(
        "select BBK_NO as CODE, BBK_DESCRIPTION as NAME from XQ_BATCH_BOOKS where BBK_NO > 0");
}

void Insert_Batch_Book(const BatchBookRow& row) {
    Insert_Sql_Row(QStringLiteral("XQ_BATCH_BOOKS"), keyColumns(row.number) + valueColumns(row));
}

void Update_Batch_Book(const BatchBookRow& row) {
    Update_Sql_Row(QStringLiteral("XQ_BATCH_BOOKS"), valueColumns(row), keyColumns(row.number));
}

void Delete_Batch_Book_Row(int book) {
    Exec_Sql(QStringLiteral("delete from XQ_BATCH_BOOKS where BBK_NO = :B"), {{"B", book}});
}
