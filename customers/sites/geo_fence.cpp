/*
 * Converts coordinates between typed text and one signed integer, and keeps an owner's fences in
 * XQ_GEO_FENCES. Typed text passes through Parse_Geo_Coordinate, which yields a positive value,
 * and set_lat_lon adds the sign of the hemisphere; on the way back Format_Geo_Coordinate ignores
 * the sign and get_lat_lon reports it separately. Fences are loaded in a fixed order and saved by
 * deleting and inserting inside one transaction, which Insert_Geo_Fence leaves to its callers.
 */
#include "customers/sites/geo_fence.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/sites/site_detail_writes.h"
#include "core/types/rounding.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

// 32 degrees 30.5 minutes is stored as 32 * 1000000 + 305000 = 32305000.
constexpr qint64 kDegree = 1000000; // one degree in the stored form; minutes take the digits below

// A minutes or seconds part: every character but digits, minus and the decimal point dropped.
std::optional<double> numberPart(const QString& text) {
    // The minus is kept so that "-5" reaches the range check and is refused there, not read as 5.
    // A text with no digits left fails the conversion.
    static const QRegularExpression other(QStringLiteral("[^0-9.\\-]"));
    QString kept = text;
    kept.remove(other);
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Stricter than the minutes: only blanks around the number are dropped, so degrees with a sign
// such as ° behind them are refused.
std::optional<qint64> degreesPart(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Pads on the left only; a number longer than the width keeps all its digits.
QString zeros(qint64 v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

} // namespace

std::optional<qint64> Parse_Geo_Coordinate(int format, bool latitude, const QString& text) {
    std::optional<qint64> degrees;
    std::optional<double> minutes;
    double seconds = 0;
    if (format == GeoFormat::Nmea) {
        // The two digits in front of the decimal point start the minutes; the digits before them are degrees.
        const QString t = text.trimmed();
        // "3205.5" has its point at 4, so "32" is the degrees and "05.5" the minutes: 32055000.
        // Fewer than three digits in front would leave none for the degrees.
        const int point = t.indexOf(QLatin1Char('.'));
        const int whole = point < 0 ? int(t.size()) : point;
        if (whole < 3)
            return std::nullopt;
        degrees = degreesPart(t.left(whole - 2));
        minutes = numberPart(t.mid(whole - 2));
    } else if (format == GeoFormat::DecimalDegrees) {
        // The fraction is a part of a degree and becomes minutes: "32.5" gives 0.5 * 60 = 30,
        // stored as 32300000. A fraction that can't be read leaves the minutes unset, which is
        // refused below.
        const QString t = text.trimmed();
        const int point = t.indexOf(QLatin1Char('.'));
        degrees = degreesPart(point < 0 ? t : t.left(point));
        if (point < 0)
            minutes = 0.0;
        else if (const auto fraction = numberPart(QStringLiteral("0") + t.mid(point)))
            minutes = *fraction * 60;
    } else if (format == GeoFormat::Degrees) {
        // "32,30,15.5" gives 30 + 15.5 / 60 minutes, stored as 32302583. All three parts are
        // required, even when the seconds are 0.
        const QStringList parts = text.split(QLatin1Char(','));
        if (parts.size() != 3)
            return std::nullopt;
        degrees = degreesPart(parts[0]);
        minutes = numberPart(parts[1]);
        const auto s = numberPart(parts[2]);
        if (!s)
            return std::nullopt;
        seconds = *s;
    } else {
        return std::nullopt;
    }
    if (!degrees || !minutes)
        return std::nullopt;
    // Degrees run from 1 to 89 for a latitude and to 179 for a longitude. A negative number is
    // refused because the hemisphere is given apart from the text.
    if (*minutes < 0 || *minutes >= 60 || seconds < 0 || seconds >= 60 || *degrees < 1 ||
        *degrees >= (latitude ? 90 : 180))
        return std::nullopt;
    return *degrees * kDegree + Delphi_Round((*minutes + seconds / 60) * 10000);
}

QString Format_Geo_Coordinate(int format, bool latitude, qint64 stored) {
    const qint64 a = std::llabs(stored);
    const qint64 deg = a / kDegree, rest = a % kDegree; // rest: minutes in ten-thousandths
    QString text;
    if (format == GeoFormat::Nmea) {
        // Nine digits are three of degrees, two of minutes and four of their fraction: 32305000
        // becomes "03230.5000".
        const QString digits = zeros(a, 9);
        text = digits.left(5) + QLatin1Char('.') + digits.mid(5);
    } else if (format == GeoFormat::DecimalDegrees) {
        // Ten-thousandths of a minute become millionths of a degree, the remainder dropped: 305000
        // * 100 / 60 = 508333, shown as "032.508333".
        text = zeros(deg, 3) + QLatin1Char('.') + zeros(rest * 100 / 60, 6);
    } else if (format == GeoFormat::Degrees) {
        // rest mod 10000 is the minute's fraction; times 6000 gives hundredths of a second, never a tie.
        const qint64 hundredths = ((rest % 10000) * 6 + 5) / 10;
        text = zeros(deg, 3) + QLatin1Char(',') + zeros(rest / 10000, 2) + QLatin1Char(',') +
               zeros(hundredths / 100, 2) + QLatin1Char('.') + zeros(hundredths % 100, 2);
    } else {
        return {};
    }
    // A latitude stays below 90, so the first of its three padded digits is a 0 and is dropped.
    return latitude ? text.mid(1) : text;
}

int Tgeo_fence::set_lat_lon(int data_format, bool lat_or_lon_prm, bool Lat_Lon_direction,
                            const QString& Lat_lon_str_prm) {
    const auto value = Parse_Geo_Coordinate(data_format, lat_or_lon_prm, Lat_lon_str_prm);
    if (!value)
        return kGeoInvalid;
    (lat_or_lon_prm ? Gof_Lat : Gof_long) = Lat_Lon_direction ? *value : -*value;
    // The flag tells of a position the tracking side reported, which a typed one replaces.
    Gof_fixed = false;
    return kGeoStored;
}

QString Tgeo_fence::get_lat_lon(int data_format, bool lat_or_lon_prm, bool* direction) const {
    const qint64 v = lat_or_lon_prm ? Gof_Lat : Gof_long;
    if (direction)
        *direction = v >= 0;
    return Format_Geo_Coordinate(data_format, lat_or_lon_prm, v);
}

// The code is the place in the sorted result, not the stored GOF_CODE: fences saved as 1 and 3
// come back as 1 and 2.
std::vector<Tgeo_fence> Load_Geo_Fences(const GeoFenceOwner& owner) {
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = :A and "
                                "GOF_WALKIN_NUM = :W and GOF_SITE_NUM = :S and GOF_DEST_NUM = :D "
                                "order by GOF_STATUS_CODE, GOF_LOCATION_NS, GOF_LOCATION_EW"),
                 {{"A", owner.account}, {"W", owner.walkin}, {"S", owner.site}, {"D", owner.dest}});
    std::vector<Tgeo_fence> out;
    for (q->First(); !q->Eof(); q->Next()) {
        Tgeo_fence f;
        f.Hot_spot_type = int(q->FieldByName(QStringLiteral("GOF_STATUS_CODE")).AsInteger());
        f.Gof_Code = int(out.size()) + 1;
        f.Gof_Lat = Delphi_Round(q->FieldByName(QStringLiteral("GOF_LOCATION_NS")).AsFloat());
        f.Gof_long = Delphi_Round(q->FieldByName(QStringLiteral("GOF_LOCATION_EW")).AsFloat());
        f.Gof_lat_offset = Delphi_Round(q->FieldByName(QStringLiteral("GOF_FENCE_NS")).AsFloat());
        f.Gof_lon_offset = Delphi_Round(q->FieldByName(QStringLiteral("GOF_FENCE_EW")).AsFloat());
        f.Gof_fixed = q->FieldByName(QStringLiteral("GOF_FIXED")).AsString() == QLatin1String("T");
        out.push_back(f);
    }
    return out;
}

