/*
 * Checks and saves the panel of a batch book, sets the status of its items, and builds the SQL
 * that lists and searches them. Saving functions answer with a message, where an empty string
 * means done. Both list queries start from itemsSelect, which ends inside its where clause, so
 * conditions must be appended with "and" and the order comes last. Panel fields arrive as text and
 * are parsed here before anything is written.
 */
#include "production/recipes/batch_books.h"

#include "core/books/mix_book_writes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/items/item_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/types/format_settings.h"
#include "production/recipes/recipe_store.h"

#include <cmath>
#include <optional>

namespace {

// The group no user belongs to.
constexpr int kNobodysGroup = -9999;
// Item statuses.
constexpr int kItemStatuses = 3005;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// For fields that may stay blank: text that is no whole number becomes 0 and is not reported.
int wholeOrZero(const QString& text) {
    return parseWholeNumber(text).value_or(0);
}

// The query is never opened; it is only pointed at database 0 to learn its kind, which decides how
// a literal is written.
DbKind mainKind() {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    return q.dbKind();
}

// The item rows of the book's general scope with what the list shows of each.
QString itemsSelect(int book) {
    // Each selected name is followed by a blank, so a title click sorts by the name itself and not
    // by where a join compares it.
    return str("select BBI_ITEM_CODE , I.DESCRIPTION as ITEM_DESC , V.DESCRIPTION as STATUS_DESC , "
               "BBI_LAST_MODIF_DATE , "
               "BBI_LAST_VER , case when M.BBM_ITEM_CODE is null then '' "
               "when coalesce(M.BBM_BASE_ITEM, '') = '' then 'X' "
               "else M.BBM_BASE_ITEM || '-' || coalesce(B.DESCRIPTION, '') end as MIX , "
               "BBI_BOOK_NO , BBI_CUST_CODE , BBI_SITE_NUMBER , BBI_PLANT , BBI_BATCH_UNIT , BBI_STATUS "
               "from XQ_BATCH_BOOK_ITEMS join %3 I on I.ITEM_CODE = BBI_ITEM_CODE "
               "left join XQVALUES V on V.TABLEID = %1 and V.LINEID = BBI_STATUS "
               "left join XQ_BBK_MIX_TICKETS M on M.BBM_BOOK_NO = BBI_BOOK_NO and M.BBM_CUST_CODE = "
               "BBI_CUST_CODE and M.BBM_SITE_NUMBER = BBI_SITE_NUMBER and M.BBM_ITEM_CODE = BBI_ITEM_CODE "
               "and M.BBM_PLANT = BBI_PLANT and M.BBM_BATCH_UNIT = BBI_BATCH_UNIT and M.BBM_VER_NO = "
               "BBI_LAST_VER "
               "left join %3 B on B.ITEM_CODE = M.BBM_BASE_ITEM "
               "where BBI_BOOK_NO = %2 and BBI_PLANT = 0 and BBI_BATCH_UNIT = 0")
        .arg(kItemStatuses)
        .arg(book)
        .arg(Item_Row_Shape().table());
}

// The INSTR condition of one search text, or empty for none.
QString searchCondition(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("*"))
        return {};
    // A leading star means anywhere in the column, otherwise the text must start it: "*SAND"
    // becomes INSTR > 0 and "SAND" becomes INSTR = 1. A star alone sets no condition.
    const bool anywhere = t.startsWith(QLatin1Char('*'));
    const QString wanted = anywhere ? t.mid(1) : t;
    return Sql_Trn(str("INSTR"), {column, Dialect::literal(mainKind(), wanted), 1}) +
           (anywhere ? str(" > 0") : str(" = 1"));
}

} // namespace

// The field "12" gives 12. A blank or unreadable field gives 0, or with strict the group that
// shuts everyone out.
int Book_Panel_Group(const QString& field, bool strict) {
    if (const auto group = parseWholeNumber(field); group && !field.trimmed().isEmpty())
        return *group;
    return strict ? kNobodysGroup : 0;
}

