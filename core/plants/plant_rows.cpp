/*
 * Reads plants and companies from XQ_BR_PL into PlantRow values. One shared shape pairs column
 * names with members; it supplies both the select's column list and the builder that fills each
 * row, so the two cannot drift apart. Lookups by number go straight to the shape, while the
 * filtered readers compose a query, choose its database, bind its parameters, then open it and
 * walk it to the end.
 */
#include "core/plants/plant_rows.h"

const RowShape<PlantRow>& Plant_Row_Shape() {
    using R = PlantRow;
    // The shape is built on the first call and shared from then on. A member of PlantRow without
    // an entry here is neither selected nor filled by the readers below.
    static const RowShape<R> shape(QStringLiteral("XQ_BR_PL"), {QStringLiteral("B_P_NUM")},
                                   {
                                       {"B_P_NUM", &R::number},
                                       {"B_P_NAME", &R::name},
                                       {"B_P_IS_COMPANY", &R::isCompany},
                                       {"B_P_COMPANY_CODE", &R::company},
                                       {"B_P_ZONE", &R::zone},
                                       {"B_P_ROUND_RULE", &R::roundRule},
                                       {"B_P_ROUND_FACTOR", &R::roundFactor},
                                       {"B_P_AUTHORIZED_DEALED", &R::authorizedDealer},
                                       {"B_P_VAT_00", &R::vat00},
                                       {"B_P_VAT_01", &R::vat01},
                                       {"B_P_VAT_10", &R::vat10},
                                       {"B_P_VAT_11", &R::vat11},
                                       {"B_P_WALK_IN_CUST_NO", &R::walkinCustomer},
                                       {"B_P_WALK_IN_PRICE_LIST", &R::walkinPriceList},
                                       {"B_P_PERIOD_DEF_ID", &R::periodDefId},
                                       {"B_P_CASH_CLOSE_BRANCH", &R::cashCloseBranch},
                                       {"B_P_CLEAN_OUT_TIME", &R::cleanOutTime},
                                       {"B_P_LAST_DAILY_PROC", &R::lastDailyProc},
                                       {"B_P_ENG_NAME", &R::engName},
                                       {"B_P_ADDRESS", &R::address},
                                       {"B_P_CITY", &R::city},
                                       {"B_P_PHONE1", &R::phone1},
                                       {"B_P_EMAIL", &R::email},
                                       {"B_P_FIRM_ID", &R::firmId},
                                       {"B_P_LOCATION_CODE", &R::locationCode},
                                       {"B_P_GPS_N", &R::gpsN},
                                       {"B_P_GPS_W", &R::gpsW},
                                       {"B_P_VAT_ACC_CRE", &R::vatAccountCredit},
                                       {"B_P_DISCOUNT_ACC", &R::discountAccount},
                                   });
    return shape;
}

std::optional<PlantRow> Read_Plant(int number, int dbNumber) {
    return Plant_Row_Shape().read({number}, dbNumber);
}

QHash<int, PlantRow> Read_Plants(const QList<int>& numbers, int dbNumber) {
    // The result is keyed by plant number and a hash has no order of its own; use one of the list
    // readers where order matters.
    return Plant_Row_Shape().readKeyed(numbers, &PlantRow::number, dbNumber);
}

namespace {

QList<PlantRow> readPlantsWhere(TQZRZQQuery& q) {
    // The query must arrive with its database, text and parameters set, since it is opened here.
    // One builder serves the loop: each build takes the row the query currently stands on.
    q.Open();
    QList<PlantRow> rows;
    const RowBuilder<PlantRow> builder(Plant_Row_Shape(), q);
    for (q.First(); !q.Eof(); q.Next())
        rows.append(builder.build());
    return rows;
}

QString selectPlantsWhere(const QString& condition) {
    // The condition goes into the SQL as text, so callers write parameter names in it and bind the
    // values afterwards.
    return QStringLiteral("select %1 from %2 where %3 order by B_P_NUM")
        .arg(Plant_Row_Shape().columnList(), Plant_Row_Shape().table(), condition);
}

} // namespace

QList<PlantRow> Read_Plants_Processed_Before(int from, int to, DateTime before, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Both plant bounds are included and the time is excluded: 3 to 7 covers plants 3 and 7, but
    // not one last processed exactly at before. A row with a null COR-free date column,
    // B_P_LAST_DAILY_PROC, fails the comparison and is left out.
    q.setSqlText(
        selectPlantsWhere(QStringLiteral("B_P_NUM >= :P1 and B_P_NUM <= :P2 and B_P_LAST_DAILY_PROC < :D")));
    q.ParamByName(QStringLiteral("P1")).setAsInteger(from);
    q.ParamByName(QStringLiteral("P2")).setAsInteger(to);
    q.ParamByName(QStringLiteral("D")).setAsFloat(before.days());
    return readPlantsWhere(q);
}

QList<PlantRow> Read_Walkin_Account_Plants(int account, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Several plants may share one walk-in account, hence a list; companies are not filtered out.
    q.setSqlText(selectPlantsWhere(QStringLiteral("B_P_WALK_IN_CUST_NO = :A")));
    q.ParamByName(QStringLiteral("A")).setAsInteger(account);
    return readPlantsWhere(q);
}

std::vector<PlantRow> Read_Plant_Rows(const PlantFilter& filter, PlantOrder order, int dbNumber) {
    const RowShape<PlantRow>& shape = Plant_Row_Shape();
    QStringList where;
    // The test asks whether the filter is set, not whether it is true: unset returns plants and
    // companies alike, while set to false returns plants only. An empty filter leaves out the
    // where clause altogether.
    if (filter.isCompany)
        where << QStringLiteral("B_P_IS_COMPANY = :F");
    if (filter.company)
        where << QStringLiteral("B_P_COMPANY_CODE = :C");
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Names may repeat, so the number breaks ties and keeps the order by name stable between
    // reads.
    q.setSqlText(
        QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") + shape.table() +
        (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))) +
        (order == PlantOrder::Name ? QStringLiteral(" order by B_P_NAME, B_P_NUM")
                                   : QStringLiteral(" order by B_P_NUM")));
    // Parameters are bound under the same tests that added their conditions, because :F and :C
    // exist in the text only then. A new filter needs both halves.
    if (filter.isCompany)
        q.ParamByName(QStringLiteral("F"))
            .setAsString(*filter.isCompany ? QStringLiteral("T") : QStringLiteral("F"));
    if (filter.company)
        q.ParamByName(QStringLiteral("C")).setAsInteger(*filter.company);
    q.Open();
    std::vector<PlantRow> rows;
    const RowBuilder<PlantRow> builder(shape, q);
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(builder.build());
    return rows;
}

std::vector<PlantRow> Read_Zoned_Plants(int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Companies are left out, and so are plants whose zone is 0, negative or null.
    q.setSqlText(
        QStringLiteral("select ") + Plant_Row_Shape().columnList() +
        QStringLiteral(" from XQ_BR_PL where B_P_IS_COMPANY = 'F' and B_P_ZONE > 0 order by B_P_NUM"));
    q.Open();
    std::vector<PlantRow> rows;
    const RowBuilder<PlantRow> builder(Plant_Row_Shape(), q);
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(builder.build());
    return rows;
}
