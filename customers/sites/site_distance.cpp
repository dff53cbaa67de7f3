/*
 * Checks, saves, reads and deletes the per-plant distance rows of a site or destination, together
 * with their driving directions. Check_Distance_Entry and Driving_Directions_Warnings only return
 * messages; Save_Site_Distance calls neither, so its caller has to run them first. Insert and
 * update both build their row with distanceRow, which turns the typed texts into numbers and the
 * memo into four columns.
 */
#include "customers/sites/site_distance.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/sites/site_detail_writes.h"

namespace {

// A line over 80 characters only brings a warning, while the write cuts at 250: 100 characters are
// warned about but stored whole, 300 are stored as the first 250.
constexpr int kDirectionLines = 4, kDirectionWidth = 80, kDirectionColumn = 250;

SiteDistanceRow distanceRow(const DistanceKey& k, int plant, const DistanceFields& f) {
    // The actual distance is optional: empty text, text that is no number, and -1 are all stored
    // as 0. The other numbers below are converted directly, so -1 would go through and unreadable
    // text would become 0 without notice.
    int actual = 0;
    if (!Is_Entry_Integer(f.actualDist, &actual))
        actual = 0;
    SiteDistanceRow row{k.branch, k.account, k.site, k.destination, plant};
    row.distCust = f.distCust.trimmed().toInt();
    row.distCarrier = f.distCarr.trimmed().toInt();
    row.tripTime = f.tripTime.trimmed().toInt();
    row.tripTimeFromDest = f.returnTime.trimmed().toInt();
    row.actualDist = actual;
    QString* lines[kDirectionLines] = {&row.directions1, &row.directions2, &row.directions3,
                                       &row.directions4};
    // value(i) gives an empty string past the end of the list, so a memo of two lines blanks
    // columns 3 and 4 instead of keeping their old text.
    for (int i = 0; i < kDirectionLines; ++i)
        *lines[i] = f.directions.value(i).left(kDirectionColumn);
    return row;
}

} // namespace

bool Is_Entry_Integer(const QString& text, int* value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // The old entry check read a failed conversion as -1, so -1 itself never passed.
    if (!ok || v == -1)
        return false;
    // Written only on success, so a caller's variable keeps its earlier content when the text is
    // refused.
    if (value)
        *value = v;
    return true;
}

QString Check_Distance_Entry(const DistanceFields& f) {
    // The order decides which message appears when several fields are bad. The actual distance is
    // not in the list, because a bad one is read as 0 and not refused.
    const std::pair<const QString*, const char*> checks[] = {
        {&f.plant, "Incorrect Plant"},
        {&f.distCust, "Incorrect Customer distance"},
        {&f.distCarr, "Incorrect Carrier Distance"},
        {&f.tripTime, "Incorrect Trip Time"},
        {&f.returnTime, "Incorrect Return Time"},
    };
    for (const auto& [text, message] : checks)
        if (!Is_Entry_Integer(*text))
            return QLatin1String(message);
    return {};
}

QString Save_Site_Distance(const DistanceKey& key, const DistanceFields& f, bool newRow) {
    // Text that is no number becomes plant 0 here, which is why the entry check must have passed
    // before.
    const int plant = f.plant.trimmed().toInt();
    if (newRow) {
        const bool exists =
            !Open_Sql(QStringLiteral(
                          "select SID_PLANT_NUM from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and "
                          "SID_CUST = :C and SID_SITE_NUM = :S and SID_DEST_NUM = :D and SID_PLANT_NUM = :P"),
                      {{"B", key.branch},
                       {"C", key.account},
                       {"S", key.site},
                       {"D", key.destination},
                       {"P", plant}})
                 ->IsEmpty();
        if (exists)
            return QStringLiteral("Plant Exist");
        Insert_Site_Distance(distanceRow(key, plant, f), NewSiteDistance::Whole);
    } else {
        Update_Site_Distance(distanceRow(key, plant, f));
    }
    return {};
}

std::optional<QStringList> Read_Driving_Directions(const DistanceKey& key, int plant) {
    const auto q = Open_Sql(
        QStringLiteral("select * from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and "
                       "SID_CUST = :C and SID_SITE_NUM = :S and SID_DEST_NUM = :D and "
                       "SID_PLANT_NUM = :P"),
        {{"B", key.branch}, {"C", key.account}, {"S", key.site}, {"D", key.destination}, {"P", plant}});
    // No value means no row; a row without directions gives four empty lines instead.
    if (q->IsEmpty())
        return std::nullopt;
    QStringList lines;
    for (int i = 0; i < kDirectionLines; ++i)
        lines << q->FieldByName(QStringLiteral("SID_DRV_DIRECTIONS_%1").arg(i + 1)).AsString();
    return lines;
}

void Delete_Site_Distance(const DistanceKey& key, int plant) {
    Delete_Site_Distance_Rows(key.branch, key.account, key.site, key.destination, plant);
}

QStringList Driving_Directions_Warnings(const QStringList& lines) {
    // Too many lines are reported alone, without looking at their lengths.
    if (lines.size() > kDirectionLines)
        return {QStringLiteral("Driving directions cannot exceed 4 lines")};
    QStringList warnings;
    // Lines are counted from 1 in the message: with lengths 80 and 81 only "Line too long (2) " is
    // returned.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kDirectionWidth)
            warnings << QStringLiteral("Line too long (%1) ").arg(i + 1);
    return warnings;
}

std::optional<QString> Named_Distance(int code) {
    const auto q =
        Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = 3211 and LINEID = :L"),
                 {{"L", code}});
    if (q->IsEmpty())
        return std::nullopt;
    return q->Fields(0).AsString();
}
