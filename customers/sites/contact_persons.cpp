/*
 * Stores contact persons under a key made of their scope and a number, and builds the texts that
 * show them. An insert takes its number from Get_Person_Code and writes key and detail columns
 * together; the same four key values then lead the read, the update and the delete. The sign of
 * the customer code decides where a name comes from, and Contacts_For_Person joins those names
 * into the caption of the contact log. Insert and delete each hold their query and their write in
 * one transaction.
 */
#include "customers/sites/contact_persons.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// A missing row and a blank value both come back as an empty text, so callers can't tell them
// apart.
QString firstText(const QString& sql, SqlParams params) {
    const auto q = Open_Sql(sql, params);
    return q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
}

// The columns an insert and an update share. Texts are cut to the lengths given here without a
// message, so a remark of 300 characters keeps its first 250; position and status go in as they
// are.
SqlRow detailColumns(const PersonDetails& p) {
    return {{str("CNP_FNAME"), p.firstName.left(50)},
            {str("CNP_LNAME"), p.lastName.left(50)},
            {str("CNP_PHONE_1"), p.phone1.left(15)},
            {str("CNP_PHONE_2"), p.phone2.left(15)},
            {str("CNP_MOBILE_PHONE"), p.mobile.left(15)},
            {str("CNP_EMAIL"), p.email.left(80)},
            {str("CNP_POSITION"), p.position},
            {str("CNP_REMARK"), p.remark.left(250)},
            {str("CNP_STATUS"), p.status}};
}

// The quote belongs to the key even for a registered customer, though his numbering ignores it: a
// key built with another quote names no row of his.
SqlRow keyColumns(const PersonKey& key) {
    return {{str("CNP_CUST_CODE"), key.scope.customer},
            {str("CNP_SITE_CODE"), key.scope.site},
            {str("CNP_QUOTE_ID"), key.scope.quote},
            {str("CNP_CODE"), key.code}};
}

} // namespace

int Get_Person_Code(int customer, int site, int quote) {
    // Taking every quote of a registered customer keeps the number unique within customer and site,
    // so two persons added from one quote never share a key.
    const auto q = Open_Sql(str("select max(CNP_CODE) from XQ_CONTACT_PERSONS where CNP_CUST_CODE = :C and "
                                "CNP_SITE_CODE = :S and (CNP_CUST_CODE <> 0 or CNP_QUOTE_ID = :Q)"),
                            {{"C", customer}, {"S", site}, {"Q", quote}});
    // With persons 1, 2 and 5 stored the next number is 6: gaps are not filled, but deleting the
    // highest number frees it again.
    return (q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger())) + 1;
}

// A registered customer with site 0 gets the persons of all his sites, while a prospect is matched
// on site 0 exactly. Scope (120, 3, 0) gives " CNP_CUST_CODE=120 And CNP_SITE_CODE=3"; the quote
// of a customer's scope is ignored.
QString Contact_Persons_Filter(const ContactScope& s) {
    if (s.customer != 0) {
        QString filter = str(" CNP_CUST_CODE=") + QString::number(s.customer);
        if (s.site > 0)
            filter += str(" And CNP_SITE_CODE=") + QString::number(s.site);
        return filter;
    }
    return str(" CNP_CUST_CODE= 0  And CNP_SITE_CODE=") + QString::number(s.site) +
           str(" And CNP_QUOTE_ID=") + QString::number(s.quote);
}

int Insert_Contact_Person(const ContactScope& scope, const PersonDetails& person) {
    DbTransaction tx;
    // Quote 0 does for any customer code but 0, since the query looks at the quote only for
    // prospects. The row itself still stores the quote of the scope.
    const int code = scope.customer != 0 ? Get_Person_Code(scope.customer, scope.site, 0)
                                         : Get_Person_Code(0, scope.site, scope.quote);
    SqlRow row = keyColumns({scope, code});
    row << detailColumns(person);
    Insert_Sql_Row(str("XQ_CONTACT_PERSONS"), row);
    tx.commit();
    return code;
}

std::optional<PersonDetails> Read_Contact_Person(const PersonKey& key) {
    const auto q =
        Open_Sql(str("select * from XQ_CONTACT_PERSONS where CNP_CUST_CODE = :C and CNP_SITE_CODE = :S "
                     "and CNP_QUOTE_ID = :Q and CNP_CODE = :P"),
                 {{"C", key.scope.customer}, {"S", key.scope.site}, {"Q", key.scope.quote}, {"P", key.code}});
    // Tells a missing person apart from one whose details are all blank.
    if (q->IsEmpty())
        return std::nullopt;
    const auto text = [&](const char* column) { return q->FieldByName(str(column)).AsString(); };
    PersonDetails p;
    p.firstName = text("CNP_FNAME");
    p.lastName = text("CNP_LNAME");
    p.phone1 = text("CNP_PHONE_1");
    p.phone2 = text("CNP_PHONE_2");
    p.mobile = text("CNP_MOBILE_PHONE");
    p.email = text("CNP_EMAIL");
    p.remark = text("CNP_REMARK");
    p.position = int(q->FieldByName(str("CNP_POSITION")).AsInteger());
    p.status = int(q->FieldByName(str("CNP_STATUS")).AsInteger());
    return p;
}

