#pragma once
// Distances of a job site or destination per plant (XQ_SITE_DISTANCE rows keyed by the site's owner
// key, destination and plant): the entry check, the save and delete of the distance screen, the
// warnings on driving directions, and the descriptions of named distances.
//
// A distance is either a line of value table 3211 (a named distance or range) or a plain number.

#include <QString>
#include <QStringList>
#include <optional>

struct DistanceKey {
    int branch = 0, account = 0, site = 0, destination = 0;
};

struct DistanceFields {
    QString plant, distCust, distCarr, tripTime, returnTime, actualDist;
    QStringList directions; // the memo's lines
};

// A whole number as the distance screens take it: empty text and -1 count as none.
bool Is_Entry_Integer(const QString& text, int* value = nullptr);

// The first failing check's message ("Incorrect Plant", ...), empty when the entry is good.
QString Check_Distance_Entry(const DistanceFields& fields);

// Inserts the plant's row (newRow) or updates it; returns "Plant Exist" when a new row's plant has one
// already, else empty. The first four lines of the directions are written; the rest is dropped.
QString Save_Site_Distance(const DistanceKey& key, const DistanceFields& fields, bool newRow);
// The driving directions of the plant's row, its four lines as stored; none when the row is missing.
std::optional<QStringList> Read_Driving_Directions(const DistanceKey& key, int plant);
void Delete_Site_Distance(const DistanceKey& key, int plant);

// The warnings on leaving the directions: more than four lines, or lines longer than 80 characters.
QStringList Driving_Directions_Warnings(const QStringList& lines);

// The description of a line of value table 3211; nothing when the code is no line of it.
std::optional<QString> Named_Distance(int code);
