#pragma once
// Customers and walk-in customers typed by name on screens that accept them, found or created on the
// fly (their job sites: core/sites/auto_sites.h). Names and descriptions are trimmed and cut to 50 characters
// before any use.
//
// A walk-in (cash) customer is numbered across the system; its sites and destinations carry its
// number in the walk-in fields beside the account that collects the walk-ins of its branch. An
// account customer has 0 there.

#include <QString>

// Branch 0 or less: the code of the customer account of that name, created when there is none.
// Branch above 0: the number of a new walk-in customer of the branch, or with reuse that of an
// existing walk-in customer of that name. Database errors reach the caller.
int Insert_Walkin_Cust(int branch, const QString& name, bool reuse);