// The scope and number serve only to find the row, so an update can't move a person to another
// site or quote.
void Update_Contact_Person(const PersonKey& key, const PersonDetails& person) {
    Update_Sql_Row(str("XQ_CONTACT_PERSONS"), detailColumns(person), keyColumns(key));
}

bool Delete_Contact_Person(const PersonKey& key) {
    DbTransaction tx;
    // The log's reference is compared with the quote of the person's key, so a log row with
    // another reference doesn't hold the person back.
    const auto used =
        Open_Sql(str("select count(*) from XQ_CUST_CONTACTS where CCNT_CUSTOMER = :C and "
                     "CCNT_SITE_CODE = :S and CCNT_REFERENCE_ID = :Q and CCNT_CONTACT_PERSON = :P"),
                 {{"C", key.scope.customer}, {"S", key.scope.site}, {"Q", key.scope.quote}, {"P", key.code}});
    // A count gives one row even when nothing matches, so no empty check is needed. Returning here
    // leaves the transaction uncommitted, with nothing written in it.
    if (used->Fields(0).AsInteger() > 0)
        return false;
    Exec_Sql(str("delete from XQ_CONTACT_PERSONS where CNP_CUST_CODE = :C and CNP_SITE_CODE = :S and "
                 "CNP_QUOTE_ID = :Q and CNP_CODE = :P"),
             {{"C", key.scope.customer}, {"S", key.scope.site}, {"Q", key.scope.quote}, {"P", key.code}});
    tx.commit();
    return true;
}

QString Get_Cust_Name(int customer) {
    // -1 is the projects' owner, not walk-in customer 1.
    if (customer == kProjectsCustomer)
        return {};
    // Account codes are above 0; a walk-in customer comes as minus his number, so -12 is looked up
    // below as 12.
    if (customer > 0) {
        const std::optional<AccountRow> account = Read_Account(customer);
        return account ? account->name.trimmed() : QString();
    }
    return firstText(str("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :C"),
                     {{"C", -customer}});
}

// The project code must be tested before the walk-in case, or -1 would be read as a site of
// walk-in customer 1.
QString Get_Site_Name(int customer, int site) {
    const auto row = customer > 0                    ? Read_Site({0, customer, site})
                     : customer == kProjectsCustomer ? Read_Project(site)
                                                     : Read_Branch_Site(-customer, site);
    return row ? row->description.trimmed() : QString();
}

QString Get_Cust_Name_Quote(int quote) {
    return firstText(str("select QT_CUST_NAME from XQ_QUOTES where QT_ID = :Q"), {{"Q", quote}});
}

// The person's own row decides whose log is opened; the screen's scope gives only the customer
// word and, for a registered customer, the quote. Before translation a caption reads
// "Customer:120,Name Site: 3,Yard; Contact Person: 2,First Last".
PersonContactsLog Contacts_For_Person(const ContactScope& screenScope, bool fromQuotes, const PersonKey& row,
                                      const QString& firstName, const QString& lastName) {
    PersonContactsLog log;
    if (row.scope.customer != 0) {
        log.customer = row.scope.customer;
        log.site = row.scope.site;
        log.caption = Translate_Word(screenScope.customer <= 0 ? str("COD Customer") : str("Customer")) +
                      str(":") + QString::number(row.scope.customer) + QLatin1Char(',') +
                      Get_Cust_Name(row.scope.customer);
        if (row.scope.site > 0)
            log.caption += QLatin1Char(' ') + Translate_Word(str("Site: ")) +
                           QString::number(row.scope.site) + QLatin1Char(',') +
                           Get_Site_Name(row.scope.customer, row.scope.site);
        // The person may have been stored under another quote, so the reference is the quote the
        // screen was opened from.
        if (fromQuotes)
            log.reference = screenScope.quote;
    } else {
        // A prospect has no customer code: customer and site stay 0 and the quote of his row
        // identifies him.
        log.reference = row.scope.quote;
        log.caption = Translate_Word(str("Quote: ")) + QString::number(row.scope.quote) + str("; ") +
                      Translate_Word(str("Customer: ")) + Get_Cust_Name_Quote(row.scope.quote);
    }
    log.personCode = row.code;
    log.caption += str("; ") + Translate_Word(str("Contact Person: ")) + QString::number(row.code) +
                   QLatin1Char(',') + firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed();
    if (fromQuotes)
        log.contactType = 1;
    return log;
}
