/*
 * Composes the SQL texts behind the item picker's lists and runs none of them. The functions
 * choose a text by their arguments, turn codes and typed text into literals through quoted(), take
 * the item table's name from items() and add the unit filter in the form that fits its place. A
 * caller's order column goes through orderColumn(), so it can only become DESCRIPTION or the code
 * column. Group texts for the top level are named texts; those for lower levels are composed here.
 * Picker_By_Client_Sql leaves parameters for its caller to bind.
 */
#include "masterdata/items/item_picker_sql.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/items/item_rows.h"
#include "core/services/contract_service.h"

namespace {

// The query object is there only to learn the kind of database 0, since literals are spelled
// differently from one database to another. The result already carries its quotes, so the texts
// below put it in bare.
QString quoted(const QString& text) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    return Dialect::literal(q.dbKind(), text);
}

const QString& items() {
    return Item_Row_Shape().table();
}

// The where-clause of the unit filter in the spelling each list uses.
QString unitWhere(int unitCode) {
    return unitCode == 1   ? QStringLiteral(" where ITM_UNIT_CODE = 0 ")
           : unitCode == 2 ? QStringLiteral(" where ITM_UNIT_CODE > 0 ")
                           : QString();
}
// Ends in "and", so it must stand directly before another condition, whereas unitWhere is a whole
// clause that can close a statement. Filter 0 gives an empty text in both, which leaves the
// statement valid.
QString unitAnd(int unitCode) {
    return unitCode == 1   ? QStringLiteral(" ITM_UNIT_CODE = 0 and ")
           : unitCode == 2 ? QStringLiteral(" ITM_UNIT_CODE > 0 and ")
                           : QString();
}

// Order columns are program texts, never typed: anything else falls back to the code.
QString orderColumn(const QString& column, const QString& fallback) {
    return column.compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("DESCRIPTION")
               : fallback;
}

} // namespace

// At the top level the named text receives only the order column, so the unit filter plays no part
// there. Below it, filter 2 yields "where OBJECT_TYPE > 0 and (FATHER_CODE = ...)" and filter 1
// adds no condition.
QString Picker_Groups_Sql(const QString& father, int unitCode, const QString& orderBy) {
    const QString order = orderColumn(orderBy, QStringLiteral("GROUP_CODE"));
    if (father.trimmed().isEmpty())
        return Sql_Trn(QStringLiteral("Frm_Select_item_u_1"), {order});
    // The values go in through a single arg call, which does not search inserted text for further
    // place markers. With chained calls a father code containing "%3" would be altered.
    return QStringLiteral("select * from XQ_ITEM_GROUPS where %1(FATHER_CODE = %2) order by %3")
        .arg(unitCode == 2 ? QStringLiteral("OBJECT_TYPE > 0 and ") : QString(), quoted(father.trimmed()),
             order);
}

QString Picker_Father_Sql(const QString& father, int unitCode) {
    if (father.trimmed().isEmpty())
        return Sql_Trn(QStringLiteral("Frm_Select_item_u_2"), {});
    return QStringLiteral("select * from XQ_ITEM_GROUPS where %1(GROUP_CODE = %2)")
        .arg(unitCode == 2 ? QStringLiteral("OBJECT_TYPE > 0 and ") : QString(), quoted(father.trimmed()));
}

QString Picker_Group_Items_Sql(const QString& groupCode, int unitCode, const QString& orderBy) {
    return QStringLiteral("select * from %1 where %2GROUP_CODE = %3 order by %4")
        .arg(items(), unitAnd(unitCode), quoted(groupCode.trimmed()),
             orderColumn(orderBy, QStringLiteral("ITEM_CODE")));
}

QString Picker_All_Items_Sql(int unitCode) {
    return QStringLiteral("Select * from ") + items() + QLatin1Char(' ') + unitWhere(unitCode);
}

