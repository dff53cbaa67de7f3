/*
 * Maps contract and price-line rows to structs and reads them by key or by filter. Each table has
 * one shape, which names its columns, key and target members; the keyed reads go through it, and
 * the filtered contract reads take the table name from it, and the validity read its column list
 * too. A new column is therefore added to the shape and the struct, not to each query.
 * Get_Price_List_Version stands apart: it runs its own statement and fills two reference
 * arguments.
 */
#include "customers/rows/contract_rows.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"

const RowShape<ContractRow>& Contract_Row_Shape() {
    using R = ContractRow;
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // for the rest of the program. Each pair ties a column to the member that receives it; a wrong
    // pairing of the same type would compile and fill the wrong member.
    static const RowShape<R> shape(QStringLiteral("XQ_CONTRACTS"), {QStringLiteral("CTR_NUMBER")},
                                   {
                                       {"CTR_NUMBER", &R::number},
                                       {"CTR_STATUS", &R::status},
                                       {"CTR_BRANCH", &R::branch},
                                       {"CTR_CUSTOMER", &R::customer},
                                       {"CTR_ACTIVE_VER", &R::activeVer},
                                       {"CTR_ACTIVE_VER_DATE", &R::activeVerDate},
                                       {"CTR_DESCRIPTION", &R::description},
                                       {"CTR_DESCRIPTION_ENG", &R::descriptionEng},
                                       {"CTR_DATE", &R::date},
                                       {"CTR_START_DATE", &R::startDate},
                                       {"CTR_END_DATE", &R::endDate},
                                       {"CTR_BASE_CONT", &R::baseContract},
                                       {"CTR_CURR", &R::currency},
                                       {"CTR_TYPE", &R::type},
                                       {"CTR_PAYMENT_TERMS", &R::paymentTerms},
                                       {"CTR_PRICE_INCLUDE_VAT", &R::priceIncludesVat},
                                       {"CTR_ALLOW_SUP_NO_PRICE", &R::allowSupplyWithoutPrice},
                                       {"CTR_INDEX_TYPE", &R::indexType},
                                       {"CTR_INDEX_PERCENT", &R::indexPercent},
                                       {"CTR_AUTO_INDEX", &R::autoIndex},
                                       {"CTR_MIN_DAILY_QNT", &R::minDailyQnt},
                                       {"CTR_TRANS_CONT", &R::transportContract},
                                   });
    return shape;
}

std::optional<ContractRow> Read_Contract_Row(int number, int dbNumber) {
    return Contract_Row_Shape().read({number}, dbNumber);
}

// The result is looked up by contract number, not by position in the list passed in, so test for a
// number before using its row.
QHash<int, ContractRow> Read_Contracts(const QList<int>& numbers, int dbNumber) {
    return Contract_Row_Shape().readKeyed(numbers, &ContractRow::number, dbNumber);
}

const RowShape<PriceLineRow>& Price_Line_Row_Shape() {
    using R = PriceLineRow;
    // A price line is identified only by all four key columns: the same item can stand in several
    // versions of a list and under several branches.
    static const RowShape<R> shape(QStringLiteral("XQ_PRICE_LIST"),
                                   {QStringLiteral("PRC_NUMBER"), QStringLiteral("PRC_VER"),
                                    QStringLiteral("PRC_ITEM"), QStringLiteral("PRC_BRANCH")},
                                   {
                                       {"PRC_NUMBER", &R::number},
                                       {"PRC_VER", &R::version},
                                       {"PRC_DATE", &R::date},
                                       {"PRC_ITEM", &R::item},
                                       {"PRC_BRANCH", &R::branch},
                                       {"PRC_ITEM_DISCOUNT_TYPE", &R::discountType},
                                       {"PRC_ITEM_PRICE", &R::itemPrice},
                                       {"PRC_ITEM_DISCOUNT", &R::itemDiscount},
                                       {"PRC_BASE_CONT", &R::baseContract},
                                       {"PRC_PAYMENT_TERMS", &R::paymentTerms},
                                       {"PRC_INDEX", &R::index},
                                       {"PRC_INDEX_PERCENT", &R::indexPercent},
                                       {"PRC_EXTRA_BASE", &R::extraBase},
                                       {"PRC_EXTRA_COST", &R::extraCost},
                                       {"PRC_EXT_DISCOUNT_TYPE", &R::extDiscountType},
                                       {"PRC_EXT_DISCOUNT", &R::extDiscount},
                                       {"PRC_QNT_FOR_DISCOUNT", &R::qntForDiscount},
                                       {"PRC_QNT_DISCOUNT_TYPE", &R::qntDiscountType},
                                       {"PRC_QNT_DISC_PRICE", &R::qntDiscPrice},
                                       {"PRC_QNT1_FOR_DISCOUNT", &R::qnt1ForDiscount},
                                       {"PRC_QNT1_DISCOUNT_TYPE", &R::qnt1DiscountType},
                                       {"PRC_QNT1_DISC_PRICE", &R::qnt1DiscPrice},
                                       {"PRC_QNT_DISC_PROGRESIVE", &R::qntDiscountProgressive},
                                       {"PRC_MIN_SELL_QNT", &R::minSellQnt},
                                   });
    return shape;
}

