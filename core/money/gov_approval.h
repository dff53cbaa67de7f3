#pragma once
// Handing one invoice to the outside approval program, which asks the tax authority for the
// invoice's approval number and writes the outcome into the invoice row itself (GovStatus 200 when
// approved, and GovStatusDescr). We only start it and wait.
//
// Settings (ini, section GENERAL): Gov_Approval_Active, off unless set; Gov_Approval_Min_Amount, the
// least total plus discount a new invoice is sent with (0); Gov_Approval_Folder, the folder holding
// the program "Grevlin" (empty: the installation root); and Gov_Approval_Suffix, appended directly to
// its parameter line.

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

// Whether invoices are handed to the approval program at all.
bool Gov_Approval_Active();

// Whether a new invoice of the total and discount is to be sent: the hand-off is active and their sum
// reaches the threshold. Active and below it, the main log gets the tag followed by the sums.
bool Gov_Approval_Due(double invoiceTotal, double discountTotal, const QString& logTag);

// The hand-off of a newly built invoice: requested when the approval is active and total plus
// discount reaches the threshold; below it the main log says so. True when requested. Throws, as
// Request_Gov_Approval, when the program cannot be started. Never call it inside a transaction.
bool Request_Gov_Approval_If_Due(int branch, int invoiceNo, double invoiceTotal, double discountTotal);
