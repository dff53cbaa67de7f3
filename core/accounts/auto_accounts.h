#pragma once
// Customers, walk-in customers and job sites typed by name on screens that accept them, found or
// created on the fly. Names and descriptions are trimmed and cut to 50 characters before any use.
//
// A walk-in (cash) customer is numbered across the system; its sites and destinations carry its
// number in the walk-in fields beside the account that collects the walk-ins of its branch. An
// account customer has 0 there.

#include <QString>

// Branch 0 or less: the code of the customer account of that name, created when there is none.
// Branch above 0: the number of a new walk-in customer of the branch, or with reuse that of an
// existing walk-in customer of that name. Database errors reach the caller.
int Insert_Walkin_Cust(int branch, const QString& name, bool reuse);

// The number of the customer's site of that description, created with its destination 0 when there
// is none. Database errors reach the caller, and a failed creation leaves neither row.
int Insert_Site(int walkinNumber, int account, const QString& description);
