// Geo-fences: the three coordinate formats both ways, the limits a typed coordinate must keep, and the
// save that replaces an owner's fences with the grid's.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "customers/sites/geo_fence.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace geo_fence_test {

// Each typed text is stored, then read back in all three formats. Typed decimals are rounded to
// four places of a minute: 0.168723 degrees is 10.12338 minutes, kept as 10.1234. Shown decimal
// degrees are cut instead: 20.5 minutes is 0.3416666..., shown as 341666. Seconds are rounded
// again, so 0.1233 minutes, or 7.398 seconds, shows as 07.40.
TEST(GeoFence, TypedCoordinatesAreStoredAndShownInEveryFormat) {
    const struct {
        const char* what;
        int typedFormat;
        bool latitude, positive;
        const char* typed;
        // Degrees times 1000000 plus minutes times 10000, negative for south and west. 45 degrees
        // 10.1234 minutes is 45000000 + 101234 = 45101234, and 122.5 degrees west is 122 degrees
        // 30 minutes, so -122300000.
        qint64 stored;
        // The shown texts carry no sign, and the degrees are padded with zeros: two digits for a
        // latitude, three for a longitude, as in 00720.5000.
        const char* nmea;
        const char* decimal;
        const char* degrees;
    } cases[] = {
        {"NMEA latitude", GeoFormat::Nmea, true, true, "4510.1234", 45101234, "4510.1234", "45.168723",
         "45,10,07.40"},
        {"NMEA longitude", GeoFormat::Nmea, false, true, "00720.5000", 7205000, "00720.5000", "007.341666",
         "007,20,30.00"},
        {"south is negative, shown without a sign", GeoFormat::Nmea, true, false, "3352.0000", -33520000,
         "3352.0000", "33.866666", "33,52,00.00"},
        {"west longitude", GeoFormat::DecimalDegrees, false, false, "122.500000", -122300000, "12230.0000",
         "122.500000", "122,30,00.00"},
        {"decimal degrees", GeoFormat::DecimalDegrees, true, true, "45.168723", 45101234, "4510.1234",
         "45.168723", "45,10,07.40"},
        {"degrees, minutes, seconds", GeoFormat::Degrees, true, true, "45,10,07.40", 45101233, "4510.1233",
         "45.168721", "45,10,07.40"},
        {"longest longitude", GeoFormat::Degrees, false, true, "179,59,59.99", 179599998, "17959.9998",
         "179.999996", "179,59,59.99"},
    };
    for (const auto& c : cases) {
        Tgeo_fence f;
        // Set beforehand so that the check below can see the typed position clear it.
        f.Gof_fixed = true;
        ASSERT_EQ(f.set_lat_lon(c.typedFormat, c.latitude, c.positive, c.typed), kGeoStored) << c.what;
        EXPECT_EQ(c.latitude ? f.Gof_Lat : f.Gof_long, c.stored) << c.what;
        EXPECT_FALSE(f.Gof_fixed) << c.what << ": a typed position is no longer the tracker's";
        // Starts as the opposite of the expected direction, so the check passes only if
        // get_lat_lon really writes it. The two calls further down leave the pointer out.
        bool direction = !c.positive;
        EXPECT_EQ(f.get_lat_lon(GeoFormat::Nmea, c.latitude, &direction), c.nmea) << c.what;
        EXPECT_EQ(direction, c.positive) << c.what;
        EXPECT_EQ(f.get_lat_lon(GeoFormat::DecimalDegrees, c.latitude), c.decimal) << c.what;
        EXPECT_EQ(f.get_lat_lon(GeoFormat::Degrees, c.latitude), c.degrees) << c.what;
    }
}

