/*
 * Builds the conditions of the contact log's person picker and grid, and adds new log entries.
 * Add_Contact finds the operation-type table for the contact type, checks the entry against it,
 * reads the next status from the operation's value line, then inserts the row and lets
 * updateReference change the quote or complaint before the commit. ContactAddResult is filled
 * along the way, so the caller learns either which field to correct or which status was reached.
 * The two condition builders depend on the ContactsScope alone.
 */
#include "customers/quotes/contacts.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/types/date_routines.h"
#include "core/values/value_readers.h"
#include "customers/quotes/quotes.h"
#include "customers/rows/complaint_writes.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

QString n(int v) {
    return QString::number(v);
}

// Whether the operation type is a line of its table.
bool operationTypeExists(int table, int operationType) {
    // The two texts only receive output; the answer is whether the row was found. Table 0 (unknown
    // contact type) and operation -1 (not a number) are turned away before the lookup.
    QString description, data;
    return table > 0 && operationType >= 0 && Get_Val_Row(table, operationType, description, data);
}

// The quote's or complaint's follow-up and status; only what the operation type gives is written.
void updateReference(int reference, const ContactEntry& e, const ContactAddResult& r) {
    // Everything that is not type 1 is treated as a complaint here, so this may be called for
    // types 1 and 2 only; Add_Contact ensures that by setting statusChecked for no other type.
    const bool quote = e.contactType == 1;
    SqlRow values;
    if (e.followUpDays > 0)
        values << qMakePair(quote ? str("QT_FOLLOW_UP_DATE") : str("CMP_FOLLOW_UP_DATE"),
                            QVariant(Now().addDays(e.followUpDays).days()));
    if (r.nextStatus > 0) {
        values << qMakePair(quote ? str("QT_STATUS") : str("CMP_STATUS"), QVariant(r.nextStatus));
        if (!quote) {
            // Lower case marks a complaint still to be sent to the export.
            QString active = r.activeValue ? str("T") : str("F");
            // An active status gives "T" with the export setting at 0 and "t" with any other
            // value; an inactive one gives "F" or "f".
            if (e.complaintExportXml != 0)
                active = active.toLower();
            values << qMakePair(str("CMP_ACTIVE"), QVariant(active));
        }
    }
    if (values.isEmpty())
        return;
    if (quote)
        Update_Sql_Row(str("XQ_QUOTES"), values, {{str("QT_ID"), reference}});
    else
        Update_Complaint_Row(values, reference);
}

} // namespace

// The 0 is a signal as well as a default: callers test for it before they look up an operation
// type.
int Operation_Type_Table(int contactType) {
    switch (contactType) {
    case 0:
        return 171;
    case 1:
        return 172;
    case 2:
        return 173;
    default:
        return 0;
    }
}

// The OR pairs stay in parentheses because AND binds tighter; without them, rows of other
// customers would match. Customer 12, site 3, reference 40, type 1 gives " Where CNP_CUST_CODE=12
// And CNP_SITE_CODE=3 And (CNP_QUOTE_ID=40 or CNP_QUOTE_ID = 0)". With customer 0 the quote must
// match exactly, as persons of quote 0 would belong to no one in particular.
QString Contact_Person_Picker_Where(const ContactsScope& s) {
    QString where = str(" Where CNP_CUST_CODE=") + n(s.customer);
    if (s.contactType == 2) {
        // A complaint may name the customer's persons of any reference and of the whole customer.
        where += str(" And (CNP_SITE_CODE=") + n(s.site) + str(" Or CNP_SITE_CODE = 0)") +
                 str(" And (CNP_QUOTE_ID =") + n(s.reference) + str(" Or CNP_QUOTE_ID=0)");
    } else {
        where += str(" And CNP_SITE_CODE=") + n(s.site);
        where += s.customer != 0 ? str(" And (CNP_QUOTE_ID=") + n(s.reference) + str(" or CNP_QUOTE_ID = 0)")
                                 : str(" And CNP_QUOTE_ID=") + n(s.reference);
    }
    if (s.fromContactPersons)
        where += str(" And CNP_CODE=") + n(s.personCode);
    return where;
}

