#pragma once
// Geo-fences: rectangles around a point at a job site, a destination of a site or a plant, shared
// with the plant server's truck tracking, which writes the same table at any time.
//
// A coordinate is stored as +-(degrees * 1000000 + round(minutes * 10000)), negative for south and
// west; the screen shows it in one of three text formats without its hemisphere. A save replaces
// all of an owner's fences in one transaction, so the tracking side never reads half a set.

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// Text formats of a coordinate.
namespace GeoFormat {
inline constexpr int Nmea = 0;           // "DDDMM.mmmm"
inline constexpr int DecimalDegrees = 1; // "DDD.dddddd"
inline constexpr int Degrees = 2;        // "DDD,MM,SS.ss"
} // namespace GeoFormat

// set_lat_lon's answers.
inline constexpr int kGeoStored = 0;
inline constexpr int kGeoInvalid = 99;

// One fence as a row of the screen's grid holds it.
class Tgeo_fence {
public:
    int Hot_spot_type = -1; // a line of value table 3215; -1 once the type was cleared
    int Gof_Code = 0;       // row number
    qint64 Gof_Lat = 0;     // stored form
    qint64 Gof_long = 0;
    qint64 Gof_lat_offset = 0;
    qint64 Gof_lon_offset = 0;
    bool Gof_fixed = false; // the tracking side reported the position as fixed

    // Reads a latitude (lat_or_lon_prm) or longitude typed in data_format; Lat_Lon_direction is north
    // or east. Stores it and clears the fixed flag: kGeoStored. An invalid text changes nothing:
    // kGeoInvalid.
    int set_lat_lon(int data_format, bool lat_or_lon_prm, bool Lat_Lon_direction,
                    const QString& Lat_lon_str_prm);

    // The latitude or longitude as text in data_format, without its hemisphere (empty for an unknown
    // format); *direction is true for north or east (a stored value of 0 or more).
    QString get_lat_lon(int data_format, bool lat_or_lon_prm, bool* direction = nullptr) const;
};

// Parses a coordinate text into its stored form (positive); nullopt when it is invalid.
std::optional<qint64> Parse_Geo_Coordinate(int format, bool latitude, const QString& text);
// The text of a stored coordinate (its sign ignored); empty for an unknown format.
QString Format_Geo_Coordinate(int format, bool latitude, qint64 stored);

// The owner of a set of fences.
struct GeoFenceOwner {
    int account = 0; // the site's account; 0 for a plant
    int walkin = 0;  // the site's walk-in customer; 0 for a plant
    int site = 0;    // the site number, or the plant number
    int dest = 0;    // the destination; 0 for the site itself and for a plant

    static GeoFenceOwner plant(int plantNumber) { return {0, 0, plantNumber, 0}; }
};

// The owner's fences ordered by type, latitude and longitude, numbered 1, 2, ... in that order.
std::vector<Tgeo_fence> Load_Geo_Fences(const GeoFenceOwner& owner);

// Replaces the owner's fences with the grid's: gridRows[i] is grid row i + 1 (empty when the row holds
// no fence). A fence is written with its row number as its code when its type is one of knownTypes;
// a cleared type or one no longer in the list is dropped, leaving a gap in the numbering. One
// transaction: on a database error the owner keeps its old fences and the DbError reaches the caller.
void Save_Geo_Fences(const GeoFenceOwner& owner, const std::vector<std::optional<Tgeo_fence>>& gridRows,
                     const QSet<int>& knownTypes);

// Inserts one fence of the owner under its own Gof_Code; database errors reach the caller.
void Insert_Geo_Fence(const GeoFenceOwner& owner, const Tgeo_fence& fence);

// A fence the truck-tracking server defined or moved: replaces the owner's fence of that code
// (whatever its type was) in one transaction; on a database error the old fence stays.
void Store_Tracked_Geo_Fence(const GeoFenceOwner& owner, const Tgeo_fence& fence);
