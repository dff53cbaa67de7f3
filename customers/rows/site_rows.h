#pragma once
// The typed row of a site's destination (XQ_SITE_DESTINATIONS) and its readers: one by key, many in
// one statement, and the column list with its builder for a join (core/db/typed_rows.h). The site's
// own row is core's (core/sites/site_rows.h).

#include "core/sites/site_rows.h"

struct DestinationRow {
    int account = 0;
    int walkin = 0;
    int site = 0;
    int number = 0;
    QString description;
    QString address;
    QString cityName;
    int cityCode = 0;
    QString phone1;
    int status = 0;
    int zone = 0;
    double defaultDistCust = 0;
    double defaultDistCarr = 0;
    int defaultTripTime = 0;
    int mirrorSite = 0;
    int locationCode = 0;
    int maxLoadSize = 0;
    int washoutTime = 0;
};

struct DestinationKey {
    int account = 0, walkin = 0, site = 0, number = 0;
};

const RowShape<DestinationRow>& Destination_Row_Shape();
std::optional<DestinationRow> Read_Destination(const DestinationKey& key, int dbNumber = 0);
// In key order; a key no destination has is left out.
std::vector<DestinationRow> Read_Destinations(const QList<DestinationKey>& keys, int dbNumber = 0);
