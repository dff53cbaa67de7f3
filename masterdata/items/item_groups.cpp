#include "masterdata/items/item_groups.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/translate.h"

namespace {

const QString rootWhere = QStringLiteral(" WHERE GROUP_CODE < '!'");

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

// The group and the tree below it, by FATHER_CODE: a group beside it that only shares a prefix
// (group 01 beside 012, possible after a father's length changed) is not below it.
QString groupTree() {
    return QStringLiteral(
        "WITH RECURSIVE TREE (CODE) AS (SELECT GROUP_CODE FROM XQ_ITEM_GROUPS WHERE GROUP_CODE = :CODE "
        "UNION SELECT G.GROUP_CODE FROM XQ_ITEM_GROUPS G JOIN TREE T ON G.FATHER_CODE = T.CODE "
        "WHERE G.GROUP_CODE >= '!') ");
}

} // namespace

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
    r.fromTable = int(q.Fields(3).AsInteger());
    r.toTable = int(q.Fields(4).AsInteger());
    return r;
}

void Save_Groups_Root(const GroupsRoot& root) {
    const QList<std::pair<const char*, QVariant>> values = {{"DESCR", root.description},
                                                            {"NKL", root.nextKeyLen},
                                                            {"NSFT", root.nextSelectFromTab},
                                                            {"FROM_T", root.fromTable},
                                                            {"TO_T", root.toTable}};
    if (Read_Groups_Root())
        exec(QStringLiteral("UPDATE XQ_ITEM_GROUPS SET DESCRIPTION = :DESCR, NEXT_KEY_LEN = :NKL, "
                            "NEXT_SELECT_FROM_TAB = :NSFT, OBJECT_NO = :FROM_T, OBJECT_TYPE = :TO_T") +
                 rootWhere,
             values);
    else
        exec(QStringLiteral("INSERT INTO XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, "
                            "NEXT_KEY_LEN, NEXT_SELECT_FROM_TAB, OBJECT_NO, OBJECT_TYPE) "
                            "VALUES ('', '', '', :DESCR, :NKL, :NSFT, :FROM_T, :TO_T)"),
             values);
}

TableRange Groups_Table_Range() {
    TableRange range;
    if (const std::optional<GroupsRoot> root = Read_Groups_Root()) {
        range.from = root->fromTable;
        if (root->toTable != 0)
            range.to = root->toTable;
    }
    return range;
}

QString Insert_Item_Group(const NewGroup& g) {
    const QString father = g.fatherCode.trimmed();
    const QString code = father + g.localCode;
    exec(QStringLiteral(
             "INSERT INTO XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, "
             "NEXT_KEY_LEN, OBJECT_TYPE, OBJECT_NO, NEXT_SELECT_FROM_TAB, NEXT_IS_ITEM, GRP_TAX_CODE, "
             "GRP_TRNS_GRP_C, GRP_TRNS_GRP_T) VALUES (:CODE, :LOCAL, :FATHER, :DESCR, :NKL, :OTYPE, "
             ":ONO, :NSFT, :NII, :TAX, :TC, :TT)"),
         {{"CODE", code},
          {"LOCAL", g.localCode},
          {"FATHER", father},
          {"DESCR", g.description},
          {"NKL", g.nextKeyLen},
          {"OTYPE", g.objectType},
          {"ONO", g.objectNo},
          {"NSFT", g.nextSelectFromTab},
          {"NII", g.nextIsItem ? QStringLiteral("T") : QStringLiteral("F")},
          {"TAX", g.taxCode},
          {"TC", g.trnsGrpC},
          {"TT", g.trnsGrpT}});
    return code;
}

QStringList Cascade_Group_Defaults(const QString& groupCode, const GroupDefaults& before,
                                   const GroupDefaults& after) {
    QStringList failures;
    const auto cascade = [&](int oldValue, int newValue, const char* groupColumn, const char* itemColumn) {
        if (oldValue == newValue)
            return;
        const QList<std::pair<const char*, QVariant>> values = {
            {"NEW_V", newValue}, {"OLD_V", oldValue}, {"CODE", groupCode.trimmed()}};
        exec(groupTree() + QStringLiteral("UPDATE XQ_ITEM_GROUPS SET %1 = :NEW_V WHERE %1 = :OLD_V AND "
                                          "GROUP_CODE IN (SELECT CODE FROM TREE)")
                               .arg(QLatin1String(groupColumn)),
             values);
        if (itemColumn)
            exec(groupTree() + QStringLiteral("UPDATE XQ_ITEMS SET %1 = :NEW_V WHERE %1 = :OLD_V AND "
                                              "GROUP_CODE IN (SELECT CODE FROM TREE)")
                                   .arg(QLatin1String(itemColumn)),
                 values);
    };
    const auto reported = [&](const char* message, auto&& step) {
        try {
            step();
        } catch (const DbError&) {
            failures << Translate_Word(QString::fromLatin1(message));
        }
    };
    reported("Object Number should be a valid integer",
             [&] { cascade(before.objectNo, after.objectNo, "OBJECT_NO", "OBJECT_NO"); });
    reported("Transportation Code for Customer should be a valid integer",
             [&] { cascade(before.trnsGrpC, after.trnsGrpC, "GRP_TRNS_GRP_C", "ITM_TRNS_GRP_C"); });
    reported("Transportation Code for Transporter should be a valid integer",
             [&] { cascade(before.trnsGrpT, after.trnsGrpT, "GRP_TRNS_GRP_T", "ITM_TRNS_GRP_T"); });
    cascade(before.objectType, after.objectType, "OBJECT_TYPE", nullptr);
    return failures;
}

void Delete_Item_Group(const QString& groupCode) {
    const QString code = groupCode.trimmed();
    if (code.isEmpty())
        return;
    const QString tree = groupTree();
    const QString items =
        QStringLiteral("(SELECT ITEM_CODE FROM XQ_ITEMS WHERE GROUP_CODE IN (SELECT CODE FROM TREE))");
    DbTransaction tx(0);
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEMS_ASSEMBLE WHERE ITMA_MAIN_ITEM_CODE IN ") + items,
         {{"CODE", code}});
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEMS_INCLUDE WHERE ITMI_MAIN_ITEM_CODE IN ") + items,
         {{"CODE", code}});
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEMS WHERE GROUP_CODE IN (SELECT CODE FROM TREE)"),
         {{"CODE", code}});
    exec(tree + QStringLiteral("DELETE FROM XQ_ITEM_GROUPS WHERE GROUP_CODE IN (SELECT CODE FROM TREE)"),
         {{"CODE", code}});
    tx.commit();
}
