/*
 * Turns destination keys into the value lists the destination row shape reads by; both readers
 * must list account, walk-in, site and number in this same order.
 */
#include "customers/rows/site_rows.h"

std::optional<DestinationRow> Read_Destination(const DestinationKey& key, int dbNumber) {
    return Destination_Row_Shape().read({key.account, key.walkin, key.site, key.number}, dbNumber);
}

std::vector<DestinationRow> Read_Destinations(const QList<DestinationKey>& keys, int dbNumber) {
    QList<QVariantList> list;
    for (const DestinationKey& k : keys)
        list.append(QVariantList{k.account, k.walkin, k.site, k.number});
    return Destination_Row_Shape().readRows(list, dbNumber);
}
