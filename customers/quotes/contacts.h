#pragma once
// The contact log: each call or meeting with a person, of a contact type (0 general, 1 about a quote,
// 2 about a complaint) and an operation type whose value line sets the follow-up and may move the quote
// or complaint to its next status. Log rows are only ever inserted.
//
// Invariants: every SQL text built here is made of integers only. An Add writes the log row and the
// quote's or complaint's follow-up and status in one transaction; value lines are read before it, so
// no message is shown while it is open. A quote moved to an active (won) status is left to the
// opener, which makes the contract and writes the status.

#include "core/types/datetime.h"

#include <QString>

inline constexpr int kContactTypes = 170;
inline constexpr int kPersonStatuses = 174;
inline constexpr int kPersonPositions = 9;
inline constexpr int kComplaintStatuses = 191;

// What the log was opened for.
struct ContactsScope {
    int customer = 0, site = 0, reference = 0, contactType = 0, personCode = 0;
    bool fromContactPersons = false;
};

// The operation-type table of a contact type: 171, 172 or 173; 0 for any other type.
int Operation_Type_Table(int contactType);

// Appended to the person picker's select text: the persons the log may name.
QString Contact_Person_Picker_Where(const ContactsScope& scope);
// The log grid's condition (placed after the view's WHERE).
QString Contacts_Grid_Filter(const ContactsScope& scope);

// FOLLOW_UP of the operation type's line (0 when missing).
int Operation_Follow_Up_Days(int contactType, int operationType);

// One contact as entered.
struct ContactEntry {
    int personCode = 0;     // 0: the name was typed freely
    QString personName;     // the picked person's name or the typed one
    int contactType = -1;   // -1: not a number
    int operationType = -1; // -1: empty or not a number
    DateTime when;          // picked date + picked time of day
    int employee = 0;
    QString remark;
    int followUpDays = 0;
    int complaintExportXml = 0; // GENERAL/CUST_COMPLAINT_EXPORT_XML
};

enum class ContactField { None, Person, Type, OperationType };

struct ContactAddResult {
    bool saved = false;
    QString error; // the message when nothing was saved
    ContactField focus = ContactField::None;
    int nextStatus = 0;         // NEXT_STATUS of the operation type (types 1 and 2)
    bool statusChecked = false; // whether activeValue was decided by this Add
    bool activeValue = false;   // the next status is an active one
};

// Checks and writes one contact of the scope (customer, site and reference).
ContactAddResult Add_Contact(const ContactsScope& scope, const ContactEntry& entry);
