#pragma once
// The tax exemptions of one tax code for one account, walk-in customer and job site (XQ_TAX_EXEMPTIONS):
// per item tax group of value table 302, which of the code's four taxes are waived, each waiver with
// an exemption code and an expiry date. The tax calculation reads the flags only.
//
// A save replaces the scope's rows (the delete and the inserts in one transaction). Since it replaces
// them, a grid whose rows could not be read must never be saved: the load reports its failure and the
// screen keeps "Save" disabled until a load succeeds.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The item tax groups and the waived taxes of the code's row in value table 2.
inline constexpr int kItemTaxGroupsTable = 302;
inline constexpr int kTaxCodesTable = 2;
// A waiver's expiry when the grid is loaded, and of a tax not waived when it is saved.
inline constexpr int kLoadExpiryDays = 36500;
inline constexpr int kSaveExpiryDays = 35600;

struct Texempt_object {
    bool is_exempted = false;
    QString exemption_code;
    DateTime expiry_date;
    int Item_tax_group = 0;
};

struct ExemptionScope {
    int taxCode = -1;
    int account = 0, walkin = 0, site = 0;
};

struct ExemptionGrid {
    QStringList taxTitles;  // the code's four taxes (value table 2's TAX_DESC .. TAX_DESC3)
    QList<int> groups;      // the item tax groups, one per row
    QStringList groupNames; // their descriptions
    QList<std::array<Texempt_object, 4>> cells;
    QString loadError; // the rows could not be read: the grid must not be saved
};

// Load_Exemptions: the groups with every tax open (expiry now + 36500 days), then the scope's rows.
ExemptionGrid Load_Exemptions(const ExemptionScope& scope, DateTime now);

// Whether "Save" writes anything: a code chosen (0 or more), data rows, and a load that succeeded.
bool Can_Save_Exemptions(const ExemptionScope& scope, const ExemptionGrid& grid);
// Replaces the scope's rows by the grid's rows that waive anything (a tax not waived is written "F",
// with an empty code and now + 35600 days). False when nothing may be saved. Database errors reach the
// caller with the scope's rows as they were.
bool Save_Exemptions(const ExemptionScope& scope, const ExemptionGrid& grid, DateTime now);

// The lines of value table 2 as the chooser lists them: "line=description", by description.
QStringList Tax_Code_Choices();
