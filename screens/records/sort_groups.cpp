/*
 * Keeps the sort group memberships of one object, with the groups of its type and the values that
 * can be chosen. Open_Object comes first: it stores the object's three numbers, which every later
 * reload and post uses. The group list links a membership to its value table, both for the
 * description in each row and for the pick list. Moving to another membership reloads the pick
 * list, and a post or delete reloads the memberships.
 */
#include "screens/records/sort_groups.h"

#include "core/db/db_query.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/data/data_modules.h"

// The group query is held by a shared pointer, which is also handed to the lookup field, and has
// no QObject parent. The other two are children of this object and are deleted with it.
TDM_SORT_OBJ::TDM_SORT_OBJ(QObject* owner)
    : QObject(owner), Qry_Sort_Groups(std::make_shared<TQZRZQQuery>()), Qry_Sort(new TQZRZQQuery(this)),
      Qry_value_tab(new TQZRZQQuery(this)) {
    setObjectName(QStringLiteral("DM_SORT_OBJ"));
    Qry_Sort_Groups->setObjectName(QStringLiteral("Qry_Sort_Groups"));
    Qry_Sort->setObjectName(QStringLiteral("Qry_Sort"));
    Qry_value_tab->setObjectName(QStringLiteral("Qry_value_tab"));
    for (TQZRZQQuery* q : {Qry_Sort_Groups.get(), Qry_Sort, Qry_value_tab})
        q->setDatabaseNumber(0);
    Qry_Sort->addLookupField(QStringLiteral("SORT_GROUP_CODE_LOOKUP"), QStringLiteral("SORT_GROUP_CODE"),
                             Qry_Sort_Groups, QStringLiteral("SORT_GROUP_CODE"),
                             QStringLiteral("SORT_GROUP_DESC"));
    Qry_Sort->addCalcField(QStringLiteral("VALUE_DESC"), FieldType::String, 30);
    // Each row's own group decides its value table, not the pick list's current one.
    Qry_Sort->OnCalcFields = [this](TQZRZQQuery& row) {
        const int table = Value_Table_Of(row.FieldByName(QStringLiteral("SORT_GROUP_CODE")).AsInteger());
        const TField value = row.FieldByName(QStringLiteral("RELATION_VALUE"));
        row.FieldByName(QStringLiteral("VALUE_DESC"))
            .setValue(table > 0 && !value.IsNull() ? Get_Value_Description(table, int(value.AsInteger()))
                                                   : QString());
    };
    // The pick list has to change with the row, as neighbouring memberships may belong to groups
    // with different value tables.
    Qry_Sort->AfterScroll = [this](TQZRZQQuery&) { Follow_Current_Group(); };
}

TDM_SORT_OBJ::~TDM_SORT_OBJ() = default;

// The groups must be open before the memberships, since Value_Table_Of reads them to describe the
// rows and returns -1 while they are closed.
void TDM_SORT_OBJ::Open_Object(int objectType, int objectBranch, int objectNumber) {
    m_type = objectType;
    m_branch = objectBranch;
    m_number = objectNumber;
    Qry_Sort_Groups->Close();
    Qry_Sort_Groups->setSqlText(QStringLiteral("select * from XQ_SORTING_GROUPS where OBJECT_TYPE = %1 "
                                               "order by SORT_GROUP_CODE")
                                    .arg(objectType));
    Qry_Sort_Groups->Open();
    Reopen_Memberships();
}

void TDM_SORT_OBJ::Reopen_Memberships() {
    Qry_Sort->Close();
    Qry_Sort->setSqlText(QStringLiteral("select * from XQ_SORT_GROUP_RELATION where OBJECT_NO = %1 and "
                                        "OBJECT_TYPE = %2 and OBJECT_BRANCH = %3 order by SORT_GROUP_CODE")
                             .arg(m_number)
                             .arg(m_type)
                             .arg(m_branch));
    Qry_Sort->Open();
    Follow_Current_Group();
}

// Reads the rows by index and so leaves the current row of the group list alone. Returns -1 when
// the list is closed or has no such group.
int TDM_SORT_OBJ::Value_Table_Of(qint64 groupCode) const {
    TQZRZQQuery& g = *Qry_Sort_Groups;
    if (!g.Active())
        return -1;
    for (int row = 0; row < g.RecordCount(); ++row)
        if (g.value(row, g.fieldIndex(QStringLiteral("SORT_GROUP_CODE"))).toLongLong() == groupCode)
            return g.value(row, g.fieldIndex(QStringLiteral("TABLE_NO"))).toInt();
    return -1;
}

void TDM_SORT_OBJ::Follow_Current_Group() {
    if (Qry_Sort->Active() && !Qry_Sort->IsEmpty()) {
        const int table =
            Value_Table_Of(Qry_Sort->FieldByName(QStringLiteral("SORT_GROUP_CODE")).AsInteger());
        // With no membership, or an unknown group, the last table found stays in use.
        if (table >= 0)
            m_valueTable = table;
    }
    // No group has given a table yet, so there are no values to load.
    if (m_valueTable < 0)
        return;
    Qry_value_tab->Close();
    Qry_value_tab->setSqlText(
        QStringLiteral("select * from XQVALUES where TABLEID = %1 order by LINEID").arg(m_valueTable));
    Qry_value_tab->Open();
}

void TDM_SORT_OBJ::setObjectFields() {
    Qry_Sort->FieldByName(QStringLiteral("OBJECT_TYPE")).setAsInteger(m_type);
    Qry_Sort->FieldByName(QStringLiteral("OBJECT_NO")).setAsInteger(m_number);
    Qry_Sort->FieldByName(QStringLiteral("OBJECT_BRANCH")).setAsInteger(m_branch);
}

// The object's numbers are set at once, so the new row belongs to the opened object before the
// user fills in anything.
void TDM_SORT_OBJ::New_Membership() {
    Qry_Sort->Append();
    setObjectFields();
}

// Returns true only after a successful post. An empty list in browse state has nothing to post,
// while a row being appended goes on to the checks.
bool TDM_SORT_OBJ::Post_Membership() {
    if (Qry_Sort->IsEmpty() && Qry_Sort->state() == TQZRZQQuery::State::Browse)
        return false;
    if (Qry_Sort->FieldByName(QStringLiteral("SORT_GROUP_CODE")).IsNull() ||
        Qry_Sort->FieldByName(QStringLiteral("RELATION_VALUE")).IsNull()) {
        Show_Msg(Translate_Word(QStringLiteral("Please fill all the necessary fields")));
        return false;
    }
    // Fields are written next, so a row that is only being viewed must enter edit state first.
    if (Qry_Sort->state() == TQZRZQQuery::State::Browse)
        Qry_Sort->Edit();
    setObjectFields();
    try {
        Qry_Sort->Post();
    } catch (const DbError& e) {
        // Only a duplicate key becomes a message; other database errors go on to the caller.
        if (e.kind() != DbError::Kind::DuplicateKey)
            throw;
        Show_Msg(Translate_Word(QStringLiteral("The Object Is Already In This Sort Group")));
        return false;
    }
    // Reading again puts the row in its place by group code and brings the pick list in line with
    // the current row.
    Reopen_Memberships();
    return true;
}

void TDM_SORT_OBJ::Delete_Membership() {
    Qry_Sort->Delete();
    Reopen_Memberships();
}
