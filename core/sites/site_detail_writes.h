#pragma once
// The writes of what hangs on a job site: its distances and trip times to the plants
// (XQ_SITE_DISTANCE), the truck features it asks for (XQ_SITE_TRUCK_FEATURES) and its geo-fences
// (XQ_GEO_FENCES). Columns are checked against the table's definition and values bound, as
// Insert_Sql_Row and Update_Sql_Row do; database errors reach the caller.
//
// The keys: a distance by the owner branch or walk-in number (SID_CUST_BRANCH), the account
// (SID_CUST), the site (SID_SITE_NUM), the destination (SID_DEST_NUM) and the plant (SID_PLANT_NUM);
// a truck feature by the site's key and the feature; a geo-fence by the destination's key and its code.

#include "core/db/db_statements.h"
#include "core/db/typed_rows.h"

#include <optional>

// A site's distance and trip times to a plant, as other folders hand it over for writing.
struct SiteDistanceRow {
    int branch = 0; // SID_CUST_BRANCH: the walk-in number or owner branch
    int account = 0;
    int site = 0;
    int destination = 0;
    int plant = 0;
    double distCust = 0;
    double distCarrier = 0;
    int tripTime = 0;
    int tripTimeFromDest = 0;
    double actualDist = 0;
    QString directions1, directions2, directions3, directions4;
};
const RowShape<SiteDistanceRow>& Site_Distance_Row_Shape();

// Which columns a new distance is written with; the others stay unset (NULL), as the trip-time
// readers have always seen them.
enum class NewSiteDistance {
    Key,             // an account's relation with every plant: its key alone
    KeyAndDistances, // a plant relation: the distances and the trip time too
    Whole,           // a distance entered with its directions: every column
};
void Insert_Site_Distance(const SiteDistanceRow& row, NewSiteDistance columns);
// Writes every column of the row but its key into the distance of its key; the rows changed.
int Update_Site_Distance(const SiteDistanceRow& row);

// Inserts a distance row of the given columns, its key among them.
void Insert_Site_Distance_Row(const SqlRow& columns);

// Writes the columns into the distances whose key columns hold the key's values; the rows changed.
int Update_Site_Distance_Row(const SqlRow& columns, const SqlRow& key);

// Deletes the distances of the site to the plant, of one destination or of every destination
// (destination nothing); the rows deleted.
int Delete_Site_Distance_Rows(int branch, int account, int site, std::optional<int> destination, int plant);

// Deletes every distance of the site, whatever its destination and plant; the rows deleted.
int Delete_Site_Distances(int branch, int account, int site);

// Passes the site's distances from one account to another (a project given to another customer);
// the rows changed.
int Move_Site_Distances(int branch, int site, int fromAccount, int toAccount);

// Deletes the truck features the site asks for; the rows deleted.
int Delete_Site_Truck_Features(int walkin, int account, int site);

// Adds a truck feature the site asks for, in status 0.
void Insert_Site_Truck_Feature(int walkin, int account, int site, int feature);

// Inserts a geo-fence row of the given columns, its key among them.
void Insert_Geo_Fence_Row(const SqlRow& columns);

// Deletes the geo-fences of a destination, all of them or the one of that code (code nothing: all);
// the rows deleted.
int Delete_Geo_Fence_Rows(int walkin, int account, int site, int destination, std::optional<int> code);
