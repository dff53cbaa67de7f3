/*
 * Stores and reads batch-book recipes, with each version kept as one header row and its line rows
 * under a six-part scope. Scope queries share one key condition and one binding routine, so text
 * and parameters have to stay in step. Changes to an existing book first pass
 * May_Change_Batch_Book, and the writes then run in a transaction that counts only once committed.
 * Saving a recipe takes two calls: Save_Mix_Version writes the version and returns its number,
 * then Record_Mix_Version puts that number on the item row, from which Mix_History and
 * Copy_Batch_Book take the newest version.
 */
#include "production/recipes/recipe_store.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/types/format_settings.h"
#include "engines/batch/mix_comp_writes.h"

#include <cmath>

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// The scope's keys as bound values of a query whose text names them :B, :C, :S, :I, :P and :U.
QString scopeWhere(const char* prefix) {
    // The tables name their key columns alike apart from the prefix, and arg fills every %1 at
    // once: "BBM" gives BBM_BOOK_NO, BBM_CUST_CODE and so on.
    return QStringLiteral(
               "%1_BOOK_NO = :B and %1_CUST_CODE = :C and %1_SITE_NUMBER = :S and %1_ITEM_CODE = :I"
               " and %1_PLANT = :P and %1_BATCH_UNIT = :U")
        .arg(QLatin1String(prefix));
}

