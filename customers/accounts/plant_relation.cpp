/*
 * Keeps plant relations as rows of the site distance table, adding one only after a lookup for the
 * same key and plant, and reading a key's plants only when it has rows.
 */
#include "customers/accounts/plant_relation.h"

#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/sites/site_detail_writes.h"
#include "customers/sites/site_distance.h"

QString Add_Plant_Relation(const RelationKey& key, const QString& plantText) {
    int plant = 0;
    if (!Is_Entry_Integer(plantText, &plant))
        return QStringLiteral("Incorrect Plant");
    // Only the same plant number counts as a duplicate: with a row for plant 0 stored, plant 5 can
    // still be added.
    const bool exists =
        !Open_Sql(QStringLiteral("select SID_PLANT_NUM from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :G and "
                                 "SID_CUST = :N and SID_SITE_NUM = :T and SID_PLANT_NUM = :P"),
                  {{"G", key.group}, {"N", key.number}, {"T", key.type}, {"P", plant}})
             ->IsEmpty();
    if (exists)
        return QStringLiteral("Plant Exist");
    // The destination is no part of a relation; 0 keeps the row's key whole.
    Insert_Site_Distance({key.group, key.number, key.type, 0, plant}, NewSiteDistance::KeyAndDistances);
    return {};
}

void Delete_Plant_Relation(const RelationKey& key, int plant) {
    Delete_Site_Distance_Rows(key.group, key.number, key.type, std::nullopt, plant);
}

RelationSummary Plant_Relation_Summary(const RelationKey& key) {
    RelationSummary s;
    s.related =
        !Open_Sql(QStringLiteral("select SID_PLANT_NUM from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :G "
                                 "and SID_CUST = :N and SID_SITE_NUM = :T"),
                  {{"G", key.group}, {"N", key.number}, {"T", key.type}})
             ->IsEmpty();
    // Without rows the plant text stays empty, so a caller tells "no relation" by the related
    // flag.
    if (s.related)
        Get_Site_Plants(key.number, key.group, key.type, s.plants);
    return s;
}
