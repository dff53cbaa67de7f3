/*
 * Turns the security profile named by a query into one of three restrictions: no code list, a code
 * list without a default, or a code list with a numeric default.
 */
#include "core/access/row_security.h"

#include "core/db/db_query.h"
#include "core/runtime/session.h"

#include <stdexcept>

bool Apply_Row_Security(TQZRZQQuery& query) {
    if (!query.Find_security())
        return false;
    const SecurityProfileEntry* profile = Find_Security_Profile(query.Security_profile);
    if (!profile) {
        // A user without the profile passes no code list at all, whereas a "*" profile passes its
        // codes and lacks only the default.
        query.set_security_sql(nullptr, 0, false);
    } else if (profile->value == QLatin1String("*")) {
        query.set_security_sql(&profile->codes, 0, false);
    } else {
        bool ok = false;
        // Blanks around the number are accepted, so " 12 " gives 12.
        const int defaultValue = profile->value.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                "security profile " + profile->name.toStdString() +
                " has a default that is not a number: " + profile->value.toStdString());
        query.set_security_sql(&profile->codes, defaultValue, true);
    }
    return true;
}