// Fractions and values beyond the int range become 0 rather than being rounded or cut: "12" gives
// 12, "12.5" gives 0. The range test must come before the cast, which is undefined for a double
// that does not fit.
int wholeOrZero(const QString& text) {
    double v = 0;
    if (!parseNumber(text, v) || v != std::floor(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return int(v);
}

double numberOrZero(const QString& text) {
    double v = 0;
    // The parse result decides, so whatever a failed parse may have left in v is not used.
    return parseNumber(text, v) ? v : 0;
}

void insertLine(const MixScope& scope, int version, const RecipeLine& l) {
    Insert_Mix_Comp_Row(scope, version, {l.rawMaterial, l.modifBook, l.quantity, l.maxDiffUp, l.maxDiffDown});
}

// A statement over one scope: binds the scope's keys, and the version where the text names :V.
std::unique_ptr<TQZRZQQuery> scopeQuery(const QString& sql, const MixScope& s, int version) {
    auto q = std::make_unique<TQZRZQQuery>();
    q->setSqlText(sql);
    q->ParamByName(str("B")).setAsInteger(s.book);
    q->ParamByName(str("C")).setAsInteger(s.customer);
    q->ParamByName(str("S")).setAsInteger(s.site);
    q->ParamByName(str("I")).setAsString(s.item);
    q->ParamByName(str("P")).setAsInteger(s.plant);
    q->ParamByName(str("U")).setAsInteger(s.batchUnit);
    // The six scope keys are bound every time, so the text must contain scopeWhere. The version is
    // bound only where the text names it, which lets openScope callers without a version leave the
    // argument out.
    if (sql.contains(str(":V")))
        q->ParamByName(str("V")).setAsInteger(version);
    return q;
}

std::unique_ptr<TQZRZQQuery> openScope(const QString& sql, const MixScope& s, int version = 0) {
    auto q = scopeQuery(sql, s, version);
    q->Open();
    return q;
}

// Lines of one version by their key: raw materials by code, then the modification books.
QList<RecipeLine> readLines(const MixScope& scope, int version) {
    QList<RecipeLine> lines;
    // Raw-material lines have modification book 0 and therefore sort first. As (book, raw
    // material) pairs, an example order is (0, 12), (0, 40), (3, 0).
    auto q = openScope(str("select * from XQ_BBK_MIX_COMP where ") + scopeWhere("BBC") +
                           str(" and BBC_VER_NO = :V order by BBC_MOD_BOOK, BBC_RM_CODE"),
                       scope, version);
    for (; !q->Eof(); q->Next()) {
        RecipeLine l;
        l.rawMaterial = int(q->FieldByName(str("BBC_RM_CODE")).AsInteger());
        l.modifBook = int(q->FieldByName(str("BBC_MOD_BOOK")).AsInteger());
        l.quantity = q->FieldByName(str("BBC_QNT")).AsFloat();
        l.maxDiffUp = q->FieldByName(str("BBC_MAX_DIFF_UP")).AsFloat();
        l.maxDiffDown = q->FieldByName(str("BBC_MAX_DIFF_DOWN")).AsFloat();
        lines << l;
    }
    return lines;
}

void writeVersion(const RecipeVersion& v) {
    const RecipeHeader& h = v.header;
    // Opens no transaction itself; the caller must hold one so that header and lines appear
    // together. The explanation is cut to 80 characters and the base item loses its outer blanks.
    Insert_Mix_Ticket_Row({Mix_Book_Key(h.scope), h.version, h.baseItem.trimmed(), h.weighOrder,
                           h.dischargeType, h.gradingSpec, h.maxTimeToReturn, h.activeDate, h.modifDate,
                           h.employee, h.explain.left(80)});
    for (const RecipeLine& l : v.lines)
        insertLine(v.header.scope, v.header.version, l);
}

} // namespace

RecipeHeader Recipe_Header_Of(TQZRZQQuery& q) {
    // Fields are fetched by name, so the statement must select all the columns named here, but
    // their order does not matter.
    const auto i = [&q](const char* f) { return int(q.FieldByName(str(f)).AsInteger()); };
    const auto t = [&q](const char* f) { return q.FieldByName(str(f)).AsString(); };
    const auto d = [&q](const char* f) { return DateTime(q.FieldByName(str(f)).AsFloat()); };
    RecipeHeader h;
    h.scope = {i("BBM_BOOK_NO"),   i("BBM_CUST_CODE"), i("BBM_SITE_NUMBER"),
               t("BBM_ITEM_CODE"), i("BBM_PLANT"),     i("BBM_BATCH_UNIT")};
    h.version = i("BBM_VER_NO");
    h.baseItem = t("BBM_BASE_ITEM");
    h.weighOrder = i("BBM_WEIGH_ORDER");
    h.dischargeType = i("BBM_DISCHARGE_TYPE");
    h.gradingSpec = i("BBM_GRD_SPEC");
    h.maxTimeToReturn = i("BBM_MAX_TIME_TO_RETURN");
    h.activeDate = d("BBM_ACTIVE_DATE");
    h.modifDate = d("BBM_MODIF_DATE");
    h.employee = i("BBM_EMPLOYEE");
    h.explain = t("BBM_EXPLAIN");
    return h;
}

bool May_Change_Batch_Book(int book) {
    const auto row = Read_Batch_Book(book);
    // No group can admit anybody to a book that is not there; only the rights of nobody logged in do.
    return Is_User_In_Group(row ? row->responsibleGroup : -9999);
}

int Newest_Mix_Version(const MixScope& scope) {
    auto q =
        openScope(str("select max(BBM_VER_NO) from XQ_BBK_MIX_TICKETS where ") + scopeWhere("BBM"), scope);
    // max() over no rows still returns one row holding null, so the null test is what catches an
    // empty scope. A scope whose only version is 0 gives 0 too; Scope_Has_Recipe tells the two
    // apart.
    return q->Eof() || q->Fields(0).IsNull() ? 0 : int(q->Fields(0).AsInteger());
}

bool Scope_Has_Recipe(const MixScope& scope) {
    return !openScope(str("select BBM_VER_NO from XQ_BBK_MIX_TICKETS where ") + scopeWhere("BBM"), scope)
                ->Eof();
}

std::optional<RecipeVersion> Load_Mix_Version(const MixScope& scope, int version) {
    auto q = openScope(str("select * from XQ_BBK_MIX_TICKETS where ") + scopeWhere("BBM") +
                           str(" and BBM_VER_NO = :V"),
                       scope, version);
    // The header alone decides whether a version exists: lines without one are not returned, while
    // a header without lines gives an empty list.
    if (q->Eof())
        return std::nullopt;
    RecipeVersion v;
    v.header = Recipe_Header_Of(*q);
    v.lines = readLines(scope, version);
    return v;
}

RecipeSaveResult Save_Mix_Version(const RecipeDraft& draft) {
    if (!May_Change_Batch_Book(draft.scope.book))
        return {RecipeWrite::NoRight, -1};
    RecipeVersion v;
    RecipeHeader& h = v.header;
    h.scope = draft.scope;
    // Editing version 3 writes version 4, whereas a new mix writes 0. Because the deletes below
    // start at this number, a new mix clears the whole scope and an edit keeps versions 0 to 3.
    h.version = draft.newMix ? 0 : draft.currentVersion + 1;
    h.baseItem = draft.baseItem;
    h.weighOrder = wholeOrZero(draft.weighOrder);
    h.dischargeType = draft.dischargeType;
    h.gradingSpec = draft.gradingSpec;
    h.maxTimeToReturn = wholeOrZero(draft.maxTimeToReturn);
    h.activeDate = draft.activeDate;
    h.modifDate = Now();
    h.employee = Current_User_Id();
    h.explain = draft.explain;
    for (const RecipeDraftLine& d : draft.lines)
        v.lines << RecipeLine{d.rawMaterial, d.modifBook, d.quantity, numberOrZero(d.maxDiffUp),
                              numberOrZero(d.maxDiffDown)};

    // The deletes and inserts must share this transaction, or a failed insert would leave the
    // scope without the versions just removed.
    DbTransaction tx;
    // Remains of later versions go first, so the new number starts clean.
    Delete_Mix_Tickets_From(Mix_Book_Key(h.scope), h.version);
    Delete_Mix_Comps_From(h.scope, h.version);
    writeVersion(v);
    tx.commit();
    // The item row is still unchanged here; the caller passes this number on to
    // Record_Mix_Version.
    return {RecipeWrite::Done, h.version};
}

RecipeWrite Record_Mix_Version(const MixScope& scope, int version, int status) {
    if (!May_Change_Batch_Book(scope.book))
        return RecipeWrite::NoRight;
    DbTransaction tx;
    Record_Batch_Book_Item(Mix_Book_Key(scope), version, status, Now());
    tx.commit();
    return RecipeWrite::Done;
}

QList<RecipeHeader> Mix_History(int book, int customer, int site, const QString& item) {
    QList<RecipeHeader> history;
    const MixScope scope{book, customer, site, item, 0, 0};
    auto last =
        openScope(str("select BBI_LAST_VER from XQ_BATCH_BOOK_ITEMS where ") + scopeWhere("BBI"), scope);
    // Without an item row there is no newest version to measure the older ones against.
    if (last->Eof())
        return history;
    // The comparison is strict, so with 3 as the recorded newest version only lower numbers are
    // listed. Versions active from the same moment are ordered by the higher number first.
    auto q = openScope(str("select * from XQ_BBK_MIX_TICKETS where ") + scopeWhere("BBM") +
                           str(" and BBM_VER_NO < :V order by BBM_ACTIVE_DATE desc, BBM_VER_NO desc"),
                       scope, int(last->Fields(0).AsInteger()));
    for (; !q->Eof(); q->Next())
        history << Recipe_Header_Of(*q);
    return history;
}

namespace {

// Every row held under the book's number: its items, recipe versions with their lines, and sources.
void deleteBookRows(int book) {
    // Runs inside the caller's transaction. The book's own row is left out because Copy_Batch_Book
    // has just inserted it when it calls this.
    Delete_Batch_Book_Items(book);
    Delete_Book_Mix_Tickets(book);
    Delete_Book_Mix_Comps(book);
    Delete_Book_Raw_Sources(book);
}

} // namespace

BookCopy Copy_Batch_Book(int fromBook, const BatchBookRow& newBook) {
    const int to = newBook.number;
    DbTransaction tx;
    // Leaves before anything has been written, so there is nothing to commit.
    if (Read_Batch_Book(to))
        return BookCopy::BookExists;
    BatchBookRow stored = newBook;
    stored.lastModification = Now();
    Insert_Batch_Book(stored);
    // Rows left under the new number by a book deleted long ago would mix with the copy.
    deleteBookRows(to);
    // Has to follow the cleanup above, which would otherwise delete the copied sources again.
    Copy_Book_Raw_Sources(fromBook, to);

    // Taken once, so that all copied recipes become active at the same moment.
    const double now = Now().days();
    auto items = Open_Sql(str("select * from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B and exists (select 1 "
                              "from %1 where ITEM_CODE = BBI_ITEM_CODE) order by BBI_CUST_CODE, "
                              "BBI_SITE_NUMBER, BBI_ITEM_CODE, BBI_PLANT, BBI_BATCH_UNIT")
                              .arg(Item_Row_Shape().table()),
                          {{"B", fromBook}});
    for (; !items->Eof(); items->Next()) {
        // Copied ahead of the recipe check, so an item whose newest version has no header still
        // arrives in the new book, just without a recipe.
        Copy_Batch_Book_Item(*items, to);
        const auto i = [&items](const char* f) { return int(items->FieldByName(str(f)).AsInteger()); };
        const MixScope scope{fromBook,
                             i("BBI_CUST_CODE"),
                             i("BBI_SITE_NUMBER"),
                             items->FieldByName(str("BBI_ITEM_CODE")).AsString(),
                             i("BBI_PLANT"),
                             i("BBI_BATCH_UNIT")};
        // Comes from the item row, not from the highest stored version: if the row says 4, version
        // 4 becomes version 0 of the copy, and a 5 that was saved but not yet recorded is passed
        // over.
        const int newest = i("BBI_LAST_VER");
        if (!Load_Mix_Version(scope, newest))
            continue;
        Copy_Mix_Ticket(Mix_Book_Key(scope), newest, to, DateTime(now));
        Copy_Mix_Comps(scope, newest, to);
    }
    tx.commit();
    return BookCopy::Copied;
}

RecipeWrite Delete_Batch_Book(int book) {
    // Must be asked before the delete, since the responsible group is read from the book's own
    // row.
    if (!May_Change_Batch_Book(book))
        return RecipeWrite::NoRight;
    DbTransaction tx;
    Delete_Batch_Book_Row(book);
    deleteBookRows(book);
    tx.commit();
    return RecipeWrite::Done;
}
