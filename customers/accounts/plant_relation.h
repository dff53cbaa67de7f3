#pragma once
// Plant relations: which plants may supply a customer or a contract, and which plants a supplier
// serves. They are XQ_SITE_DISTANCE rows keyed (group, number, relation type, plant), group 0 or minus
// the supplier type, type -1 customer, -2 contract, 0 supplier; plant 0 means every plant.

#include <QString>

struct RelationKey {
    int group = 0, number = 0, type = 0;
};

// Adds the plant's row: "Incorrect Plant" for a plant that is no whole number, "Plant Exist" for
// one already related; empty when added.
QString Add_Plant_Relation(const RelationKey& key, const QString& plantText);
void Delete_Plant_Relation(const RelationKey& key, int plant);

// The plants the relation allows ("*" or "@plant#..."), and whether it has rows at all.
struct RelationSummary {
    QString plants;
    bool related = false;
};
RelationSummary Plant_Relation_Summary(const RelationKey& key);
