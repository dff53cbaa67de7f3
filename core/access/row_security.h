#pragma once
#include "core/db/db_query.h"
// Row security: a query marked with a security profile shows the logged-in user only the rows of the
// codes that profile grants.

class TQZRZQQuery;

// Puts the logged-in user's row restriction in place of the query's row-security marker: the codes
// of the marker's profile, with the profile's default as the value for new rows unless it is "*"; a
// user without that profile is not restricted. False (the query untouched) when there is no marker.
// Throws std::invalid_argument when the profile's default is neither "*" nor a whole number.
bool Apply_Row_Security(TQZRZQQuery& query);