// Deletes nothing first, so the caller has to clear the fence it replaces. The coordinates pass as
// doubles, which hold whole numbers of this size exactly.
void Insert_Geo_Fence(const GeoFenceOwner& owner, const Tgeo_fence& fence) {
    Insert_Geo_Fence_Row(
        {{QStringLiteral("GOF_ACCOUNT_NUM"), owner.account},
         {QStringLiteral("GOF_WALKIN_NUM"), owner.walkin},
         {QStringLiteral("GOF_SITE_NUM"), owner.site},
         {QStringLiteral("GOF_DEST_NUM"), owner.dest},
         {QStringLiteral("GOF_STATUS_CODE"), fence.Hot_spot_type},
         {QStringLiteral("GOF_CODE"), fence.Gof_Code},
         {QStringLiteral("GOF_LOCATION_NS"), double(fence.Gof_Lat)},
         {QStringLiteral("GOF_LOCATION_EW"), double(fence.Gof_long)},
         {QStringLiteral("GOF_FENCE_NS"), double(fence.Gof_lat_offset)},
         {QStringLiteral("GOF_FENCE_EW"), double(fence.Gof_lon_offset)},
         {QStringLiteral("GOF_FIXED"), fence.Gof_fixed ? QStringLiteral("T") : QStringLiteral("F")}});
}

// With fences in grid rows 1 and 3 and row 2 empty, the codes written are 1 and 3.
void Save_Geo_Fences(const GeoFenceOwner& owner, const std::vector<std::optional<Tgeo_fence>>& gridRows,
                     const QSet<int>& knownTypes) {
    DbTransaction tx;
    // The walk-in number comes before the account here, unlike in GeoFenceOwner. No code is given,
    // so all of the owner's fences go before the new ones are inserted.
    Delete_Geo_Fence_Rows(owner.walkin, owner.account, owner.site, owner.dest, std::nullopt);
    for (size_t i = 0; i < gridRows.size(); ++i) {
        const auto& f = gridRows[i];
        if (!f || !knownTypes.contains(f->Hot_spot_type))
            continue;
        Tgeo_fence numbered = *f;
        numbered.Gof_Code = int(i) + 1;
        Insert_Geo_Fence(owner, numbered);
    }
    tx.commit();
}

// Keeps the code the fence arrives with and, unlike a save from the grid, doesn't check its type;
// the owner's other fences are left alone.
void Store_Tracked_Geo_Fence(const GeoFenceOwner& owner, const Tgeo_fence& fence) {
    DbTransaction tx;
    // By the whole key: a fence whose type the server changed would otherwise block its own insert.
    Delete_Geo_Fence_Rows(owner.walkin, owner.account, owner.site, owner.dest, fence.Gof_Code);
    Insert_Geo_Fence(owner, fence);
    tx.commit();
}
