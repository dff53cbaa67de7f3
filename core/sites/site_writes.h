#pragma once
// The writes of job sites (XQ_SITES) and their destinations (XQ_SITE_DESTINATIONS). A site is keyed by
// the walk-in number or owner branch (SITE_ACC_BRANCH), the account (SITE_ACCOUNT_NO) and the site
// number; a destination by the site's key and its number. Columns are checked against the table's
// definition and values bound, as Insert_Sql_Row and Update_Sql_Row do; database errors reach the
// caller.

#include "core/db/db_statements.h"
#include "core/sites/site_rows.h"

// The kinds of site row written from other folders. Each writes its own set of the row's columns: a
// new row leaves the others unset (NULL), a change leaves them as they are.
enum class SiteWrite {
    // A job site of an account or a walk-in customer, from the site screen or made for an order: what
    // the screen enters (place, phones, zone, type, status, position, load size, contract, the two
    // destination flags, project and customer id), the default distances, the transfer marker and the
    // last change; a new one its creation day too. Its destination number is never written.
    Site,
    // A project (branch -1): what a site writes but its project number and customer id, and its two
    // destination flags stored as '*', which readers take for neither yes nor no (a project is never
    // offered destinations). Its account is written and a change finds it by branch and number alone:
    // a project may pass to another customer.
    Project,
    // The site made for a won quote, once inserted: the contract and the place the quote gives. A
    // change only.
    QuoteWin,
};
// Inserts the new row of the kind (Site or Project).
void Insert_Site_Row(SiteWrite kind, const SiteRow& row);
// Writes the kind's columns into the site of the row's key; the rows changed.
int Update_Site_Row(SiteWrite kind, const SiteRow& row);

// Inserts a site row of the given columns, its key among them.
void Insert_Site_Row(const SqlRow& columns);

// Writes the columns into the sites whose key columns hold the key's values; the rows changed.
int Update_Site_Row(const SqlRow& columns, const SqlRow& key);

// Sets the site's head-office transfer marker (SITE_XMT_STATUS); the rows changed.
int Set_Site_Xmt_Status(int branch, int account, int site, int mark);

// Marks the site sent (-1), only while its marker still holds the value read with it; the rows changed.
int Mark_Site_Sent(int branch, int account, int site, int markRead);

// Inserts a new destination with every column of its row.
void Insert_Destination(const DestinationRow& row);
// Writes the row into the destination of its key, all but the key and the creation day; the rows
// changed.
int Update_Destination(const DestinationRow& row);

// Inserts a destination row of the given columns, its key among them.
void Insert_Destination_Row(const SqlRow& columns);

// Writes the columns into the destinations whose key columns hold the key's values; the rows changed.
int Update_Destination_Row(const SqlRow& columns, const SqlRow& key);

// Deletes one destination of the site; the rows deleted.
int Delete_Destination_Row(int walkin, int account, int site, int destination);

// Deletes every destination of the site; the rows deleted.
int Delete_Site_Destinations(int walkin, int account, int site);

// Deletes every destination of every site of the owner (walk-in number or branch, and account); the
// rows deleted.
int Delete_Owner_Destinations(int walkin, int account);

// Sets one destination's head-office transfer marker (DEST_XMT_STATUS); the rows changed.
int Set_Destination_Xmt_Status(int walkin, int account, int site, int destination, int mark);

// Deletes every site of the owner with what hangs on them (learned trip times, geo-fences, truck
// features, distances, destinations), before the sites themselves, inside the caller's transaction.
// The rows of these optional tables are deleted under a savepoint and their errors ignored.
void Delete_Owner_Sites(int walkin, int account);
// The same for one site, whose distances are not optional: their errors reach the caller.
void Delete_Site_Rows(int walkin, int account, int site);

// Replaces destination 0 of the site by a copy of the site row; a missing site is left without one.
void Create_Site_Default_Destination(int walkinNumber, int account, int site);