QString Save_Batch_Book(const BatchBookPanel& p, bool isNew) {
    // Only a change to an existing book needs the group right; a new one has no such check.
    if (!isNew && !Is_User_In_Group(Book_Panel_Group(p.group, false)))
        return str("No Right To Update Or Delete!");
    const auto code = parseWholeNumber(p.code);
    if (!code || p.code.trimmed().isEmpty())
        return str("Incorrect Code");
    if (p.status.trimmed().isEmpty())
        return str("Status Is Missing");
    const auto group = parseWholeNumber(p.group);
    // The rights check above reads a blank group as 0; here it is refused, so no book is stored
    // without a group.
    if (!group || p.group.trimmed().isEmpty())
        return str("Responsible Group Is Missing");
    BatchBookRow row;
    row.number = *code;
    row.description = p.description.trimmed();
    row.status = wholeOrZero(p.status);
    row.gradeType = wholeOrZero(p.gradeType);
    row.responsibleGroup = *group;
    row.lastModification = Now();
    // Runs over the panel's entries, so the row must hold at least as many.
    for (size_t i = 0; i < p.returnedModif.size(); ++i)
        row.returnedModif[i] = wholeOrZero(p.returnedModif[i]);
    if (isNew) {
        // Looked up only for a new book, so an insert does not meet a code already in use.
        if (Read_Batch_Book(*code))
            return str("Book Exist");
        Insert_Batch_Book(row);
    } else {
        Update_Batch_Book(row);
    }
    return {};
}

// Counts items of any customer, plant or batch unit, not just those the list shows.
bool Batch_Book_Has_Items(int book) {
    return !Open_Sql(str("select BBI_BOOK_NO from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B"), {{"B", book}})
                ->Eof();
}

QString Batch_Book_Items_Sql(int book, bool baseOnly) {
    QString sql = itemsSelect(book);
    // Keeps items whose last version has a mix with no base item, the ones the MIX column shows as
    // 'X'.
    if (baseOnly)
        sql += str(" and M.BBM_ITEM_CODE is not null and coalesce(M.BBM_BASE_ITEM, '') = ''");
    return sql + str(" order by BBI_ITEM_CODE");
}

QString Batch_Book_Search_Sql(int book, const QString& code, const QString& description) {
    // An empty result means there is nothing to search for. A star is not blank, so "*" lists the
    // whole book.
    if (code.trimmed().isEmpty() && description.trimmed().isEmpty())
        return {};
    QString sql = itemsSelect(book);
    const QString byCode = searchCondition(str("BBI_ITEM_CODE"), code);
    const QString byDesc = searchCondition(str("I.DESCRIPTION"), description);
    for (const QString& c : {byCode, byDesc})
        if (!c.isEmpty())
            sql += str(" and ") + c;
    // Sorted by description when that is the only condition or holds just a star: code "12" with
    // description "*" filters by code yet sorts by description, while "12" with "sand" sorts by
    // code.
    const bool byDescription =
        description.trimmed() == QLatin1String("*") || (byCode.isEmpty() && !byDesc.isEmpty());
    return sql + (byDescription ? str(" order by I.DESCRIPTION") : str(" order by BBI_ITEM_CODE"));
}

// Looks only at rows of customer 0; the site number is not restricted.
bool Batch_Book_Item_Exists(int book, const QString& item, int plant, int batchUnit) {
    return !Open_Sql(
                str("select BBI_BOOK_NO from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B and "
                    "BBI_CUST_CODE = 0 and BBI_ITEM_CODE = :I and BBI_PLANT = :P and BBI_BATCH_UNIT = :U"),
                {{"B", book}, {"I", item.trimmed()}, {"P", plant}, {"U", batchUnit}})
                ->Eof();
}

QString Update_Batch_Book_Item(int book, const QString& item, int status, const QString& panelGroup) {
    if (!Is_User_In_Group(Book_Panel_Group(panelGroup, false)))
        return str("No Right To Update Or Delete!");
    // The zeros address the item's general row, not one for a particular plant or batch unit.
    Set_Batch_Book_Item_Status({book, 0, 0, item.trimmed(), 0, 0}, status, Today());
    return {};
}
