#pragma once
// The item-group tree: the root record, new groups, the defaults a changed group hands down to what
// lies below it, and the deletion of a group with everything below it.
//
// The root is the one row whose code sorts below "!": its codes are stored empty (texts are stored
// right-trimmed). The groups directly below it have an empty FATHER_CODE too.

#include <QString>
#include <QStringList>
#include <optional>

struct GroupsRoot {
    QString description;
    int nextKeyLen = 0;
    int nextSelectFromTab = 0;
    int fromTable = 0; // stored in OBJECT_NO
    int toTable = 0;   // stored in OBJECT_TYPE; 0 = no upper limit
};

std::optional<GroupsRoot> Read_Groups_Root();
// Inserts the root when there is none, else updates its five values.
void Save_Groups_Root(const GroupsRoot& root);

// The range of table definition ids offered where a group's tables are chosen: the root's "From Table"
// to its "To Table" (99999999 when 0, or when there is no root).
struct TableRange {
    int from = 0;
    int to = 99999999;
};
TableRange Groups_Table_Range();

struct NewGroup {
    QString fatherCode; // empty below the root
    QString localCode;  // already composed to the father's length
    QString description;
    int nextKeyLen = 0;
    int nextSelectFromTab = 0;
    bool nextIsItem = false;
    int objectType = 0;
    int objectNo = 0;
    int taxCode = 0;
    int trnsGrpC = 0;
    int trnsGrpT = 0;
};
// Inserts the group and returns its code (the father's code followed by the local code).
QString Insert_Item_Group(const NewGroup& group);

// The defaults a group hands down when changed.
struct GroupDefaults {
    int objectNo = 0;   // table of item properties: groups and items
    int trnsGrpC = 0;   // customer transport group: groups and items
    int trnsGrpT = 0;   // hauler transport group: groups and items
    int objectType = 0; // group type: groups only
};
// After a group was changed from `before` to `after`: each changed default is set on the rows whose
// code begins with the group's code and that still hold the old value; rows that held another value
// keep it. A failing item-properties or transport cascade is reported in the returned messages and the
// next one still runs; a failing group-type cascade throws DbError.
QStringList Cascade_Group_Defaults(const QString& groupCode, const GroupDefaults& before,
                                   const GroupDefaults& after);

// Deletes the group, the groups below it through FATHER_CODE, the items of those groups and their
// assembly and inclusion rows, all or nothing. A group beside it whose code merely begins with the
// same characters stays. The root (an empty code) is never deleted this way.
void Delete_Item_Group(const QString& groupCode);

// "<column> begins with <code>" in the database's own spelling, the code quoted.
QString Code_Begins_With(const QString& column, const QString& code);