// The accepted degrees run from 1 to below 90 for a latitude and below 180 for a longitude, with
// minutes and seconds below 60. In the NMEA form the last two digits before the point are minutes,
// so 10.5000 has no degrees at all. A refused text must leave the whole fence as it was, including
// the tracker's mark.
TEST(GeoFence, CoordinatesOutsideTheLimitsChangeNothing) {
    const struct {
        const char* what;
        int format;
        bool latitude;
        const char* typed;
    } cases[] = {
        {"latitude of 90 degrees", GeoFormat::Nmea, true, "9000.0000"},
        {"latitude of 90 in decimal", GeoFormat::DecimalDegrees, true, "90.000000"},
        {"longitude of 180 degrees", GeoFormat::Nmea, false, "18000.0000"},
        {"longitude of 180 in degrees", GeoFormat::Degrees, false, "180,00,00.00"},
        {"0 degrees", GeoFormat::Nmea, true, "0010.0000"},
        {"0 degrees in decimal", GeoFormat::DecimalDegrees, false, "000.500000"},
        {"minutes of 60", GeoFormat::Nmea, true, "4560.0000"},
        {"minutes of 60 in degrees", GeoFormat::Degrees, false, "010,60,00.00"},
        {"seconds of 60", GeoFormat::Degrees, true, "10,10,60.00"},
        {"no degree digits", GeoFormat::Nmea, true, "10.5000"},
        {"unreadable degrees", GeoFormat::DecimalDegrees, true, "4x.5"},
        {"two parts only", GeoFormat::Degrees, true, "45,10"},
        {"empty minutes", GeoFormat::Degrees, true, "45,,10"},
        {"unknown format", 3, true, "4510.1234"},
    };
    for (const auto& c : cases) {
        Tgeo_fence f;
        // Two different values that no case could produce, so a write to either field, or to the
        // wrong one, would show.
        f.Gof_Lat = 11111111;
        f.Gof_long = -22222222;
        f.Gof_fixed = true;
        EXPECT_EQ(f.set_lat_lon(c.format, c.latitude, true, c.typed), kGeoInvalid) << c.what;
        EXPECT_EQ(f.Gof_Lat, 11111111) << c.what;
        EXPECT_EQ(f.Gof_long, -22222222) << c.what;
        EXPECT_TRUE(f.Gof_fixed) << c.what;
    }
    // Reading in an unknown format gives an empty text, where typing in one is refused as invalid.
    EXPECT_EQ(Tgeo_fence{}.get_lat_lon(7, true), "");
}

class GeoFenceSaveTest : public DbTest {
protected:
    // Builds a fence as a grid row would hold it. The offsets are fixed at 40 and 60, unequal so
    // that swapping them would show, which is why the expected texts contain 40/60. The code is
    // left unset because the save gives the number.
    static Tgeo_fence fence(int type, qint64 lat, qint64 lon, bool fixed = false) {
        Tgeo_fence f;
        f.Hot_spot_type = type;
        f.Gof_Lat = lat;
        f.Gof_long = lon;
        f.Gof_lat_offset = 40;
        f.Gof_lon_offset = 60;
        f.Gof_fixed = fixed;
        return f;
    }
    // The owner's stored fences as "code:type:lat:lon:offsets:fixed", by code.
    static QStringList stored(const GeoFenceOwner& o) {
        // All four parts of the owner are compared, since owners can differ in just one of them.
        const auto q =
            Open_Sql("select * from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = :A and GOF_WALKIN_NUM = :W "
                     "and GOF_SITE_NUM = :S and GOF_DEST_NUM = :D order by GOF_CODE",
                     {{"A", o.account}, {"W", o.walkin}, {"S", o.site}, {"D", o.dest}});
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << QString("%1:%2:%3:%4:%5/%6:%7")
                       .arg(q->FieldByName("GOF_CODE").AsInteger())
                       .arg(q->FieldByName("GOF_STATUS_CODE").AsInteger())
                       .arg(qint64(q->FieldByName("GOF_LOCATION_NS").AsFloat()))
                       .arg(qint64(q->FieldByName("GOF_LOCATION_EW").AsFloat()))
                       .arg(qint64(q->FieldByName("GOF_FENCE_NS").AsFloat()))
                       .arg(qint64(q->FieldByName("GOF_FENCE_EW").AsFloat()))
                       .arg(q->FieldByName("GOF_FIXED").AsString());
        return out;
    }
    // The types a save accepts. The tests use -1 for a cleared type and 9 for one that has left
    // the list; neither is in this set.
    const QSet<int> types{1, 2, 3};
};
SOVRANE_DB_TEST(GeoFenceSaveTest);

TEST_P(GeoFenceSaveTest, ASaveReplacesTheOwnersFencesNumberedByGridRow) {
    // The site and the destination share account, walk-in and site number and differ in the last
    // part alone. A save for the site that deleted by the first three would wipe the destination's
    // fence too.
    const GeoFenceOwner site{5001, 7, 3, 0}, dest{5001, 7, 3, 2}, plant = GeoFenceOwner::plant(4);
    Save_Geo_Fences(dest, {fence(1, 1, 1)}, types);
    // Gives the site an old set, so the first case has something to replace.
    Save_Geo_Fences(site, {fence(2, 30000000, 7000000), fence(1, 31000000, 8000000)}, types);
    const struct {
        const char* what;
        GeoFenceOwner owner;
        // A fence's place in this vector is its grid row, and an empty optional is an empty row.
        // The code is the row counted from 1, not a count of the saved fences: with rows 2 and 3
        // skipped, the fourth row keeps code 4.
        std::vector<std::optional<Tgeo_fence>> grid;
        QStringList expected;
    } cases[] = {
        {"numbered 1, 2, ... in grid order; the old set is gone",
         site,
         {fence(3, 45101234, 7205000, true), fence(1, -33520000, -122300000)},
         {"1:3:45101234:7205000:40/60:T", "2:1:-33520000:-122300000:40/60:F"}},
        {"a cleared type and an empty row leave gaps",
         site,
         {fence(2, 1000000, 2000000), fence(-1, 3000000, 4000000), std::nullopt, fence(1, 5000000, 6000000)},
         {"1:2:1000000:2000000:40/60:F", "4:1:5000000:6000000:40/60:F"}},
        {"a type no longer in the list is not saved again", site, {fence(9, 1000000, 1000000)}, {}},
        {"a plant's fences", plant, {fence(2, 12000000, 34000000)}, {"1:2:12000000:34000000:40/60:F"}},
    };
    // The first three cases run on the same owner in order, each replacing what the one before it
    // stored. The third saves nothing, as type 9 is not accepted, yet the old fences still go, so
    // the result is empty.
    for (const auto& c : cases) {
        Save_Geo_Fences(c.owner, c.grid, types);
        EXPECT_EQ(stored(c.owner), c.expected) << c.what;
    }
    EXPECT_EQ(stored(dest), QStringList{"1:1:1:1:40/60:F"}) << "another owner keeps its fences";
    // Reads the columns directly to pin down how a plant is stored: its number stands in
    // GOF_SITE_NUM and the other three parts are 0.
    EXPECT_EQ(
        scalar("select count(*) from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = 0 and GOF_WALKIN_NUM = 0 and "
               "GOF_SITE_NUM = 4 and GOF_DEST_NUM = 0")
            .toInt(),
        1);
}