namespace {

// The order must match the key columns given to the price-line shape. List 12, version 3, item
// 405, branch 1 must arrive as 12, 3, 405, 1; swapping two values would still compile, since all
// are plain variants, but would look for another line.
QVariantList keyValues(const PriceLineKey& k) {
    return {k.number, k.version, k.item, k.branch};
}

} // namespace

std::optional<PriceLineRow> Read_Price_Line(const PriceLineKey& key, int dbNumber) {
    return Price_Line_Row_Shape().read(keyValues(key), dbNumber);
}

// The vector has no keys of its own, so match a row to its request by the number, version, item
// and branch it carries.
std::vector<PriceLineRow> Read_Price_Lines(const QList<PriceLineKey>& keys, int dbNumber) {
    QList<QVariantList> list;
    for (const PriceLineKey& k : keys)
        list << keyValues(k);
    return Price_Line_Row_Shape().readRows(list, dbNumber);
}

// With version 1 dated 1 January, version 2 dated 1 March and version 3 dated 1 June, a limit of 1
// April gives version 2. The comparison is strict, so a limit of exactly 1 March gives version 1.
int Get_Price_List_Version(int priceList, int& version, DateTime& versionDate, DateTime before) {
    // Version and date come from one row: the newest version's own start, not the latest date of
    // some other version.
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    // Sorting by version first makes the highest number win even if a lower version has a later
    // date. The date only decides among lines of that version, where the latest one before the
    // limit is taken.
    q.setSqlText(QStringLiteral("SELECT PRC_VER, PRC_DATE FROM XQ_PRICE_LIST"
                                " WHERE PRC_NUMBER = :NUM AND PRC_DATE < :BEFORE"
                                " ORDER BY PRC_VER DESC, PRC_DATE DESC") +
                 Dialect::limitClause(q.dbKind(), 1));
    q.ParamByName(QStringLiteral("NUM")).setAsInteger(priceList);
    q.ParamByName(QStringLiteral("BEFORE")).setAsDateTime(before);
    q.Open();
    // Both outputs are set even when no line matches, so old values in the caller's variables
    // never survive. The return value is 0 in either case; version 0 is the sign that nothing was
    // found.
    version = q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
    versionDate = q.IsEmpty() ? DateTime() : q.Fields(1).AsDateTime();
    return 0;
}

// --- reads by a filter, for callers outside the owner

QList<ContractXmtKey> Read_Contracts_To_Send(int branch) {
    TQZRZQQuery q;
    // Status 0 is included and negative ones are left out. The status is returned with the number,
    // so the caller need not read the contract again to know it.
    q.setSqlText(QStringLiteral("select CTR_NUMBER, CTR_XMT_STATUS from %1 where CTR_XMT_STATUS >= 0 and "
                                "CTR_BRANCH = :B order by CTR_NUMBER")
                     .arg(Contract_Row_Shape().table()));
    q.ParamByName(QStringLiteral("B")).setAsInteger(branch);
    q.Open();
    QList<ContractXmtKey> keys;
    for (q.First(); !q.Eof(); q.Next())
        keys.append({int(q.Fields(0).AsInteger()), int(q.Fields(1).AsInteger())});
    return keys;
}

std::vector<ContractRow> Read_Customer_Contracts_Valid_At(int customer, DateTime at, int dbNumber) {
    const RowShape<ContractRow>& shape = Contract_Row_Shape();
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Both ends count as valid, and the one :T value serves both comparisons. Contracts may
    // overlap, so several rows can come back, lowest number first.
    q.setSqlText(QStringLiteral("select %1 from %2 where CTR_CUSTOMER = :C and CTR_START_DATE <= :T and "
                                "CTR_END_DATE >= :T order by CTR_NUMBER")
                     .arg(shape.columnList(), shape.table()));
    q.ParamByName(QStringLiteral("C")).setAsInteger(customer);
    // The moment is bound as a day number with its time of day: 45000.5 lies after an end date of
    // 45000.0, so that contract is left out. Pass a plain date to compare whole days.
    q.ParamByName(QStringLiteral("T")).setAsFloat(at.days());
    q.Open();
    // The builder is set up once for the open query, and each build() then takes the row the loop
    // stands on. The select list comes from the same shape, so the columns it needs are there.
    const RowBuilder<ContractRow> builder(shape, q);
    std::vector<ContractRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(builder.build());
    return rows;
}
