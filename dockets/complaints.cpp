/*
 * Reads, checks, numbers and stores customer complaints and moves them from status to status. A
 * dialog's input passes through Check_Complaint, which fills the account fields of the record, and
 * then Save_Complaint, which inserts or updates the row from one shared column list. Later status
 * changes go through Change_Complaint_Status, which starts from the stored row. Value tables 190
 * and 191 supply the starting status, active flag and modify group, and they are read in quiet
 * mode.
 */
#include "dockets/complaints.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"
#include "customers/rows/complaint_writes.h"

namespace {

constexpr int kQuietValueReads = 3; // a missing line or field reads as missing, without a message
constexpr int kRemarkLength = 80;
constexpr int kDescriptionLength = 150;

// Blank text fails here instead of reading as 0, so a caller that accepts a blank box must put "0"
// in its place first.
bool readInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// The complaint's CMP_ACTIVE as written by a save or a status change: "T" or "F", in lower case while
// complaints go to the head office (GENERAL/CUST_COMPLAINT_EXPORT_XML set), so that the plant's
// exchange sends the complaint as it now stands, as the contact log marks it.
QString activeMark(bool active) {
    const QString mark = active ? QStringLiteral("T") : QStringLiteral("F");
    const int exportDefinition = ini::general::custComplaintExportXml();
    return exportDefinition != 0 ? mark.toLower() : mark;
}

// Insert and update share this list. The number, entry moment and entering user are left out, so
// an update cannot overwrite them; Save_Complaint adds them for a new row.
SqlRow columns(const ComplaintRecord& r) {
    return {{"CMP_BRANCH", r.branch},
            {"CMP_ACCOUNT", r.account},
            {"CMP_WI_CUST_CODE", r.walkin},
            {"CMP_SITE_CODE", r.site},
            {"CMP_DEST_CODE", r.dest},
            {"CMP_DATETIME", r.date.datePart().days()},
            {"CMP_ORDER_PLANT", r.orderPlant},
            {"CMP_ORDER_NUMBER", r.orderNumber},
            {"CMP_TICKET_PLANT", r.ticketPlant},
            {"CMP_TICKET_NUMBER", r.ticketNumber},
            {"CMP_QCS_SAMPLE_ORDER", r.sampleOrder},
            {"CMP_QCS_SAMPLE", r.sample},
            {"CMP_ITEM_CODE", r.item.trimmed()},
            {"CMP_TYPE", r.type},
            {"CMP_STATUS", r.status},
            {"CMP_ACTIVE", activeMark(r.active)},
            {"CMP_FOLLOW_UP_DATE", r.followUp.days()},
            {"CMP_CONTACT_PERSON_CODE", r.contactCode},
            {"CMP_CONTACT_PERSON_NAME", r.contactName.left(50)},
            {"CMP_DESCRIPTION", r.description.left(kDescriptionLength)},
            {"CMP_RESPONSIBLE_EMPLOYEE", r.responsible}};
}

bool complaintExists(int id) {
    return Open_Sql(QStringLiteral("select count(*) from XQ_CUST_COMPLAINTS where CMP_ID = :I"), {{"I", id}})
               ->Fields(0)
               .AsInteger() > 0;
}

// A number of counter 92 that no complaint holds yet.
int freshNumber() {
    // With the counter at 57 and imported rows 58 to 60, the draw gives 58, which is taken; the
    // counter is raised to 60 and the next draw lands above it. The new number is tested again,
    // since another row may have arrived meanwhile.
    for (;;) {
        const int id = int(Next_Counter(0, CounterType::Complaints));
        if (!complaintExists(id))
            return id;
        const auto q = Open_Sql(QStringLiteral("select max(CMP_ID) from XQ_CUST_COMPLAINTS"));
        Raise_Counter(0, CounterType::Complaints, q->Fields(0).AsInteger());
    }
}

// The flag starts as false, so a status without a readable ACTIVE field counts as inactive.
bool statusActive(int status) {
    const ValueErrMsgModeScope quiet(kQuietValueReads);
    bool active = false;
    Get_Val_Fld_Bool(kComplaintStatuses, status, QStringLiteral("ACTIVE"), active);
    return active;
}

} // namespace

