#pragma once
// Sort groups: classes of objects for reports and filters. Each group of an object type takes its
// values from a value table (XQ_SORTING_GROUPS.TABLE_NO); an object holds one value in a group
// (XQ_SORT_GROUP_RELATION, keyed by group and object). This is the data module of the form on which a
// user sets one object's memberships; automatic memberships of new objects are Auto_Sort_Groups.
//
// Each membership row shows the value description from its own group's value table, whatever table
// the value pick list holds at the moment.

#include <QObject>
#include <QString>
#include <memory>

class TQZRZQQuery;

class TDM_SORT_OBJ : public QObject {
    Q_OBJECT
public:
    explicit TDM_SORT_OBJ(QObject* owner = nullptr);
    ~TDM_SORT_OBJ() override;

    std::shared_ptr<TQZRZQQuery> Qry_Sort_Groups; // the object type's groups
    TQZRZQQuery* Qry_Sort;                        // the object's memberships
    TQZRZQQuery* Qry_value_tab;                   // the lines of the current row's group's value table

    // Opens the groups and memberships of one object.
    void Open_Object(int objectType, int objectBranch, int objectNumber);
    void Reopen_Memberships();

    // The value table of a group of the object type; -1 when the group is not one of them.
    int Value_Table_Of(qint64 groupCode) const;
    // Points Qry_value_tab at the value table of the current membership's group.
    void Follow_Current_Group();

    // Appends a membership of the form's object; the user fills in the group and the value.
    void New_Membership();
    // Stores the current row as a membership of the form's object. With the group or the value empty
    // it shows "Please fill all the necessary fields", and for a group the object already holds a
    // message saying so; the row then stays unposted. Other database errors reach the caller.
    bool Post_Membership();
    // Deletes the current membership and reads the object's memberships again.
    void Delete_Membership();

    int objectType() const { return m_type; }
    int objectBranch() const { return m_branch; }
    int objectNumber() const { return m_number; }

private:
    void setObjectFields();
    int m_type = 0, m_branch = 0, m_number = 0;
    int m_valueTable = -1;
};
