#pragma once
// Handing one invoice to the outside approval program, which asks the tax authority for the
// invoice's approval number and writes the outcome into the invoice row itself (GovStatus 200 when
// approved, and GovStatusDescr). We only start it and wait.
//
// Settings (ini, section GENERAL): Gov_Approval_Folder, the folder holding the program "Grevlin"
// (empty: the installation root), and Gov_Approval_Suffix, appended directly to its parameter line.

#include <QString>

// The exit code that means the approval number was obtained.
inline constexpr int kGovApproved = 200;

// The program file the settings name.
QString Gov_Approval_Program();
// The parameter line of one invoice: its branch, one blank, its number, then the suffix.
QString Gov_Approval_Parameters(int branch, int invoiceNo);
// Runs the program for one invoice and returns its exit code; throws std::runtime_error when it
// cannot be started.
int Request_Gov_Approval(int branch, int invoiceNo);