QString Picker_Search_Sql(const ItemSearch& s) {
    QString text = s.text.trimmed();
    if (text.isEmpty())
        return QString();
    // A lone star needs no text condition. An alias search does not take this way out, because its
    // rows must still be tied to the customer and site.
    if (text == QLatin1String("*") && !s.byAlias)
        return Picker_All_Items_Sql(s.unitCode);
    // "*ab" matches anywhere, any other text at the start.
    QString test = QStringLiteral(" = 1 ");
    // INSTR gives the position of the text, counted from 1. "ab" must be found at position 1, so
    // the test stays "= 1"; "*ab" loses its star and is searched as "ab" with "> 0", which accepts
    // any position.
    if (text.startsWith(QLatin1Char('*'))) {
        text.remove(0, 1);
        test = QStringLiteral(" > 0 ");
    }
    // Upper-cases the column and the typed text together; changing only one of them would lose
    // matches between differently written words.
    const auto match = [&](const QString& column, bool upper) {
        return Sql_Trn(QStringLiteral("INSTR"), {upper ? QStringLiteral("UPPER(%1)").arg(column) : column,
                                                 quoted(upper ? text.toUpper() : text), 1}) +
               test;
    };
    // The arg calls end before match() is appended, so a typed "%1" or "%2" stays part of the
    // search text instead of being taken for a place marker.
    if (s.byAlias)
        return QStringLiteral("select * from %1,XQ_ITEM_ALIAS where ITEM_CODE = ITA_ITEM_CODE "
                              " and ITA_CUST_CODE = %2 and ITA_SITE_NUMBER = %3 and ")
                   .arg(items())
                   .arg(s.custCode)
                   .arg(s.siteCode) +
               match(QStringLiteral("ITA_ITEM_DESCRIPTION"), s.caseSensitive) +
               (s.unitCode == 1   ? QStringLiteral(" and ITM_UNIT_CODE = 0")
                : s.unitCode == 2 ? QStringLiteral(" and ITM_UNIT_CODE > 0 ")
                                  : QString()) +
               QStringLiteral(" order by ITA_ITEM_DESCRIPTION");
    // For a code only the typed text is upper-cased, while ITEM_CODE is compared as stored;
    // caseSensitive has no influence here.
    const QString condition = s.byCode ? Sql_Trn(QStringLiteral("INSTR"),
                                                 {QStringLiteral("ITEM_CODE"), quoted(text.toUpper()), 1}) +
                                             test
                                       : match(QStringLiteral("DESCRIPTION"), s.caseSensitive);
    return QStringLiteral("Select * from ") + items() + QStringLiteral(" where ") + unitAnd(s.unitCode) +
           condition +
           (s.byCode ? QStringLiteral(" order by DESCRIPTION") : QStringLiteral(" order by ITEM_CODE"));
}

QString Picker_Alias_Sql(int custCode, int siteCode, int unitCode) {
    return QStringLiteral("select * from %1,XQ_ITEM_ALIAS where ITEM_CODE = ITA_ITEM_CODE "
                          " and ITA_CUST_CODE = %2 and ITA_SITE_NUMBER = %3")
               .arg(items())
               .arg(custCode)
               .arg(siteCode) +
           (unitCode == 1   ? QStringLiteral(" and ITM_UNIT_CODE = 0")
            : unitCode == 2 ? QStringLiteral(" and ITM_UNIT_CODE<>0 ")
                            : QString()) +
           QStringLiteral(" order by ITA_ITEM_DESCRIPTION");
}

// Works in steps: base is the site's price list, mains are the items that include something from
// it, and the union adds what those mains include. If the list holds B, and A includes B and C,
// the result is A, B and C. A listed item that no other item includes, and that includes no listed
// item, does not appear. The outer DISTINCT is needed because UNION ALL keeps an item reached by
// several ways.
QString Picker_By_Client_Sql() {
    return QStringLiteral("WITH base AS (") + Contract_Service().Site_Contract_Items_Sql() +
           QStringLiteral(
               "), "
               "mains AS (SELECT DISTINCT m.ITMI_MAIN_ITEM_CODE FROM XQ_ITEMS_INCLUDE m "
               "JOIN base b ON b.PRC_ITEM = m.ITMI_INCLUDED_ITEM) "
               "SELECT DISTINCT ITEM_CODE, DESCRIPTION, GROUP_CODE FROM ("
               "SELECT im.ITEM_CODE AS ITEM_CODE, im.DESCRIPTION AS DESCRIPTION, im.GROUP_CODE AS GROUP_CODE "
               "FROM mains ms JOIN %1 im ON im.ITEM_CODE = ms.ITMI_MAIN_ITEM_CODE "
               "UNION ALL SELECT inc.ITMI_INCLUDED_ITEM AS ITEM_CODE, ii.DESCRIPTION AS DESCRIPTION, "
               "ii.GROUP_CODE AS GROUP_CODE FROM mains ms "
               "JOIN XQ_ITEMS_INCLUDE inc ON inc.ITMI_MAIN_ITEM_CODE = ms.ITMI_MAIN_ITEM_CODE "
               "JOIN %1 ii ON ii.ITEM_CODE = inc.ITMI_INCLUDED_ITEM) x ORDER BY DESCRIPTION")
               .arg(items());
}
