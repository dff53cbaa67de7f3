/*
 * Keeps the item group tree in XQ_ITEM_GROUPS: its root record, new groups, changed defaults and
 * the removal of a whole branch. The root is an ordinary row with a blank code, whose object
 * columns hold a range of table ids instead. Groups_Table_Range and Save_Groups_Root both go
 * through Read_Groups_Root, so they agree on which row that is. Changes to a branch are handed to
 * the tree-wide writers, with Delete_Item_Group clearing dependent rows first in one transaction.
 */
#include "masterdata/items/item_groups.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/items/item_rows.h"
#include "core/items/item_writes.h"
#include "core/runtime/translate.h"

namespace {

// In ASCII order "!" follows directly after the blank, so the comparison finds a blank code
// without relying on how many blanks are stored.
const QString rootWhere = QStringLiteral(" WHERE GROUP_CODE < '!'");

// Asks a query bound to database 0 for its kind, without running a statement, so that literals are
// written in that database's form.
DbKind mainKind() {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    return q.dbKind();
}

void exec(const QString& sql, const QList<std::pair<const char*, QVariant>>& params) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    for (const auto& [name, value] : params)
        q.ParamByName(QString::fromLatin1(name)).setValue(value);
    q.ExecSQL();
}

} // namespace

// Returns a piece of SQL with the code already in it as a literal, so there is no parameter to
// bind. For "AB", INSTR gives 1 in "ABC" and passes, but 2 in "CAB" and fails.
QString Code_Begins_With(const QString& column, const QString& code) {
    return Sql_Trn(QStringLiteral("INSTR"), {column, Dialect::literal(mainKind(), code.trimmed()), 1}) +
           QStringLiteral(" = 1");
}

std::optional<GroupsRoot> Read_Groups_Root() {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(
        QStringLiteral("SELECT DESCRIPTION, NEXT_KEY_LEN, NEXT_SELECT_FROM_TAB, OBJECT_NO, OBJECT_TYPE "
                       "FROM XQ_ITEM_GROUPS") +
        rootWhere);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    GroupsRoot r;
    r.description = q.Fields(0).AsString();
    r.nextKeyLen = int(q.Fields(1).AsInteger());
    r.nextSelectFromTab = int(q.Fields(2).AsInteger());
    // In the root row OBJECT_NO and OBJECT_TYPE carry the first and last table id; in other groups
    // the same columns hold the object number and type.
    r.fromTable = int(q.Fields(3).AsInteger());
    r.toTable = int(q.Fields(4).AsInteger());
    return r;
}

void Save_Groups_Root(const GroupsRoot& root) {
    const SqlRow values = {{QStringLiteral("DESCRIPTION"), root.description},
                           {QStringLiteral("NEXT_KEY_LEN"), root.nextKeyLen},
                           {QStringLiteral("NEXT_SELECT_FROM_TAB"), root.nextSelectFromTab},
                           {QStringLiteral("OBJECT_NO"), root.fromTable},
                           {QStringLiteral("OBJECT_TYPE"), root.toTable}};
    // The read decides between update and insert, so saving again changes the existing root rather
    // than adding a second one.
    if (Read_Groups_Root())
        Update_Item_Groups_Root(values);
    else
        Insert_Item_Groups_Root(values);
}

TableRange Groups_Table_Range() {
    TableRange range;
    if (const std::optional<GroupsRoot> root = Read_Groups_Root()) {
        range.from = root->fromTable;
        // A 0 here means no upper limit was stored, so the range keeps its own default end. The
        // lower end is taken as it is, and without a root both defaults stay.
        if (root->toTable != 0)
            range.to = root->toTable;
    }
    return range;
}

