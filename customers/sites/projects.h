#pragma once
// Projects: building ventures known apart from the customers who order for them. A project is a row
// of the job sites under account branch -1; its number is unique among all projects whatever their
// customer (SITE_ACCOUNT_NO, 0 when none), and its truck features hang under (-1, -1, number) so a
// change of customer keeps them. Projects have no contract and no destinations.
//
// A save writes the project row and its truck features in one transaction; a deletion removes the
// row with what hangs on it and the features in one transaction. Messages are returned, never shown,
// so the screen shows them once the transaction has ended.

#include "customers/sites/sites.h"

#include <QString>
#include <QStringList>
#include <optional>

// The number New proposes: 1 + the highest project number, 1 when there is none.
int Next_Project_Number();

// The name of a customer account (CUSTOMER "T"); absent for a code below 1, a missing account or one
// that is no customer.
std::optional<QString> Project_Customer_Name(int account);

struct ProjectSaveRequest {
    // The screen's fields as typed; contract, project, customer id and wash-out are not stored.
    SiteFields fields;
    QString customer; // the customer code field; 0 when empty or not a number
    bool newMode = false;
    int currentProject = 0; // the listed project an update writes
    bool mayCreate = true;  // the user's right to add projects
    // The truck features loaded for the project; absent leaves the stored ones alone.
    std::optional<QStringList> truckFeatures;
};

// Checks the entry, then inserts or updates the project and saves its truck features. A missing right
// or permission writes nothing and says nothing. Database errors reach the caller with nothing written.
SiteSaveOutcome Save_Project(const ProjectSaveRequest& request);

// "Project can not be deleted" when the user may not delete the project in its status, else empty.
QString Project_Delete_Refusal(int project);
// Deletes the project with everything hanging on it and its truck features, then queues its deletion
// at the head office when this installation is the office.
void Delete_Project(int account, int project);