// Each type narrows differently. Type 0 leaves out CCNT_TYPE, so the site's quote and complaint
// contacts show too. Type 2 leaves out the site, and when opened from the contact persons also the
// type.
QString Contacts_Grid_Filter(const ContactsScope& s) {
    QString filter = str(" CCNT_CUSTOMER=") + n(s.customer);
    if (s.contactType == 0 || s.contactType == 1)
        filter += str(" And CCNT_SITE_CODE=") + n(s.site);
    if (s.contactType == 1 || (s.contactType == 2 && !s.fromContactPersons))
        filter += str(" And CCNT_TYPE=") + n(s.contactType);
    if (s.contactType == 1 || s.contactType == 2)
        filter += str(" And CCNT_REFERENCE_ID=") + n(s.reference);
    if (s.contactType == 0 && s.personCode > 0)
        filter += str(" And CCNT_CONTACT_PERSON=") + n(s.personCode);
    return filter;
}

int Operation_Follow_Up_Days(int contactType, int operationType) {
    int days = 0;
    const int table = Operation_Type_Table(contactType);
    if (table > 0 && operationType >= 0)
        Get_Val_Fld_Int(table, operationType, str("FOLLOW_UP"), days);
    return days;
}

ContactAddResult Add_Contact(const ContactsScope& scope, const ContactEntry& e) {
    ContactAddResult r;
    // A blank name passes only for type 2 or higher without a customer; a type above 2 is then
    // refused by the table check below.
    if (e.personName.trimmed().isEmpty() && !(e.contactType >= 2 && scope.customer == 0)) {
        r.error = str("Contact Person is Missing or Mistaken!");
        r.focus = ContactField::Person;
        return r;
    }
    const int table = Operation_Type_Table(e.contactType);
    if (table == 0) {
        r.error = str("Type is Missing or Mistaken!");
        r.focus = ContactField::Type;
        return r;
    }
    if (!operationTypeExists(table, e.operationType)) {
        r.error = str("Operation Type is Missing or Mistaken!");
        r.focus = ContactField::OperationType;
        return r;
    }

    // Value lines are read before the transaction: a missing field is reported to the user.
    if (e.contactType == 1 || e.contactType == 2) {
        Get_Val_Fld_Int(table, e.operationType, str("NEXT_STATUS"), r.nextStatus);
        // A follow-up alone is enough: with nextStatus 0 and 7 days, statusChecked becomes true
        // while activeValue stays false, so only the date is written to the quote or complaint.
        if (r.nextStatus > 0 || e.followUpDays > 0) {
            r.statusChecked = true;
            if (r.nextStatus > 0)
                Get_Val_Fld_Bool(e.contactType == 1 ? kQuoteStatuses : kComplaintStatuses, r.nextStatus,
                                 str("ACTIVE"), r.activeValue);
        }
    }

    // A contact on 1 March at 14:30 with 7 days gives 8 March without a time; 0 days stores the
    // end-of-time date instead of leaving the column empty.
    const DateTime followUp =
        e.followUpDays > 0 ? e.when.datePart().addDays(e.followUpDays) : End_Of_Time().datePart();
    DbTransaction tx;
    Insert_Sql_Row(str("XQ_CUST_CONTACTS"),
                   {{str("CCNT_CUSTOMER"), scope.customer},
                    {str("CCNT_SITE_CODE"), scope.site},
                    {str("CCNT_CONTACT_PERSON"), e.personCode},
                    {str("CCNT_CONTACT_PERSON_NAME"), e.personName.trimmed().left(50)},
                    {str("CCNT_TYPE"), e.contactType},
                    {str("CCNT_REFERENCE_ID"), scope.reference},
                    {str("CCNT_DATETIME"), e.when.days()},
                    {str("CCNT_ENTRY_DATETIME"), Now().days()},
                    {str("CCNT_EMPLOYEE"), e.employee},
                    {str("CCNT_ENTERED_BY"), Current_User_Id()},
                    {str("CCNT_OPERATION_TYPE"), e.operationType},
                    {str("CCNT_REMARK"), e.remark.left(250)},
                    {str("CCNT_FOLLOW_UP_DATE"), followUp.days()}});
    // For a quote reaching an active status the follow-up date is held back along with the status,
    // since updateReference writes both.
    if (r.statusChecked && !(e.contactType == 1 && r.activeValue))
        updateReference(scope.reference, e, r);
    tx.commit();
    // Set only after the commit has returned; an exception from the insert or update leaves the
    // function before this point.
    r.saved = true;
    return r;
}
