/*
 * Reads items from XQ_ITEMS into ItemRow values. The shape pairs column names with members once,
 * and the readers take their column list and row building from it, so a column added there reaches
 * them together. Lookups by code leave the statement to the shape; the group reader and the kept
 * reader write their own condition and build rows from an open query.
 */
#include "core/items/item_rows.h"

#include "core/db/kept_statements.h"
#include "core/db/sql_db_texts.h"

const RowShape<ItemRow>& Item_Row_Shape() {
    using R = ItemRow;
    // Built on the first call and shared from then on, so the reference stays valid for the life
    // of the program. The writers in item_writes.cpp pick their columns by these names, so
    // renaming one here means changing it there too.
    static const RowShape<R> shape(QStringLiteral("XQ_ITEMS"), {QStringLiteral("ITEM_CODE")},
                                   {
                                       {"ITEM_CODE", &R::itemCode},
                                       {"DESCRIPTION", &R::description},
                                       {"SHORT_DESCRIPTION", &R::shortDescription},
                                       {"OBJECT_NO", &R::objectNo},
                                       {"ITM_PRODUCTION_CODE", &R::productionCode},
                                       {"GROUP_CODE", &R::groupCode},
                                       {"ITM_UNIT_CODE", &R::unitCode},
                                       {"ITM_TAX_CODE", &R::taxCode},
                                       {"UN_TAXED", &R::unTaxed},
                                       {"ITM_BASE_FACTOR", &R::baseFactor},
                                       {"ITM_WEIGH_ON_EXIT", &R::weighOnExit},
                                       {"ITM_WEIGH_ON_ENTRY", &R::weighOnEntry},
                                       {"ITM_PRC_CALC", &R::prcCalc},
                                       {"ITM_BASE_ITEM_PRC", &R::baseItemPrc},
                                       {"ITM_BASE_ITEM_QNT_PRC", &R::baseItemQntPrc},
                                       {"ITM_INV_CALC", &R::invCalc},
                                       {"ITM_BASE_ITEM_INV", &R::baseItemInv},
                                       {"ITM_BASE_ITEM_QNT_INV", &R::baseItemQntInv},
                                       {"ITM_MAX_QNT", &R::maxQnt},
                                       {"ITM_MIN_QNT", &R::minQnt},
                                       {"ITM_SELL_UNIT", &R::sellUnit},
                                       {"ITM_TRNS_GRP_C", &R::transportGroupC},
                                       {"ITM_TRNS_GRP_T", &R::transportGroupT},
                                       {"ITM_TRNS_COST", &R::transportCost},
                                       {"ITM_CUSTOMER", &R::customer},
                                       {"ITM_IN_TANK", &R::inTank},
                                       {"ITM_QNT_DISCOUNT_ITM_CODE", &R::qntDiscountItem},
                                       {"DESCRIPTION_ENG", &R::descriptionEng},
                                       {"SHORT_DESCRIPTION_ENG", &R::shortDescriptionEng},
                                       {"ITM_PPRC_CALC", &R::pprcCalc},
                                       {"ITM_PBASE_ITEM_PRC", &R::pbaseItemPrc},
                                       {"ITM_PBASE_ITEM_QNT_PRC", &R::pbaseItemQntPrc},
                                       {"ITM_PINV_CALC", &R::pinvCalc},
                                       {"ITM_PBASE_ITEM_INV", &R::pbaseItemInv},
                                       {"ITM_PBASE_ITEM_QNT_INV", &R::pbaseItemQntInv},
                                       {"ITM_SELL_PKG_SIZE", &R::sellPkgSize},
                                       {"ITM_PURCHASE_UNIT", &R::purchaseUnit},
                                       {"ITM_PURCHASE_PKG_SIZE", &R::purchasePkgSize},
                                       {"ITM_MODIF_FLAG", &R::modifFlag},
                                   });
    return shape;
}

std::optional<ItemRow> Lookup_Item_Code(const QString& code, int dbNumber) {
    return Item_Row_Shape().read({code}, dbNumber);
}

QHash<QString, ItemRow> Read_Items(const QList<QString>& codes, int dbNumber) {
    // The hash is keyed by the code in the row, not by the code asked for: a caller that asks for
    // "ab1" finds an item stored as "AB1" under "AB1".
    return Item_Row_Shape().readKeyed(codes, &ItemRow::itemCode, dbNumber);
}

// Goes by the beginning of the item code, not by the GROUP_CODE column. INSTR gives the place
// where the group's code starts: for group AB, item AB10 gives 1 and is taken, XAB gives 2 and is
// not. An item whose unit is null fails the "<> 0" test just as one with unit 0 does.
std::vector<ItemRow> Read_Group_Items(const QString& groupCode, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(
        QStringLiteral("select ") + Item_Row_Shape().columnList() + QStringLiteral(" from XQ_ITEMS where ") +
        Sql_Trn(QStringLiteral("INSTR"), {QStringLiteral("ITEM_CODE"), QStringLiteral(":G"), 1}, dbNumber) +
        QStringLiteral(" = 1 and ITM_UNIT_CODE <> 0 order by ITEM_CODE"));
    // An empty code (every item) is bound as an empty text, not a null that would match nothing.
    const QString code = groupCode.trimmed();
    q.ParamByName(QStringLiteral("G"))
        .setValue(code.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(code));
    q.Open();
    std::vector<ItemRow> rows;
    // One builder serves the whole loop; build() takes the row the query stands on, so it has to
    // run before Next().
    const RowBuilder<ItemRow> builder(Item_Row_Shape(), q);
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(builder.build());
    return rows;
}

std::optional<ItemRow> Read_Item_Kept(const QString& code) {
    const RowShape<ItemRow>& shape = Item_Row_Shape();
    // The code is a parameter and not part of the text, so the text is the same for every item and
    // one prepared statement can serve them all.
    static const QString sql = QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") +
                               shape.table() + QStringLiteral(" where ITEM_CODE = :I");
    // No database number is set here, unlike in the other readers, so the query runs on its
    // default one.
    TQZRZQQuery q;
    q.setSqlText(sql);
    Keep_On_Server(q);
    // Texts are stored right-trimmed: a code typed with trailing blanks still finds its item.
    q.ParamByName(QStringLiteral("I")).setAsString(code);
    q.Open();
    q.First();
    // Being at the end right after First() means that no item has the code.
    if (q.Eof())
        return std::nullopt;
    return RowBuilder<ItemRow>(shape, q).build();
}
