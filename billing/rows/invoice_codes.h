#pragma once
// The codes of invoices, receipts and the dockets they bill, in one place: every writer and reader
// composes a type, a status or a marker through these, never by its own arithmetic.
//
// An invoice type is two digits: the tens the party (0 customer, 1 internal customer, 2 supplier,
// 3 internal supplier), the units the kind. An invoice status is two digits: the tens the life stage
// (0 new, 1 printed and open, 2 collected, 3 cancelled), the units the collection mode (0 manual,
// 1..9 automatic by that payment mode).

#include <QtGlobal>
#include <optional>

namespace InvoiceKind {
inline constexpr int Periodic = 1;
inline constexpr int Invoice = 2;
inline constexpr int DebitCredit = 3;
inline constexpr int Cancelling = 9;
} // namespace InvoiceKind

namespace InvoiceType {
// Added to the type of an account whose INTERNAL_EXTERNAL is "T".
inline constexpr int InternalAdd = 10;

constexpr int kind(int type) {
    return type % 10;
}
constexpr bool isInternal(int type) {
    return type / 10 == 1;
}
// The type of an invoice for an account: internal accounts' invoices carry the internal tens digit.
constexpr int forAccount(int kindDigit, bool internalAccount) {
    return kindDigit + (internalAccount ? InternalAdd : 0);
}
// The type of the invoice that cancels one of the given type (9 or 19).
constexpr int cancelling(int type) {
    return (type / 10) * 10 + InvoiceKind::Cancelling;
}
} // namespace InvoiceType

namespace InvoiceStatus {
inline constexpr int ManualCollection = 10; // open, waiting for a receipt entered by hand
inline constexpr int PrintedStage = 10;
inline constexpr int CollectedStage = 20;
inline constexpr int CancelledStage = 30;

// Balances and installments take an invoice below 20 as open.
constexpr bool isOpen(int status) {
    return status < CollectedStage;
}
// Receipts are allocated to invoices waiting for manual collection only.
constexpr bool awaitsManualCollection(int status) {
    return status == ManualCollection;
}
// Printing: a new invoice (below 10) moves to printed, a cancelling one straight to cancelled.
constexpr int afterPrint(int type, int status) {
    if (status >= PrintedStage)
        return status;
    return status + (InvoiceType::kind(type) == InvoiceKind::Cancelling ? CancelledStage : PrintedStage);
}
// The settlement sets the stage and keeps the collection mode; a cancelled invoice keeps its status.
constexpr int withStage(int status, int stage) {
    return status >= CancelledStage ? status : stage + status % 10;
}
} // namespace InvoiceStatus

// The invoice fields of a delivery docket.
namespace DocketInvoice {
inline constexpr int VoidedBranch = 999999999;
// A docket counts as not invoiced while its invoice branch is 0 or below (0 not priced, negative
// priced and waiting).
constexpr bool isInvoiced(int invoiceBranch) {
    return invoiceBranch > 0;
}
// The docket's status once invoiced: the invoice type, then the trip digit (the docket's own units
// digit, or 9 from the periodic run); an export thousands digit is not kept.
constexpr int statusOnInvoice(int invoiceType, int docketStatus, bool periodicRun) {
    return invoiceType * 10 + (periodicRun ? 9 : docketStatus % 10);
}
} // namespace DocketInvoice

namespace ReceiptStatus {
inline constexpr int New = 0;
inline constexpr int Open = 1; // printed, or not fully covered
inline constexpr int Covered = 2;
inline constexpr int Voided = 3;
} // namespace ReceiptStatus

namespace ReceiptReference {
inline constexpr int InstallmentClearing = 0;
inline constexpr int Entered = 1;
inline constexpr int DirectDebit = 9;
inline constexpr int FirstVoiding = 10; // 10 and above: the cancel type of a voiding receipt
constexpr bool isVoiding(int referenceType) {
    return referenceType >= FirstVoiding;
}
} // namespace ReceiptReference

namespace ReceiptLine {
inline constexpr int ReceiptType = 1;
inline constexpr int DepositType = 11;
inline constexpr int VoidedStatus = -1;
inline constexpr int InstallmentClearingStatus = 99;
// The remark of a receipt is kept among the invoice texts under this type.
inline constexpr int RemarkTextType = -1;
} // namespace ReceiptLine

// The accounting link of invoices and receipts: above 0 the accounting transaction; 0 and below not
// linked yet.
namespace AccountingMarker {
inline constexpr int None = 0;
inline constexpr int ExportPending = -1;    // a plant station made or changed the document
inline constexpr int SettlementExport = -2; // a settlement not asked to mark changed it there
constexpr bool isLinked(int marker) {
    return marker > 0;
}
} // namespace AccountingMarker

// The marker a new document gets: -1 on a station at a plant (CONCRETE/PLANT not 0), else 0.
int Accounting_Marker_On_Create();

// A secondary payment type split in two (bank and bank branch), packed as
// (secondary mod 10000) x 100000 + part; nothing when the part is above 99999 or negative.
std::optional<qint64> Pack_Bank_Value(qint64 secondary, qint64 part);
