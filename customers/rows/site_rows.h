#pragma once
// The readers of a site's destinations (XQ_SITE_DESTINATIONS): one by key and many in one statement.
// Their typed row, with the column list and its builder for a join, is core's beside the site's
// (core/sites/site_rows.h), as are their writes.

#include "core/sites/site_rows.h"

struct DestinationKey {
    int account = 0, walkin = 0, site = 0, number = 0;
};

std::optional<DestinationRow> Read_Destination(const DestinationKey& key, int dbNumber = 0);
// In key order; a key no destination has is left out.
std::vector<DestinationRow> Read_Destinations(const QList<DestinationKey>& keys, int dbNumber = 0);
