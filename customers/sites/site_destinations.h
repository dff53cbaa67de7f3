#pragma once
// The further delivery points of a job site (destinations 1 and up; destination 0 belongs to the site
// save): their numbering, their save from the Destinations page and their deletion.
//
// An update needs, besides the account's modify permission, the group of the site's stored status
// (the same rule as the site save). Messages are returned for the caller to show.

#include "customers/sites/sites.h"

#include <QString>

// The site fields the page checks before a save, as shown on the site screen.
struct DestinationSite {
    SiteOwner owner;
    QString contract, number, zone; // the site screen's fields
    int listedSite = 0;             // the SITE_NUMBER of the site list's current row
    bool listEmpty = false;
};

// 1 + the highest destination number of the site, destination 0 included; 1 when it has none.
int Next_Destination_Number(const SiteOwner& owner, int site);

// Inserts a new destination or updates the shown one. After an update (or its refusal) the site is
// marked for export; an insert leaves the site's marker alone.
SiteSaveOutcome Save_Destination(const DestinationSite& site, const DestinationFields& fields, bool newMode,
                                 bool mayModify);

// A destination typed on a customer order, written inside the order's save: numbered one past the
// site's highest in the writers' turn the site numbering takes, with the ordering plant's export
// mark. Returns its number.
int Create_Order_Destination(const SiteOwner& owner, int site, const DestinationFields& fields,
                             int exportMark);

// Deletes the destination only: its distances, trip times and geo-fences stay.
void Delete_Destination(const SiteOwner& owner, int site, int destination);

// Sets the destination's export marker (after the distance and hot-spot dialogs).
void Mark_Destination_For_Export(const SiteOwner& owner, int site, int destination);