bool Complaint_Active(const QString& text) {
    return text.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

std::optional<ComplaintRecord> Read_Complaint(int id) {
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_CUST_COMPLAINTS where CMP_ID = :I"), {{"I", id}});
    // An unknown number gives nullopt, which callers must test before using the record.
    if (q->Eof())
        return std::nullopt;
    auto i = [&q](const char* c) { return int(q->FieldByName(QLatin1String(c)).AsInteger()); };
    auto f = [&q](const char* c) { return DateTime(q->FieldByName(QLatin1String(c)).AsFloat()); };
    auto s = [&q](const char* c) { return q->FieldByName(QLatin1String(c)).AsString(); };
    ComplaintRecord r;
    r.id = id;
    r.branch = i("CMP_BRANCH");
    r.account = i("CMP_ACCOUNT");
    r.walkin = i("CMP_WI_CUST_CODE");
    r.site = i("CMP_SITE_CODE");
    r.dest = i("CMP_DEST_CODE");
    r.date = f("CMP_DATETIME");
    r.entry = f("CMP_ENTRY_DATETIME");
    r.enteredBy = i("CMP_ENTERED_BY");
    r.orderPlant = i("CMP_ORDER_PLANT");
    r.orderNumber = i("CMP_ORDER_NUMBER");
    r.ticketPlant = i("CMP_TICKET_PLANT");
    r.ticketNumber = i("CMP_TICKET_NUMBER");
    r.sampleOrder = i("CMP_QCS_SAMPLE_ORDER");
    r.sample = i("CMP_QCS_SAMPLE");
    r.item = s("CMP_ITEM_CODE");
    r.type = i("CMP_TYPE");
    r.status = i("CMP_STATUS");
    // The letter's case is lost in the record; activeMark decides it afresh at the next save.
    r.active = Complaint_Active(s("CMP_ACTIVE"));
    r.followUp = f("CMP_FOLLOW_UP_DATE");
    r.contactCode = i("CMP_CONTACT_PERSON_CODE");
    r.contactName = s("CMP_CONTACT_PERSON_NAME");
    r.description = s("CMP_DESCRIPTION");
    r.responsible = i("CMP_RESPONSIBLE_EMPLOYEE");
    return r;
}

// Only looks at the counter without drawing from it. A negative counter value is treated as 0, so
// the first number shown is 1.
int Next_Complaint_Number_Shown() {
    return int(std::max<qint64>(0, Get_Counter(0, CounterType::Complaints))) + 1;
}

QStringList Check_Complaint(ComplaintRecord& r, const ComplaintBoxes& b) {
    QStringList refusals;
    int customer = 0;
    int site = 0;
    // A blank customer or site box stands for code 0. Site 0 passes, while customer 0 still needs
    // a name beside it.
    const QString customerText = b.customer.trimmed().isEmpty() ? QStringLiteral("0") : b.customer;
    const QString siteText = b.site.trimmed().isEmpty() ? QStringLiteral("0") : b.site;
    if (!readInt(customerText, customer) || customer < 0 || b.customerName.trimmed().isEmpty())
        refusals << QStringLiteral("Customer Must be Defined");
    else if (!readInt(siteText, site) || site < 0)
        refusals << QStringLiteral("Job Site Must be Defined");
    else if (r.type == 0)
        refusals << QStringLiteral("Complaint Type Must be Defined");
    // Tested apart from the chain above, so a missing type and a wrong group give two refusals
    // together.
    if (!Is_User_In_Group(b.modifyGroup))
        refusals << QStringLiteral("User does not belong to modify group");
    // Up to here the record is untouched, so a refused complaint keeps its former account, walk-in
    // number and site.
    if (!refusals.isEmpty())
        return refusals;
    r.branch = b.branch;
    r.site = site;
    // For a walk-in, the typed code goes to the walk-in number and the account becomes the branch
    // plant's general walk-in customer, or 0 when the plant is not found.
    if (b.walkIn) {
        const auto plant = Read_Plant(b.branch);
        r.account = plant ? plant->walkinCustomer : 0;
        r.walkin = customer;
    } else {
        r.account = customer;
        r.walkin = 0;
    }
    return refusals;
}

int Save_Complaint(ComplaintRecord& r, bool isNew) {
    if (!isNew) {
        Update_Complaint_Row(columns(r), r.id);
        return r.id;
    }
    r.id = freshNumber();
    // Entry moment and user are set in the caller's record too, so it matches the inserted row
    // without being read again.
    r.entry = Now();
    r.enteredBy = Current_User_Id();
    SqlRow row = {{"CMP_ID", r.id}};
    row << columns(r);
    row << SqlRow{{"CMP_ENTRY_DATETIME", r.entry.days()}, {"CMP_ENTERED_BY", r.enteredBy}};
    DbTransaction tx;
    Insert_Complaint_Row(row);
    tx.commit();
    return r.id;
}

std::optional<TypeStatus> Status_From_Type(int type, bool isNew, int currentStatus) {
    const ValueErrMsgModeScope quiet(kQuietValueReads);
    int initial = 0;
    if (!Get_Val_Fld_Int(kComplaintTypes, type, QStringLiteral("INITIAL_STATUS"), initial))
        return std::nullopt;
    // With an initial status of 1, an existing complaint in status 3 keeps it, while one still in
    // status 1 gets 1 back with its current active flag.
    if (!isNew && currentStatus != initial)
        return std::nullopt;
    return TypeStatus{initial, statusActive(initial)};
}

int Status_Modify_Group(int status) {
    const ValueErrMsgModeScope quiet(kQuietValueReads);
    int group = 0;
    Get_Val_Fld_Int(kComplaintStatuses, status, QStringLiteral("MODIFY_GROUP"), group);
    return group;
}

bool Change_Complaint_Status(int id, int branch, int newStatus, DateTime activeDate, const QString& remark) {
    const std::optional<ComplaintRecord> c = Read_Complaint(id);
    // A missing complaint and an unchanged status both return false before anything is written, so
    // no history row records a change from a status to itself.
    if (!c || c->status == newStatus)
        return false;
    DbTransaction tx;
    Insert_Sql_Row(QStringLiteral("XQ_COMPLAINT_STAT_CHANGE"),
                   {{"CSC_ID", id},
                    {"CSC_BRANCH", branch},
                    {"CSC_PREV_STATUS", c->status},
                    {"CSC_NEW_STATUS", newStatus},
                    {"CSC_ACTIVE_DATE", activeDate.datePart().days()},
                    {"CSC_CHANGE_DATE_TIME", Now().days()},
                    {"CSC_EMPLOYEE_CODE", Current_User_Id()},
                    {"CSC_REMARK", remark.left(kRemarkLength)}});
    // The active flag follows from the new status alone, whatever the complaint's flag was before.
    Set_Complaint_Status(id, branch, newStatus, activeMark(statusActive(newStatus)));
    tx.commit();
    return true;
}
