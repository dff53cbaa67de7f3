#include "customers/sites/projects.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/sites/site_detail_writes.h"
#include "core/sites/site_rows.h"
#include "core/sites/site_writes.h"
#include "core/values/value_readers.h"

namespace {

// Projects' truck features hang under this walk-in number and account, whatever the customer.
constexpr int kProjectOwner = -1;

// The row with the project number, whatever its customer: numbers are unique among all projects.
std::optional<int> storedStatus(int project) {
    const auto row = Read_Project(project);
    if (!row)
        return std::nullopt;
    return row->status;
}

// What an insert and an update of the project write from the screen; its two destination flags are
// the writer's (a project is never offered destinations).
SiteRow projectRow(const ProjectSaveRequest& r, double now) {
    const SiteFields& f = r.fields;
    SiteRow row = Site_Common_Row(f, now);
    row.branch = kProjectOwner;
    row.account = Field_Number(r.customer);
    row.contract = 0;
    row.defaultDistCust = Field_Number(f.distCust);
    row.defaultDistCarr = Field_Number(f.distCarr);
    return row;
}

} // namespace

int Next_Project_Number() {
    return Last_Project_Number() + 1;
}

std::optional<QString> Project_Customer_Name(int account) {
    if (account < 1)
        return std::nullopt;
    const auto row = Read_Account(account);
    if (!row || !row->isCustomer)
        return std::nullopt;
    return row->name;
}

SiteSaveOutcome Save_Project(const ProjectSaveRequest& r) {
    const SiteFields& f = r.fields;
    int project = 0, zone = 0;
    if (!(Is_Field_Number(f.number, &project) && project > 0))
        return {false, QStringLiteral("Please Enter Project #")};
    if (!(Is_Field_Number(f.zone, &zone) && zone >= 0))
        return {false, QStringLiteral(" Please Enter Project Zone")};
    if (const QString refusal = Max_Load_Refusal(f.maxLoad); !refusal.isEmpty())
        return {false, refusal};

    DbTransaction tx;
    const bool exists = storedStatus(project).has_value();
    const double now = Now().days();
    SiteRow row = projectRow(r, now);
    int written = 0;
    if (r.newMode) {
        if (!r.mayCreate)
            return {};
        if (exists)
            return {false, QStringLiteral("This Site already exist"), true};
        row.number = project;
        row.creationDate = now;
        Insert_Site_Row(SiteWrite::Project, row);
        written = project;
    } else {
        if (!exists)
            return {false, QStringLiteral("This Site doesn't exist")};
        int group = 0;
        Get_Val_Fld_Int(DeleteStatusTable::Projects, storedStatus(r.currentProject).value_or(0),
                        QStringLiteral("MODIFY_GROUP"), group);
        if (!Is_User_In_Group(group))
            return {};
        const auto stored = Read_Project(r.currentProject);
        const int storedAccount = stored ? stored->account : 0;
        row.number = r.currentProject;
        Update_Site_Row(SiteWrite::Project, row);
        const int account = Field_Number(r.customer);
        if (account != storedAccount) {
            // The distances hang under the project's customer: they follow it, or the project would
            // lose them and the old key would keep rows of no project.
            Delete_Site_Distances(kProjectOwner, account, r.currentProject);
            Move_Site_Distances(kProjectOwner, r.currentProject, storedAccount, account);
        }
        written = r.currentProject;
    }
    Save_Truck_Features_To_Site(kProjectOwner, kProjectOwner, r.truckFeatures, written);
    tx.commit();
    return {true};
}

QString Project_Delete_Refusal(int project) {
    return Can_Delete_Mirror_Site(project) ? QString() : QStringLiteral("Project can not be deleted");
}

void Delete_Project(int account, int project) {
    {
        DbTransaction tx;
        Delete_Site(kProjectOwner, account, project);
        // The site cascade takes the features under the project's customer; a project's own hang
        // under (-1, -1) and would pass to the next project given the same number.
        Delete_Site_Truck_Features(kProjectOwner, kProjectOwner, project);
        tx.commit();
    }
    // A project belongs to no plant: only the office repeats its deletion at the head office.
    if (Head_Office_Delete_Wanted(std::nullopt))
        Queue_Head_Office_Delete(CommReqOp::DeleteSite, QString::number(kProjectOwner),
                                 QString::number(account), QString::number(project));
}
