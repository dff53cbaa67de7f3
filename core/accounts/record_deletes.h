#pragma once
// Deleting customers, suppliers, sites and contracts, and the site's default destination.
//
// The checks ask whether the logged-in user may delete a record in its present status (the
// DELETE_GROUP of the status line in the value tables; 0 or a missing line means everybody) and
// whether documents still refer to it. A check and the deletion that follows are separate calls.
//
// Each cascade runs in one transaction and deletes what hangs on a record before the record itself,
// so a failure leaves every row in place. The rows of optional tables (learned trip times,
// geo-fences, truck features) are deleted under a savepoint and their errors ignored: an
// installation without such a table still deletes. Other database errors reach the caller.

// Value tables holding the status lines with their DELETE_GROUP.
namespace DeleteStatusTable {
inline constexpr int Customers = 102;
inline constexpr int Suppliers = 202;
inline constexpr int Sites = 3210;
inline constexpr int Projects = 3215;
} // namespace DeleteStatusTable

// The user may delete the account in its customer and supplier status, and it has no invoice and
// no docket of its own (walk-in documents are not the account's).
bool Can_Delete_Account(int accountCode);
// The user may delete the site in its status, and no docket names it.
bool Can_Delete_Site(int walkinNumber, int account, int site);
// The user may delete the project (the site row under account branch -1) in its project status;
// documents are not checked.
bool Can_Delete_Mirror_Site(int siteNumber);

// The account with its sites, their destinations, distances, learned trip times, geo-fences and
// truck features.
void Delete_Account(int accountCode);
// The site with its distances, destinations, learned trip times, geo-fences and truck features.
void Delete_Site(int walkinNumber, int account, int site);
// The contract with its price-list rows, by the customers' contract service (which throws where none
// is installed).
void Delete_Contract(int contractNumber);