QString Insert_Item_Group(const NewGroup& g) {
    const QString father = g.fatherCode.trimmed();
    // The father's code is trimmed so that no blank lands inside the new one: "AB " and "007" give
    // "AB007". The local code is used as passed, so it must already have its level's length.
    const QString code = father + g.localCode;
    Insert_Item_Group_Row(
        {{QStringLiteral("GROUP_CODE"), code},
         {QStringLiteral("LOCAL_CODE"), g.localCode},
         {QStringLiteral("FATHER_CODE"), father},
         {QStringLiteral("DESCRIPTION"), g.description},
         {QStringLiteral("NEXT_KEY_LEN"), g.nextKeyLen},
         {QStringLiteral("OBJECT_TYPE"), g.objectType},
         {QStringLiteral("OBJECT_NO"), g.objectNo},
         {QStringLiteral("NEXT_SELECT_FROM_TAB"), g.nextSelectFromTab},
         {QStringLiteral("NEXT_IS_ITEM"), g.nextIsItem ? QStringLiteral("T") : QStringLiteral("F")},
         {QStringLiteral("GRP_TAX_CODE"), g.taxCode},
         {QStringLiteral("GRP_TRNS_GRP_C"), g.trnsGrpC},
         {QStringLiteral("GRP_TRNS_GRP_T"), g.trnsGrpT}});
    return code;
}

QStringList Cascade_Group_Defaults(const QString& groupCode, const GroupDefaults& before,
                                   const GroupDefaults& after) {
    QStringList failures;
    const auto cascade = [&](int oldValue, int newValue, GroupTreeColumn column) {
        // An unchanged value is not written at all, so saving a group without changes leaves its
        // tree untouched.
        if (oldValue != newValue)
            Replace_In_Group_Tree(groupCode, column, oldValue, newValue);
    };
    // Turns a database error into a translated message and lets the following steps run, so one
    // failed column does not hold back the others.
    const auto reported = [&](const char* message, auto&& step) {
        try {
            step();
        } catch (const DbError&) {
            failures << Translate_Word(QString::fromLatin1(message));
        }
    };
    reported("Object Number should be a valid integer",
             [&] { cascade(before.objectNo, after.objectNo, GroupTreeColumn::ObjectNo); });
    reported("Transportation Code for Customer should be a valid integer",
             [&] { cascade(before.trnsGrpC, after.trnsGrpC, GroupTreeColumn::TransportGroupC); });
    reported("Transportation Code for Transporter should be a valid integer",
             [&] { cascade(before.trnsGrpT, after.trnsGrpT, GroupTreeColumn::TransportGroupT); });
    // Runs outside the reporting wrapper: a DbError here reaches the caller in place of the list
    // of failures, after the three earlier steps have run.
    cascade(before.objectType, after.objectType, GroupTreeColumn::ObjectType);
    return failures;
}

void Delete_Item_Group(const QString& groupCode) {
    const QString code = groupCode.trimmed();
    // A blank code is the root's, so the root and the tree under it cannot be deleted through this
    // call.
    if (code.isEmpty())
        return;
    const QString tree = Item_Group_Tree_With();
    // Relies on the TREE name that the prefix from Item_Group_Tree_With defines, so it works only
    // in a statement that starts with that prefix and binds CODE.
    const QString items = QStringLiteral("(SELECT ITEM_CODE FROM ") + Item_Row_Shape().table() +
                          QStringLiteral(" WHERE GROUP_CODE IN (SELECT CODE FROM TREE))");
    // Opened on database 0, the one exec uses, so the three deletions are committed together or,
    // if one throws, the commit is not reached.
    DbTransaction tx(0);
    // The assemble and include rows go first because they are found through the items and groups
    // of the tree; once those rows are gone, the subquery would no longer find them.
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEMS_ASSEMBLE WHERE ITMA_MAIN_ITEM_CODE IN ") + items,
         {{"CODE", code}});
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEMS_INCLUDE WHERE ITMI_MAIN_ITEM_CODE IN ") + items,
         {{"CODE", code}});
    Delete_Group_Tree_Rows(code);
    tx.commit();
}
