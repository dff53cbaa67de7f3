#pragma once
// Job sites typed by name on screens that accept them, found or created on the fly. A description is
// trimmed and cut to 50 characters before any use. A walk-in customer's sites carry its number in the
// walk-in fields beside the account that collects the walk-ins of its branch; an account customer has
// 0 there.

#include <QString>

// The number of the customer's site of that description, created with its destination 0 when there
// is none. Database errors reach the caller, and a failed creation leaves neither row.
int Insert_Site(int walkinNumber, int account, const QString& description);
