#pragma once
// The search of the job-site picker: regular customers' sites found by parts of the customer's name
// and of the site's name. The typed texts are bound, never written into the statement.

#include <QString>

class TQZRZQQuery;

struct SiteSearchTerms {
    QString customer;
    bool customerCase = false, customerMiddle = false;
    QString site;
    bool siteCase = false, siteMiddle = false;
};

inline constexpr char kSiteSearchCustomerParam[] = "site_cus_name_prm";
inline constexpr char kSiteSearchSiteParam[] = "site_desc_prm";

// The conditions of the terms, each beginning with " AND ": a name begins with its text, or holds it
// anywhere with "Middle Word"; an empty text or "*" adds none.
QString Site_Search_Condition(const SiteSearchTerms& terms);

// Opens the search on the view definition's SQL (viewTable above 0) or on every regular customer with
// each of its sites, ordered by customer and site name. False when the definition cannot be read.
bool Open_Site_Search(TQZRZQQuery& query, int viewTable, const SiteSearchTerms& terms);

// Opens the definition's SQL so that it finds nothing: the grid is built before any search.
bool Open_Site_Search_Empty(TQZRZQQuery& query, int viewTable);
