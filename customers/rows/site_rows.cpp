#include "customers/rows/site_rows.h"

const RowShape<DestinationRow>& Destination_Row_Shape() {
    using R = DestinationRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SITE_DESTINATIONS"),
                                   {QStringLiteral("DEST_ACCOUNT_NUM"), QStringLiteral("DEST_WALKIN_NUM"),
                                    QStringLiteral("DEST_SITE_NUM"), QStringLiteral("DEST_NUMBER")},
                                   {
                                       {"DEST_ACCOUNT_NUM", &R::account},
                                       {"DEST_WALKIN_NUM", &R::walkin},
                                       {"DEST_SITE_NUM", &R::site},
                                       {"DEST_NUMBER", &R::number},
                                       {"DEST_DESCRIPTION", &R::description},
                                       {"DEST_ADDRESS", &R::address},
                                       {"DEST_CITY_NAME", &R::cityName},
                                       {"DEST_CITY_CODE", &R::cityCode},
                                       {"DEST_PHONE1", &R::phone1},
                                       {"DEST_STATUS", &R::status},
                                       {"DEST_ZONE", &R::zone},
                                       {"DEST_DEFAULT_DIST_CUST", &R::defaultDistCust},
                                       {"DEST_DEFAULT_DIST_CARR", &R::defaultDistCarr},
                                       {"DEST_DEFAULT_TRIP_TIME", &R::defaultTripTime},
                                       {"DEST_MIRROR_SITE", &R::mirrorSite},
                                       {"DEST_LOCATION_CODE", &R::locationCode},
                                       {"DEST_MAX_LOAD_SIZE", &R::maxLoadSize},
                                       {"DEST_WASHOUT_TIME", &R::washoutTime},
                                   });
    return shape;
}

std::optional<DestinationRow> Read_Destination(const DestinationKey& key, int dbNumber) {
    return Destination_Row_Shape().read({key.account, key.walkin, key.site, key.number}, dbNumber);
}

std::vector<DestinationRow> Read_Destinations(const QList<DestinationKey>& keys, int dbNumber) {
    QList<QVariantList> list;
    for (const DestinationKey& k : keys)
        list.append(QVariantList{k.account, k.walkin, k.site, k.number});
    return Destination_Row_Shape().readRows(list, dbNumber);
}
