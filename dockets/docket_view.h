#pragma once
// The docket view's range: what the user typed turned into the list's condition. Every part is
// checked before it is written: numbers must read as whole numbers, the truck's number goes in as a
// quoted literal, dates as the database's date text. A refused range names its fault and leaves the
// list as it was.
//
// In the accounting export mode "Apply Range" also re-selects the dockets for the export: the
// earlier selection (SHD_ERP_LINK 50) goes back to 0, then every docket of the dates that is due for
// the ERP link (0) becomes 50, whatever else the range narrows (core/dockets/docket_writes.h).

#include "core/types/datetime.h"

#include <QString>

struct ShdViewRange {
    QString fromPlant, toPlant;
    QString fromNumber, toNumber;
    DateTime fromDate, toDate; // date and time of day together
    QString fromCustomer, toCustomer;
    QString fromSite, toSite;
    QString truck;   // the truck box (its id)
    QString truckNo; // the chosen truck's number
    QString transporter;
    QString invoiceBranch, invoiceNo, extraFactor;
};

struct ShdViewCondition {
    QString message;    // the refusal, untranslated; empty when the condition stands
    QString condition;  // the parts joined, the first "and" dropped
    QString datePart;   // " and SHD_DATE>=... and SHD_DATE<=...", empty with a number range
    bool dated = false; // the dates are part of the condition
};

ShdViewCondition Build_Shd_View_Condition(const ShdViewRange& r);

// Drops everything up to and including the first "and" (any case) and puts a blank in front.
QString Drop_First_And(const QString& text);

// The ranges' boxes follow each other: after leaving a number box, the dates are the month so far
// when both number boxes are empty, else from 0 to today.
struct ViewDates {
    DateTime from, to;
};
ViewDates Shd_View_Dates(bool numbersEmpty, DateTime now);