TEST_P(GeoFenceSaveTest, AFailedSaveKeepsTheOwnersOldFences) {
    const GeoFenceOwner site{5001, 0, 3, 0};
    // The old fences have different types, so the unique index below can be created over them.
    Save_Geo_Fences(site, {fence(1, 1000000, 2000000), fence(2, 3000000, 4000000)}, types);
    // Two new fences of one type break a unique index, after the delete and the first insert ran.
    exec("create unique index GEO_TRAP on XQ_GEO_FENCES (GOF_SITE_NUM, GOF_STATUS_CODE)");
    // The first fence of type 3 goes in and the second one clashes with it. The error must reach
    // the caller and not be swallowed by the save.
    EXPECT_THROW(Save_Geo_Fences(site, {fence(3, 5000000, 6000000), fence(3, 0, 0)}, types), DbError);
    // Both old fences are back with their codes and the new one is gone, so the delete and the
    // inserts must succeed or be undone together.
    EXPECT_EQ(stored(site), (QStringList{"1:1:1000000:2000000:40/60:F", "2:2:3000000:4000000:40/60:F"}));
}

TEST_P(GeoFenceSaveTest, FencesLoadInTypeAndPositionOrderNumberedFromOne) {
    const GeoFenceOwner site{5001, 0, 3, 0};
    // Written past Save_Geo_Fences to get stored codes 1, 7 and 3 that do not follow the load
    // order. The fourth row belongs to site 4 and must not be loaded.
    exec("insert into XQ_GEO_FENCES (GOF_ACCOUNT_NUM, GOF_WALKIN_NUM, GOF_SITE_NUM, GOF_DEST_NUM, "
         "GOF_STATUS_CODE, "
         "GOF_CODE, GOF_LOCATION_NS, GOF_LOCATION_EW, GOF_FENCE_NS, GOF_FENCE_EW, GOF_FIXED) values "
         "(5001, 0, 3, 0, 2, 1, 10, 20, 5, 6, 'T'), (5001, 0, 3, 0, 1, 7, 30, 40, 7, 8, 'F'), "
         "(5001, 0, 3, 0, 1, 3, -30, 40, 9, 9, 'F'), (5001, 0, 4, 0, 1, 1, 0, 0, 0, 0, 'F')");
    const auto fences = Load_Geo_Fences(site);
    // Fatal on purpose: the loop below uses each fence's index to read the three expected rows.
    ASSERT_EQ(fences.size(), 3u);
    const struct {
        int type, code;
        qint64 lat, lon, latOffset;
        // The stored codes are replaced on loading. Type 1 comes first with latitude -30 before
        // 30, so stored codes 3 and 7 become 1 and 2, and the type 2 fence stored as 1 becomes 3.
        bool fixed;
    } expected[] = {{1, 1, -30, 40, 9, false}, {1, 2, 30, 40, 7, false}, {2, 3, 10, 20, 5, true}};
    for (size_t i = 0; i < fences.size(); ++i) {
        EXPECT_EQ(fences[i].Hot_spot_type, expected[i].type) << i;
        EXPECT_EQ(fences[i].Gof_Code, expected[i].code) << i;
        EXPECT_EQ(fences[i].Gof_Lat, expected[i].lat) << i;
        EXPECT_EQ(fences[i].Gof_long, expected[i].lon) << i;
        EXPECT_EQ(fences[i].Gof_lat_offset, expected[i].latOffset) << i;
        EXPECT_EQ(fences[i].Gof_fixed, expected[i].fixed) << i;
    }
}

} // namespace geo_fence_test
