#pragma once
// The people to talk to at a customer account, a site, a project, a walk-in customer or a quote
// prospect. A scope is (customer, site, quote): an account by its code, a walk-in customer by minus its
// number, a project by -1, and a prospect by customer 0 with its quote (or complaint) number beside it.
//
// Invariants: a person's number is unique within its customer and site; a prospect's within its quote
// as well. A person who has a contact-log row of his own scope is never deleted. Every text of SQL
// built here is made of integers only.

#include <QString>
#include <optional>

// The customer code of the persons of a project; the project's number is their site.
inline constexpr int kProjectsCustomer = -1;

struct ContactScope {
    int customer = 0, site = 0, quote = 0;
};

// One person's row key: the scope the row was stored under and its number.
struct PersonKey {
    ContactScope scope;
    int code = 0;
};

struct PersonDetails {
    QString firstName, lastName, phone1, phone2, mobile, email, remark;
    int position = 0, status = 0;
};

// The next person number of the scope: highest + 1, 1 for the first. A registered customer's persons
// are numbered within customer and site whatever quote they were added from, a prospect's within its
// quote.
int Get_Person_Code(int customer, int site, int quote);

// The persons grid's condition (placed after the view's WHERE): a customer's persons (of one site when
// the site is above 0), or a prospect's of its site and quote.
QString Contact_Persons_Filter(const ContactScope& scope);

// A new person of the screen's scope, numbered in one transaction with its insert; returns its number.
int Insert_Contact_Person(const ContactScope& scope, const PersonDetails& person);
// The person the key names; none when there is no such row.
std::optional<PersonDetails> Read_Contact_Person(const PersonKey& key);
// Writes the details over the row the key names.
void Update_Contact_Person(const PersonKey& key, const PersonDetails& person);

// Deletes the person unless the contact log holds a row of his (of his customer, site, his quote as
// the reference, and his number); false, with nothing deleted, when it does.
bool Delete_Contact_Person(const PersonKey& key);

// Names shown in captions: an account's NAME (code above 0) or a walk-in customer's (minus the code),
// a site's description (the walk-in's site by minus the code, a project by its number), a quote's
// customer name. Empty when missing, and a project has no customer name here.
QString Get_Cust_Name(int customer);
QString Get_Site_Name(int customer, int site);
QString Get_Cust_Name_Quote(int quote);

// What the contact log is opened with for one person chosen on the persons screen.
struct PersonContactsLog {
    int customer = 0, site = 0, reference = 0, contactType = 0, personCode = 0;
    QString caption;
};
// screenScope: the persons screen's own scope; fromQuotes: it was opened from a quote. The words of
// the caption are translated.
PersonContactsLog Contacts_For_Person(const ContactScope& screenScope, bool fromQuotes, const PersonKey& row,
                                      const QString& firstName, const QString& lastName);
