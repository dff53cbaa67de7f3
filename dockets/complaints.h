#pragma once
// Customer complaints: one row of XQ_CUST_COMPLAINTS a complaint, numbered by counter 92 at branch 0
// over all branches, and one row of XQ_COMPLAINT_STAT_CHANGE for every change of its status. Which
// statuses follow which, which are active and which user group may act in each is data of value
// table 191; a complaint type (value table 190) names the status a new complaint starts in.
//  - The number is drawn before the save's transaction; a number found taken (a row that came in
//    without the counter) moves the counter past the highest one, and the next is drawn.
//  - A status change and its history row are written together, or neither.
// CMP_ACTIVE's case carries meaning elsewhere (lower case: still to be sent); read here, either case
// counts alike. While complaints go to the head office (GENERAL/CUST_COMPLAINT_EXPORT_XML set), a save
// and a status change write it in lower case, so the plant sends the complaint as it now stands.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr int kComplaintTypes = 190;
inline constexpr int kComplaintStatuses = 191;

struct ComplaintRecord {
    int id = 0;
    int branch = 0;
    int account = 0;
    int walkin = 0; // CMP_WI_CUST_CODE; 0 for a regular customer
    int site = 0;
    int dest = 0;
    DateTime date;  // date only
    DateTime entry; // the moment it was entered
    int enteredBy = 0;
    int orderPlant = 0, orderNumber = 0;
    int ticketPlant = 0, ticketNumber = 0;
    int sampleOrder = 0, sample = 0;
    QString item;
    int type = 0;
    int status = 0;
    bool active = false;
    DateTime followUp;
    int contactCode = 0;
    QString contactName;
    QString description;
    int responsible = 0;
};

std::optional<ComplaintRecord> Read_Complaint(int id);
// "T" or "t" is active.
bool Complaint_Active(const QString& text);

// The number a new complaint will take when nobody else takes one first.
int Next_Complaint_Number_Shown();

// What the details hold when "OK" is pressed, besides the record's fields.
struct ComplaintBoxes {
    bool walkIn = false;
    QString customer; // the customer code box
    QString customerName;
    int branch = 0; // the Branch box
    QString site;   // the site box
    int modifyGroup = 0;
};
// The refusals of "OK", untranslated: the first failing of customer, site and type, then the
// modify group's in any case. Empty when the complaint may be stored; fills the record's account,
// walk-in number and site.
QStringList Check_Complaint(ComplaintRecord& r, const ComplaintBoxes& b);

// Inserts a new complaint (number, entry moment and user taken here) or rewrites an existing one
// but for its number, entry moment and user; returns the number.
int Save_Complaint(ComplaintRecord& r, bool isNew);

// The status and active flag a complaint takes from its type: a new one, or one still in the type's
// initial status, takes the initial status; nothing when the type is unknown or the status stays.
struct TypeStatus {
    int status = 0;
    bool active = false;
};
std::optional<TypeStatus> Status_From_Type(int type, bool isNew, int currentStatus);
// The user group that may change a complaint in the status (0: everybody).
int Status_Modify_Group(int status);

// Records a change of status: the history row and the complaint's status and active flag, together.
// Nothing when the new status is the old one.
bool Change_Complaint_Status(int id, int branch, int newStatus, DateTime activeDate, const QString& remark);
